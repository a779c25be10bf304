// LAYSUB's flow: the design area and its mode lines, cursor-movement mode
// with the delete, move, pull and push commands, the window movement of
// forms, and the finishing and abandoning dialogues that end in a chain.
#include <algorithm>

#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/editline.h"
#include "common/program.h"
#include "common/help.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "display/form_window.h"
#include "display/paint.h"
#include "layout/derived.h"
#include "layout/laysub.h"
#include "platform/files.h"

namespace orbit {

namespace {

constexpr const char* kCursorMode =
    " CURSOR MOVEMENT MODE ([ INSERT, ! DELETE, > MOVE, / UP, \\ DOWN";
constexpr const char* kMoveMode = " FIELD MOVEMENT MODE (>)";
constexpr const char* kFormMode = "   FORM MOVEMENT MODE ( ENTER WINDOW NUMBER )";
constexpr const char* kLookupHint =
    " USE PgUp/PgDn KEYS TO SCROLL; PRESS F5 TO CLEAR LOOKUP_LIST";
constexpr int kFormModeWidth = 73;


// A number right-aligned in `width` characters ("##", "#####").
std::string Picture(long value, int width) {
  std::string s = std::to_string(value);
  // A number wider than the field comes back whole: 7 in width 5 gets four blanks in front, 123456
  // keeps its six digits.
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  return s;
}

}  // namespace

// ---- geometry ----------------------------------------------------------------

bool Laysub::Form() const { return cb_.DesignKind == kDesignForm; }

// The page count of a form is held within 1 to 3, whatever the common block says. MoveWindow uses
// it to refuse windows on pages the form does not have.
int Laysub::Pages() const { return Form() ? std::clamp<int>(cb_.DesignPages, 1, 3) : 1; }

int Laysub::DesignWidth() const { return Form() ? 2 * cb_.ScreenWidth : cb_.ScreenWidth; }

// Turns a design column into a column of the visible window. Both count from 1, hence the + 1:
// design column 50 under window offset 41 is screen column 10. The result may lie below 1 or
// beyond the screen width when the entry is partly outside the window.
int Laysub::ScreenCol(int entry) const {
  return cb_.FieldTable(entry, kColumn) - cb_.WindowColumnOffset + 1;
}

// The last column is inclusive: a title of 5 and data of 10 starting in column 1 end in column 15.
int Laysub::SpanEnd(int entry) const {
  return ScreenCol(entry) + cb_.FieldTable(entry, kTitleLength) +
         cb_.FieldTable(entry, kDataLength) - 1;
}

// ---- the scratch slot and the entries -------------------------------------------

void Laysub::CountScratch() {
  // The flag makes the pair safe to call in either state: counting twice adds one slot, not two,
  // and uncounting without a counted slot leaves the total alone.
  if (st_.scratch) return;
  ++cb_.FieldTotal;
  st_.scratch = true;
}

void Laysub::UncountScratch() {
  if (!st_.scratch) return;
  --cb_.FieldTotal;
  st_.scratch = false;
}

// The row is a design row, but the columns are screen columns under the present window offset.
// Entries that touch the range by a single column count as covering it. The numbers come back in
// ascending order, which RemoveOverlapping and Move rely on.
std::vector<int> Laysub::EntriesCovering(int design_row, int from, int to) const {
  std::vector<int> found;
  for (int i = 1; i <= Entries(); ++i)
    if (cb_.FieldTable(i, kRow) == design_row && ScreenCol(i) <= to && SpanEnd(i) >= from)
      found.push_back(i);
  return found;
}

// Blanks the part of the entry that lies in the window and leaves the tables alone. It reads the
// position from the tables, so it has to run before RemoveEntry moves another entry into the slot.
void Laysub::EraseFromScreen(int entry) {
  const int r = cb_.FieldTable(entry, kRow) - cb_.WindowRowOffset + 1;
  if (r < 1 || r > LastRow()) return;
  const int from = std::max(1, ScreenCol(entry));
  const int to = std::min<int>(SpanEnd(entry), cb_.ScreenWidth);
  if (to < from) return;
  con_.Color(7, 0);
  con_.Locate(r, from);
  con_.PrintRepeat(' ', to - from + 1);
}

// Closes the gap by copying each later slot one place down, so the numbers of the entries behind
// the removed one drop by one. Callers that hold entry numbers must adjust them.
void Laysub::RemoveEntry(int entry) {
  const int total = cb_.FieldTotal;  // the scratch slot moves up with the rest
  for (int i = entry; i < total; ++i) {
    for (int k = 1; k <= 17; ++k) cb_.FieldTable(i, k) = cb_.FieldTable(i + 1, k);
    // The texts are copied only from slots up to the capacity, while the numeric attributes are
    // also copied from the slot after it.
    if (i + 1 <= kMaxFieldsCapacity) {
      cb_.FieldTitle(i) = cb_.FieldTitle(i + 1);
      cb_.FieldEditSpec(i) = cb_.FieldEditSpec(i + 1);
      cb_.FieldRule(i) = cb_.FieldRule(i + 1);
      cb_.FieldReserve(i) = cb_.FieldReserve(i + 1);
    }
    cb_.SequenceOrigin(i) = cb_.SequenceOrigin(i + 1);
  }
  // Entries count from 1 and this list from 0, so entry 3 is at index 2. The list has to shrink
  // together with the tables to stay in step with them.
  if (entry - 1 < static_cast<int>(st_.reference_origin.size()))
    st_.reference_origin.erase(st_.reference_origin.begin() + (entry - 1));
  --cb_.FieldTotal;
}

// Clears the columns of a row for another use. The first loop does all the checking and the second
// all the removing, so a refusal leaves every entry in place. `skip` spares the entry that Move is
// moving.
bool Laysub::RemoveOverlapping(int design_row, int from, int to, bool by_delete, int skip) {
  std::vector<int> in_way = EntriesCovering(design_row, from, to);
  in_way.erase(std::remove(in_way.begin(), in_way.end(), skip), in_way.end());
  for (int e : in_way) {
    const bool data = cb_.FieldTable(e, kDataLength) > 0;
    // With data present and a record length that is not kept, an entry with data blocks the
    // removal. A title without data may still go when the user asked for the deletion itself, but
    // not when another field would displace it.
    if (cb_.KeepRecordLength == 0 && cb_.DataPresent == 1 && (data || !by_delete)) {
      FieldsAtRiskMessage(st_.row);
      return false;
    }
    if (cb_.KeepRecordLength != 0 && cb_.FieldTable(e, kKeyPosition) > 0) {
      WriteNote("78-NOTE: TO DELETE KEY FIELD #" + NumberText(e) + ",DELETE INDEX (UTILITY)", true);
      AfterMessage();
      return false;
    }
  }
  // Removal runs from the highest number down, because RemoveEntry renumbers what follows. With
  // entries 2 and 5 in the way, removing 2 first would turn 5 into 4 and the wrong entry would go
  // next.
  for (auto it = in_way.rbegin(); it != in_way.rend(); ++it) {
    EraseFromScreen(*it);
    RemoveEntry(*it);
  }
  return true;
}

void Laysub::ShowEntry(int entry) {
  const int r = cb_.FieldTable(entry, kRow) - cb_.WindowRowOffset + 1;
  if (r < 1 || r > LastRow()) return;
  std::string text = cb_.FieldTitle(entry) +
                     std::string(static_cast<size_t>(std::max<int>(0, cb_.FieldTable(entry, kDataLength))), '_');
  int c = ScreenCol(entry);
  // An entry that starts left of the window loses its hidden part: at column -2 three characters
  // are cut and the rest begins in column 1.
  if (c < 1) {
    text.erase(0, std::min(text.size(), static_cast<size_t>(1 - c)));
    c = 1;
  }
  if (c > cb_.ScreenWidth) return;
  text.resize(std::min(text.size(), static_cast<size_t>(cb_.ScreenWidth - c + 1)));
  BrightWhite();
  PrintAt(rt_, r, c, text);
  con_.Color(7, 0);
}

void Laysub::NewEntryMade(int entry) {
  // Run gives the entries it finds their own numbers as origin. A new one gets its number plus
  // MaxFields, which marks it as added here: with MaxFields 100, new entry 3 has origin 103.
  cb_.SequenceOrigin(entry) = static_cast<int16_t>(entry + cb_.MaxFields);
  st_.reference_origin.insert(
      st_.reference_origin.begin() + std::min<long>(entry - 1, static_cast<long>(st_.reference_origin.size())),
      entry + cb_.MaxFields);
  ++cb_.FieldTotal;  // counted; the new scratch slot follows on the same row
  if (cb_.FieldTotal <= kMaxFieldsCapacity + 1)
    cb_.FieldTable(cb_.FieldTotal, kRow) = cb_.FieldTable(entry, kRow);
  const int wide = cb_.FieldTable(entry, kDataLength) + cb_.FieldTable(entry, kTitleLength);
  if (wide > cb_.WidestField) cb_.WidestField = static_cast<int16_t>(wide);
}

// ---- painting ------------------------------------------------------------------

void Laysub::Paint() {
  if (Form()) {
    BuildImage();
    ShowWindow();
    return;
  }
  // The scratch slot is taken out of the total while the definition is painted, and counted again
  // only if it was counted before, so that painting leaves the state as it found it.
  const bool counted = st_.scratch;
  UncountScratch();
  PaintDefinition(rt_, ctx_);
  if (counted) CountScratch();
}

// The image is a picture of the tables at this moment. ShowWindow shows the stored image without
// looking at the tables, so changed entries appear only after another build.
void Laysub::BuildImage() {
  const bool counted = st_.scratch;
  UncountScratch();
  st_.form_image = BuildFormImage(cb_, Pages());
  if (counted) CountScratch();
}

void Laysub::ShowWindow() {
  ShowFormWindow(rt_, ctx_, st_.form_image, cb_.WindowRowOffset, cb_.WindowColumnOffset, Pages());
}

void Laysub::DrawRuler() { DrawRowRuler(rt_, Form() ? cb_.WindowColumnOffset : 1); }

void Laysub::DrawMap() {
  if (Form()) DrawWindowMap(rt_, cb_.WindowRowOffset, cb_.WindowColumnOffset, Pages());
}

void Laysub::DrawFrameLine() {
  con_.Color(0, 7);
  con_.Locate(cb_.MessageRow - 1, cb_.LeftMargin);
  con_.PrintRepeat(FirstCharOf(cb_.FrameHorizontal), cb_.RightMargin);
  con_.Color(7, 0);
}

void Laysub::ModeColours() { con_.Color(15, IsMonochrome(cb_) ? 0 : 1); }

void Laysub::BrightWhite() { con_.Color(15, 0); }

void Laysub::DrawModeLines(const std::string& mode_text) {
  DrawDoneHint(rt_);
  con_.Color(7, 0);
  // The message area is cleared before the mode text and the form line are written, since both
  // stand inside it.
  ClearMessageArea(rt_);
  ModeColours();
  PrintAt(rt_, cb_.MessageRow, cb_.DesignLeftColumn, mode_text);
  if (Form()) {
    DrawMap();
    std::string line = kFormMode;
    line.resize(kFormModeWidth, ' ');
    BrightWhite();
    PrintAt(rt_, cb_.MessageRow + 1, cb_.DesignLeftColumn, line);
  }
  DrawKeyLine();
  con_.Color(7, 0);
}

void Laysub::DrawKeyLine() {
  con_.Color(0, 7);
  std::string line = LookupLoaded() ? kLookupHint : "";
  // The line stops where ShowIndicator begins. With a right margin of 80 and a left column of 2 it
  // is 68 wide and fills columns 2 to 69; the two five-character numbers follow from column 70.
  const int width = cb_.RightMargin - 10 - cb_.DesignLeftColumn;
  if (static_cast<int>(line.size()) < width) line.resize(static_cast<size_t>(width), ' ');
  PrintAt(rt_, cb_.KeyLineRow, cb_.DesignLeftColumn, line);
  con_.Color(7, 0);
}

void Laysub::ShowIndicator() {
  con_.Color(0, 7);
  PrintAt(rt_, cb_.KeyLineRow, cb_.RightMargin - 10,
          Picture(DesignRow(st_.row), 5) + Picture(DesignCol(st_.col), 5));
  con_.Color(7, 0);
}

void Laysub::PlaceCursor() {
  con_.Locate(st_.row, st_.col);
  con_.ShowCursor(0, cb_.CursorStopLine);
}

// ---- messages --------------------------------------------------------------------

void Laysub::MessageAt(const std::string& text, int row, int col) {
  BrightWhite();
  con_.Locate(row, col);
  con_.PrintRepeat(' ', std::max(0, cb_.RightMargin - col));
  PrintAt(rt_, row, col, text);
}

// Restores the normal colours that MessageAt leaves switched to bright white, and blanks only the
// row below the message row. The message row itself is drawn anew by the mode lines of the next
// round.
void Laysub::AfterMessage() {
  con_.Color(7, 0);
  con_.Locate(cb_.MessageRow + 1, cb_.DesignLeftColumn);
  con_.PrintRepeat(' ', std::max(0, cb_.RightMargin - cb_.DesignLeftColumn));
}

MessagePlace Laysub::Here(bool clear) const {
  MessagePlace at;
  at.row = cb_.MessageRow;
  at.col = cb_.DesignLeftColumn;
  at.clear_before = clear;
  return at;
}

void Laysub::WriteNote(const std::string& text, bool key_on_next_row) {
  ShowNumberedText(rt_, text, {.key_on_next_row = key_on_next_row});
}

void Laysub::LineErrorMessage(int r, bool limit) {
  // Message 73 may stand on the row below: only the message row is blanked.
  MessageAt("", cb_.MessageRow, cb_.DesignLeftColumn);
  ShowMessage(rt_, 74, "ERROR IN LINE " + NumberText(r) + (limit ? ", LIMIT EXCEEDED" : ""),
              Here(false));
  AfterMessage();
}

void Laysub::FieldsAtRiskMessage(int r) {
  MessageAt("76-DATA FIELDS CANNOT BE ADDED, DELETED, OR MOVED WITHOUT RISK" + std::string(14, ' '),
            cb_.MessageRow, cb_.DesignLeftColumn);
  MessageAt("   ERROR IN LINE" + NumberText(r), cb_.MessageRow + 1, cb_.DesignLeftColumn);
  PressAnyKey(rt_);
  AfterMessage();
}

// ---- cursor-movement mode ------------------------------------------------------------

void Laysub::Run() {
  const int n = Entries();
  st_.reference_origin.clear();
  for (int i = 1; i <= n && i <= kMaxFieldsCapacity + 1; ++i) {
    cb_.SequenceOrigin(i) = static_cast<int16_t>(i);
    st_.reference_origin.push_back(i);
  }
  st_.lookup = LaysubState::Lookup::kNone;
  // Without entries the screen is cleared to its frame, except for a kept screen with no lookup
  // list loaded, whose picture is left standing.
  if (n > 0) Paint();
  else if (!(cb_.DesignKind == kDesignScreenKept && !LookupLoaded())) ClearScreenWithFrame(rt_, ctx_);
  con_.Color(7, 0);
  con_.Locate(cb_.MessageRow, cb_.DesignLeftColumn);
  con_.PrintRepeat(' ', std::max(0, cb_.ScreenWidth - cb_.DesignLeftColumn + 1));
  st_.row = LastRow();
  // The slot is counted after painting and after the origins are set, so neither takes it for a
  // real entry.
  CountScratch();
  // CursorMode returns after each command and is simply entered again; the program is left through
  // a chain from Finish, Abandon or CompleteDerivedScreen.
  for (;;) CursorMode();
}

void Laysub::CursorMode() {
  // The command of the previous round may have changed the entries, so the image is brought up to
  // date first.
  if (Form()) BuildImage();
  DrawRuler();
  DrawModeLines(std::string(kCursorMode) +
                (cb_.ExperienceLevel > 2 ? ", # LOOKUP)" : " )" + std::string(9, ' ')));
  if (st_.lookup == LaysubState::Lookup::kShown) ShowLookupBox();
  // The column goes back to the left edge in every round, even when Resume::kSameRow keeps the
  // row.
  st_.col = cb_.DesignLeftColumn;
  Resume resume = Resume::kLastRow;
  for (bool waiting = true; waiting;) {
    const Key k = EditorKey();
    if (MoveCursor(k)) continue;
    // A digit for a window that is missing or already shown makes MoveWindow return false; the key
    // is then dropped and the cursor stays where it is.
    if (const int x = WindowDigit(k)) {
      if (MoveWindow(x)) {
        resume = Resume::kSameRow;
        waiting = false;
      }
      continue;
    }
    if (IsCommandChar(k)) {
      if (!WriteCommandChar(k.code)) continue;
      con_.Color(7, 0);
      con_.Locate(cb_.MessageRow, cb_.DesignLeftColumn);
      con_.PrintRepeat(' ', std::max(0, cb_.ScreenWidth - cb_.DesignLeftColumn));
      switch (k.code) {
        case '[': resume = InsertFieldMode(); break;
        case '!': resume = Delete(); break;
        case '>': resume = Move(); break;
        case '/': resume = PullPush(true); break;
        default: resume = PullPush(false); break;
      }
      waiting = false;
      continue;
    }
    if (k.IsChar('#') && cb_.ExperienceLevel > 2) {
      LookupCommand();
      waiting = false;
    } else if (k.IsExt(scan::kEnd) || k.IsExt(scan::kF2)) {
      Finish();
      waiting = false;
    } else if (k.IsExt(scan::kF3)) {
      Abandon();
      waiting = false;
    } else if (k.IsExt(scan::kF1)) {
      // F1 does nothing but end the round: the mode lines are redrawn and the cursor returns to
      // the last row.
      waiting = false;
    } else if (k.IsExt(scan::kF4)) {
      if (HelpAvailable(cb_)) {
        resume = Help();
        waiting = false;
      }
    } else if (k.IsExt(scan::kAltF4)) {
      EditUserNotes(rt_);
      resume = Resume::kSameRow;
      waiting = false;
    } else if (LookupLoaded() &&
               (k.IsExt(scan::kPgUp) || k.IsExt(scan::kPgDn) || k.IsExt(scan::kF5))) {
      if (LookupKey(k)) {
        resume = Resume::kSameRow;
        waiting = false;
      }
    } else if (!k.IsChar(chr::kEnter)) {
      // Enter is passed over in silence; a key that no branch above takes gets a beep.
      con_.Beep();
    }
  }
  if (resume == Resume::kLastRow) st_.row = LastRow();
}

Key Laysub::EditorKey() {
  PlaceCursor();
  ShowIndicator();
  // Printing the indicator moves the output position to the key line, so the cursor has to be
  // placed a second time before the wait.
  PlaceCursor();
  const Key k = con_.WaitKey();
  con_.HideCursor();
  return k;
}

// The result 0 means that the key chooses no window. This works because '0' is not accepted, and
// outside forms a digit falls through to the beep.
int Laysub::WindowDigit(const Key& k) const {
  return !k.extended && Form() && k.code >= '1' && k.code <= '9' ? k.code - '0' : 0;
}

// The cursor wraps within its own row or column: right from the last column leads to column 1 of
// the same row. Backspace only moves left and erases nothing. False means that the key was no
// movement and the caller must handle it.
bool Laysub::MoveCursor(const Key& k) {
  const int last = LastRow(), width = cb_.ScreenWidth;
  if (k.IsExt(scan::kUp)) st_.row = st_.row <= 1 ? last : st_.row - 1;
  else if (k.IsExt(scan::kDown)) st_.row = st_.row >= last ? 1 : st_.row + 1;
  else if (k.IsExt(scan::kRight)) st_.col = st_.col >= width ? 1 : st_.col + 1;
  else if (k.IsExt(scan::kLeft) || k.IsChar(chr::kBackspace)) st_.col = st_.col <= 1 ? width : st_.col - 1;
  else return false;
  return true;
}

bool Laysub::IsCommandChar(const Key& k) const {
  return !k.extended && (k.code == '[' || k.code == '!' || k.code == '>' || k.code == '/' ||
                         k.code == '\\');
}

// The character is shown even in the last column, but the result is then false and the command
// does not start. PullPush depends on this, as it reads its number from the next column.
bool Laysub::WriteCommandChar(uint8_t c) {
  con_.Color(7, 0);
  con_.Locate(st_.row, st_.col);
  con_.PrintChar(c);
  return st_.col < cb_.ScreenWidth;
}

bool Laysub::MoveWindow(int x) {
  // Windows are numbered three to a page and overlap by half a screen. For x = 5, w is 1 and v is
  // 2: with 20 rows and a width of 80 the offsets become row 21 and column 41.
  const int w = (x - 1) / 3, v = x - 3 * w;
  if (w >= Pages()) return false;
  if (x == WindowNumber(cb_, cb_.WindowRowOffset, cb_.WindowColumnOffset)) return false;
  cb_.WindowRowOffset = static_cast<int16_t>(LastRow() * w + 1);
  cb_.WindowColumnOffset = static_cast<int16_t>((v - 1) * cb_.ScreenWidth / 2 + 1);
  BuildImage();
  ShowWindow();
  return true;
}

Resume Laysub::Help() {
  ShowHelp(rt_, Form() ? "1.07" : "1.02");
  // The help has been drawn over the design, so the screen is painted again before editing goes
  // on.
  Paint();
  return Resume::kSameRow;
}

// ---- delete, move, pull and push -------------------------------------------------------

Resume Laysub::Delete() {
  const int r = st_.row;
  if (EntriesCovering(DesignRow(r), st_.col, st_.col).empty()) return Resume::kLastRow;
  // Passing true for by_delete lets a title without data be removed even where fields with data
  // are locked.
  if (!RemoveOverlapping(DesignRow(r), st_.col, st_.col, true)) return Resume::kLastRow;
  MessageAt("THE FIELD IN LINE " + NumberText(r) + "WAS DELETED", cb_.MessageRow, cb_.DesignLeftColumn);
  PressAnyKey(rt_);
  con_.Color(7, 0);
  return Resume::kLastRow;
}

Resume Laysub::Move() {
  MessageAt("FIELD MOVEMENT MODE (>)", cb_.MessageRow, cb_.DesignLeftColumn);
  if (Entries() == 0) return Resume::kLastRow;
  const int src_row = st_.row;
  // The starting point is kept in design coordinates, because the window may be moved before the
  // target is chosen and the same screen position would then mean another place.
  const int src_design_row = DesignRow(st_.row), src_design_col = DesignCol(st_.col);
  const std::vector<int> under = EntriesCovering(src_design_row, st_.col, st_.col);
  if (under.empty()) {
    MessageAt("75-FIELD IN LINE " + NumberText(src_row) + " DOES NOT EXIST, OR CANNOT BE PROCESSED",
              cb_.MessageRow, cb_.DesignLeftColumn);
    con_.Locate(cb_.MessageRow + 1, cb_.DesignLeftColumn + 3);
    PressAnyKey(rt_);
    AfterMessage();
    return Resume::kLastRow;
  }
  // Where entries overlap under the cursor, the one with the lowest number is moved.
  int source = under.front();
  ModeColours();
  PrintAt(rt_, cb_.MessageRow, cb_.DesignLeftColumn, kMoveMode);
  con_.Color(7, 0);
  for (;;) {
    const Key k = EditorKey();
    if (MoveCursor(k)) continue;
    if (const int x = WindowDigit(k)) {
      if (MoveWindow(x)) {
        // This loop does not go back through CursorMode, so it must redraw the mode lines and the
        // window map itself.
        DrawModeLines(kMoveMode);
      }
      continue;
    }
    if (k.IsExt(scan::kF1) || k.IsExt(scan::kF2)) return Resume::kLastRow;
    if (k.IsExt(scan::kF3)) {
      Abandon();
      return Resume::kLastRow;
    }
    if (k.IsExt(scan::kAltF4)) {
      EditUserNotes(rt_);
      return Resume::kLastRow;
    }
    if (!k.IsChar('>') || !WriteCommandChar('>')) continue;
    // A second '>' on the spot of the first calls the move off.
    if (DesignRow(st_.row) == src_design_row && DesignCol(st_.col) == src_design_col)
      return Resume::kLastRow;
    if (cb_.DataPresent == 1 && cb_.KeepRecordLength != 1) {
      FieldsAtRiskMessage(src_row);
      return Resume::kLastRow;
    }
    const int end = st_.col + cb_.FieldTable(source, kTitleLength) +
                    cb_.FieldTable(source, kDataLength) - 1;
    // Both `end` and `limit` are screen columns, but the limit is the edge of the whole design.
    // For a form 160 wide under window offset 41 it is 120, so a field may run past the visible
    // window as long as it stays on the form.
    const int limit = DesignWidth() - cb_.WindowColumnOffset + 1;
    if (end > limit) {
      MessageAt("77-FIELD FROM LINE " + NumberText(src_row) + " EXCEEDS SCREEN WIDTH, IN LINE " +
                    NumberText(st_.row) + " BY " + NumberText(end - limit),
                cb_.MessageRow, cb_.DesignLeftColumn);
      con_.Locate(cb_.MessageRow + 1, cb_.DesignLeftColumn + 3);
      PressAnyKey(rt_);
      AfterMessage();
      return Resume::kLastRow;
    }
    // The entries in the way go first; the source keeps its place when a
    // removal is refused.
    const std::vector<int> in_way = EntriesCovering(DesignRow(st_.row), st_.col, end);
    // Removing entries with lower numbers shifts the source down. If the source is 5 and entry 2
    // is in the way, `before` is 1 and the source is found at 4 afterwards.
    const int before = static_cast<int>(
        std::count_if(in_way.begin(), in_way.end(), [&](int e) { return e < source; }));
    if (!RemoveOverlapping(DesignRow(st_.row), st_.col, end, false, source)) return Resume::kLastRow;
    source -= before;
    // The entry and its origins are copied out before RemoveEntry overwrites the slot; without
    // them the moved field would lose its link to the field it was.
    ScreenFileEntry moved = EntryOfTables(cb_, source);
    const int16_t origin = cb_.SequenceOrigin(source);
    const int named = source - 1 < static_cast<int>(st_.reference_origin.size())
                          ? st_.reference_origin[static_cast<size_t>(source - 1)]
                          : source;
    EraseFromScreen(source);
    RemoveEntry(source);
    // The moved entry becomes the last one wherever it lands on the screen: moving entry 2 of 5
    // makes it entry 5, and the former 3 to 5 become 2 to 4. This is why its reference origin can
    // be appended at the end.
    const int i = Entries() + 1;
    moved.SetAttribute(kRow, static_cast<int16_t>(DesignRow(st_.row)));
    moved.SetAttribute(kColumn, static_cast<int16_t>(DesignCol(st_.col)));
    PutEntryInTables(cb_, i, moved);
    cb_.SequenceOrigin(i) = origin;
    st_.reference_origin.push_back(named);
    ++cb_.FieldTotal;
    ShowEntry(i);
    return Resume::kLastRow;
  }
}

Resume Laysub::PullPush(bool pull) {
  MessageAt(pull ? "PULL_SCREEN_UPWARD MODE (/__)    Example:  /2"
                 : "PUSH_SCREEN_DOWNWARD MODE (\\__)  Example:  \\2",
            cb_.MessageRow, cb_.DesignLeftColumn);
  const int r = st_.row;
  const int field = st_.col + 1;
  // When the command character stands in the last column but one, there is room for a single digit
  // only.
  const int width = field >= cb_.ScreenWidth ? 1 : 2;
  int n = 0;
  for (;;) {
    con_.Color(7, 0);
    EditState es = EditState::Field(r, field, width);
    con_.Locate(r, field);
    const int code = EditLine(rt_, ctx_, es);
    if (code == kExitEnd) {
      Finish();
      return Resume::kLastRow;
    }
    if (code == kExitF1 || code == kExitF2) return Resume::kLastRow;
    if (code == kExitF3) {
      Abandon();
      return Resume::kLastRow;
    }
    if (code == kExitF4) {
      con_.Beep();
      continue;
    }
    if (code == kExitAltF4) {
      EditUserNotes(rt_);
      continue;
    }
    const std::string typed = TrimField(es.text);
    // Text with anything but digits and blanks counts as 0, which the range test below turns into
    // message 74.
    n = typed.find_first_not_of(" 0123456789") == std::string::npos
            ? static_cast<int>(NumericValue(typed))
            : 0;
    break;
  }
  if (n < 1 || n > DesignRows() || Entries() == 0) {
    LineErrorMessage(r);
    return Resume::kLastRow;
  }
  const int R = DesignRow(r);
  bool refused = false;
  // The last occupied row above the cursor, or 0 when there is none; a pull may not reach it.
  int above = 0;
  for (int i = 1; i <= Entries(); ++i)
    if (cb_.FieldTable(i, kRow) < R) above = std::max<int>(above, cb_.FieldTable(i, kRow));
  for (int i = 1; i <= Entries(); ++i) {
    const int row = cb_.FieldTable(i, kRow);
    if (row < R) continue;
    // With the nearest field above on row 6 and one on row 10, a pull by 3 ends on row 7 and is
    // allowed, while a pull by 4 is refused. Every row is checked before one is changed, so a
    // refusal moves nothing.
    if (pull ? row - n <= above : row + n > DesignRows()) refused = true;
  }
  if (refused) {
    ShowMessage(rt_, 72, "PULLING OR PUSHING CANNOT BE PERFORMED", Here());
    AfterMessage();
    return Resume::kLastRow;
  }
  for (int i = 1; i <= Entries(); ++i)
    if (cb_.FieldTable(i, kRow) >= R)
      cb_.FieldTable(i, kRow) = static_cast<int16_t>(cb_.FieldTable(i, kRow) + (pull ? -n : n));
  Paint();
  return Resume::kLastRow;
}

// ---- finishing and abandoning ------------------------------------------------------------

void Laysub::Finish() {
  for (;;) {
    // The design is judged and handed on without the scratch slot. Each way back to editing has to
    // count it again, here or in Abandon.
    UncountScratch();
    st_.lookup = LaysubState::Lookup::kNone;
    st_.lookup_entries.clear();
    const int n = Entries();
    if (n == 0) {
      const std::string& name = cb_.ScreenFileName;
      // The last four characters, the place of the extension, are left out: B:FUZZ.SCR is shown as
      // B:FUZZ. A name shorter than four gives an empty text.
      ShowMessage(rt_, 69, name.substr(0, name.size() >= 4 ? name.size() - 4 : 0) + " IS INCORRECT",
                  Here());
      Abandon();
      return;
    }
    // Reaching the maximum is only reported; finishing goes on.
    if (n >= cb_.MaxFields) {
      ShowMessage(rt_, 70, "MAXIMUM OF" + NumberText(cb_.MaxFields) + " FIELDS REACHED", Here());
    }
    long sum = 0;
    for (int i = 1; i <= n; ++i) sum += cb_.FieldTable(i, kDataLength);
    // A kept record length must come out unchanged, so a differing sum of the data lengths sends
    // the user back to editing.
    if (cb_.KeepRecordLength != 0 && sum != cb_.ScreenRecordLength) {
      con_.Color(15, 0);
      ClearMessageArea(rt_);
      PrintAt(rt_, cb_.MessageRow, cb_.DesignLeftColumn,
              "71-NOTE: RECORD LENGTH CANNOT BE ALTERED; ORIGINAL=" +
                  NumberText(cb_.ScreenRecordLength) + ", CURRENT=" + NumberText(sum));
      con_.Locate(cb_.MessageRow + 1, cb_.DesignLeftColumn);
      PressAnyKey(rt_);
      Paint();
      CountScratch();
      return;
    }
    // The fields may be put in a new sequence only if no data exists or KeepRecordLength is 1.
    if (cb_.KeepRecordLength == 1 || cb_.DataPresent == 0) {
      const SequenceEnd end = FieldSequenceStep();
      if (end.back_to_editing || end.last_key == kExitF1) {
        Paint();
        CountScratch();
        return;
      }
      // F2 starts over from the top, with all checks and the sequence step.
      if (end.last_key == kExitF2) {
        CountScratch();
        continue;
      }
      if (end.last_key == kExitF3) {
        Abandon();
        return;
      }
    } else {
      // The order stays; DESIGN still learns where every entry came from.
      for (int i = 1; i <= n; ++i) cb_.FieldOrigin(i) = cb_.SequenceOrigin(i);
    }
    DrawFrameLine();
    switch (Ask("IS CURRENT SCREEN O.K. ? (Y/N) ", "1.02.4")) {
      case YesNo::kYes:
        if (cb_.DesignKind == kDesignDerived) {
          // Set beforehand, because CompleteDerivedScreen may chain to DESIGN itself. When it
          // returns instead, the screen was not accepted and editing goes on.
          cb_.DesignExitOption = kExitDerivedOrFormAccepted;
          CompleteDerivedScreen();
          CountScratch();
          return;
        }
        if (Form()) ChainTo("LAYFORM");
        cb_.DesignExitOption = kExitScreenAccepted;
        ChainTo("DESIGN");
      case YesNo::kF2:
      case YesNo::kF3:
        Abandon();
        return;
      default:
        Paint();
        CountScratch();
        return;
    }
  }
}

YesNo Laysub::Ask(const std::string& question, const char* help_id) {
  YesNoQuestion q;
  q.text = question;
  q.help_id = help_id;
  q.redraw = [this] { Paint(); };
  q.at = Here();
  return AskYesNo(rt_, q);
}

void Laysub::Abandon() {
  // DESIGN must receive the total without the scratch slot. If the user stays, the slot is counted
  // again below and the caller's command simply ends.
  UncountScratch();
  if (Ask("DO YOU WANT TO ABORT CURRENT DESIGN ? (Y/N)", "0.03.9") == YesNo::kYes) {
    cb_.DesignExitOption = kExitDesignAbandoned;
    ChainTo("DESIGN");
  }
  DrawMap();
  CountScratch();
}

void Laysub::CompleteDerivedScreen() {
  // A screen saved under a new name drops its edit specifications, rules and the attributes from
  // kAccessMode to kReserved17. This comes before the match, which therefore works on entries
  // without them.
  if (cb_.SaveAsNewFlag == 1) {
    cb_.ScreenFileName = cb_.SaveAsFileName;
    for (int i = 1; i <= Entries(); ++i) {
      cb_.FieldEditSpec(i).clear();
      cb_.FieldRule(i).clear();
      for (int k = kAccessMode; k <= kReserved17; ++k) cb_.FieldTable(i, k) = 0;
    }
  }
  const bool matched = MatchWithBase(rt_, ctx_, &st_.assignments);
  Paint();
  if (!matched) return;
  switch (Ask("INSPECT THE SCREEN - IS IT O.K. ? (Y/N) ", "1.02.4")) {
    // This case has no break and counts on ChainTo not returning; otherwise a Yes would run on
    // into Abandon.
    case YesNo::kYes: ChainTo("DESIGN");
    case YesNo::kF3: Abandon(); return;
    default: return;
  }
}

void Laysub::ChainTo(const char* program) { ChainAskingForDiskette(rt_, program); }

// ---- the program ------------------------------------------------------------------------

void LaysubMain(Runtime& rt, const PrologueResult& pro) {
  // Nothing to edit on the restart path: back to the design program.
  if (pro.restart) ChainAskingForDiskette(rt, "DESIGN");
  // The editor lives as long as this call, and Run has no normal return, so the program ends
  // through a chain.
  Laysub editor(rt, ContextOf(pro.chain_code));
  editor.Run();
}

void RegisterLayoutPrograms() {
  RegisterProgram({.name = "LAYSUB", .entry = LaysubMain});
}

}  // namespace orbit
