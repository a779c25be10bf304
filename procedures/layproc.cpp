/*
 * Full-screen editor for a procedure, a short ordered list of lines that each name a view, a
 * selection table, an output option and an instruction. LayprocMain derives the file name and
 * hands over to ProcedureDesigner, whose Run loop carries out one Step after another, each step
 * naming the next. A line is edited in a scratch copy, field by field, and enters the list only
 * when its fields are accepted. The outcome reaches DESIGN through the common block (the
 * descriptor slot and DesignExitOption) and a staged procedure file; the program leaves by
 * chaining, not by returning.
 */
#include "procedures/layproc.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/editline.h"
#include "common/file_messages.h"
#include "common/help.h"
#include "common/keyword_rows.h"
#include "common/names.h"
#include "common/procedure_file.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "platform/errors.h"

namespace orbit {

namespace {

constexpr int kProcedureChannel = 7;
constexpr int kTableChannel = 8;
// Holds for both passes of BuildList together; entries beyond it are not listed.
constexpr int kListCapacity = 100;
constexpr int kListRows = 5;

// Keyword rows of the five commands, in the order offered.
const std::vector<int> kCommandRows = {kRowAddLine, kRowDeleteLine, kRowChangeLine, kRowDescriptor,
                                       kRowEnd};

// Entry-row columns and widths of the fields (1 view, 2 table, 3 output,
// 4 instruction) and of the sequence number.
constexpr int kSeqColumn = 5;
struct FieldPlace {
  int col;
  int width;
};
// Entry 0 is a filler, so that the FieldNo values index the table directly.
constexpr FieldPlace kFields[] = {{0, 0}, {11, 10}, {25, 10}, {40, 6}, {58, 1}};
enum FieldNo { kView = 1, kTable = 2, kOutput = 3, kInstruction = 4 };

// How a view is reached, from the application file list and SCREEN.ADM.
enum class ViewClass { kNone, kA, kM, kAM, kB };

// The entry row shows blanks as underscores; this turns an edited text back. An underscore the
// user types therefore counts as a blank.
std::string Blanked(std::string s) {
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

std::string Underscored(std::string s) {
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}

// The number at the start of a text as the family reads it (leading
// blanks skipped, a sign, digits); 0 for none.
long ValueOf(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // The loop stops once v has reached 100000, so the value stays at or below 999999 and a long run
  // of digits cannot overflow.
  long v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 100000) v = v * 10 + (text[i++] - '0');
  return negative ? -v : v;
}

// A name field: ":" second, a name after it, no blank in the first three
// characters.
bool NameFormOk(const std::string& t) {
  if (t.size() < 3 || t[1] != ':') return false;
  if (t.substr(0, 3).find(' ') != std::string::npos) return false;
  return t.substr(2).find_first_not_of(' ') != std::string::npos;
}

// A name field as typed over the drive it showed: a name without a drive
// ("CUSTOMER", typed from the field's first column) keeps the drive the
// field held before. A text that cannot be a name (longer than eight
// characters) is left as it is, to be refused.
std::string WithDrive(const std::string& typed, const std::string& before) {
  // "CUSTOMER" typed over a field that held "C:" gives "C:CUSTOMER". A field wiped to blanks
  // becomes a bare "C:", which AcceptView refuses and AcceptTable takes as no table.
  if (typed.find(':') != std::string::npos || before.size() < 2 || before[1] != ':') return typed;
  std::string t = typed;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t.size() > 8) return typed;
  return before.substr(0, 2) + t;
}

// A selection-table field without a table: blank, or nothing but a drive
// letter and ":".
bool NoTable(const std::string& t) {
  std::string s;
  for (char c : t)
    if (c != ' ') s += c;
  return s.empty() || s == ":" || (s.size() == 2 && s[1] == ':');
}

std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

constexpr int kMsgCannotStore = 5;

// The number after one separator character: from `from` (0-based) to the
// end of the device part.
long NumberAfter(const std::string& device, size_t from) {
  return from < device.size() ? ValueOf(device.substr(from)) : 0;
}

}  // namespace

