/*
 * Loads, names, writes and edits the keyword lists that fill the session's KeywordTable. At
 * loading, the default access name's own list is tried first and COMLIST.LST is the fallback;
 * Orbit1State's ListKind and UserListName record which one was taken. The editor copies a list
 * into its own 80 rows, lets the user choose groups in a menu, edits the rows field by field and
 * then saves them. Saving writes the file under the installation's lock and refreshes KeywordTable
 * if that table came from the list edited. A row's position is its keyword number throughout, so
 * rows are emptied but never moved or removed.
 */
#include "main/keywords.h"

#include <array>
#include <cstdio>

#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/editline.h"
#include "common/file_messages.h"
#include "common/help.h"
#include "common/keyword_file.h"
#include "common/names.h"
#include "common/program.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "main/installation_write.h"
#include "main/menu.h"
#include "platform/errors.h"

namespace orbit {

// ---- list files -------------------------------------------------------------

namespace {

const char* const kComlist = "COMLIST.LST";

}  // namespace

int WriteKeywordList(Runtime& rt, std::string_view file_name,
                     const std::vector<KeywordEntry>& rows) {
  // The lock lives until the return, so it covers the whole write. A lock held by another session
  // has already been reported by message 33, and the caller gets the error number with nothing
  // written.
  InstallationWrite hold(rt, file_name);
  if (!hold.held()) return hold.error();
  return WriteKeywordListFile(rt, file_name, rows);
}

void FillKeywordTable(CommonBlock& cb, const Orbit1State& st,
                      const std::vector<KeywordEntry>& rows) {
  const bool withhold = st.params.ExperienceLevel <= 1;
  for (int n = 1; n <= kKeywordRows; ++n) {
    if (n > static_cast<int>(rows.size())) {
      // Rows past the list's end are blanked and not skipped, since the table may still hold a
      // longer list loaded before.
      cb.KeywordTable(n, 1) = cb.KeywordTable(n, 2) = cb.KeywordTable(n, 3) = "";
      continue;
    }
    const KeywordEntry& e = rows[static_cast<size_t>(n - 1)];
    cb.KeywordTable(n, 1) = e.Symbol;
    cb.KeywordTable(n, 2) = e.Name;
    std::string flag = e.UseFlag;
    // Only the table's copy of the flag changes; the rows passed in keep "Y". At level 1 with 5 in
    // WithheldKeywords, keyword 5 goes in as "N", while a row marked "U" stays "U".
    if (withhold && flag == "Y") {
      for (int w : st.WithheldKeywords)
        if (w == n) flag = "N";
    }
    cb.KeywordTable(n, 3) = flag;
  }
}

// ---- user list file name ------------------------------------------------------

std::string UserListFileName(const std::string& access_name) {
  // "?" would map to a backslash (155 - 63 = 92) and give "####.LST", so this name is passed
  // through as it stands.
  if (access_name == "????") return access_name + ".LST";
  std::string name;
  for (char c : access_name) {
    // Each character is mirrored around the constant: "ABC1" gives 90, 89, 88 and 106, hence
    // "ZYXj.LST". The code is tested as an int because characters above 155 make it negative.
    // Different names can share a file name where their characters fall to "#".
    int code = kUserListNameConstant - static_cast<unsigned char>(c);
    char out = static_cast<char>(code);
    // A blank produced, or a character that cannot stand in a file name,
    // becomes "#".
    bool usable = code >= 33 && code <= 126 &&
                  std::string_view("\"*+,./:;<=>?[\\]|").find(out) == std::string_view::npos;
    name += usable ? out : '#';
  }
  return name + ".LST";
}

// ---- loading KeywordTable -------------------------------------------------------

namespace {

// The session ends as from the main menu ("SESSION COMPLETED").
[[noreturn]] void EndForMissingList(Runtime& rt) {
  rt.exit_message = "the keyword file COMLIST.LST is not found on drive " +
                    rt.cb.ProgramDrive.substr(0, 2);
  // The installation is incomplete: the run ends with a failure status.
  EndOfSession(rt, 1);
}

// Reads a list into KeywordTable; a list of no records is deleted.
bool LoadList(Runtime& rt, Orbit1State& st, const std::string& file) {
  std::vector<KeywordEntry> rows;
  if (ReadKeywordList(rt, file, rows) == 0) {
    // Tidying only: left for later while another session writes.
    InstallationWrite hold(rt, file, true);
    if (hold.held()) rt.files.Kill(file);
    return false;
  }
  FillKeywordTable(rt.cb, st, rows);
  return true;
}

}  // namespace

void LoadKeywordTable(Runtime& rt, Orbit1State& st) {
  CommonBlock& cb = rt.cb;
  const std::string& access = st.params.DefaultAccessName;
  // ListKind ends as 1 when the user's own list is loaded, 2 when COMLIST.LST stands in for it and
  // 0 when there is no default name. The editor's ReadRows relies on this to know which list
  // KeywordTable holds.
  if (access != "????") {
    std::string name = UserListFileName(access);
    if (LoadList(rt, st, ProgramDriveFile(cb, name))) {
      st.ListKind = 1;
      st.UserListName = name;
      return;
    }
    st.UserListName = name;
    st.ListKind = 2;
  } else {
    st.ListKind = 0;
  }
  // Repeats until COMLIST.LST loads. Only a "MULTI " setup, compared with its trailing blank, gets
  // the chance to insert a diskette and try again; in any other the session ends after a key
  // press.
  for (;;) {
    if (LoadList(rt, st, ProgramDriveFile(cb, kComlist))) return;
    ClearMessageArea(rt);
    rt.con.Color(7, 0);
    PrintAt(rt, cb.MessageRow, cb.LeftMargin,
            "21-KEYWORD FILE (COMLIST.LST) IS NOT FOUND ON PROGRAM DISKETTE");
    if (cb.ProgramDisks != "MULTI ") {
      PressAnyKey(rt);
      EndForMissingList(rt);
    }
    PrintAt(rt, cb.MessageRow + 1, cb.LeftMargin,
            InsertDisketteText(cb) + " AND PRESS ANY KEY");
    KeyAnswer k = GetKey(rt);
    if (IsF1ToF3(k.code)) EndForMissingList(rt);
    ClearMessageArea(rt);
  }
}

// ---- the keyword list editor ----------------------------------------------------

namespace {

// Every entry has to stay 45 characters long, the value of kMenuWidth, or the right border printed
// straight after it goes out of line.
const char* const kGroupEntries[10] = {
    "1. BUILD SCREEN/FORM MULTI FILE REPORT       ",
    "2. DATA ENTRY AND AD_HOC REPORT (SINGLE FILE)",
    "3. REPORTS                                   ",
    "4. HELP                                      ",
    "5. ADMINISTRATION                            ",
    "6. UTILITIES                                 ",
    "7. COMMON KEYWORDS                           ",
    "8. ALL KEYWORDS                              ",
    "9. PROCEED TO EDIT/PRINT                     ",
    "E. END                                       ",
};

// Input positions of the list screen: sequence number, then the five fields.
struct Column {
  int col;
  int width;
};
// The page rows and the input row share these positions. Column 76 is the last one of the
// 74-character line that starts at column 3 (3 + 74 - 1 = 76), so moving or widening the last
// field means changing that length too.
constexpr Column kColumns[6] = {{3, 2}, {9, 1}, {16, 15}, {33, 1}, {40, 35}, {76, 1}};
constexpr int kPageRows = 10;
constexpr int kFirstPageRow = 8;
constexpr int kInputRow = kFirstPageRow + kPageRows;
constexpr int kMenuBoxRow = 5;
constexpr int kMenuBoxColumn = 17;
constexpr int kMenuWidth = 45;
constexpr int kMenuOptionRow = kMenuBoxRow + 13;
constexpr int kMenuOptionColumn = 6;
constexpr int kWorkChannel = 1;

bool IsAccept(int exit_code) {
  return exit_code == kExitEnter || exit_code == kExitFull || exit_code == kExitRight;
}

// Stops at the last character that is not a blank: "ADD ALL  " becomes "ADD ALL__" with its inner
// blank kept. UnderscoresAsBlanks is not an exact inverse, as it turns inner underscores into
// blanks too.
std::string TrailingAsUnderscores(const std::string& text) {
  std::string s = text;
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') s[--n] = '_';
  return s;
}

std::string UnderscoresAsBlanks(std::string text) {
  for (char& c : text)
    if (c == '_') c = ' ';
  return text;
}

// Works on its own copy of the 80 rows. Neither the list file nor KeywordTable changes before
// Save(), so leaving with kLeave drops the edits simply by letting the object go.
class KeywordEditor {
 public:
  KeywordEditor(Runtime& rt, Orbit1State& st, bool system)
      : rt_(rt), cb_(rt.cb), con_(rt.con), st_(st), system_(system) {}

