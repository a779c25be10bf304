// DESIGN option 4, report procedures: the procedure's name, whether it is
// registered already (DesignStatus, its description in the descriptor
// slot), the application list, and LAYPROC. On return a new procedure is
// registered in SCREEN.ADM with kind "PC" and its descriptor ("7"), a
// changed descriptor is brought up to date ("8"), and a procedure whose
// file is gone is no longer registered.
#include <algorithm>

#include "common/admin_files.h"
#include "common/dialogues.h"
#include "common/file_messages.h"
#include "common/names.h"
#include "common/program.h"
#include "common/prologue.h"
#include "common/text.h"
#include "siblings/design/design.h"

namespace orbit {

namespace {

constexpr const char* kProcedureCode = "PC";
constexpr size_t kNameWidth = 10;

std::string& Slot(CommonBlock& cb) {
  return cb.SharedStrings[std::clamp<int>(cb.ProcedureSlot, 1, kSharedStringCapacity)];
}

// "d:NAME" of the procedure in ScreenFileName.
std::string ProcedureName(const CommonBlock& cb) {
  const std::string& f = cb.ScreenFileName;
  const size_t dot = f.rfind('.');
  return dot == std::string::npos ? f : f.substr(0, dot);
}

bool IsProcedureOf(const CommonBlock& cb, const AdminRecord& rec, const std::string& name) {
  return rec.type_code == kProcedureCode && rec.access_name == Padded(cb.AccessName, 4) &&
         ComparedName(rec.second_name) == ComparedName(name);
}

}  // namespace

void DesignProcedureOption(Runtime& rt, DesignState& st) {
  CommonBlock& cb = rt.cb;
  std::string name;
  if (AskDesignName(rt, st, "PROCEDURE", "1.09", &name) != NameAnswer::kName) return;
  // The procedure's name first: the application list takes its drive.
  cb.ScreenFileName = name + ".SCR";
  PrepareDesigner(rt, st);
  cb.DesignKind = kDesignProcedure;
  cb.DesignStatus = 0;
  Slot(cb) = std::string(kProcedureDescriptorWidth, ' ');
  for (const AdminRecord& rec : ReadAdminList(rt, ScreenAdmName(cb)))
    if (IsProcedureOf(cb, rec, name)) {
      cb.DesignStatus = 1;
      Slot(cb) = Padded(rec.description, kProcedureDescriptorWidth);
      break;
    }
  ChainAskingForDiskette(rt, "LAYPROC");
}

void DesignProcedureReturn(Runtime& rt, DesignState&) {
  CommonBlock& cb = rt.cb;
  const std::string name = ProcedureName(cb);
  const std::string option = cb.DesignExitOption;
  // LAYPROC writes the lines it saves under the procedure's staged name
  // (and removes one left from before): they become the procedure's file
  // with its registration, or not at all.
  const std::string file = StoredFileName(cb, name + ".PRC");
  const std::string staged = StoredFileName(cb, StagedFileName(name + ".PRC"));
  const bool new_lines = rt.files.Exists(staged);
  const bool file_exists = new_lines || rt.files.Exists(file);
  const std::vector<AdminRecord> before = ReadAdminList(rt, ScreenAdmName(cb));
  std::vector<AdminRecord> list = before;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const AdminRecord& r) { return IsProcedureOf(cb, r, name); });
  bool changed = false;
  if (!file_exists) {
    // No lines: the procedure file was deleted, and so is its entry.
    if (it != list.end()) {
      list.erase(it);
      changed = true;
    }
  } else if (option == kExitProcedureSaved || option == kExitDescriptorChanged) {
    if (it == list.end()) {
      AdminRecord rec;
      rec.first_name = Padded(name, kNameWidth);
      rec.second_name = Padded(name, kNameWidth);
      rec.access_name = Padded(cb.AccessName, 4);
      rec.type_code = kProcedureCode;
      list.push_back(rec);
      it = list.end() - 1;
    }
    it->description = Padded(Slot(cb), kProcedureDescriptorWidth);
    changed = true;
  }
  if (changed) {
    if (int e = WriteAdminList(rt, ScreenAdmName(cb), list)) {
      if (new_lines) rt.files.Kill(staged);
      ShowNumberedText(rt, "05-" + CannotStoreText(rt, ScreenAdmName(cb), e));
      return;
    }
  }
  if (new_lines) {
    if (int e = rt.files.RenameOver(staged, file)) {
      rt.files.Kill(staged);
      if (changed) WriteAdminList(rt, ScreenAdmName(cb), before);
      ShowNumberedText(rt, "05-" + CannotStoreText(rt, name, e));
      return;
    }
  }
  if (!file_exists) ShowNumberedText(rt, "PROCEDURE " + name + " HAS NO LINES AND WAS DELETED");
  else if (changed) ShowNumberedText(rt, "PROCEDURE " + name + " REGISTERED");
}

}  // namespace orbit