bool CheckOutputOption(std::string* text) {
  // Works on a padded copy. "P-2;F" splits into the device part "P-2" and the form part ";F"; a
  // device number of 0 or none reduces the device to its letter, so "P-0;F" becomes "P  ;F". A
  // negative number, as in "P--1", is refused.
  std::string t = Padded(*text, kProcedureOptionWidth);
  // Counts which of the three device letters occur, not how often, and looks at the form part too.
  // More than one kind is refused.
  const int letters = (t.find('D') != std::string::npos) + (t.find('P') != std::string::npos) +
                      (t.find('W') != std::string::npos);
  if (letters > 1) return false;
  const size_t len = t.size();
  size_t s = t.find(';');  // 0-based position of the form part's ";"
  // A ";" in the first or last place separates nothing, so the whole text is then taken as the
  // device part.
  if (s == std::string::npos || s == 0 || s == len - 1) s = len;
  // A form part without an F is refused, but *text is still changed: "P-2;X" comes back with the X
  // blanked, for the user to correct. The other refusals leave *text as it was.
  if (s < len && t.find('F', s + 1) == std::string::npos) {
    *text = t.substr(0, s + 1) + std::string(len - s - 1, ' ');
    return false;
  }
  std::string device = t.substr(0, s);
  const std::string rest = t.substr(s);
  const size_t n = device.size();
  // Keeps the length of the device part, so that the form part stays at its column when the two
  // are joined again.
  const auto reduced = [&](char letter) { return std::string(1, letter) + std::string(n - 1, ' '); };
  if (device.find('D') != std::string::npos) {
    device = reduced('D');
  } else if (const size_t q = device.find('P'); q != std::string::npos) {
    if (q + 1 >= n - 1) {
      device = reduced('P');
    } else {
      const long v = NumberAfter(device, q + 2);
      if (v < 0) return false;
      if (v == 0) device = reduced('P');
    }
  } else if (const size_t w = device.find('W'); w != std::string::npos) {
    if (w + 1 < n - 1) {
      const long v = NumberAfter(device, w + 2);
      if (v < 0) return false;
      if (v == 0) device = reduced('W');
    }
  } else {
    return false;
  }
  *text = device + rest;
  return true;
}

namespace {

// LAYPROC's own state, made anew at each start.
struct LayprocState {
  std::string file;  // the procedure file's stored name, "C:NAME.PRC"
  std::vector<ProcedureLine> lines;
  // The line in the entry row. Add and Change copy it into `lines` only after EditFields returns
  // true, so an abandoned edit leaves the list as it was.
  ProcedureLine scratch;
  // Class of the scratch line's view. AcceptView sets it, and the output and instruction fields
  // depend on it, so the view has to be accepted first.
  ViewClass view_class = ViewClass::kNone;
  bool left_unfinished = false;  // F2 left the line being edited after a change
  std::string descriptor;  // 40 characters
  struct ListEntry {
    std::string view, table;
  };
  std::vector<ListEntry> list;
  // 1-based number of the entry in the first list row.
  int list_top = 1;
  PrologueResult pro;
};

// What follows a step.
enum class Step { kPrompt, kPromptKeepMenu, kAddFirst, kSave, kAbort };

class ProcedureDesigner {
 public:
  ProcedureDesigner(Runtime& rt, LayprocState& st) : rt_(rt), cb_(rt.cb), con_(rt.con), st_(st) {}

  // Add(1) is the first step when there are no lines, so that a new procedure opens directly in
  // the entry row instead of at the command prompt.
  [[noreturn]] void Run() {
    Start();
    Step step = st_.lines.empty() ? Step::kAddFirst : Step::kPrompt;
    for (;;) {
      switch (step) {
        case Step::kPrompt: step = Prompt(true); break;
        case Step::kPromptKeepMenu: step = Prompt(false); break;
        case Step::kAddFirst: step = Add(1); break;
        case Step::kSave: SaveAndExit(); break;
        case Step::kAbort: step = AbortQuestion(); break;
      }
    }
  }

 private:
  bool Mono() const { return IsMonochrome(cb_); }
  // At least 1, so that the first line can be entered whatever the common block holds.
  int Limit() const { return std::clamp<int>(cb_.ProcedureCountLimit, 1, kProcedureLinesMax); }
  int Count() const { return static_cast<int>(st_.lines.size()); }
  int EntryRow() const { return cb_.MessageRow - 2; }
  // The shared string that carries the descriptor to and from DESIGN. It is returned by reference,
  // so an assignment changes the common block itself; the clamp keeps the index within the 1-based
  // table.
  std::string& Slot() {
    const int i = std::clamp<int>(cb_.ProcedureSlot, 1, kSharedStringCapacity);
    return cb_.SharedStrings[i];
  }
  // The application's access name, or the user's when that is blank, padded to four characters
  // because the administration records are compared with it as a whole.
  std::string Access() const {
    std::string a = cb_.ApplicationAccessName;
    if (a.find_first_not_of(' ') == std::string::npos) a = cb_.AccessName;
    return Padded(a, 4);
  }
  char DriveLetter() const { return st_.file.empty() ? 'A' : st_.file[0]; }

  // ---- chains ----------------------------------------------------------------

  [[noreturn]] void ChainDesign() {
    // DESIGN gets the ChainCode it chained LAYPROC with: 2 would tell it a
    // start from the main menu.
    ChainWithCode(rt_, "DESIGN", static_cast<int16_t>(st_.pro.chain_code));
  }

