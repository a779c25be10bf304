/*
 * Lets the user relate the files of an application to one another in a small table, and saves the
 * table as a relation file. LayrelMain fills a LayrelState from the common block, and
 * RelationDesigner loads the stored relations into it as file numbers, then runs either a display
 * loop or an editing loop. Both loops call Finish, which tidies and checks the table and writes it
 * only when something was changed. The numbers index the application's file list, and names come
 * back only when the file is written. Control leaves by chaining to DESIGN, so the loops never
 * return.
 */
#include "relations/layrel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/editline.h"
#include "common/file_messages.h"
#include "common/help.h"
#include "common/names.h"
#include "common/relation_file.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "platform/errors.h"

namespace orbit {

namespace {

constexpr int kRelationChannel = 6;
constexpr int kMsgCannotStore = 5;
constexpr int kListRows = 5;

// Screen columns of the table: slots 1..8, the B slot, the type, the
// duplicates flag.
constexpr int kColumns[] = {0, 10, 15, 20, 25, 30, 35, 40, 45, 54, 64, 76};

// The seven match types as shown in the legend (1-based).
constexpr const char* kTypeTexts[] = {"",
                                      "  A + B.",
                                      "  A + MATCH from B.",
                                      "  MATCH from A + B.",
                                      " MATCH from A + MATCH from B.",
                                      " NO_MATCH from A + NO_MATCH from B.",
                                      " NO_MATCH from A.  ",
                                      " NO_MATCH from B."};
// Where each legend entry stands: row offset from MessageRow, column
// offset from LeftMargin (-1: right after the entry before it).
struct LegendPlace {
  int row;
  int col;
};
// Indexed by match type, so entry 0 is only a filler. Type 6 stands two rows below MessageRow at
// offset 38, and type 7 follows directly where the text of type 6 ends.
constexpr LegendPlace kLegend[] = {{0, 0}, {0, 0}, {0, 57}, {1, 0}, {1, 47}, {2, 0}, {2, 38}, {2, -1}};

// Types that always allow duplicates.
constexpr bool TypeForcesDuplicates(int type) { return type >= 5 && type <= 7; }

// A name without its drive, as names are compared.
std::string Bare(std::string_view name) {
  // The first two characters are dropped whatever they are. A name of two characters or fewer
  // becomes eight blanks, so such names compare equal.
  return name.size() > 2 ? Padded(name.substr(2), 8) : std::string(8, ' ');
}

// A file name without its extension ("C:ORDREL.CTR" -> "C:ORDREL").
std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Right-aligned in two columns: 5 gives a blank and the 5, 12 stays as it is, and a longer number
// keeps its last two digits.
std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  if (s.size() < 2) s.insert(0, 2 - s.size(), ' ');
  return s.substr(s.size() - 2);
}

// The number at the start of a text, as the family reads typed numbers
// (0 for none).
int TypedNumber(std::string_view text) {
  // Underscores are the fill characters of an empty cell, so "3_" reads as 3 and "__" as 0.
  // Reading stops at the first character that is not a digit.
  std::string t;
  for (char c : text) t += c == '_' ? ' ' : c;
  const size_t b = t.find_first_not_of(' ');
  if (b == std::string::npos) return 0;
  size_t e = b;
  if (t[e] == '+' || t[e] == '-') ++e;
  while (e < t.size() && t[e] >= '0' && t[e] <= '9') ++e;
  const std::string digits = t.substr(b, e - b);
  if (digits.empty() || digits == "+" || digits == "-") return 0;
  // The limit also keeps std::stoi from overflowing. Callers reject the -1 through their range
  // check, as they do a typed negative number.
  if (digits.size() > 6) return -1;  // out of any range
  return std::stoi(digits);
}

// LAYREL's own state, made anew at each start.
struct LayrelState {
  int N = kRelationLinesMax;  // lines of the table (TableSizeBase)
  // numbers(j, k): line j, slot k (1..N A slots, N+1 the B slot).
  std::array<std::array<int, kRelationSlots + 1>, kRelationLinesMax + 1> numbers{};
  // Match type and duplicates flag by line, from 1. A type of 0 means that none has been chosen
  // yet.
  std::array<int, kRelationLinesMax + 1> type{};
  std::array<int, kRelationLinesMax + 1> dup{};
  // Set only in Accept, when a cell gets a value other than the one it had. Finish writes nothing
  // while it is false.
  bool changed = false;
  int list_top = 1;
  std::string file;       // the relation file's stored name, "C:NAME.CTR"
  bool display_only = false;
  bool first_display = true;
  // The context DESIGN handed on in ChainCode (that of its full checks,
  // ChainCode 0); the frame and the prompts' keys follow it.
  Context context = Context::kDesign;
};

// A cell of the cursor: line and column index into kColumns (1..N A
// slots, N+1 the B slot, N+2 the type, N+3 the duplicates flag).
struct CellPos {
  int line = 1;
  int slot = 0;
};

// Works on a LayrelState owned by the caller, which must outlive it. Lines and slots count from 1
// throughout; index 0 of the arrays is not used.
class RelationDesigner {
 public:
  RelationDesigner(Runtime& rt, LayrelState& st) : rt_(rt), cb_(rt.cb), con_(rt.con), st_(st) {}

