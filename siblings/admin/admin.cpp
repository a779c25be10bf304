#include "siblings/admin/admin.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/editline.h"
#include "common/file_messages.h"
#include "common/help.h"
#include "common/keyword_rows.h"
#include "common/names.h"
#include "common/program.h"
#include "common/prologue.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_ops.h"
#include "platform/errors.h"

namespace orbit {

namespace {

// Keyword rows of the commands.
const std::vector<int> kCommandRows = {kRowAddEntry, kRowRemoveEntry, kRowChangeEntry};

constexpr int kMsgAccessNameTaken = 63;  // the access name is registered already
constexpr int kMsgNoSuchLine = 64;       // a line number not on the list
constexpr int kMsgNotStored = 5;

constexpr int kFirstListRow = 6;
constexpr int kNameWidth = 8;
// Access names are stored padded with blanks to this width, so a typed name must go through Padded
// before it is looked up, compared or stored.
constexpr int kAccessWidth = 4;
constexpr const char* kKeyLine =
    "KEYS: PgUp/PgDn SCROLL, End/F3 BACK TO MAIN MENU, F4 HELP, Alt+F4 NOTES";


// One registration on the list.
struct Line {
  bool form = false;   // FORM.ADM, else SCREEN.ADM
  // Taken before the two files are merged and sorted, since the position in `lines` no longer
  // tells where the record stands in its file.
  int record = 0;      // its place in the file's list, 1-based
  AdminRecord rec;
};

// ADMIN's own state, made anew at every start.
struct AdminState {
  std::vector<Line> lines;
  // Counts from 1 in `lines`; ReadLines brings it back into range when the list has become
  // shorter.
  int first = 1;  // first line shown
};

// What a registration is, for the list.
std::string KindOf(const Line& l) {
  const std::string& t = l.rec.type_code;
  if (l.form) return t == "TB" ? "SELECTION TABLE" : "FORM";
  if (t == "PC") return "PROCEDURE";
  if (t == "DB") return "MULTI-FILE VIEW";
  if (t == kAccessNameTypeCode) return "ACCESS NAME";
  if (BareName(l.rec.first_name) != BareName(l.rec.second_name)) return "VIEW";
  return "SCREEN";
}

void ReadLines(Runtime& rt, AdminState& st) {
  st.lines.clear();
  for (int f = 0; f < 2; ++f) {
    const std::string file = f == 0 ? ScreenAdmName(rt.cb) : FormAdmName(rt.cb);
    int k = 0;
    for (const AdminRecord& rec : ReadAdminList(rt, file)) st.lines.push_back({f == 1, ++k, rec});
  }
  // Lines with equal access names keep their order: screen entries before forms, and each file's
  // own order within them.
  std::stable_sort(st.lines.begin(), st.lines.end(),
                   [](const Line& a, const Line& b) { return a.rec.access_name < b.rec.access_name; });
  // After a removal the first line shown may lie past the end: with first 16 and 15 lines left it
  // becomes 15. An empty list gives 1, not 0.
  st.first = std::clamp(st.first, 1, std::max<int>(1, static_cast<int>(st.lines.size())));
}

// Leaves two rows free above the message row: with MessageRow 23 the page has 15 lines, on rows 6
// to 20.
int PageSize(const CommonBlock& cb) { return cb.MessageRow - 2 - kFirstListRow; }

void Draw(Runtime& rt, AdminState& st) {
  CommonBlock& cb = rt.cb;
  FramedScreen(rt, Context::kPlain, " ADMINISTRATION ", 2);
  rt.con.Color(15, 0);
  PrintAt(rt, 4, cb.LeftMargin + 1, "NO. ACCESS  KIND              ENTRY     OF        KEY FIELD");
  rt.con.Color(7, 0);
  const int n = static_cast<int>(st.lines.size());
  if (n == 0) PrintAt(rt, kFirstListRow, cb.LeftMargin + 1, "NO REGISTRATIONS");
  for (int k = st.first, row = kFirstListRow; k <= n && row < kFirstListRow + PageSize(cb); ++k, ++row) {
    const Line& l = st.lines[static_cast<size_t>(k - 1)];
    std::string text = Padded(std::to_string(k), 3) + " " + Padded(l.rec.access_name, 6) + "  " +
                       Padded(KindOf(l), 16) + "  " + Padded(BareName(l.rec.second_name), 10);
    if (KindOf(l) != "SCREEN" && KindOf(l) != "ACCESS NAME") text += Padded(BareName(l.rec.first_name), 10);
    else text += std::string(10, ' ');
    text += TrimField(l.rec.key_field);
    PrintAt(rt, row, cb.LeftMargin + 1, text.substr(0, static_cast<size_t>(cb.RightMargin - cb.LeftMargin - 1)));
  }
  rt.con.Color(0, 7);
  PrintAt(rt, cb.KeyLineRow, cb.LeftMargin, kKeyLine);
  rt.con.Color(7, 0);
}

bool Confirm(Runtime& rt, const std::string& question, const char* help_id) {
  YesNoQuestion q;
  q.text = question;
  q.help_id = help_id;
  for (;;) {
    // Help shown in place of an answer asks the same question again; any answer other than yes
    // counts as no.
    const YesNo a = AskYesNo(rt, q);
    if (a != YesNo::kHelpShown) return a == YesNo::kYes;
  }
}

// One field typed on the message row; empty after F1-F3 or an empty field.
std::string Ask(Runtime& rt, const std::string& prompt, int width, const char* help_id) {
  for (;;) {
    FieldPrompt p;
    p.text = prompt;
    p.width = width;
    const FieldAnswer a = PromptField(rt, Context::kPlain, p);
    rt.con.Color(7, 0);
    if (a.exit_code == kExitF4) {
      if (HelpAvailable(rt.cb)) ShowHelp(rt, help_id);
      return "";
    }
    if (a.exit_code == kExitAltF4) {
      EditUserNotes(rt);
      return "";
    }
    if (a.exit_code == kExitF1 || a.exit_code == kExitF2 || a.exit_code == kExitF3) return "";
    return UpperCased(rt.cb, TrimField(a.text));
  }
}

// False for "" too, so one test in the callers covers both a field given up and a name with other
// characters in it.
bool IsName(const std::string& s) {
  return !s.empty() && s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == std::string::npos;
}

void Stored(Runtime& rt, int error, const std::string& file) {
  if (error == kFileInUse) ShowMessage(rt, kFileInUse, FileInUseMessage(file).substr(3));
  else if (error) ShowMessage(rt, kMsgNotStored, CannotStoreText(rt, file, error));
}

// The line a number names; null (after message 64) when there is none.
const Line* LineNamed(Runtime& rt, AdminState& st, const std::string& typed) {
  // Empty text or anything but digits becomes 0, which the range test below refuses. Cutting to
  // four digits keeps stoi from overflowing. The pointer returned leads into st.lines and holds
  // only until the next ReadLines, so the callers copy the line.
  const int k = typed.empty() || typed.find_first_not_of("0123456789") != std::string::npos
                    ? 0 : std::stoi(typed.substr(0, 4));
  if (k >= 1 && k <= static_cast<int>(st.lines.size())) return &st.lines[static_cast<size_t>(k - 1)];
  ShowMessage(rt, kMsgNoSuchLine, "LINE " + typed + " IS NOT ON THE LIST");
  return nullptr;
}

void AddAccessName(Runtime& rt, AdminState&) {
  CommonBlock& cb = rt.cb;
  const std::string name = Ask(rt, "ENTER NEW ACCESS NAME =>", kAccessWidth, "6.01.1");
  if (!IsName(name)) return;
  if (FindAccessName(rt, Padded(name, kAccessWidth)) > 0) {
    ShowMessage(rt, kMsgAccessNameTaken, name + " IS AN ACCESS NAME ALREADY");
    return;
  }
  if (!Confirm(rt, "REGISTER THE ACCESS NAME " + name + " ? (Y/N)", "6.01.1")) return;
  const std::string drive = cb.AdminDrive.substr(0, 2);
  const int error = ChangeAdminList(rt, ScreenAdmName(cb), [&](std::vector<AdminRecord>& list) {
    AdminRecord rec;
    rec.first_name = Padded(drive + name, 10);
    // Both names are the same, as for a screen; KindOf still tells the entry apart because it
    // tests the type code before the names.
    rec.second_name = rec.first_name;
    rec.access_name = Padded(name, kAccessWidth);
    rec.type_code = kAccessNameTypeCode;
    rec.description = "ACCESS NAME OF AN APPLICATION";
    list.push_back(rec);
    return true;
  });
  Stored(rt, error, ScreenAdmName(cb));
}

// The files of a screen or view (d:NAME plus the extensions) that exist.
std::vector<std::string> FilesOf(Runtime& rt, const Line& l) {
  const std::string name = l.rec.second_name.substr(0, 2) + BareName(l.rec.second_name);
  AdminRecord rec = l.rec;
  SetAdminRecordDrive(rt.cb, rec);
  const std::string on_drive = rec.second_name.substr(0, 2) + BareName(rec.second_name);
  const bool view = KindOf(l) == "VIEW";
  std::vector<std::string> out;
  for (const char* ext : view ? std::vector<const char*>{".SCR", ".CTS", ".INS"}
                              : std::vector<const char*>{".SCR", ".DAT", ".CTL", ".IND"}) {
    if (rt.files.Exists(StoredFileName(rt.cb, on_drive + ext))) out.push_back(on_drive + ext);
  }
  (void)name;
  return out;
}

void RemoveEntry(Runtime& rt, AdminState& st) {
  CommonBlock& cb = rt.cb;
  const std::string typed = Ask(rt, "ENTER LINE NUMBER TO REMOVE =>", 3, "6.01.2");
  if (typed.empty()) return;
  const Line* l = LineNamed(rt, st, typed);
  if (!l) return;
  const Line line = *l;
  const std::string what = KindOf(line) + " " + BareName(line.rec.second_name);
  if (!Confirm(rt, "REMOVE THE REGISTRATION OF " + what + " ? (Y/N)", "6.01.2")) return;
  // The files of a screen or view stay unless the user says so.
  std::vector<std::string> files;
  if (!line.form && (KindOf(line) == "SCREEN" || KindOf(line) == "VIEW")) {
    files = FilesOf(rt, line);
    if (!files.empty() &&
        !Confirm(rt, "DELETE ITS FILES TOO ( " + std::to_string(files.size()) + " FILES ) ? (Y/N)", "6.01.2"))
      files.clear();
  }
  // The files go under the lock of the data file's family (a view's is its
  // base's): while another session works on it, message 33 and nothing
  // is changed.
  FamilyLock lock;
  if (!files.empty()) {
    AdminRecord rec = line.rec;
    SetAdminRecordDrive(cb, rec);
    const std::string saved = cb.DataFileName;
    cb.DataFileName = rec.first_name.substr(0, 2) + BareName(rec.first_name) + ".DAT";
    FileMessages shown;
    const int locked = lock.Take(rt, LockMode::kExclusive, HomeFiles(&shown));
    ShowFileMessages(rt, shown);
    cb.DataFileName = saved;
    if (locked == kFamilyInUse) return;
  }
  const std::string file = line.form ? FormAdmName(cb) : ScreenAdmName(cb);
  const int error = ChangeAdminList(rt, file, [&](std::vector<AdminRecord>& list) {
    if (line.record < 1 || line.record > static_cast<int>(list.size())) return false;
    list.erase(list.begin() + (line.record - 1));
    return true;
  });
  Stored(rt, error, file);
  if (error) return;
  for (const std::string& f : files) rt.files.Kill(StoredFileName(cb, f));
}

void ChangeEntry(Runtime& rt, AdminState& st) {
  CommonBlock& cb = rt.cb;
  const std::string typed = Ask(rt, "ENTER LINE NUMBER TO CHANGE =>", 3, "6.01.3");
  if (typed.empty()) return;
  const Line* l = LineNamed(rt, st, typed);
  if (!l) return;
  const Line line = *l;
  const std::string access = Ask(rt, "ENTER ITS ACCESS NAME =>", kAccessWidth, "6.01.3");
  if (!IsName(access) || Padded(access, kAccessWidth) == line.rec.access_name) return;
  if (!Confirm(rt, "REGISTER " + KindOf(line) + " " + BareName(line.rec.second_name) + " UNDER " + access +
                       " ? (Y/N)", "6.01.3"))
    return;
  const std::string file = line.form ? FormAdmName(cb) : ScreenAdmName(cb);
  const int error = ChangeAdminList(rt, file, [&](std::vector<AdminRecord>& list) {
    if (line.record < 1 || line.record > static_cast<int>(list.size())) return false;
    list[static_cast<size_t>(line.record - 1)].access_name = Padded(access, kAccessWidth);
    return true;
  });
  Stored(rt, error, file);
}

}  // namespace

void AdminMain(Runtime& rt, const PrologueResult&) {
  CommonBlock& cb = rt.cb;
  AdminState st;
  for (;;) {
    ReadLines(rt, st);
    Draw(rt, st);
    CommandPrompt(rt, 0, kCommandRows);
    const CommandAnswer a = CommandInput(rt, Context::kPrompt, 0, kCommandRows);
    const int page = PageSize(cb);
    switch (a.exit_code) {
      case kExitEnd:
      case kExitF3:
        ChainBackToMain(rt);
      case kExitPgDn:
        if (st.first + page <= static_cast<int>(st.lines.size())) st.first += page;
        continue;
      case kExitPgUp:
        st.first = std::max(1, st.first - page);
        continue;
      case kExitF4:
        if (HelpAvailable(cb)) ShowHelp(rt, "6.01");
        continue;
      case kExitAltF4:
        EditUserNotes(rt);
        continue;
      default:
        break;
    }
    switch (a.match > 0 ? kCommandRows[static_cast<size_t>(a.match - 1)] : 0) {
      case kRowAddEntry: AddAccessName(rt, st); break;
      case kRowRemoveEntry: RemoveEntry(rt, st); break;
      case kRowChangeEntry: ChangeEntry(rt, st); break;
      default: break;
    }
  }
}

void RegisterAdminProgram() { RegisterProgram({.name = "ADMIN", .entry = AdminMain}); }

}  // namespace orbit