  // ---- start -----------------------------------------------------------------

  void Start() {
    // Status 0 starts a new procedure, described by its own file name without drive and extension.
    // Otherwise the descriptor comes from the slot and the lines from the file. The exit option
    // set here also decides in Descriptor how a new text is handed on.
    if (cb_.DesignStatus == 0) {
      cb_.DesignExitOption = kExitProcedureSaved;
      std::string name = WithoutExtension(st_.file);
      if (name.size() >= 2 && name[1] == ':') name = name.substr(2);
      st_.descriptor = Padded(name, kProcedureDescriptorWidth);
      Slot() = st_.descriptor;
    } else {
      cb_.DesignExitOption = kExitDesignAbandoned;
      st_.descriptor = Padded(Slot(), kProcedureDescriptorWidth);
      const std::string host = StoredFileName(cb_, st_.file);
      ReadProcedureFile(rt_.files, kProcedureChannel, host, st_.lines);
      // Lines beyond the limit are cut off here and so are missing from what SaveAndExit writes.
      if (static_cast<int>(st_.lines.size()) > Limit()) st_.lines.resize(static_cast<size_t>(Limit()));
      // A file that exists but yields no lines is removed; Run then starts with the first line as
      // for a new procedure.
      if (st_.lines.empty() && rt_.files.Exists(host)) rt_.files.Kill(host);
    }
    BuildList();
    st_.list_top = 1;
    DrawScreen();
  }

  // The views with a selection table come first, one entry a table. The second pass adds the other
  // views with a blank table, leaving out those already listed, so the order of the passes
  // matters: reversed, a view with a table would also appear without one.
  void BuildList() {
    const std::string access = Access();
    for (AdminRecord rec : ReadAdminList(rt_, st_.pro.form_adm)) {
      if (static_cast<int>(st_.list.size()) >= kListCapacity) break;
      SetAdminRecordDrive(cb_, rec);
      if (rec.type_code == "TB" && rec.access_name == access)
        st_.list.push_back({rec.first_name, rec.second_name});
    }
    for (AdminRecord rec : ReadAdminList(rt_, st_.pro.screen_adm)) {
      if (static_cast<int>(st_.list.size()) >= kListCapacity) break;
      SetAdminRecordDrive(cb_, rec);
      if (rec.access_name != access || rec.type_code == "PC") continue;
      const bool known = std::any_of(st_.list.begin(), st_.list.end(), [&](const auto& e) {
        return ComparedName(e.view) == ComparedName(rec.second_name);
      });
      if (!known) st_.list.push_back({rec.second_name, std::string(10, ' ')});
    }
  }

  // ---- the screen --------------------------------------------------------------

  void Bar(int row) {
    // The colours stay set after the call, so that a title printed next stands in the bar's own
    // colours.
    con_.Color(0, 7);
    con_.Locate(row, cb_.LeftMargin);
    con_.PrintRepeat(static_cast<uint8_t>(cb_.FrameHorizontal.empty() ? ' ' : cb_.FrameHorizontal[0]),
                     cb_.RightMargin - cb_.LeftMargin + 1);
  }

  void DrawList() {
    const int n = static_cast<int>(st_.list.size());
    for (int r = 0; r < kListRows; ++r) {
      const int i = st_.list_top + r;
      con_.Color(Mono() ? 7 : 15, Mono() ? 0 : 2);
      // Each row is blanked before it is filled or skipped, so that a short last page leaves
      // nothing of the page before.
      PrintAt(rt_, 3 + r, 23, std::string(32, ' '));
      if (i < 1 || i > n) continue;
      PrintAt(rt_, 3 + r, 24, st_.list[static_cast<size_t>(i - 1)].view);
      PrintAt(rt_, 3 + r, 41, st_.list[static_cast<size_t>(i - 1)].table);
    }
    con_.Color(7, 0);
  }

  // Paging wraps round at both ends. With 12 entries, PgDn goes from 1 to 6, 11 and back to 1.
  // PgUp from 6 gives 1, and from 1 it gives 8, so that the last page is full; from 3 it stops at
  // 1 before wrapping.
  void Scroll(bool down) {
    const int n = static_cast<int>(st_.list.size());
    int& top = st_.list_top;
    if (down) {
      top += kListRows;
      if (top > n) top = 1;
    } else {
      top -= kListRows;
      if (top <= 1) top = top > -4 ? 1 : std::max(1, n - 4);
    }
    DrawList();
  }