  [[noreturn]] void Run() {
    Load();
    if (st_.display_only) DisplayOnly();
    Edit();
  }

 private:
  int N() const { return st_.N; }
  int BSlot() const { return N() + 1; }  // the slot of the B file
  int TypeSlot() const { return N() + 2; }
  int DupSlot() const { return N() + 3; }
  int FirstA(int line) const { return N() - line + 1; }
  // The clamp keeps every number from 1 to Files() within the capacity of the application's lists.
  int Files() const { return std::clamp<int>(cb_.AppFileCount, 0, kAppFileCapacity); }
  int Column(int slot) const {
    // Slots 1..N take the last N of the eight A columns.
    if (slot <= N()) return kColumns[slot + (kRelationLinesMax - N())];
    // The B slot, the type and the flag keep their columns for any N. With N of 6, slot 1 stands
    // at column 20 and slot 7, the B slot, at column 54.
    return kColumns[kRelationLinesMax + (slot - N())];
  }
  bool Mono() const { return IsMonochrome(cb_); }
  void Highlight() {
    if (Mono()) con_.Color(0, 7);
    else con_.Color(15, 2);
  }
  void Reverse() { con_.Color(0, 7); }
  // The file number (of the application list) in a cell, 0 when empty.
  int& CellFile(int line, int slot) {
    // Holds for A slots and the B slot only and checks no range; the type and the flag live in
    // arrays of their own.
    return st_.numbers[static_cast<size_t>(line)][static_cast<size_t>(slot)];
  }

  // ---- chains ---------------------------------------------------------------

  [[noreturn]] void Exit() {
    cb_.DesignExitOption = kExitDesignAbandoned;
    rt_.files.CloseAll();
    ChainOrEnd(rt_, "DESIGN");
  }

  // ---- loading ----------------------------------------------------------------

  int FileNumber(const RelationCell& cell) const {
    // A cell matches on both the master and the entry name, with drives left out. One whose file
    // is no longer in the application's list loads as empty.
    if (cell.Empty()) return 0;
    for (int i = 1; i <= Files(); ++i)
      if (Bare(cb_.AppFileNames[i]) == Bare(cell.master) &&
          Bare(cb_.AppEntryNames[i]) == Bare(cell.entry))
        return i;
    return 0;
  }