  void Run();

 private:
  // kLeave ends without saving and kSave goes straight to saving. kShowRows leads to the list
  // screen, and so does kProceed unless Run() turns it into a save.
  enum Outcome { kSave, kLeave, kProceed, kShowRows };

  // Reading.
  int ReadRows();
  // Keyword menu.
  void DrawMenu();
  void MarkGroup(int g, bool on);
  Outcome Menu();
  int ChosenCount() const;
  bool AllChosen() const { return ChosenCount() == 7; }
  // List screen and editing.
  void ComputeShown();
  void DrawList();
  void DrawHint();
  void DrawPage();
  void DrawPageRow(int i);
  void DrawInputRow(int n);
  void MovePage(int exit_code);
  Outcome Edit();
  int EditField(int n, int field, std::string& text);
  bool AbortQuestion();
  void SymbolWarning(int n, char symbol);
  // Saving and printing.
  bool Save();
  void Completion();
  bool PrintList();
  std::string PrintText() const;

  std::string AccessName() const { return st_.params.DefaultAccessName; }
  int PageBackground() const { return IsMonochrome(cb_) ? 0 : 4; }
  int PageForeground() const { return IsMonochrome(cb_) ? 7 : 15; }
  void Help(std::string_view id) {
    if (HelpAvailable(cb_)) ShowHelp(rt_, id);
  }