  // Serves the table and the entry row alike; the caller sets the colours. A sequence number of 0
  // leaves the number column untouched.
  void ShowLine(int row, int seq, const ProcedureLine& l) {
    if (seq > 0) PrintAt(rt_, row, kSeqColumn, std::to_string(seq));
    PrintAt(rt_, row, kFields[kView].col, l.view);
    PrintAt(rt_, row, kFields[kTable].col, l.table);
    PrintAt(rt_, row, kFields[kOutput].col, l.option);
    PrintAt(rt_, row, kFields[kInstruction].col, l.instruction);
  }

  void DrawTable() {
    con_.Color(7, 0);
    // All seven rows are cleared in plain colours first, which also removes a line just deleted.
    // The coloured field is then painted only as deep as the limit needs, and line i goes to row
    // 13 + i.
    for (int row = 13; row <= 19; ++row) PrintAt(rt_, row, cb_.LeftMargin + 1, std::string(76, ' '));
    if (st_.lines.empty()) return;
    con_.Color(15, Mono() ? 0 : 2);
    const int last = 13 + Limit() + 1;
    for (int row = 13; row <= last && row <= 19; ++row)
      PrintAt(rt_, row, cb_.LeftMargin + 1, std::string(76, ' '));
    for (int i = 1; i <= Count(); ++i) ShowLine(13 + i, i, st_.lines[static_cast<size_t>(i - 1)]);
    con_.Color(7, 0);
  }

  void ClearEntryRow() {
    con_.Color(7, 0);
    PrintAt(rt_, EntryRow(), cb_.LeftMargin + 1, std::string(76, ' '));
  }

  void PressF2Row() {
    con_.Color(0, 7);
    PrintAt(rt_, cb_.MessageRow - 1, cb_.LeftMargin, "PRESS  F2  Key TO EXIT");
    con_.Color(7, 0);
  }

  // Repaints everything except the command prompt and leaves the entry row empty, so a caller that
  // had a line there must show it again, as the redraw in Delete does.
  void DrawScreen() {
    ClearScreenWithFrame(rt_, Context::kDesign);
    Bar(1);
    PrintAt(rt_, 1, 10, "LIST OF SCREEN/VIEWS IN THIS APPLICATION.  PROCEDURE=" + WithoutExtension(st_.file));
    con_.Color(9, 0);
    PrintAt(rt_, 2, 24, "VIEW/SCREEN");
    PrintAt(rt_, 2, 39, "SELECTION TABLE");
    DrawList();
    Bar(9);
    PrintAt(rt_, 9, 22, " USE  PgUp/PgDn  Keys TO SCROLL LIST");
    con_.Color(15, 0);
    PrintAt(rt_, 10, 11, "SCREEN/");
    PrintAt(rt_, 10, 25, "SELECTION");
    PrintAt(rt_, 10, 40, "OUTPUT");
    PrintAt(rt_, 11, 4, "SEQ");
    PrintAt(rt_, 11, 12, "VIEW");
    PrintAt(rt_, 11, 26, "TABLE");
    PrintAt(rt_, 11, 40, "OPTION");
    PrintAt(rt_, 11, 54, "OPTIONAL");
    con_.Color(9, 0);
    PrintAt(rt_, 12, 4, "NO.");
    PrintAt(rt_, 12, 12, "NAME");
    PrintAt(rt_, 12, 26, "NAME");
    PrintAt(rt_, 12, 40, "(D/P/W;F)");
    PrintAt(rt_, 12, 54, "INSTRUCTIONS");
    DrawTable();
    ClearEntryRow();
    PressF2Row();
  }

  void OptionHelpRows() {
    con_.Color(15, Mono() ? 0 : 1);
    PrintAt(rt_, cb_.MessageRow + 2, cb_.LeftMargin,
            "OUTPUT OPTIONS: D-DISPLAY, P-PRINTER, W-WIDE_PRINT, F-FORM. Example: P-2;F");
    con_.Color(0, 7);
    PrintAt(rt_, cb_.KeyLineRow, cb_.LeftMargin,
            "INSTRUCTIONS: B- BUILD MULTI FILE, M- MASTER, A- ALTERNATE VIEW SCREEN");
    con_.Color(7, 0);
  }

  // ---- the command prompt -------------------------------------------------------

  bool AnyCommand() const { return AnyKeywordInUse(cb_, kCommandRows); }