  void Load() {
    const std::string host = StoredFileName(cb_, st_.file);
    RelationFile f;
    const RelationRead r = ReadRelationFile(rt_.files, kRelationChannel, host, f);
    if (r != RelationRead::kOk) {
      // An invalid or unreadable file is deleted; editing starts empty.
      if (rt_.files.Exists(host)) rt_.files.Kill(host);
      return;
    }
    if (Files() == 0) {
      con_.Color(15, 0);
      ShowNumberedText(rt_, " 101- NOTHING TO RELATE, USING CURRENT ACCESS NAME",
                       {.current_colours = true});
      con_.Color(7, 0);
      Exit();
    }
    // Lines of the file beyond the table's N are not loaded.
    const int n = std::min<int>(static_cast<int>(f.lines.size()), N());
    for (int j = 1; j <= n; ++j) {
      const RelationRecord& rec = f.lines[static_cast<size_t>(j - 1)];
      // The file's slots are the table's slots when N is eight; for a
      // smaller table the line's A cells are the last ones of the file.
      for (int k = FirstA(j); k <= N(); ++k)
        CellFile(j, k) = FileNumber(rec.slots[k + (kRelationLinesMax - N())]);
      CellFile(j, BSlot()) = FileNumber(rec.slots[kRelationBSlot]);
      st_.dup[static_cast<size_t>(j)] = rec.duplicates ? 1 : 0;
      const int t = rec.type - '0';
      // A type character outside '1' to '7' loads as type 2.
      st_.type[static_cast<size_t>(j)] = t >= 1 && t <= 7 ? t : 2;
    }
  }

  // ---- the screen -----------------------------------------------------------------

  std::string CellText(int line, int slot) {
    // The type and flag slots must be answered before CellFile is reached. File cells are always
    // two characters wide ("__", "3_", "12"), and Edit takes the width of its input field from
    // this text.
    if (slot == TypeSlot()) return std::to_string(st_.type[static_cast<size_t>(line)]);
    if (slot == DupSlot()) return st_.dup[static_cast<size_t>(line)] ? "Y" : "N";
    const int n = CellFile(line, slot);
    if (n == 0) return "__";
    return n < 10 ? std::to_string(n) + "_" : TwoDigits(n);
  }

  void DrawList() {
    for (int r = 0; r < kListRows; ++r) {
      const int i = st_.list_top + r;
      if (Mono()) con_.Color(7, 0);
      else con_.Color(15, 2);
      // The row is blanked before the range test, so a last page of fewer than five files leaves
      // no names of the page before.
      PrintAt(rt_, 3 + r, cb_.LeftMargin + 22, std::string(32, ' '));
      if (i < 1 || i > Files()) continue;
      PrintAt(rt_, 3 + r, cb_.LeftMargin + 23,
              TwoDigits(i) + ". " + TrimField(Bare(cb_.AppFileNames[i])) + "  by  " +
                  TrimField(cb_.AppFileNotes[i]));
    }
    con_.Color(7, 0);
  }

  void DrawLine(int j) {
    const int row = 11 + j;
    con_.Color(7, 0);
    // Inside the frame only.
    PrintAt(rt_, row, cb_.LeftMargin,
            std::string(static_cast<size_t>(std::max(0, cb_.RightMargin - cb_.LeftMargin + 1)), ' '));
    Highlight();
    const int relate_end = Column(FirstA(j)) - 2;
    const int relate_start = relate_end - 5;
    if (relate_start > 3) PrintAt(rt_, row, 3, std::string(static_cast<size_t>(relate_start - 3), ' '));
    PrintAt(rt_, row, std::max(1, relate_start), "RELATE");
    for (int k = FirstA(j); k <= N(); ++k) {
      con_.Color(15, 0);
      PrintAt(rt_, row, Column(k), CellText(j, k));
      con_.Color(7, 0);
      con_.Print(",");
    }
    con_.Color(7, 0);
    PrintAt(rt_, row, 48, " ");
    Highlight();
    PrintAt(rt_, row, 49, " TO ");
    con_.Color(7, 0);
    con_.Print(" ");
    con_.Color(15, 0);
    PrintAt(rt_, row, Column(BSlot()), CellText(j, BSlot()));
    con_.Color(7, 0);
    PrintAt(rt_, row, 59, "TYPE=");
    con_.Color(15, 0);
    PrintAt(rt_, row, Column(TypeSlot()), CellText(j, TypeSlot()));
    con_.Color(7, 0);
    PrintAt(rt_, row, 67, "DUP? Y/N=");
    con_.Color(15, 0);
    PrintAt(rt_, row, Column(DupSlot()), CellText(j, DupSlot()));
    con_.Color(7, 0);
  }

