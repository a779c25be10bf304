// DESIGN option 5, relations: the relation's name (its file in
// ControlFileName), whether multi-file views are still built on it
// (DesignStatus: LAYREL then only shows it), the application list, and
// LAYREL. On return, when the relation file was written and no view is
// built on it yet, the multi-file view over it is named and registered in
// SCREEN.ADM with kind "DB" (first name the relation, second the view).
#include <algorithm>

#include "common/admin_files.h"
#include "common/dialogues.h"
#include "common/file_messages.h"
#include "common/help.h"
#include "common/names.h"
#include "common/program.h"
#include "common/prologue.h"
#include "common/relation_file.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "siblings/design/design.h"

namespace orbit {

namespace {

constexpr const char* kMultiViewCode = "DB";
constexpr size_t kNameWidth = 10;
constexpr int kRelationChannel = 6;

std::string RelationName(const CommonBlock& cb) {
  const std::string& f = cb.ControlFileName;
  const size_t dot = f.rfind('.');
  return dot == std::string::npos ? f : f.substr(0, dot);
}

// The "DB" entries of the access name built on the relation `name`.
int ViewsOn(Runtime& rt, const std::string& name) {
  const CommonBlock& cb = rt.cb;
  int n = 0;
  for (const AdminRecord& rec : ReadAdminList(rt, ScreenAdmName(cb)))
    if (rec.type_code == kMultiViewCode && rec.access_name == Padded(cb.AccessName, 4) &&
        ComparedName(rec.first_name) == ComparedName(name))
      ++n;
  return n;
}

}  // namespace

void DesignRelationsOption(Runtime& rt, DesignState& st) {
  CommonBlock& cb = rt.cb;
  std::string name;
  if (AskDesignName(rt, st, "RELATION", "1.08", &name) != NameAnswer::kName) return;
  // The relation's name first: the application list takes the drive of
  // ScreenFileName when no data drive is set.
  cb.ScreenFileName = name + ".SCR";
  PrepareDesigner(rt, st);
  cb.DesignKind = kDesignRelations;
  cb.ControlFileName = name + ".CTL";
  cb.DesignStatus = static_cast<int16_t>(ViewsOn(rt, name) > 0 ? 1 : 0);
  ChainAskingForDiskette(rt, "LAYREL");
}

void DesignRelationsReturn(Runtime& rt, DesignState& st) {
  CommonBlock& cb = rt.cb;
  const std::string relation = RelationName(cb);
  // A relation LAYREL saved lies under its staged name: it becomes the
  // relation's file when the view on it is registered, or the user names
  // none; a registration that cannot be written leaves the old file.
  const std::string file = StoredFileName(cb, relation + ".CTR");
  const std::string staged = StoredFileName(cb, StagedFileName(relation + ".CTR"));
  const bool saved = rt.files.Exists(staged);
  auto take = [&] {
    if (!saved) return true;
    if (int e = rt.files.RenameOver(staged, file)) {
      rt.files.Kill(staged);
      ShowNumberedText(rt, "05-" + CannotStoreText(rt, relation, e));
      return false;
    }
    return true;
  };
  RelationFile read;
  if (cb.DesignStatus > 0 || ViewsOn(rt, relation) > 0 ||
      ReadRelationFile(rt.files, kRelationChannel, saved ? staged : file, read) != RelationRead::kOk) {
    take();
    return;
  }
  for (;;) {
    FieldPrompt p;
    p.text = "ENTER MULTI-FILE VIEW NAME FOR " + relation + " =>";
    p.width = 8;
    const FieldAnswer a = PromptField(rt, ContextOf(st.pro.chain_code), p);
    if (a.exit_code == kExitF1 || a.exit_code == kExitF2 || a.exit_code == kExitF3) {
      take();
      return;
    }
    if (a.exit_code == kExitF4 || a.exit_code == kExitAltF4) {
      if (a.exit_code == kExitAltF4) EditUserNotes(rt);
      else if (HelpAvailable(cb)) ShowHelp(rt, "1.08.7");
      ClearScreenWithFrame(rt, ContextOf(st.pro.chain_code));
      continue;
    }
    std::string typed = UpperCased(cb, a.text);
    std::replace(typed.begin(), typed.end(), '_', ' ');
    typed = typed.substr(0, typed.find(' '));
    if (typed.empty()) {
      take();
      return;
    }
    if (typed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos) continue;
    const std::string view = relation.substr(0, 2) + typed;
    const std::vector<AdminRecord> before = ReadAdminList(rt, ScreenAdmName(cb));
    std::vector<AdminRecord> list = before;
    const bool taken = std::any_of(list.begin(), list.end(), [&](const AdminRecord& r) {
      return r.access_name == Padded(cb.AccessName, 4) && ComparedName(r.second_name) == ComparedName(view);
    });
    if (taken) {
      ShowNumberedText(rt, view + " IS REGISTERED ALREADY");
      continue;
    }
    AdminRecord rec;
    rec.first_name = Padded(relation, kNameWidth);
    rec.second_name = Padded(view, kNameWidth);
    rec.access_name = Padded(cb.AccessName, 4);
    rec.type_code = kMultiViewCode;
    list.push_back(rec);
    if (int e = WriteAdminList(rt, ScreenAdmName(cb), list)) {
      if (saved) rt.files.Kill(staged);
      ShowNumberedText(rt, "05-" + CannotStoreText(rt, ScreenAdmName(cb), e));
      return;
    }
    if (!take()) {
      WriteAdminList(rt, ScreenAdmName(cb), before);
      return;
    }
    ShowNumberedText(rt, "MULTI-FILE VIEW " + view + " REGISTERED ON " + relation);
    return;
  }
}

}  // namespace orbit