  Step Prompt(bool draw_menu) {
    // With no command keyword in use nothing could be chosen, so control goes straight back to
    // DESIGN.
    if (!AnyCommand()) ChainDesign();
    for (;;) {
      if (draw_menu) {
        ClearEntryRow();
        CommandPrompt(rt_, 0, kCommandRows);
        OptionHelpRows();
      }
      // The menu is left standing for the first round at most; after a key that redraws, scrolls
      // or matches nothing it is drawn again.
      draw_menu = true;
      const CommandAnswer a = [&] {
        return CommandInput(rt_, Context::kPrompt, 0, kCommandRows);
      }();
      switch (a.exit_code) {
        case kExitAltF4: EditUserNotes(rt_); continue;
        case kExitPgUp: case kExitPgDn: Scroll(a.exit_code == kExitPgDn); continue;
        case kExitF3: return Step::kAbort;
        case kExitF1: case kExitF2: return Step::kSave;
        case kExitF4:
          if (HelpAvailable(cb_)) {
            ShowHelp(rt_, "1.09");
            DrawScreen();
          }
          continue;
        default: break;
      }
      if (a.match == 0) continue;
      // The match counts from 1 in kCommandRows, so the order of that table and the order offered
      // on the screen must stay the same.
      const int row = kCommandRows[static_cast<size_t>(a.match - 1)];
      con_.Color(15, 2);
      PrintAt(rt_, cb_.MessageRow, rt_.command_column, cb_.KeywordTable(row, 1).substr(0, 1));
      con_.Color(7, 0);
      if (row == kRowDescriptor) return Descriptor();
      if (row == kRowEnd) return Step::kSave;
      return LineNumber(row);
    }
  }

  Step LineNumber(int command) {
    con_.Color(15, 0);
    PrintAt(rt_, EntryRow(), kSeqColumn, "_");
    con_.Locate(EntryRow(), kSeqColumn);
    // A single key is read, so line numbers run from 1 to 9. The function keys are handled before
    // the limit is tested and so still work when the procedure is full.
    const KeyAnswer k = GetKey(rt_);
    con_.Color(7, 0);
    switch (k.code) {
      case kKeyF1: return Step::kPrompt;
      case kKeyF2: return Step::kSave;
      case kKeyF3: return Step::kAbort;
      case kKeyF4:
        if (HelpAvailable(cb_)) {
          ShowHelp(rt_, "1.09");
          DrawScreen();
        }
        return Step::kPrompt;
      default: break;
    }
    if (command == kRowAddLine && Count() >= Limit()) {
      ShowNumberedText(rt_, "120- MAXIMUM NUMBER OF REPORTS IN THIS PROCEDURE WAS REACHED MAX.=" + NumberText(Limit()));
      return Step::kPrompt;
    }
    const char c = k.Char();
    const int n = c >= '0' && c <= '9' ? c - '0' : 0;
    // A new line may also go behind the last one: with 3 lines, adding takes 1 to 4, changing and
    // deleting 1 to 3. Another key counts as 0 and asks again with the menu left in place.
    const int top = command == kRowAddLine ? Count() + 1 : Count();
    if (n < 1 || n > top) return Step::kPromptKeepMenu;
    if (command == kRowAddLine) return Add(n);
    if (command == kRowChangeLine) return Change(n);
    return Delete(n);
  }

  // ---- lines ------------------------------------------------------------------------

  Step Add(int n) {
    // Name fields start with the drive of the procedure file, for example "C:" and eight blanks,
    // so that a name typed without a drive gets this one through WithDrive.
    const std::string blank_name = std::string(1, DriveLetter()) + ":" + std::string(8, ' ');
    st_.scratch = {blank_name, blank_name, std::string(6, ' '), " "};
    con_.Color(15, 0);
    PrintAt(rt_, EntryRow(), kFields[kView].col, Underscored(blank_name));
    PrintAt(rt_, EntryRow(), kFields[kTable].col, Underscored(blank_name));
    PrintAt(rt_, EntryRow(), kFields[kOutput].col, "______");
    PrintAt(rt_, EntryRow(), kFields[kInstruction].col, "_");
    con_.Color(7, 0);
    Step next;
    if (!EditFields(&next)) {
      if (st_.left_unfinished)
        ShowNumberedText(rt_, "LINE" + NumberText(n) + "IS NOT COMPLETE AND IS NOT SAVED");
      return next;
    }
    // The line that had number n and those after it move down by one. The limit is not tested
    // here: LineNumber has done so, and otherwise Add is called only for an empty list.
    st_.lines.insert(st_.lines.begin() + (n - 1), st_.scratch);
    DrawTable();
    return Step::kPrompt;
  }

  Step Change(int n) {
    // Edits a copy; the stored line is replaced only when EditFields returns true.
    st_.scratch = st_.lines[static_cast<size_t>(n - 1)];
    con_.Color(15, 0);
    ShowLine(EntryRow(), n, st_.scratch);
    con_.Color(7, 0);
    Step next;
    if (!EditFields(&next)) {
      if (st_.left_unfinished)
        ShowNumberedText(rt_, "THE CHANGE OF LINE" + NumberText(n) + "IS NOT COMPLETE AND IS NOT SAVED");
      return next;
    }
    st_.lines[static_cast<size_t>(n - 1)] = st_.scratch;
    DrawTable();
    return Step::kPrompt;
  }