  void DrawLines() {
    for (int j = 1; j <= N(); ++j) DrawLine(j);
  }

  void Bar(int row) {
    Reverse();
    con_.Locate(row, cb_.LeftMargin);
    con_.PrintRepeat(static_cast<uint8_t>(cb_.FrameHorizontal.empty() ? ' ' : cb_.FrameHorizontal[0]),
                     cb_.RightMargin - cb_.LeftMargin + 1);
  }

  // Draws everything but the table lines and the message area; callers add DrawLines and what they
  // want shown below.
  void DrawFrame() {
    ClearScreenWithFrame(rt_, st_.context);
    Bar(1);
    PrintAt(rt_, 1, 10, "LIST OF FILES IN THIS APPLICATION.  RELATION FILE=" +
                            WithoutExtension(st_.file));
    Bar(9);
    PrintAt(rt_, 9, cb_.LeftMargin + 6, "RELATE FILES BY NUMBERS,    USE PgUp/PgDn KEYS TO SCROLL LIST");
    Highlight();
    PrintAt(rt_, 11, 3, "RELATIONAL FILE WITH COMBINED DATA ======> A  ");
    PrintAt(rt_, 11, 53, " B <====== ORIGINAL FILE");
    Reverse();
    PrintAt(rt_, cb_.MessageRow - 1, cb_.LeftMargin + 1,
            "PRESS  F3  Key TO ABORT,   PRESS  End Key  WHEN DONE");
    con_.Color(7, 0);
    DrawList();
  }

  // The message area, with the columns right of it that the legend uses.
  void ClearArea() {
    ClearMessageArea(rt_);
    // Blanks from RightMargin up to column 79 on three rows, because the legend can run past the
    // frame. The cursor ends at the start of the area, where messages begin.
    for (int r = 0; r < 3; ++r) {
      con_.Locate(cb_.MessageRow + r, cb_.RightMargin);
      con_.PrintRepeat(' ', std::max(0, 80 - cb_.RightMargin));
    }
    con_.Locate(cb_.MessageRow, cb_.LeftMargin);
  }

  void Legend() {
    con_.Color(7, 0);
    ClearArea();
    int col = cb_.LeftMargin;
    for (int t = 1; t <= 7; ++t) {
      const LegendPlace& p = kLegend[t];
      if (p.col >= 0) col = cb_.LeftMargin + p.col;
      con_.Color(15, Mono() ? 0 : 2);
      PrintAt(rt_, cb_.MessageRow + p.row, col, std::to_string(t) + ".");
      con_.Color(7, 0);
      con_.Print(kTypeTexts[t]);
      // Remembered for an entry whose place is -1, which starts where this text ended.
      col = con_.Col();
    }
  }

  // The screen in editing mode: frame, list, lines, legend, and the check
  // for a missing line.
  void Redraw() {
    DrawFrame();
    DrawLines();
    Legend();
    MissingLineCheck();
  }

  // ---- messages --------------------------------------------------------------------

  void Message(const std::string& text, const std::string& second = {}) {
    con_.Color(7, 0);
    ClearArea();
    // ClearArea has already blanked more than the usual message area, so the message need not
    // clear again.
    ShowNumberedText(rt_, text, second, {.clear_before = false});
  }

  // Only file cells count: a line with just a type or a duplicates flag is still empty.
  bool LineEmpty(int j) {
    for (int k = FirstA(j); k <= BSlot(); ++k)
      if (CellFile(j, k) != 0) return false;
    return true;
  }

  // An empty line followed later by a filled one; true when reported.
  bool MissingLineCheck() {
    for (int j = 1; j < N(); ++j) {
      if (!LineEmpty(j)) continue;
      for (int later = j + 1; later <= N(); ++later) {
        if (LineEmpty(later)) continue;
        Message("130-BASIC RELATIONSHIP IN LINE" + NumberText(later - 1) + " IS MISSING");
        Legend();
        return true;
      }
      return false;
    }
    return false;
  }