  Runtime& rt_;
  CommonBlock& cb_;
  Console& con_;
  Orbit1State& st_;
  bool system_;
  Table1<KeywordEntry, kKeywordRows> rows_;
  std::string save_file_;     // name of the list written on saving
  bool user_list_ = false;    // the list edited is a user's list
  bool applies_ = false;      // the list edited is the one KeywordTable holds
  std::array<bool, 8> chosen_{};  // groups 1-7 chosen
  // While set, empty rows are listed too and the use flag "U" may empty a row again.
  bool new_list_ = false;
  std::vector<int> shown_;    // rows shown, in row order
  size_t top_ = 0;            // first shown row of the page
  // The sequence field as last accepted from the keyboard, even if the number was then refused;
  // the next prompt starts from it.
  std::string last_sequence_ = "1 ";
};

int KeywordEditor::ReadRows() {
  std::vector<KeywordEntry> read;
  int count = 0;
  user_list_ = !system_;
  if (system_) {
    save_file_ = kComlist;
    count = ReadKeywordList(rt_, ProgramDriveFile(cb_, kComlist), read);
    // Kind 1 means KeywordTable holds the user's own list, so editing COMLIST.LST must then leave
    // the table alone.
    applies_ = st_.ListKind != 1;
  } else {
    // The user's own list, or COMLIST in place of one that is missing.
    save_file_ = UserListFileName(AccessName());
    count = ReadKeywordList(rt_, ProgramDriveFile(cb_, save_file_), read);
    // Only the rows come from COMLIST.LST. save_file_ keeps the user's file name, so saving
    // creates a list of the user's own.
    if (count == 0) count = ReadKeywordList(rt_, ProgramDriveFile(cb_, kComlist), read);
    applies_ = true;
  }
  for (int n = 1; n <= kKeywordRows; ++n) {
    if (n <= count) {
      rows_(n) = read[static_cast<size_t>(n - 1)];
      // Record n holds keyword n; the number is kept with the row.
      rows_(n).Sequence = n;
    } else {
      rows_(n) = EmptyKeywordEntry(n);
    }
  }
  return count;
}

void KeywordEditor::Run() {
  if (ReadRows() == 0) {
    ClearMessageArea(rt_);
    con_.Color(15, 0);
    PrintAt(rt_, cb_.MessageRow, cb_.LeftMargin, "21-KEYWORD FILE (COMLIST.LST) IS NOT FOUND");
    con_.Print(" ");
    KeyAnswer k = GetKey(rt_);
    ClearMessageArea(rt_);
    if (k.text != "~") return;
    // A new list: every group may be given.
    new_list_ = true;
    for (int g = 1; g <= 7; ++g) chosen_[static_cast<size_t>(g)] = true;
    ComputeShown();
    if (Edit() == kLeave) return;
    if (Save()) Completion();
    return;
  }
  DrawMenu();
  for (;;) {
    Outcome o = Menu();
    if (o == kLeave) return;
    if (o == kProceed) {
      // Proceeding reaches the list screen only when a group is chosen, and for a new list only
      // when all seven are. Otherwise the rows are saved as they were read.
      if (ChosenCount() == 0 || (new_list_ && !AllChosen())) o = kSave;
    }
    if (o != kSave) {
      ComputeShown();
      // The chosen groups may hold no keyword. Edit() could accept no sequence number then, so the
      // menu comes back with its choices kept.
      if (shown_.empty()) {
        DrawMenu();
        continue;
      }
      if (Edit() == kLeave) return;
    }
    if (Save()) Completion();
    return;
  }
}

// ---- keyword menu ----

void KeywordEditor::DrawMenu() {
  FramedScreen(rt_, Context::kPlain,
               user_list_ ? "KEYWORD MENU FOR " + AccessName() : " KEYWORD MENU ", 3, 33);
  con_.Color(15, IsMonochrome(cb_) ? 0 : 4);
  con_.Locate(kMenuBoxRow, kMenuBoxColumn);
  con_.PrintChar(218);
  con_.PrintRepeat(196, kMenuWidth);
  con_.PrintChar(191);
  for (int i = 0; i < 10; ++i) {
    con_.Locate(kMenuBoxRow + 1 + i, kMenuBoxColumn);
    con_.PrintChar(179);
    con_.Print(kGroupEntries[i]);
    con_.PrintChar(179);
  }
  con_.Locate(kMenuBoxRow + 11, kMenuBoxColumn);
  con_.PrintChar(192);
  con_.PrintRepeat(196, kMenuWidth);
  con_.PrintChar(217);
  for (int g = 1; g <= 7; ++g) MarkGroup(g, chosen_[static_cast<size_t>(g)]);
  con_.Color(15, 0);
  PrintAt(rt_, kMenuOptionRow, kMenuOptionColumn, "OPTION(S) =>_  ");
}

void KeywordEditor::MarkGroup(int g, bool on) {
  con_.Color(15, 0);
  con_.Locate(kMenuBoxRow + g, kMenuBoxColumn - 1);
  con_.PrintChar(on ? 16 : ' ');
}

int KeywordEditor::ChosenCount() const {
  int n = 0;
  for (int g = 1; g <= 7; ++g) n += chosen_[static_cast<size_t>(g)] ? 1 : 0;
  return n;
}

KeywordEditor::Outcome KeywordEditor::Menu() {
  for (;;) {
    con_.Color(15, 0);
    con_.Locate(kMenuOptionRow, kMenuOptionColumn + 12);
    KeyAnswer k = GetKey(rt_);
    switch (k.code) {
      case kKeyF1:  // the choice starts again
        for (int g = 1; g <= 7; ++g) {
          chosen_[static_cast<size_t>(g)] = false;
          MarkGroup(g, false);
        }
        continue;
      case kKeyF2: return kProceed;
      case kKeyF3: return kLeave;
      case kKeyF4:
        if (HelpAvailable(cb_)) {
          ShowHelp(rt_, "8.01");
          DrawMenu();
        }
        continue;
      case kKeyAltF4:
        EditUserNotes(rt_);
        continue;
      default: break;
    }
    const std::string& t = k.text;
    // Saves straight from the menu without a list screen. For a user who has no list yet, this
    // writes the rows of COMLIST.LST under the user's own file name.
    if (t == "E") return kSave;
    if (t == "~") {
      new_list_ = true;
      return kProceed;
    }
    if (t == "9") return kProceed;
    if (t == "8") {
      for (int g = 1; g <= 7; ++g) {
        chosen_[static_cast<size_t>(g)] = true;
        MarkGroup(g, true);
      }
      return kShowRows;
    }
    // Digits only add groups, and choosing one twice changes nothing; F1 is the way to take
    // choices back.
    if (t.size() == 1 && t[0] >= '1' && t[0] <= '7') {
      int g = t[0] - '0';
      if (!chosen_[static_cast<size_t>(g)]) {
        chosen_[static_cast<size_t>(g)] = true;
        MarkGroup(g, true);
      }
    }
  }
}

// ---- list screen ----

void KeywordEditor::ComputeShown() {
  // The selection is made before editing starts and is not refreshed during it, so a row whose
  // group or flag changes stays listed and can still be picked.
  shown_.clear();
  const bool all = AllChosen();
  for (int n = 1; n <= kKeywordRows; ++n) {
    const KeywordEntry& e = rows_(n);
    bool show = false;
    char g = e.Group.empty() ? ' ' : e.Group[0];
    if (g >= '1' && g <= '7' && chosen_[static_cast<size_t>(g - '0')]) show = true;
    // Choosing all groups also brings in used rows whose group is not "1" to "7", which no single
    // group choice would show.
    if (all && !e.Empty()) show = true;
    if (new_list_ && e.Empty()) show = true;
    if (show) shown_.push_back(n);
  }
  top_ = 0;
}

void KeywordEditor::DrawPageRow(int i) {
  size_t idx = top_ + static_cast<size_t>(i);
  int row = kFirstPageRow + i;
  if (idx >= shown_.size()) {
    con_.Color(7, 0);
    con_.Locate(row, kColumns[0].col);
    con_.PrintRepeat(' ', 74);
    return;
  }
  const KeywordEntry& e = rows_(shown_[idx]);
  std::string line(74, ' ');
  char seq[8];
  std::snprintf(seq, sizeof seq, "%2d", e.Sequence % 100);
  auto put = [&](int c, const std::string& text, int width) {
    line.replace(static_cast<size_t>(c - kColumns[0].col), static_cast<size_t>(width),
                 Padded(text, static_cast<size_t>(width)));
  };
  put(kColumns[0].col, seq, 2);
  put(kColumns[1].col, e.Symbol, 1);
  put(kColumns[2].col, e.Name, kKeywordNameWidth);
  put(kColumns[3].col, e.UseFlag, 1);
  put(kColumns[4].col, e.Description, kKeywordDescriptionWidth);
  put(kColumns[5].col, e.Group, 1);
  con_.Color(PageForeground(), PageBackground());
  PrintAt(rt_, row, kColumns[0].col, line);
}

void KeywordEditor::DrawPage() {
  for (int i = 0; i < kPageRows; ++i) DrawPageRow(i);
}

// The input row: the row's fields (0: underscores only), blank positions
// at the end of a field shown as underscores.
void KeywordEditor::DrawInputRow(int n) {
  con_.Color(15, 0);
  for (int f = 0; f < 6; ++f) {
    std::string text(static_cast<size_t>(kColumns[f].width), '_');
    if (f == 0) text = TrailingAsUnderscores(Padded(last_sequence_, 2));
    if (n > 0 && f > 0) {
      const KeywordEntry& e = rows_(n);
      const std::string* v[6] = {nullptr, &e.Symbol, &e.Name, &e.UseFlag, &e.Description,
                                 &e.Group};
      text = TrailingAsUnderscores(Padded(*v[f], static_cast<size_t>(kColumns[f].width)));
    }
    PrintAt(rt_, kInputRow, kColumns[f].col, text);
  }
}

void KeywordEditor::DrawList() {
  // Leaves the input row without a keyword's fields, so a caller in the middle of a row has to
  // call DrawInputRow(n) afterwards.
  FramedScreen(rt_, Context::kPlain, " KEYWORD LIST ", 3, 30);
  con_.Color(15, 0);
  PrintAt(rt_, 6, 3, "SEQ");
  PrintAt(rt_, 6, 9, "SYMBOL");
  PrintAt(rt_, 6, 18, "KEYWORD");
  PrintAt(rt_, 6, 32, "USED ?");
  PrintAt(rt_, 6, 45, "DESCRIPTION");
  PrintAt(rt_, 6, 76, "FN");
  DrawPage();
  DrawInputRow(0);
  con_.Color(0, 7);
  PrintAt(rt_, cb_.KeyLineRow, cb_.LeftMargin, "USE PgUp/PgDn KEYS TO SCROLL");
  DrawHint();
}

void KeywordEditor::DrawHint() {
  con_.Color(0, 7);
  PrintAt(rt_, cb_.MessageRow - 1, cb_.LeftMargin + 12,
          "ENTER SEQUENCE NUMBER ( PRESS  End Key  WHEN DONE )");
  con_.Color(7, 0);
}

void KeywordEditor::MovePage(int exit_code) {
  if (exit_code == kExitPgUp) {
    // top_ is unsigned, so its size is tested before the subtraction. Paging down past the end
    // returns to the start: with 25 rows shown, the pages begin at 0, 10, 20 and then 0 again.
    top_ = top_ >= static_cast<size_t>(kPageRows) ? top_ - kPageRows : 0;
  } else {
    top_ += kPageRows;
    if (top_ >= shown_.size()) top_ = 0;
  }
  DrawPage();
}

bool KeywordEditor::AbortQuestion() {
  return AskYesNo(rt_, {.text = "DO YOU WANT TO ABORT CURRENT LIST ? (Y/N) ",
                        .help_id = "8.01",
                        .redraw = [this] { DrawList(); },
                        .at = {.clear_after = true}}) == YesNo::kYes;
}

void KeywordEditor::SymbolWarning(int n, char symbol) {
  const KeywordEntry& self = rows_(n);
  // This warns but does not refuse the symbol. Only rows on the list screen are compared, and the
  // first clash ends the search.
  for (int other : shown_) {
    if (other == n) continue;
    const KeywordEntry& e = rows_(other);
    if (e.Empty() || e.Symbol.empty() || e.Symbol[0] != symbol) continue;
    // The same symbol in another group is no clash unless that group is 7, the common keywords. An
    // empty row has no group yet, so any use counts for it: a group 3 row passes over a group 5
    // row with its symbol, an empty row does not.
    if (e.Group == self.Group || e.Group == "7" || self.Empty()) {
      ShowMessage(rt_, 89,
                  std::string("WARNING: SYMBOL  ") + symbol + "  ALREADY IN USE, SEQ=" +
                      NumberText(e.Sequence),
                  {.clear_after = true});
      return;
    }
  }
}

// Edits one input position; the text is the field's new content.
int KeywordEditor::EditField(int n, int field, std::string& text) {
  const Column& c = kColumns[field];
  std::string start;
  if (field == 0) {
    start = last_sequence_;
  } else {
    const KeywordEntry& e = rows_(n);
    const std::string* v[6] = {nullptr, &e.Symbol, &e.Name, &e.UseFlag, &e.Description,
                               &e.Group};
    start = TrailingAsUnderscores(Padded(*v[field], static_cast<size_t>(c.width)));
  }
  con_.Color(15, 0);
  PrintAt(rt_, kInputRow, c.col, TrailingAsUnderscores(Padded(start, static_cast<size_t>(c.width))));
  EditState es = EditState::Field(kInputRow, c.col, c.width,
                                  TrailingAsUnderscores(Padded(start, static_cast<size_t>(c.width))));
  con_.Locate(kInputRow, c.col);
  int exit_code = EditLine(rt_, Context::kPrompt, es);
  text = es.text;
  return exit_code;
}

KeywordEditor::Outcome KeywordEditor::Edit() {
  DrawList();
  int n = 0;          // row being edited
  bool was_empty = false;
  int field = 0;      // 0 the sequence number, 1-5 the fields
  // Each pass edits one field, then moves `field` on or asks it again. A row in use goes through
  // 1, 2, 3 and 5; a row that was empty when picked also passes 4, the description. Accepted
  // fields go into rows_ at once, so F1 in mid-row keeps them, while the text of the field being
  // edited is dropped.
  for (;;) {
    std::string text;
    int ex = EditField(n, field, text);
    switch (ex) {
      case kExitF1:
        if (field != 0) {
          field = 0;
          DrawInputRow(0);
        }
        continue;
      case kExitF2:
      case kExitEnd:
        return kSave;
      case kExitF3:
        if (AbortQuestion()) return kLeave;
        // Help from the question draws the list anew.
        if (field != 0) DrawInputRow(n);
        continue;
      case kExitF4:
        if (HelpAvailable(cb_)) {
          ShowHelp(rt_, "8.01");
          DrawList();
          if (field != 0) DrawInputRow(n);
        }
        continue;
      case kExitAltF4:
        // The notes take the separator row for their own line.
        EditUserNotes(rt_);
        DrawHint();
        continue;
      case kExitPgUp:
      case kExitPgDn:
        MovePage(ex);
        continue;
      case kExitBackOut:
        // Mirrors the way forward, where a row in use goes from field 3 straight to 5.
        if (field == 5 && !was_empty) {
          field = 3;
        } else if (field > 0) {
          --field;
        }
        if (field == 0) DrawInputRow(0);
        continue;
      default:
        break;
    }
    if (!IsAccept(ex)) continue;
    if (field == 0) {
      std::string typed = UnderscoresAsBlanks(text);
      last_sequence_ = typed;
      int value = 0;
      bool digits = false, bad = false;
      // Blanks are skipped wherever they stand, so "5 " and " 5" both give 5. Two positions limit
      // the value to 99, and 81 to 99 fail the range test below.
      for (char ch : typed) {
        if (ch == ' ') continue;
        if (ch < '0' || ch > '9') { bad = true; break; }
        value = value * 10 + (ch - '0');
        digits = true;
      }
      bool is_shown = false;
      for (int r : shown_) is_shown = is_shown || r == value;
      if (bad || !digits || value < 1 || value > kKeywordRows || !is_shown) continue;
      n = value;
      was_empty = rows_(n).Empty();
      DrawInputRow(n);
      field = 1;
      continue;
    }
    KeywordEntry& e = rows_(n);
    std::string value = TrimField(text);
    bool done_row = false;
    switch (field) {
      case 1: {
        char s = value.empty() ? ' ' : value[0];
        // A `continue` in this switch asks the same field again. EditField then starts from the
        // value stored in the row, so refused text does not linger.
        if (s < 'A' || s > 'Z') continue;
        SymbolWarning(n, s);
        e.Symbol = std::string(1, s);
        field = 2;
        break;
      }
      case 2:
      case 4: {
        if (UnderscoresAsBlanks(value).find_first_not_of(' ') == std::string::npos) continue;
        if (field == 2) {
          e.Name = Padded(value, kKeywordNameWidth);
          field = 3;
        } else {
          e.Description = Padded(value, kKeywordDescriptionWidth);
          field = 5;
        }
        break;
      }
      case 3: {
        if (value == "Y" || value == "N") {
          e.UseFlag = value;
          field = was_empty ? 4 : 5;
        } else if (value == "U" && new_list_) {
          // The row is cleared but keeps number n, so the keywords after it do not shift.
          e = EmptyKeywordEntry(n);
          done_row = true;
        } else {
          continue;
        }
        break;
      }
      case 5: {
        char g = value.empty() ? ' ' : value[0];
        if (value.size() != 1 || g < '1' || g > '7') continue;
        // The group has to be one of those chosen in the menu: with 1 and 3 chosen, "5" is asked
        // again.
        if (!AllChosen() && !chosen_[static_cast<size_t>(g - '0')]) continue;
        e.Group = value;
        done_row = true;
        break;
      }
      default: break;
    }
    if (done_row) {
      // Back to the sequence number, with the row in view.
      size_t pos = 0;
      for (size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i] == n) pos = i;
      // A row outside the page becomes its first line. With top_ at 10 the page covers positions
      // 10 to 19, so position 23 moves top_ to 23.
      if (pos < top_ || pos >= top_ + kPageRows) top_ = pos;
      DrawPage();
      field = 0;
      DrawInputRow(0);
    }
  }
}

// ---- saving, completion and printing ----

bool KeywordEditor::Save() {
  // Creating and deleting a scratch file shows whether the disk is write-protected before the list
  // itself is touched. Only kWriteProtected stops the save here; after any other error the real
  // write is still tried.
  const std::string probe = ProgramDriveFile(cb_, "DUMMY.###");
  rt_.files.Close(kWorkChannel);
  int e = rt_.files.OpenOutput(kWorkChannel, probe);
  if (e == kWriteProtected) return false;
  if (e == 0) {
    rt_.files.Close(kWorkChannel);
    rt_.files.Kill(probe);
  }
  std::vector<KeywordEntry> rows;
  // All 80 rows are written, empty ones included. Reading stops at a sequence number below 1, and
  // each row here carries its own number, so record n remains keyword n.
  for (int n = 1; n <= kKeywordRows; ++n) rows.push_back(rows_(n));
  // A failed write leaves the old list in place.
  int written = WriteKeywordList(rt_, ProgramDriveFile(cb_, save_file_), rows);
  if (applies_) {
    FillKeywordTable(cb_, st_, rows);
    // COMLIST.LST may have been standing in until now. The session counts the user's own list as
    // loaded only once its file has been written.
    if (user_list_ && written == 0) {
      st_.ListKind = 1;
      st_.UserListName = save_file_;
    }
  }
  return true;
}

std::string KeywordEditor::PrintText() const {
  std::string t = std::string(30, ' ') + "KEYWORD LIST\r\n";
  if (user_list_) t += "FOR ACCESS NAME=" + AccessName() + "\r\n";
  t += std::string(static_cast<size_t>(cb_.ScreenWidth), '=') + "\r\n";
  for (int n = 1; n <= kKeywordRows; ++n) {
    const KeywordEntry& e = rows_(n);
    // Empty rows are left out, so the printed sequence numbers can have gaps.
    if (e.Empty()) continue;
    char seq[8];
    std::snprintf(seq, sizeof seq, "%3d", e.Sequence % 1000);
    t += std::string(seq) + "  " + Padded(e.Symbol, 1) + "  " + Padded(e.Name, kKeywordNameWidth) +
         "  " + Padded(e.UseFlag, 1) + "  " + Padded(e.Description, kKeywordDescriptionWidth) +
         "  " + Padded(e.Group, 1) + "\r\n";
  }
  t += "\f";
  return t;
}

// Returns true when the completion question is to be asked again.
bool KeywordEditor::PrintList() {
  for (;;) {
    int id = cb_.PrinterId >= 1 && cb_.PrinterId <= 3 ? cb_.PrinterId : 1;
    FieldAnswer es = PromptField(rt_, Context::kPrompt, {.text = "ENTER PRINTER ID.(1-3) =>",
                                       .width = 1,
                                       .initial = std::to_string(id)});
    int ex = es.exit_code;
    if (ex == kExitF1 || ex == kExitF2 || ex == kExitF3) return false;
    if (ex == kExitF4) {
      if (HelpAvailable(cb_)) {
        ShowHelp(rt_, "1.05");
        return true;
      }
      continue;
    }
    if (!IsAccept(ex)) continue;
    char c = es.text.empty() ? '_' : es.text[0];
    if (c >= '1' && c <= '3') {
      cb_.PrinterId = static_cast<int16_t>(c - '0');
    } else if (c != '_' && c != ' ') {
      continue;
    }
    // A nonzero result is a failed print. It is shown and answered with true, which brings the
    // completion question back so that the user can try again or decline.
    if (const int error = rt_.Print(cb_.PrinterDevice(cb_.PrinterId), PrintText())) {
      ShowNumberedText(rt_, PrintFailureText(rt_, error, "51-PRINTER" + NumberText(cb_.PrinterId) +
                                                             " IS NOT AVAILABLE"));
      return true;
    }
    return false;
  }
}

void KeywordEditor::Completion() {
  auto draw = [this] {
    ClearScreenWithFrame(rt_, Context::kPlain);
    con_.Color(15, 0);
    PrintAt(rt_, 12, 25, "KEYWORD LIST COMPLETED");
    if (user_list_) PrintAt(rt_, 13, 25, " FOR ACCESS NAME=" + AccessName());
  };
  // PrintList() runs only after a yes. When it returns true, the screen is drawn and the question
  // put once more; a finished or abandoned print ends the loop.
  do {
    draw();
  } while (AskYesNo(rt_, {.text = "DO YOU WANT TO PRINT COMMAND LIST ? (Y/N) ",
                          .help_id = "8.01",
                          .redraw = draw,
                          .at = {.clear_before = false}}) == YesNo::kYes &&
           PrintList());
}

}  // namespace

void KeywordListEditor(Runtime& rt, Orbit1State& st, bool system) {
  KeywordEditor(rt, st, system).Run();
  rt.con.Color(7, 0);
}

}  // namespace orbit