  Step Delete(int n) {
    con_.Color(15, 0);
    ShowLine(EntryRow(), n, st_.lines[static_cast<size_t>(n - 1)]);
    YesNoQuestion q;
    q.text = "DELETION REQUESTED, ARE YOU SURE ? (Y/N)";
    q.help_id = "1.09.2";
    // Called when the question has to restore the screen. DrawScreen empties the entry row, so the
    // line in question is shown again for the user to see what would be deleted.
    q.redraw = [&] {
      DrawScreen();
      con_.Color(15, 0);
      ShowLine(EntryRow(), n, st_.lines[static_cast<size_t>(n - 1)]);
      con_.Color(7, 0);
    };
    switch (AskYesNo(rt_, q)) {
      case YesNo::kF1: return Step::kPrompt;
      case YesNo::kF2: return Step::kSave;
      case YesNo::kF3: return Step::kAbort;
      case YesNo::kYes: break;
      default: return Step::kPrompt;
    }
    st_.lines.erase(st_.lines.begin() + (n - 1));
    // A procedure is not left without lines at the prompt after a deletion: the screen is redrawn
    // and the first line asked for at once.
    if (st_.lines.empty()) {
      DrawScreen();
      return Step::kAddFirst;
    }
    DrawTable();
    return Step::kPrompt;
  }

  // Where a line left unfinished goes.
  Step Abandoned() const { return st_.lines.empty() ? Step::kAddFirst : Step::kPrompt; }

  // Returns a reference into the scratch line, so ShowField shows what the Accept methods stored
  // there.
  std::string& FieldText(int k) {
    switch (k) {
      case kView: return st_.scratch.view;
      case kTable: return st_.scratch.table;
      case kOutput: return st_.scratch.option;
      default: return st_.scratch.instruction;
    }
  }

  // Edits the four fields of the scratch line from each field's first
  // column (a name's drive is typed, or kept: WithDrive); false with *next
  // when the line is left unfinished. A line left by F2 after something
  // was typed or accepted sets left_unfinished.
  bool EditFields(Step* next) {
    st_.left_unfinished = false;
    int k = kView;
    while (k <= kInstruction) {
      const FieldPlace& f = kFields[k];
      std::string& text = FieldText(k);
      con_.Color(15, 0);
      EditState es = EditState::Field(EntryRow(), f.col, f.width, Underscored(text));
      con_.Locate(es.row, es.col);
      const int exit = EditLine(rt_, Context::kPrompt, es);
      con_.Color(7, 0);
      std::string typed = UpperCased(cb_, Blanked(es.text));
      // Must run before the field is accepted, while `text` still holds the drive the field
      // showed.
      if (k == kView || k == kTable) typed = WithDrive(typed, text);
      // A case that breaks goes on to AcceptField with the typed text; one that returns gives up
      // the line and names the next step.
      switch (exit) {
        case kExitF1: *next = Step::kPrompt; return false;
        case kExitF2:
          // F2 pressed at once on an untouched first field loses nothing and gives no message.
          // Past the first field, or with a changed view name, the caller tells the user that the
          // line is not saved.
          st_.left_unfinished = k > kView || Padded(typed, text.size()) != text;
          *next = Step::kSave;
          return false;
        case kExitF3: *next = Step::kAbort; return false;
        case kExitF4:
          if (!HelpAvailable(cb_)) break;
          ShowHelp(rt_, "1.09.2");
          DrawScreen();
          *next = Step::kPrompt;
          return false;
        case kExitPgUp:
        case kExitPgDn:
          // Scrolling the list gives up the line being edited. Abandoned then returns to the
          // prompt, or to a fresh first line when the procedure has none.
          Scroll(exit == kExitPgDn);
          *next = Abandoned();
          return false;
        case kExitBackOut:
          // Goes back one field and drops what was typed in the present one. In the first field
          // there is nowhere to go, so the text is accepted or refused as usual.
          if (k != kView) {
            --k;
            continue;
          }
          break;
        default:
          break;
      }
      // After a refusal k stays, and the same field is edited again. The output field is shown
      // anew because CheckOutputOption may have blanked part of it.
      if (!AcceptField(k, typed)) {
        if (k == kOutput) ShowField(k);
        continue;
      }
      ShowField(k);
      // A view that is only an alternate or only a master leaves no choice of instruction, so it
      // is filled in and the line is complete after the output option. The classes kAM and kB go
      // on to the instruction field.
      if (k == kOutput && (st_.view_class == ViewClass::kA || st_.view_class == ViewClass::kM)) {
        st_.scratch.instruction = st_.view_class == ViewClass::kA ? "A" : "M";
        ShowField(kInstruction);
        return true;
      }
      ++k;
    }
    return true;
  }