  // ---- the abort question -------------------------------------------------------

  // Returns when the answer was not yes.
  void AbortQuestion() {
    YesNoQuestion q;
    q.text = "DO YOU WANT TO ABORT CURRENT DESIGN ? (Y/N)";
    q.help_id = "0.03.9";
    q.redraw = [&] { ClearScreenWithFrame(rt_, st_.context); };
    if (AskYesNo(rt_, q) == YesNo::kYes) Exit();
  }

  // ---- display only -------------------------------------------------------------------

  [[noreturn]] void DisplayOnly() {
    // End leaves at once, while F2 runs the finishing checks first. Finish cannot write from here,
    // since only Accept sets the changed flag and this loop never calls it.
    for (;;) {
      if (st_.first_display) {
        st_.list_top = 1;
        DrawFrame();
        DrawLines();
        MissingLineCheck();
        st_.first_display = false;
        // A status above 0 is what makes LayrelMain choose this mode, so a later start that still
        // finds this value is display only as well.
        cb_.DesignStatus = 2;
      }
      con_.Color(7, 0);
      ClearArea();
      con_.Color(15, 0);
      PrintAt(rt_, cb_.MessageRow, cb_.LeftMargin,
              "102- CURRENT RELATIONSHIPS CANNOT BE ALTERED, UNTIL ALL ASSOCIATED 'VIEWS' ");
      PrintAt(rt_, cb_.MessageRow + 1, cb_.LeftMargin, "HAVE BEEN DELETED (ADMINISTRATION)");
      con_.Color(7, 0);
      const KeyAnswer a = GetKey(rt_);
      if (a.key.IsExt(scan::kEnd)) Exit();
      switch (a.code) {
        case kKeyF2:
          if (Finish()) Exit();
          continue;
        case kKeyF1:
          DrawFrame();
          DrawLines();
          continue;
        case kKeyF3:
          AbortQuestion();
          DrawFrame();
          DrawLines();
          continue;
        case kKeyF4:
          if (!HelpAvailable(cb_)) continue;
          ShowHelp(rt_, "1.08");
          // Help has replaced the screen, so the next turn draws it all again with the list back
          // at its first page.
          st_.first_display = true;
          continue;
        case kKeyAltF4:
          EditUserNotes(rt_);
          continue;
        default:
          break;
      }
      if (a.key.IsExt(scan::kPgUp) || a.key.IsExt(scan::kPgDn)) {
        Scroll(a.key.IsExt(scan::kPgDn));
        DrawList();
        DrawLines();
      }
    }
  }

  void Scroll(bool down) {
    int& top = st_.list_top;
    // With 12 files, paging down goes 1, 6, 11 and back to 1. Paging up from 1 gives -4, which
    // wraps to 8 so that the last five files show; from 3 it gives -2, which stops at 1.
    if (down) {
      top += kListRows;
      if (top > Files()) top = 1;
    } else {
      top -= kListRows;
      if (top <= 1) top = top > -4 ? 1 : std::max(1, Files() - 4);
    }
  }

  // ---- editing -------------------------------------------------------------------------

  // The cell left of `c` (see the cursor moves); the same cell when none.
  CellPos Previous(CellPos c) {
    if (c.slot == FirstA(c.line)) {
      if (c.line > 1) return {c.line - 1, FirstA(c.line - 1)};
      return c;
    }
    --c.slot;
    if (c.slot == DupSlot() && TypeForcesDuplicates(st_.type[static_cast<size_t>(c.line)]))
      c.slot = TypeSlot();
    return c;
  }

  CellPos NextLine(CellPos c) {
    const int line = c.line >= N() ? 1 : c.line + 1;
    return {line, FirstA(line)};
  }

