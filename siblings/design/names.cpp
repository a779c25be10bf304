// The name dialogue of DESIGN (a name of up to eight characters with the
// list of existing names, then the drive), and the application file list
// the designers are handed.
#include <algorithm>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/help.h"
#include "common/prologue.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "platform/drives.h"
#include "siblings/design/design.h"

namespace orbit {

namespace {

constexpr int kNameWidth = 8;
constexpr int kListFirstRow = 6;

// The registrations of the current access name that name screens or views.
std::vector<AdminRecord> ScreensOfApplication(Runtime& rt) {
  std::vector<AdminRecord> out;
  for (AdminRecord rec : ReadAdminList(rt, ScreenAdmName(rt.cb))) {
    if (rec.access_name != rt.cb.AccessName.substr(0, 4)) continue;
    if (rec.type_code == "PC" || rec.type_code == "DB" || rec.type_code == kAccessNameTypeCode)
      continue;
    SetAdminRecordDrive(rt.cb, rec);
    out.push_back(rec);
  }
  return out;
}

// Without the drive: "C:CUSTOMER  " -> "CUSTOMER".
std::string Bare(const std::string& name) { return TrimField(name.size() > 2 ? name.substr(2) : ""); }

// The existing screens of the application, two to a row.
void ListExistingNames(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  FramedScreen(rt, Context::kDesign, " LIST OF EXISTING NAMES ", 3, 26);
  int row = kListFirstRow, k = 0;
  for (const AdminRecord& rec : ScreensOfApplication(rt)) {
    if (row > cb.MessageRow - 2) {
      rt.con.Locate(cb.MessageRow, cb.LeftMargin);
      PressAnyKey(rt);
      FramedScreen(rt, Context::kDesign, " LIST OF EXISTING NAMES ", 3, 26);
      row = kListFirstRow;
      k = 0;
    }
    std::string text = Bare(rec.second_name);
    if (Bare(rec.first_name) != text) text += " - (VIEW OF " + Bare(rec.first_name) + ")";
    PrintAt(rt, row, k % 2 == 0 ? 5 : 45, text);
    if (++k % 2 == 0) ++row;
  }
}

// The drive of the design: DataDriveLetter, or asked.
bool AskDrive(Runtime& rt, DesignState& st) {
  CommonBlock& cb = rt.cb;
  const char last = cb.LastDriveLetter.empty() ? 'B' : cb.LastDriveLetter[0];
  const char fixed = cb.DataDriveLetter.empty() ? ' ' : cb.DataDriveLetter[0];
  if (fixed >= 'A' && fixed <= last) {
    st.drive = std::string(1, fixed) + ":";
    return true;
  }
  for (;;) {
    rt.con.Color(15, IsMonochrome(cb) ? 0 : 1);
    PrintAt(rt, cb.MessageRow, 44, std::string("ENTER DRIVE (A-") + last + ") =>");
    const KeyAnswer a = GetKey(rt);
    rt.con.Color(7, 0);
    if (IsF1ToF3(a.code)) return false;
    if (a.code == kKeyF4) {
      if (HelpAvailable(cb)) {
        ShowHelp(rt, "0.04.3");
        DrawDesignMenu(rt);
      }
      continue;
    }
    const char d = a.Char();
    if (a.code == kKeyOrdinary && d >= 'A' && d <= last) {
      st.drive = std::string(1, d) + ":";
      return true;
    }
  }
}

}  // namespace

NameAnswer AskDesignName(Runtime& rt, DesignState& st, const std::string& kind,
                         const char* help_id, std::string* name, bool ask_drive,
                         NameList list) {
  CommonBlock& cb = rt.cb;
  for (;;) {
    FieldPrompt p;
    p.text = "ENTER " + kind + " NAME =>";
    p.width = kNameWidth;
    p.at.col = cb.LeftMargin + 8;
    p.at.bg = IsMonochrome(cb) ? 0 : 1;
    rt.con.Color(7, 0);
    ClearMessageArea(rt);
    rt.con.Color(15, p.at.bg);
    PrintAt(rt, cb.MessageRow, 44, "( L - LIST OF EXISTING NAMES )");
    p.at.clear_before = false;
    const FieldAnswer a = PromptField(rt, Context::kDesign, p);
    rt.con.Color(7, 0);
    if (a.exit_code == kExitF1 || a.exit_code == kExitF2 || a.exit_code == kExitF3)
      return NameAnswer::kMenu;
    if (a.exit_code == kExitF4) {
      // The help page, then the same question again over the menu.
      if (HelpAvailable(cb)) {
        ShowHelp(rt, help_id);
        DrawDesignMenu(rt);
      }
      continue;
    }
    if (a.exit_code == kExitAltF4) {
      EditUserNotes(rt);
      continue;
    }
    const std::string typed = UpperCased(cb, TrimField(a.text));
    if (typed.empty()) continue;
    if (typed == "L") {
      if (list) list(rt);
      else ListExistingNames(rt);
      continue;
    }
    // A name is a file name of the drive: letters and digits, no extension.
    if (typed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos ||
        !ValidNameComponent(typed))
      continue;
    if (ask_drive && !AskDrive(rt, st)) return NameAnswer::kMenu;
    *name = st.drive + typed;
    return NameAnswer::kName;
  }
}

void SetApplicationFiles(Runtime& rt, DesignState&) {
  CommonBlock& cb = rt.cb;
  const std::vector<AdminRecord> list = ScreensOfApplication(rt);
  const int n = std::min<int>(static_cast<int>(list.size()), kAppFileCapacity);
  cb.AppFileCount = static_cast<int16_t>(n);
  for (int k = 1; k <= n; ++k) {
    const AdminRecord& rec = list[static_cast<size_t>(k - 1)];
    cb.AppFileNames(k) = rec.first_name;
    cb.AppEntryNames(k) = rec.second_name;
    cb.AppFileNotes(k) = TrimField(rec.key_field);
  }
}

void PrepareDesigner(Runtime& rt, DesignState& st) {
  CommonBlock& cb = rt.cb;
  cb.WindowRowOffset = 1;
  cb.WindowColumnOffset = 1;
  cb.DesignExitOption.clear();
  cb.SaveAsNewFlag = 0;
  cb.DerivedScreenFlag = 0;
  cb.ApplicationAccessName = cb.AccessName;
  SetApplicationFiles(rt, st);
  cb.ChainCode = kChainDataEntry;  // the designers' full checks and matches
}

}  // namespace orbit