  void ShowField(int k) {
    con_.Color(15, 0);
    PrintAt(rt_, EntryRow(), kFields[k].col, FieldText(k));
    con_.Color(7, 0);
  }

  bool AcceptField(int k, const std::string& typed) {
    switch (k) {
      case kView: return AcceptView(typed);
      case kTable: return AcceptTable(typed);
      case kOutput: {
        std::string t = typed;
        const bool ok = CheckOutputOption(&t);
        // Stored even when refused, so that the next round of editing starts from the corrected
        // text.
        st_.scratch.option = Padded(t, kProcedureOptionWidth);
        return ok;
      }
      default: {
        const char c = typed.empty() ? ' ' : typed[0];
        // Only kB and kAM get here. For kB anything but B means a blank instruction; for kAM
        // anything but A means M, so no answer is refused.
        if (st_.view_class == ViewClass::kB) st_.scratch.instruction = c == 'B' ? "B" : " ";
        else st_.scratch.instruction = c == 'A' ? "A" : "M";
        return true;
      }
    }
  }

  bool AcceptView(const std::string& t) {
    if (!NameFormOk(t)) return false;
    // Stored before the name is looked up: an unknown but well-formed name stays in the field to
    // be corrected.
    st_.scratch.view = Padded(t, kProcedureNameWidth);
    bool alternate = false, master = false;
    const int files = std::clamp<int>(cb_.AppFileCount, 0, kAppFileCapacity);
    for (int i = 1; i <= files; ++i) {
      if (ComparedName(cb_.AppEntryNames[i]) != ComparedName(t)) continue;
      // An entry whose name differs from its file's name makes the view an alternate, an equal one
      // a master. The loop runs through all entries, because a view found both ways is kAM and
      // lets the user choose.
      if (ComparedName(cb_.AppFileNames[i]) != ComparedName(cb_.AppEntryNames[i])) alternate = true;
      else master = true;
    }
    if (alternate || master) {
      st_.view_class = alternate && master ? ViewClass::kAM : alternate ? ViewClass::kA : ViewClass::kM;
      return true;
    }
    const std::string access = Access();
    // A view that is not among the application's files may still be a DB record of the same access
    // name in the screen list; it then gets class kB, where B is the one instruction offered.
    for (const AdminRecord& rec : ReadAdminList(rt_, st_.pro.screen_adm))
      if (rec.type_code == "DB" && rec.access_name == access && ComparedName(rec.second_name) == ComparedName(t)) {
        st_.view_class = ViewClass::kB;
        return true;
      }
    ShowNumberedText(rt_, "03- " + Padded(t, kProcedureNameWidth) + " HAS NO REFERENCE IN THE ADMINSTRATION FILE");
    ClearMessageArea(rt_);
    return false;
  }

  // The screen-definition file of the scratch line's view.
  std::string ViewScreenFile() const { return UpToFirstBlank(st_.scratch.view) + ".SCR"; }

  bool AcceptTable(const std::string& t) {
    if (NoTable(t)) {
      // The bare drive is dropped too, so a line without a table is stored with ten blanks.
      st_.scratch.table = std::string(kProcedureNameWidth, ' ');
      return true;
    }
    if (!NameFormOk(t)) return false;
    st_.scratch.table = Padded(t, kProcedureNameWidth);
    std::string file = UpToFirstBlank(t) + ".SEL";
    // The table is looked for on the data drive when one is set: with D, "C:ORDERS" is read from
    // "D:ORDERS.SEL". The name kept in the line still has the drive as typed.
    if (!cb_.DataDriveLetter.empty() && cb_.DataDriveLetter[0] != ' ') file[0] = cb_.DataDriveLetter[0];
    std::string screen;
    // The table must have been made for the screen of this line's view. Both names are compared
    // from the third character on, so that a different drive letter does not matter. A table that
    // cannot be read gets the same message.
    if (ReadSelectionTableScreen(rt_.files, kTableChannel, StoredFileName(cb_, file), &screen) &&
        screen.size() > 2 && screen.substr(2) == ViewScreenFile().substr(2))
      return true;
    ShowNumberedText(rt_, "58- " + Padded(t, kProcedureNameWidth) + " TABLE IS INCOMPATIBLE WITH DATA FILE");
    ClearMessageArea(rt_);
    return false;
  }

  // ---- descriptor -------------------------------------------------------------------