  // Takes the typed text of a cell; false when the cell is edited again.
  bool Accept(CellPos c, const std::string& text, CellPos* next) {
    const size_t line = static_cast<size_t>(c.line);
    const char first = text.empty() ? ' ' : text[0];
    if (c.slot == TypeSlot()) {
      // Only the first character is looked at. 0 is taken too and leaves the line without a chosen
      // type.
      if (first < '0' || first > '7') return false;
      const int t = first - '0';
      if (t != st_.type[line]) st_.changed = true;
      st_.type[line] = t;
      // Types 5 to 7 set the flag themselves, so the cursor skips the duplicates cell and goes to
      // the next line.
      if (TypeForcesDuplicates(t)) {
        if (st_.dup[line] != 1) st_.changed = true;
        st_.dup[line] = 1;
        con_.Color(15, 0);
        PrintAt(rt_, 11 + c.line, Column(DupSlot()), "Y");
        con_.Color(7, 0);
        *next = NextLine(c);
      } else {
        *next = {c.line, DupSlot()};
      }
      return true;
    }
    if (c.slot == DupSlot()) {
      if (first != 'Y' && first != 'N') return false;
      const int d = first == 'Y' ? 1 : 0;
      if (d != st_.dup[line]) st_.changed = true;
      st_.dup[line] = d;
      *next = NextLine(c);
      return true;
    }
    const int n = TypedNumber(text);
    // A number that names no file empties the cell and keeps the cursor there. A typed 0, or a
    // cell left blank, is valid: it stores an empty cell and moves on.
    if (n < 0 || n > Files()) {
      if (CellFile(c.line, c.slot) != 0) st_.changed = true;
      CellFile(c.line, c.slot) = 0;
      con_.Color(15, 0);
      PrintAt(rt_, 11 + c.line, Column(c.slot), "__");
      con_.Color(7, 0);
      return false;
    }
    if (n != CellFile(c.line, c.slot)) st_.changed = true;
    CellFile(c.line, c.slot) = n;
    con_.Color(15, 0);
    PrintAt(rt_, 11 + c.line, Column(c.slot), CellText(c.line, c.slot));
    con_.Color(7, 0);
    *next = {c.line, c.slot + 1};
    return true;
  }

  const char* HelpOf(const CellPos& c) const {
    if (c.slot == TypeSlot()) return "1.08.3";
    if (c.slot == DupSlot()) return "1.08.5";
    return "1.08";
  }

  [[noreturn]] void Edit() {
    st_.list_top = 1;
    Redraw();
    CellPos c{1, FirstA(1)};
    // Each turn edits one cell, with its text taken afresh from the state. The cases that continue
    // do not reach Accept, so what was typed in the cell on that turn is dropped; the other exits
    // fall through and store it.
    for (;;) {
      const std::string text = CellText(c.line, c.slot);
      con_.Color(15, 0);
      EditState es = EditState::Field(11 + c.line, Column(c.slot), static_cast<int>(text.size()), text);
      con_.Locate(es.row, es.col);
      const int exit = [&] {
        return EditLine(rt_, Context::kPrompt, es);
      }();
      con_.Color(7, 0);
      switch (exit) {
        case kExitAltF4:
          EditUserNotes(rt_);
          Legend();
          continue;
        case kExitEnd:
        case kExitF2:
          if (Finish()) Exit();
          // The checks failed, and packing may have moved the entries, so the cursor goes back to
          // the first cell.
          c = {1, FirstA(1)};
          Legend();
          continue;
        case kExitBackOut:
          c = Previous(c);
          continue;
        case kExitF1:
          Redraw();
          continue;
        case kExitF3:
          AbortQuestion();
          Redraw();
          continue;
        case kExitF4:
          if (!HelpAvailable(cb_)) break;
          ShowHelp(rt_, HelpOf(c));
          st_.list_top = 1;
          Redraw();
          c = {1, FirstA(1)};
          continue;
        case kExitPgUp:
        case kExitPgDn:
          Scroll(exit == kExitPgDn);
          DrawList();
          DrawLines();
          continue;
        default:
          break;
      }
      CellPos next;
      if (Accept(c, es.text, &next)) c = next;
    }
  }

  // ---- finishing ------------------------------------------------------------------------

  void Pack() {
    for (int j = 2; j <= N(); ++j) {
      std::vector<int> filled;
      for (int k = FirstA(j); k <= N(); ++k)
        if (CellFile(j, k) != 0) filled.push_back(CellFile(j, k));
      int k = N() - static_cast<int>(filled.size()) + 1;
      for (int s = FirstA(j); s < k; ++s) CellFile(j, s) = 0;
      for (int v : filled) CellFile(j, k++) = v;
    }
  }

  void ClearLine(int j) {
    for (int k = 1; k <= BSlot(); ++k) CellFile(j, k) = 0;
    st_.type[static_cast<size_t>(j)] = 0;
    st_.dup[static_cast<size_t>(j)] = 0;
  }

  // Closes gaps by moving later lines up, where they fit. L is the last line still in play; it
  // shrinks with every removal, so the loop ends even when the remaining lines are all empty.
  void RemoveEmptyLines() {
    int L = N();
    for (bool removed = true; removed;) {
      removed = false;
      for (int j = 1; j <= L && !removed; ++j) {
        if (j == L || !LineEmpty(j)) continue;
        bool fits = true;
        for (int later = j + 1; later <= N(); ++later)
          if (CellFile(later, N() - j) != 0) fits = false;
        if (!fits) continue;
        // Runs downwards, so each line is copied before its own place is overwritten.
        for (int from = j + 1; from <= L; ++from) {
          const int to = from - 1;
          for (int k = 1; k <= BSlot(); ++k) CellFile(to, k) = 0;
          for (int k = FirstA(to); k <= BSlot(); ++k) CellFile(to, k) = CellFile(from, k);
          st_.type[static_cast<size_t>(to)] = st_.type[static_cast<size_t>(from)];
          st_.dup[static_cast<size_t>(to)] = st_.dup[static_cast<size_t>(from)];
        }
        ClearLine(L);
        --L;
        removed = true;
      }
    }
  }

  // Compares the A cells within one line; the B file takes no part. The position reported is that
  // of the later cell, counted from the line's first A slot: 4, 7, 4 gives position 3.
  bool Duplicates() {
    bool any = false;
    for (int j = 2; j <= N(); ++j)
      for (int k = FirstA(j); k <= N(); ++k) {
        if (CellFile(j, k) == 0) continue;
        for (int r = k + 1; r <= N(); ++r)
          if (CellFile(j, r) == CellFile(j, k)) {
            Message("129-DUPLICATE ENTRY IN LINE " + NumberText(j) + " POSITION " +
                    NumberText(r - FirstA(j) + 1));
            any = true;
            break;
          }
      }
    return any;
  }

  // Checks the chaining; n receives the number of lines in use.
  bool Chaining(int* n) {
    bool any = false;
    *n = N();
    const int start = CellFile(1, FirstA(1));
    for (int j = 1; j <= N(); ++j) {
      bool has_a = false;
      for (int k = FirstA(j); k <= N(); ++k) {
        const int a = CellFile(j, k);
        if (a == 0) continue;
        has_a = true;
        bool ok = CellFile(j, BSlot()) != 0;
        if (ok && j >= 2) {
          const std::string master = Bare(cb_.AppFileNames[a]);
          ok = start != 0 && master == Bare(cb_.AppFileNames[start]);
          for (int e = 1; e < j && !ok; ++e)
            if (CellFile(e, BSlot()) != 0 && master == Bare(cb_.AppFileNames[CellFile(e, BSlot())])) ok = true;
        }
        if (!ok) {
          Message(" 103- RELATE " + NumberText(a) + "  TO  " + NumberText(CellFile(j, BSlot())) +
                      "  IS INCORRECT",
                  " FILE CHAINING WAS BROKEN");
          any = true;
        }
      }
      if (!has_a || CellFile(j, BSlot()) == 0) {
        *n = j - 1;
        if (j == 1) {
          Message("104- MISSING DATA IN LINE " + NumberText(1));
          any = true;
        }
        break;
      }
    }
    return any;
  }