  Step Descriptor() {
    // Goes round again only after help was shown; the other ways out return.
    for (;;) {
      con_.Color(0, 7);
      PrintAt(rt_, cb_.MessageRow - 1, cb_.LeftMargin,
              std::string("ENTER PROCEDURE DESCRIPTOR NAME THEN PRESS ") + "\x11\xC4\xD9" + " Key");
      FieldPrompt p;
      p.text = "ENTER DESCRIPTOR:";
      p.width = kProcedureDescriptorWidth;
      std::string shown = st_.descriptor;
      const size_t end = shown.find_last_not_of(' ');
      // Only the trailing blanks become underscores, so blanks between words stay visible as
      // blanks.
      for (size_t i = end == std::string::npos ? 0 : end + 1; i < shown.size(); ++i) shown[i] = '_';
      p.initial = shown;
      const FieldAnswer a = [&] {
        return PromptField(rt_, Context::kPrompt, p);
      }();
      Bar(cb_.MessageRow - 1);
      con_.Color(7, 0);
      switch (a.exit_code) {
        case kExitF1: return Step::kPrompt;
        case kExitF2: return Step::kSave;
        case kExitF3: return Step::kAbort;
        case kExitF4:
          if (HelpAvailable(cb_)) {
            ShowHelp(rt_, "0.06.2");
            DrawScreen();
            continue;
          }
          break;
        default: break;
      }
      const std::string text = UpperCased(cb_, a.text);
      // The first underscore ends the text, which strips the unused rest of the field; without
      // one, substr takes the whole answer.
      const size_t u = text.find('_');
      const std::string d = Padded(text.substr(0, u), kProcedureDescriptorWidth);
      st_.descriptor = d;
      // Under kExitProcedureSaved the slot simply takes the new text. Otherwise it is touched only
      // when the text really differs, and the exit option then tells DESIGN that the descriptor
      // changed.
      if (cb_.DesignExitOption == kExitProcedureSaved) {
        Slot() = d;
      } else if (d != Padded(Slot(), kProcedureDescriptorWidth)) {
        Slot() = d;
        cb_.DesignExitOption = kExitDescriptorChanged;
      }
      return Step::kPrompt;
    }
  }

  // ---- save, abort --------------------------------------------------------------------

  void SaveAndExit() {
    const std::string host = StoredFileName(cb_, st_.file);
    // Without lines there is nothing to stage: the empty list is written under the procedure's own
    // name and DESIGN is told that the design was abandoned. ChainDesign does not return, so the
    // code below runs only with lines.
    if (st_.lines.empty()) {
      WriteProcedureFile(rt_.files, host, st_.lines);
      cb_.DesignExitOption = kExitDesignAbandoned;
      ChainDesign();
    }
    // Written under its staged name: DESIGN makes it the procedure's file
    // when it registers it, so that the two change together or neither.
    const std::string staged = StoredFileName(cb_, StagedFileName(st_.file));
    if (const int error = WriteProcedureFile(rt_.files, staged, st_.lines); error != 0) {
      // Nothing is registered for a procedure that was not written: the
      // user is told and stays with the lines.
      ShowMessage(rt_, kMsgCannotStore, CannotStoreText(rt_, WithoutExtension(st_.file), error));
      DrawScreen();
      return;
    }
    ChainDesign();
  }

  Step AbortQuestion() {
    YesNoQuestion q;
    q.text = "DO YOU WANT TO ABORT CURRENT DESIGN ? (Y/N)";
    q.help_id = "0.03.9";
    q.redraw = [&] { DrawScreen(); };
    // The lines live only in memory until SaveAndExit, so aborting has no file to undo. Any answer
    // but yes goes back to the prompt with the lines kept.
    if (AskYesNo(rt_, q) == YesNo::kYes) {
      cb_.DesignExitOption = kExitDesignAbandoned;
      ChainDesign();
    }
    return Step::kPrompt;
  }

  Runtime& rt_;
  CommonBlock& cb_;
  Console& con_;
  LayprocState& st_;
};

}  // namespace

void LayprocMain(Runtime& rt, const PrologueResult& pro) {
  CommonBlock& cb = rt.cb;
  if (pro.restart) {
    rt.files.CloseAll();
    ChainOrEnd(rt, "CMDMENU");
  }
  LayprocState st;
  st.pro = pro;
  const std::string& name = cb.ScreenFileName;
  // Replaces the last four characters of the screen file's name: "C:ORDERS.SCR" gives
  // "C:ORDERS.PRC". A shorter name gets the extension added.
  st.file = (name.size() >= 4 ? name.substr(0, name.size() - 4) : name) + ".PRC";
  // The staged file of a save whose session ended before DESIGN took it.
  const std::string staged = StoredFileName(cb, StagedFileName(st.file));
  if (rt.files.Exists(staged)) rt.files.Kill(staged);
  // Run does not return, so the state in this frame lasts as long as the designer that refers to
  // it.
  ProcedureDesigner(rt, st).Run();
}

void RegisterProceduresPrograms() {
  RegisterProgram({.name = "LAYPROC", .entry = LayprocMain, .edit_filter = EditFilter::kNamesOnly});
}

}  // namespace orbit