  RelationCell CellOf(int number) const {
    // An empty cell holds 0 and so becomes an empty RelationCell.
    if (number < 1 || number > Files()) return {};
    return {Padded(cb_.AppFileNames[number], kRelationNameWidth),
            Padded(cb_.AppEntryNames[number], kRelationNameWidth)};
  }

  // The finishing checks and the save; true when LAYREL is to exit.
  bool Finish() {
    // Packing must come first, since the removal of empty lines judges the fit by right-aligned
    // cells. The lines are then drawn again, so that the messages refer to what the user sees.
    Pack();
    RemoveEmptyLines();
    DrawLines();
    bool messages = MissingLineCheck();
    // Each check runs even after another has failed, so one finish reports the problems of all
    // three.
    if (Duplicates()) messages = true;
    int n = 0;
    if (Chaining(&n)) messages = true;
    if (messages) return false;
    // Nothing was typed that differs from the loaded table, so the stored file stays as it is.
    if (!st_.changed) return true;
    std::vector<RelationRecord> lines(static_cast<size_t>(n));
    for (int j = 1; j <= n; ++j) {
      RelationRecord& rec = lines[static_cast<size_t>(j - 1)];
      for (int k = FirstA(j); k <= BSlot(); ++k) {
        // Table slot k is file slot k when N is eight.
        const int file_slot = k == BSlot() ? kRelationBSlot : k + (kRelationLinesMax - N());
        rec.slots[file_slot] = CellOf(CellFile(j, k));
      }
      rec.duplicates = st_.dup[static_cast<size_t>(j)] == 1;
      rec.type = static_cast<char>('0' + st_.type[static_cast<size_t>(j)]);
    }
    // Written under its staged name: DESIGN makes it the relation's file
    // with the registration of its view, so that the two change together.
    const int error = WriteRelationFile(rt_.files, kRelationChannel,
                                        StoredFileName(cb_, StagedFileName(st_.file)), lines,
                                        StoredFileName(cb_, st_.file));
    if (error != 0) {
      // The relations stay on the screen: the user can finish again or
      // abandon them.
      ShowMessage(rt_, kMsgCannotStore, CannotStoreText(rt_, WithoutExtension(st_.file), error));
      // The changed flag is still set, so the next finish tries to write again.
      return false;
    }
    Message("RELATIONSHIPS SAVED IN " + WithoutExtension(st_.file));
    return true;
  }

  Runtime& rt_;
  CommonBlock& cb_;
  Console& con_;
  LayrelState& st_;
};

}  // namespace

void LayrelMain(Runtime& rt, const PrologueResult& pro) {
  CommonBlock& cb = rt.cb;
  // A restart does not open the table; it goes to the command menu before any state is built.
  if (pro.restart) {
    rt.files.CloseAll();
    ChainOrEnd(rt, "CMDMENU");
  }
  LayrelState st;
  // N sizes the whole table, and the clamp keeps its lines and slots within the fixed arrays.
  st.N = std::clamp<int>(cb.TableSizeBase, 1, kRelationLinesMax);
  const std::string& control = cb.ControlFileName;
  // The last four characters of the control file's name are replaced, whatever they are; a shorter
  // name just gets the extension added.
  st.file = (control.size() >= 4 ? control.substr(0, control.size() - 4) : control) + ".CTR";
  st.display_only = cb.DesignStatus > 0;
  st.context = ContextOf(pro.chain_code);
  // The staged file of a save whose session ended before DESIGN took it.
  const std::string staged = StoredFileName(cb, StagedFileName(st.file));
  if (rt.files.Exists(staged)) rt.files.Kill(staged);
  RelationDesigner(rt, st).Run();
}

void RegisterRelationsPrograms() {
  RegisterProgram({.name = "LAYREL", .entry = LayrelMain});
}

}  // namespace orbit
