/*
 * Edits the items of a report form as a small state machine: each step shows its screens and
 * returns the step that follows, and the way out is a chain to another program. Editing reads the
 * base screen's entries into a list, then goes from item to item, writing field link, print size
 * and section straight into the common block. Finishing checks and completes the sections before
 * the questions about saving, naming and aborting. The steps share the entry list, the window
 * image and the marker position, so the list must be loaded before a name is resolved, and the
 * image built before a marker is removed.
 */
#include "forms/layform.h"

#include <algorithm>
#include <cmath>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/form_list.h"
#include "common/help.h"
#include "common/names.h"
#include "common/prologue.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "definition/definition.h"
#include "definition/form_file.h"
#include "display/form_window.h"
#include "definition/rules.h"

namespace orbit {

namespace {

constexpr int kListChannel = 2;  // the base screen's file while the list is read
constexpr int kNameWidth = 10;   // NAME/# sub-field
constexpr int kFormNameWidth = 8;
constexpr int kDefaultPages = 3;
constexpr int kMsgFormOfAnotherScreen = 88;

// Size and section labels: code c is the text at c.
constexpr const char* kSizeLabels[] = {"", "NORML", "DOUBL", "HALF ", "LARGE"};
// The short labels are padded, sizes to 5 and sections to 6 characters. These are the widths of
// their sub-fields, so a new label fully covers the old one and the status line keeps its columns.
constexpr const char* kSectionLabels[] = {"", "HEADER", "COLUMN", "TOTAL "};

// The first letter typed in the SIZE and SECTION sub-fields.
struct LetterCode {
  char letter;
  int code;
};
constexpr LetterCode kSizeLetters[] = {
    {'N', kSizeNormal}, {'D', kSizeDouble}, {'H', kSizeHalf}, {'L', kSizeLarge}};
constexpr LetterCode kSectionLetters[] = {
    {'H', kSectionHeader}, {'C', kSectionColumn}, {'T', kSectionTotal}};

// The match is exact. A result of 0 means that no letter matched, so a table entry with code 0
// could not be told from a miss.
template <size_t N>
int CodeOfLetter(const LetterCode (&table)[N], char c) {
  for (const LetterCode& l : table)
    if (l.letter == c) return l.code;
  return 0;
}

// The sub-fields of the item status line: offset from DesignLeftColumn,
// width, help page.
struct SubField {
  int offset;
  int width;
  const char* help;
};
// Entry 0 is a filler, so that the sub-field numbers index the table directly. The offsets must
// agree with the texts in StatusLine: "FIELD NO:" takes 9 columns, so the number stands at 9; its
// two digits, ":" and "* NAME/#:" lead to 21; ten more and "* SIZE:" lead to 38; five more and the
// section caption lead to 68.
constexpr SubField kSubFields[] = {
    {0, 0, ""}, {9, 2, "1.07.4"}, {21, kNameWidth, "1.07.4"}, {38, 5, "1.07.5"}, {68, 6, "1.07.5"}};
// The order is the order of editing; backing out subtracts 1 from the number.
enum SubFieldNumber { kFieldNo = 1, kNameNo = 2, kSizeNo = 3, kSectionNo = 4 };

// What LAYFORM does next.
enum class Step { kEdit, kFinish, kSave, kName, kAbort };

// Two digits, right-aligned (picture "##").
std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  if (s.size() < 2) s.insert(0, 2 - s.size(), ' ');
  // Keeps the last two characters, so the result is two wide for any number: 7 gives " 7" and 123
  // gives "23".
  return s.substr(s.size() - 2);
}


// The whole number at the start of a text, as the family reads numbers.
int LeadingNumber(std::string_view text) {
  const double v = NumericValue(text);
  // Written as a negated comparison so that a NaN gives 0 too. The limit keeps the result within
  // int16_t, in which the linked field number is stored; a fraction is cut off, 3.9 giving 3.
  if (!(std::fabs(v) < 32768.0)) return 0;
  return static_cast<int>(v);
}

// Holds references only: the runtime and the state must outlive the editor.
class FormItemEditor {
 public:
  FormItemEditor(Runtime& rt, LayformState& st) : rt_(rt), cb_(rt.cb), con_(rt.con), st_(st) {}

  // Has no exit of its own. A step either returns its successor or leaves through ChainTo, which
  // does not return.
  [[noreturn]] void Run(Step step) {
    for (;;) {
      switch (step) {
        case Step::kEdit: step = Edit(); break;
        case Step::kFinish: step = Finish(); break;
        case Step::kSave: step = SaveQuestion(); break;
        case Step::kName: step = NameDialog(); break;
        case Step::kAbort: step = AbortQuestion(); break;
      }
    }
  }

 private:
  // ---- the form in the common block ------------------------------------------

  int Items() const { return std::clamp<int>(cb_.FieldTotal, 0, kMaxFieldsCapacity); }
  // Gives a reference into the common block, so an assignment through it changes the form itself
  // at once. Items are numbered from 1.
  int16_t& At(int i, int column) { return cb_.FieldTable(i, column); }
  // A data length of zero or less marks a free text, which has no name and no section to edit.
  bool IsText(int i) const { return cb_.FieldTable(i, kDataLength) <= 0; }
  int Pages() const { return cb_.DesignPages > 0 ? cb_.DesignPages : kDefaultPages; }
  // The left column of the status line, its sub-fields and the messages; the left margin stands in
  // while no design column is set.
  int C() const { return cb_.DesignLeftColumn > 0 ? cb_.DesignLeftColumn : cb_.LeftMargin; }
  // The range is tested before the length is looked up, so a number typed by the user can be
  // passed unchecked.
  bool IsDataField(int n) const {
    return n >= 1 && n <= st_.EntryCount && st_.EntryLength(n) > 0;
  }

  void Highlight() {
    if (IsMonochrome(cb_)) con_.Color(0, 7);
    else con_.Color(15, 2);
  }

  // ---- chains ---------------------------------------------------------------------

  // Chains the next program; while its drive cannot be reached the user is
  // asked to insert the program diskette, and the chain is tried again.
  [[noreturn]] void ChainTo(const char* program) {
    ChainAskingForDiskette(rt_, program,
                           "INSERT PROGRAM DISKETTE IN DRIVE " + cb_.ProgramDrive.substr(0, 2));
  }

  // ---- the data-field list --------------------------------------------------------

  std::string BaseScreenFile() const {
    const std::string& base = cb_.BaseScreenFileName;
    // The last four characters are taken off without a look at what they are: "C:CUST.FRM" becomes
    // "C:CUST.SCR". A shorter name just gets the extension.
    return (base.size() >= 4 ? base.substr(0, base.size() - 4) : base) + ".SCR";
  }

  // Reads the base screen's entries; false when none could be read.
  bool LoadFieldList() {
    st_.EntryCount = 0;
    Files& files = rt_.files;
    files.Close(kListChannel);
    if (files.OpenInput(kListChannel, StoredFileName(cb_, BaseScreenFile())) == 0) {
      ScreenFileEntry entry;
      // Reading ends at the table's capacity, at the end of the file or at the first entry that
      // fails; entries read before a failure stay in the list.
      while (st_.EntryCount < kMaxFieldsCapacity && !files.AtEnd(kListChannel) &&
             ReadScreenFileEntry(files, kListChannel, entry) == 0) {
        // Counted before it is stored, because entries are numbered from 1.
        ++st_.EntryCount;
        st_.EntryLength(st_.EntryCount) = entry.DataLength();
        cb_.FieldRule(st_.EntryCount) = entry.Title();
      }
      files.Close(kListChannel);
    }
    return st_.EntryCount > 0;
  }

  // Columns 65 to 79 of rows 10 to 19: the data fields of five entry
  // numbers from the list top.
  void DrawListBox() {
    // The frame character and 14 characters of text fill the 15 columns. The rows hold the top
    // line, two caption rows, then rows 13 to 18 for entries and blanks, and the bottom line.
    constexpr int kBoxColumn = 65, kTopRow = 10, kLastListRow = 18, kBottomRow = 19;
    Highlight();
    auto line = [&](int row, const std::string& frame, const std::string& rest) {
      PrintAt(rt_, row, kBoxColumn, std::string(1, static_cast<char>(FirstCharOf(frame))) + rest);
    };
    const std::string bar(14, static_cast<char>(FirstCharOf(cb_.FrameHorizontal)));
    line(kTopRow, cb_.FrameTopLeft, bar);
    line(kTopRow + 1, cb_.FrameVertical, " #.   NAME    ");
    line(kTopRow + 2, cb_.FrameVertical, " --  ------   ");
    int row = kTopRow + 3;
    // The page spans five entry numbers, not five fields: numbers that are no data field are
    // passed over, and the rows left free are blanked below so that nothing of the previous page
    // remains.
    for (int n = st_.ListTop; n <= st_.ListTop + 4 && n <= st_.EntryCount; ++n)
      if (IsDataField(n)) line(row++, cb_.FrameVertical, TwoDigits(n) + ". " + Padded(cb_.FieldRule(n), 10));
    for (; row <= kLastListRow; ++row) line(row, cb_.FrameVertical, std::string(14, ' '));
    line(kBottomRow, cb_.FrameBottomLeft, bar);
    con_.Color(7, 0);
    st_.ListShown = true;
  }

  // Paging wraps at both ends. With 12 entries, PgDn goes from 1 to 6, to 11 and back to 1. PgUp
  // from 1 goes to 8, which shows the last five, then to 3, and from there to 1, since 3 - 5 = -2
  // is still above -4.
  void ScrollList(int exit_code) {
    if (exit_code == kExitPgDn) {
      st_.ListTop += 5;
      if (st_.ListTop > st_.EntryCount) st_.ListTop = 1;
    } else {
      const int top = st_.ListTop - 5;
      if (top >= 1) st_.ListTop = top;
      else if (top > -4) st_.ListTop = 1;
      else st_.ListTop = std::max(1, st_.EntryCount - 4);
    }
    DrawListBox();
  }

  // ---- the design window ----------------------------------------------------------

  void DrawWindow() {
    // The image is kept because RemoveMarker takes from it the characters a marker has covered.
    st_.Image = BuildFormImage(cb_, Pages());
    ShowFormWindow(rt_, Context::kDesign, st_.Image, cb_.WindowRowOffset, cb_.WindowColumnOffset,
                   Pages());
    // The redrawn window no longer carries the list box or a marker, so both are noted as gone. A
    // caller that wants the list calls DrawListBox afterwards.
    st_.ListShown = false;
    st_.MarkerRow = 0;
  }

  // Moves the window so that item i is shown; true when it moved.
  bool MoveWindowTo(int i) {
    // Vertically the window moves by whole window heights: with 20 rows and an offset of 1, an
    // item in row 45 moves it to 21 and then to 41.
    const int rows = std::max(1, cb_.MessageRow - 2);
    const int half = cb_.ScreenWidth / 2, full = cb_.ScreenWidth;
    const int row = At(i, kRow), col = At(i, kColumn);
    const int end = col + At(i, kTitleLength);
    int wro = cb_.WindowRowOffset, wco = cb_.WindowColumnOffset;
    while (row < wro) wro -= rows;
    // The window shows rows wro .. wro + rows - 1.
    while (row >= wro + rows) wro += rows;
    // Horizontally there are three positions: 1, half + 1 and full + 1, which is 1, 41 and 81 on a
    // screen 80 wide. Going left, the middle one is taken when the window stood at the rightmost
    // and the title ends beyond the screen width; otherwise it is the first.
    if (col < wco) {
      wco = (wco == full + 1 && end > full) ? half + 1 : 1;
    } else {
      // Going right from 1 at width 80: a title of 30 characters in column 60 ends at 90, so the
      // offset becomes 41 and the loop stops, as 60 is not above 81. A title in column 100 passes
      // 41 and goes on to 81. A title that ends within the width leaves the window at 1.
      while (wco < full + 1 && col > wco + half) {
        if (wco == 1 && end > full) {
          wco = half + 1;
          continue;
        }
        if (wco != 1) wco = full + 1;
        break;
      }
    }
    const bool moved = wro != cb_.WindowRowOffset || wco != cb_.WindowColumnOffset;
    cb_.WindowRowOffset = static_cast<int16_t>(wro);
    cb_.WindowColumnOffset = static_cast<int16_t>(wco);
    return moved;
  }

  // Puts back what the window showed under the last item-number marker.
  void RemoveMarker() {
    if (st_.MarkerRow == 0) return;
    const int row = st_.MarkerRow;
    for (int col = st_.MarkerCol; col <= st_.MarkerCol + 1; ++col) {
      // These cells now belong to the list box; the form text beneath must not be written through
      // it.
      if (st_.ListShown && row >= 10 && row <= 19 && col >= 65) continue;
      char c = ' ';
      const long line = static_cast<long>(cb_.WindowRowOffset) + row - 2;
      const long at = static_cast<long>(cb_.WindowColumnOffset) + col - 2;
      // Cells outside the image, or left of the margin, are put back as blanks.
      if (col >= cb_.LeftMargin && line >= 0 && line < static_cast<long>(st_.Image.size()) &&
          at >= 0 && at < static_cast<long>(st_.Image[static_cast<size_t>(line)].size()))
        c = st_.Image[static_cast<size_t>(line)][static_cast<size_t>(at)];
      con_.Color(7, 0);
      con_.Locate(row, col);
      con_.PrintChar(static_cast<uint8_t>(c));
    }
    // A marker in column 1 has covered part of the row ruler, which is not in the image and has to
    // be drawn again.
    if (st_.MarkerCol == 1) DrawRowRuler(rt_, cb_.WindowColumnOffset);
    st_.MarkerRow = 0;
  }

  void DrawMarker(int i) {
    RemoveMarker();
    // The inverse of the reckoning in RemoveMarker: an item in the row of the window offset
    // appears in screen row 1. An item outside the window gets no marker, and MarkerRow stays 0.
    const int row = At(i, kRow) - cb_.WindowRowOffset + 1;
    const int title_col = At(i, kColumn) - cb_.WindowColumnOffset + 1;
    if (row < 1 || row > cb_.MessageRow - 2) return;
    // The two digits stand directly before the title: for a title in column 10 they take 8 and 9.
    // With no room on the left they go to column 1, over the title's start if need be.
    const int col = title_col <= 2 ? 1 : title_col - 2;
    // The number needs two columns, so the last one cannot be its start.
    if (col > Screen::kCols - 1) return;
    con_.Color(9, 0);
    PrintAt(rt_, row, col, TwoDigits(i));
    con_.Color(7, 0);
    st_.MarkerRow = row;
    st_.MarkerCol = col;
  }

  // ---- an item ------------------------------------------------------------------

  std::string NameText(int i) const {
    if (IsText(i)) return std::string(kNameWidth, ' ');
    std::string t = Padded(cb_.FieldEditSpec(i), kNameWidth, '_');
    // An item without a name shows its linked field number, such as "12________", or "?!" when it
    // has none. ResolveName understands both forms, so accepting the shown text unchanged keeps
    // the item's meaning.
    if (t == std::string(kNameWidth, '_')) {
      const int linked = cb_.FieldTable(i, kLinkedField);
      const std::string start = linked == 0 ? "?!" : std::to_string(linked);
      t.replace(0, std::min(start.size(), t.size()), start.substr(0, kNameWidth));
    }
    return t;
  }

  std::string SizeLabel(int i) const { return kSizeLabels[std::clamp<int>(cb_.FieldTable(i, kSizeCode), 1, 4)]; }
  std::string SectionLabel(int i) const {
    return kSectionLabels[std::clamp<int>(cb_.FieldTable(i, kSectionCode), 1, 3)];
  }

  std::string SubFieldText(int i, int sub) const {
    switch (sub) {
      case kFieldNo: return TwoDigits(i);
      case kNameNo: return NameText(i);
      case kSizeNo: return SizeLabel(i);
      default: return SectionLabel(i);
    }
  }

  // Both forms are 74 characters long and have the size at offset 38, so kSubFields serves texts
  // and data items alike, and either line fully covers the other.
  std::string StatusLine(int i) const {
    const std::string number = "FIELD NO:" + TwoDigits(i) + ":";
    if (IsText(i))
      return number + std::string(9, ' ') + "* SIZE (N/D/H/L):" + SizeLabel(i) + std::string(31, ' ');
    return number + "* NAME/#:" + NameText(i) + "* SIZE:" + SizeLabel(i) +
           "* SECTION (HEAD/COL/TOT):" + SectionLabel(i);
  }

  void ShowItem(int i) {
    // The window comes first, because drawing it wipes the list box and the marker; the marker
    // comes last, as its place depends on the window's final offset.
    if (MoveWindowTo(i)) {
      DrawWindow();
      DrawListBox();
    }
    Highlight();
    ClearMessageArea(rt_);
    DrawWindowMap(rt_, cb_.WindowRowOffset, cb_.WindowColumnOffset, Pages());
    DrawDoneHint(rt_);
    // A size not yet set is NORML, a data item without a section HEADER.
    int16_t& size = At(i, kSizeCode);
    // These are references into the common block: merely showing an item stores its defaults.
    // Finish therefore finds an unset section only on data items that were never shown.
    if (size < kSizeNormal || size > kSizeLarge) size = kSizeNormal;
    int16_t& section = At(i, kSectionCode);
    if (!IsText(i) && (section < kSectionHeader || section > kSectionTotal)) section = kSectionHeader;
    Highlight();
    PrintAt(rt_, cb_.MessageRow, C(), StatusLine(i));
    con_.Color(7, 0);
    DrawMarker(i);
  }

  void KeyHint() {
    con_.Color(0, 7);
    PrintAt(rt_, cb_.KeyLineRow, C(), "USE PgUp/PgDn KEYS TO SCROLL; PRESS  F5 Key  TO CLEAR LIST");
    con_.Color(7, 0);
  }

  // An item whose section is COLUMN prints NORML instead of DOUBL or LARGE.
  void ColumnSizeRule(int i) {
    // Called after a change of size and after a change of section, since either one can bring
    // about the combination ruled out here.
    int16_t& size = At(i, kSizeCode);
    if (At(i, kSectionCode) == kSectionColumn && (size == kSizeDouble || size == kSizeLarge))
      size = kSizeNormal;
  }

  // EditItem goes on to the size only after kResolved. With the other two it shows the item again;
  // kRedrawn differs in that help was shown and the window has already been drawn anew.
  enum class Name { kResolved, kRefused, kRedrawn };

  // Tries the readings in a fixed order: the "?!" mark, a field number, the beginning of a field
  // title, and last a free name that the user has to confirm. The link and the name are set
  // together, so that they agree.
  Name ResolveName(int i, const std::string& t) {
    if (t.rfind("?!", 0) == 0) {
      cb_.FieldEditSpec(i).clear();
      At(i, kLinkedField) = 0;
      return Name::kResolved;
    }
    const int n = LeadingNumber(t);
    // A number other than 0 settles the matter: if it is not a data field, the entry is refused
    // and not looked up as a title.
    if (n != 0) {
      if (!IsDataField(n)) return Name::kRefused;
      At(i, kLinkedField) = static_cast<int16_t>(n);
      cb_.FieldEditSpec(i) = cb_.FieldRule(n);
      return Name::kResolved;
    }
    // The underscores are the filler of the sub-field, so the name ends at the first one; an
    // underscore in front means that nothing was entered.
    size_t p = t.find('_');
    if (p == 0) return Name::kRefused;
    if (p == std::string::npos) p = t.size();
    std::string name = t.substr(0, p);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return Name::kRefused;
    // Trailing blanks are gone and the name is not empty, so a character other than a blank is
    // certain to be found.
    name.erase(0, name.find_first_not_of(' '));
    for (int k = 1; k <= st_.EntryCount; ++k) {
      if (!IsDataField(k)) continue;
      const std::string& title = cb_.FieldRule(k);
      // The beginning of a title is enough, and the lowest entry number wins: "CUS" links to the
      // first data field whose title starts so. The full title is stored, not the abbreviation
      // typed.
      if (title.size() >= name.size() && title.compare(0, name.size(), name) == 0) {
        At(i, kLinkedField) = static_cast<int16_t>(k);
        cb_.FieldEditSpec(i) = title;
        return Name::kResolved;
      }
    }
    YesNoQuestion q;
    q.text = "81-" + name + " IS NOT A DATA FIELD, IS IT OK ? (Y/N)";
    q.help_id = "1.07.4";
    q.at.row = cb_.MessageRow + 1;
    q.at.col = C();
    q.at.clear_before = false;
    if (IsMonochrome(cb_)) q.at.fg = 0, q.at.bg = 7;
    else q.at.fg = 15, q.at.bg = 2;
    switch (AskYesNo(rt_, q)) {
      case YesNo::kYes:
        cb_.FieldEditSpec(i) = name;
        // A confirmed name that is no data field is kept with link 0, which tells it from a linked
        // one.
        At(i, kLinkedField) = 0;
        return Name::kResolved;
      case YesNo::kHelpShown:
        DrawWindow();
        st_.ListTop = 1;
        return Name::kRedrawn;
      default:
        return Name::kRefused;
    }
  }

  // ---- editing ------------------------------------------------------------------

  // Edits item i; returns the next item to show (0: leave with *step).
  int EditItem(int i, Step* step) {
    ShowItem(i);
    // Returning i shows the whole item again from its number, while continue stays on the item and
    // asks for the current value of sub.
    int sub = kFieldNo;
    for (;;) {
      if (IsText(i) && sub == kNameNo) sub = kSizeNo;
      KeyHint();
      const SubField& f = kSubFields[sub];
      FieldPrompt prompt;
      prompt.width = f.width;
      prompt.initial = SubFieldText(i, sub);
      prompt.at.row = cb_.MessageRow;
      prompt.at.col = C() + f.offset;
      prompt.at.clear_before = false;
      if (IsMonochrome(cb_)) prompt.at.fg = 0, prompt.at.bg = 7;
      else prompt.at.fg = 15, prompt.at.bg = 2;
      const FieldAnswer a = PromptField(rt_, Context::kPrompt, prompt);
      // What LAYFORM hands on once an item has been edited: the designers'
      // ChainCode, which the program it chains (DESIGN, LAYSUB) takes.
      cb_.ChainCode = kChainDesign;
      con_.Color(7, 0);
      switch (a.exit_code) {
        case kExitF1: return i;
        case kExitF2: case kExitEnd: *step = Step::kFinish; return 0;
        case kExitF3: *step = Step::kAbort; return 0;
        case kExitAltF4: EditUserNotes(rt_); return i;
        case kExitBackOut:
          sub = std::max<int>(kFieldNo, sub - 1);
          // For a text, stepping back from the size lands on the name, which it does not have, so
          // the step goes on to the number.
          if (IsText(i) && sub == kNameNo) sub = kFieldNo;
          continue;
        case kExitPgDn: case kExitPgUp: ScrollList(a.exit_code); continue;
        case kExitF5:
          // Drawing the window without DrawListBox afterwards is what clears the list from the
          // screen.
          DrawWindow();
          st_.ListTop = 1;
          return i;
        case kExitF4:
          if (!HelpAvailable(cb_)) break;
          ShowHelp(rt_, f.help);
          DrawWindow();
          st_.ListTop = 1;
          DrawListBox();
          return i;
        default: break;
      }
      // Accepting the sub-field.
      const char first = a.text.empty() ? ' ' : a.text[0];
      // Nothing typed is stored before this point, so the keys that leave above discard the text
      // of the current sub-field but keep what was accepted earlier.
      switch (sub) {
        case kFieldNo: {
          const int n = LeadingNumber(a.text);
          // The item's own number means going on with this item. Another valid number jumps to
          // that item, and anything else shows the present one again.
          if (n == i) {
            sub = kNameNo;
            continue;
          }
          return n >= 1 && n <= Items() ? n : i;
        }
        case kNameNo:
          if (ResolveName(i, a.text) != Name::kResolved) return i;
          sub = kSizeNo;
          continue;
        case kSizeNo: {
          const int code = CodeOfLetter(kSizeLetters, first);
          // An unknown letter changes nothing: the sub-field is asked again with the stored label.
          // The whole label can be accepted as it stands, because its first letter is its code
          // letter.
          if (code == 0) continue;
          At(i, kSizeCode) = static_cast<int16_t>(code);
          ColumnSizeRule(i);
          // The item after the last is the first: with 5 items, 3 leads to 4 and 5 to 1. Edit lets
          // no form without items get here, so the divisor is at least 1.
          if (IsText(i)) return i % Items() + 1;
          sub = kSectionNo;
          continue;
        }
        default: {
          const int code = CodeOfLetter(kSectionLetters, first);
          if (code == 0) continue;
          At(i, kSectionCode) = static_cast<int16_t>(code);
          ColumnSizeRule(i);
          return i % Items() + 1;
        }
      }
    }
  }

  Step Edit() {
    // Without a list no name could be resolved, so editing and the section check are both passed
    // over and the save question follows.
    if (!LoadFieldList()) {
      con_.Color(15, 0);
      PrintAt(rt_, cb_.MessageRow, C(), BaseScreenFile() + " IS EMPTY");
      PressAnyKey(rt_);
      con_.Color(7, 0);
      return Step::kSave;
    }
    // A form without items has nothing to edit.
    if (Items() < 1) return Step::kSave;
    cb_.WindowRowOffset = 1;
    cb_.WindowColumnOffset = 1;
    DrawWindow();
    st_.ListTop = 1;
    DrawListBox();
    int item = 1;
    Step step = Step::kFinish;
    // The items go round in a circle, so this ends only when EditItem returns 0, having set the
    // step for the finish or the abort key.
    while ((item = EditItem(item, &step)) != 0) {
    }
    return step;
  }

  // ---- finishing ----------------------------------------------------------------

  // Shows a section-layout error: one or two lines, then the key wait.
  void SectionError(int number, const std::string& first, const std::string& second = {},
                    bool two_rows = false) {
    const int c = C();
    const int width = std::max(1, cb_.ScreenWidth - c);
    con_.Color(15, 0);
    // The rows are blanked before the text is written, so that nothing of the status line shows
    // behind a shorter message. Both lines are cut to the width right of the column, so they do
    // not run on into the next row.
    for (int r = 0; r <= (two_rows ? 1 : 0); ++r) {
      con_.Locate(cb_.MessageRow + r, c);
      con_.PrintRepeat(' ', width);
    }
    const std::string text = MessageNumber(number) + first;
    PrintAt(rt_, cb_.MessageRow, c, text.substr(0, static_cast<size_t>(width)));
    int last = cb_.MessageRow;
    if (!second.empty()) PrintAt(rt_, ++last, c, second.substr(0, static_cast<size_t>(width)));
    con_.Locate(last + 1, c + 3);
    PressAnyKey(rt_);
    con_.Color(7, 0);
  }

  std::string FieldOf(int i) const { return "FIELD (" + NumberText(i) + ")-" + cb_.FieldTitle(i); }

  static bool Holds(const std::string& title, const char* word) {
    return title.find(word) != std::string::npos;
  }

  // Works in four passes: find the band of rows from the first to the last COLUMN item, fill it,
  // check headers and totals against it, then complete unset sections. Every error is shown before
  // the program goes back to LAYSUB, so the user sees them all in one go.
  Step Finish() {
    const int n = Items();
    int first = 0, last = 0;
    for (int i = 1; i <= n; ++i) {
      if (At(i, kSectionCode) != kSectionColumn) continue;
      if (first == 0) first = last = At(i, kRow);
      else if (At(i, kRow) > last) last = At(i, kRow);
    }
    bool error = false;
    if (first != 0) {
      // Lines of SKIP and UNDER directly below the band join it.
      for (int i = 1; i <= n; ++i) {
        // Each line that joins moves the band's end down by one, so with a band ending in row 12,
        // a SKIP in row 13 lets a later item in row 14 join as well.
        const std::string& title = cb_.FieldTitle(i);
        if (IsText(i) && At(i, kRow) == last + 1 && (Holds(title, "SKIP") || Holds(title, "UNDER"))) {
          At(i, kSectionCode) = kSectionColumn;
          ++last;
        }
      }
      for (int i = 1; i <= n; ++i) {
        if (At(i, kRow) < first || At(i, kRow) > last) continue;
        int16_t& section = At(i, kSectionCode);
        // Everything in the band's rows must belong to it: unset items and texts become COLUMN,
        // while one already marked as header or total is an error.
        if (section == kSectionNone || section == kSectionColumn) {
          section = kSectionColumn;
        } else {
          SectionError(82, FieldOf(i) + " IS NOT A COLUMN FIELD");
          error = true;
        }
      }
    }
    // The lowest header row and the highest total row. The start values stand for "none": 0 lies
    // above every row and 1000 below, so a form that lacks one of the two kinds passes the
    // comparison after the loop.
    int h = 0, t = 1000;
    for (int i = 1; i <= n; ++i) {
      if (IsText(i)) continue;
      const int section = At(i, kSectionCode), row = At(i, kRow);
      if (section == kSectionHeader && first != 0 && row >= first) {
        SectionError(83, FieldOf(i), " MUST BE LOCATED ABOVE 'COLUMN' FIELDS", true);
        error = true;
      } else if (section == kSectionTotal && last != 0 && row <= last) {
        SectionError(84, FieldOf(i), " MUST BE LOCATED BELOW 'COLUMN' FIELDS", true);
        error = true;
      } else if (section == kSectionHeader) {
        h = std::max(h, row);
      } else if (section == kSectionTotal) {
        t = std::min(t, row);
      }
    }
    // Sharing a row is refused too: with the last header and the first total both in row 4, 4 <= 4
    // is an error. Items already reported above did not enter h and t.
    if (t <= h) {
      SectionError(85, "HEADER FIELDS MUST BE LOCATED ABOVE 'TOTAL' FIELDS", {}, true);
      error = true;
    }
    // Does not return, so the completion below works only on a layout without errors.
    if (error) ChainTo("LAYSUB");
    for (int i = 1; i <= n; ++i) {
      int16_t& section = At(i, kSectionCode);
      if (IsText(i) || section != kSectionNone) continue;
      const int row = At(i, kRow);
      // With a band in rows 10 to 12, an unset item in row 5 becomes a header and one in row 15 a
      // total. Without a band the last header row divides the form, or failing that the first
      // total row; with neither, the section stays unset.
      if (first != 0) section = row < first ? kSectionHeader : row > last ? kSectionTotal : kSectionColumn;
      else if (h > 0) section = row <= h ? kSectionHeader : kSectionTotal;
      else if (t != 1000) section = row < t ? kSectionHeader : kSectionTotal;
    }
    return Step::kSave;
  }

  // ---- the questions --------------------------------------------------------------

  Step SaveQuestion() {
    YesNoQuestion q;
    q.text = "DO YOU WANT TO SAVE/COPY THE UPDATED FORM ? (Y/N)";
    q.help_id = "1.05";
    q.redraw = [this] { ClearScreenWithFrame(rt_, Context::kDesign); };
    switch (AskYesNo(rt_, q)) {
      case YesNo::kF1: return Step::kEdit;
      case YesNo::kF3: return Step::kAbort;
      case YesNo::kYes:
        // Set before either way on: the option lies in the common block, where it is still found
        // after the name dialog and the chain.
        cb_.DesignExitOption = kExitDerivedOrFormAccepted;
        // A zero index position: save without asking for a name.
        if (cb_.IndexPosition == 0) ChainTo("DESIGN");
        return Step::kName;
      default:
        // Any other answer, a plain no included, goes back to the layout stage. No step is
        // returned because the chain does not come back.
        ChainTo("LAYSUB");
    }
  }

  Step AbortQuestion() {
    YesNoQuestion q;
    q.text = "DO YOU WANT TO ABORT CURRENT FORM DESIGN ? (Y/N)";
    q.help_id = "0.03.9";
    q.redraw = [this] {
      DrawWindow();
      DrawListBox();
    };
    // Everything but a clear yes resumes editing. Edit loads the list and draws the window itself,
    // so this also works when the program was started with this question.
    if (AskYesNo(rt_, q) != YesNo::kYes) return Step::kEdit;
    cb_.DesignExitOption = kExitDesignAbandoned;
    ChainTo("DESIGN");
  }

  std::string AccessNameOfApplication() const {
    return cb_.ApplicationAccessName.empty() ? cb_.AccessName : cb_.ApplicationAccessName;
  }

  void ListExistingForms() { ShowExistingForms(rt_, Context::kDesign, AccessNameOfApplication()); }

  void NameHint() {
    con_.Color(0, 7);
    PrintAt(rt_, cb_.MessageRow - 1, cb_.LeftMargin + 7,
            " SAVE/CREATE A FORM (TO SAVE, JUST PRESS \x11\xC4\xD9 Key) ");
    con_.Color(7, 0);
  }

  // Paints the frame line over the row in which NameHint wrote, so the hint goes away once the
  // prompt has been answered.
  void NameHintBar() {
    con_.Color(0, 7);
    con_.Locate(cb_.MessageRow - 1, cb_.LeftMargin);
    con_.PrintRepeat(FirstCharOf(cb_.FrameHorizontal), cb_.RightMargin);
    con_.Color(7, 0);
  }

  // The drive of a new name: the data drive, or the letter asked for.
  // Returns the letter, or 0 with *step (or kName to start the dialog
  // again).
  char AskDrive(Step* step) {
    // Without a last drive letter only A is accepted. A missing data drive becomes a blank, which
    // fails the range test, so the user is asked.
    const char last = cb_.LastDriveLetter.empty() ? 'A' : cb_.LastDriveLetter[0];
    const char data = cb_.DataDriveLetter.empty() ? ' ' : cb_.DataDriveLetter[0];
    if (data >= 'A' && data <= last) return data;
    for (;;) {
      con_.Color(15, IsMonochrome(cb_) ? 0 : 1);
      PrintAt(rt_, cb_.MessageRow, 44, std::string("ENTER DRIVE (A-") + last + ") =>");
      const KeyAnswer k = GetKey(rt_);
      con_.Color(7, 0);
      // The comma expression sets the step and returns 0, the sign that no drive was chosen.
      if (k.code == kKeyF1) return *step = Step::kEdit, 0;
      if (k.code == kKeyF2 || k.code == kKeyF3) return *step = Step::kAbort, 0;
      if (k.code == kKeyF4) {
        if (HelpAvailable(cb_)) {
          ShowHelp(rt_, "1.05");
          ClearScreenWithFrame(rt_, Context::kDesign);
        }
        return *step = Step::kName, 0;
      }
      const char c = k.Char();
      if (c >= 'A' && c <= last) return c;
    }
  }

  // True when `form_file` holds a form built on another screen than this
  // one's; message 88 has been shown then.
  bool FormOfAnotherScreen(const std::string& form_file) {
    FormFile there;
    // A file that cannot be read as a form holds nothing to protect, so it counts as no conflict.
    if (ReadFormFile(rt_, form_file, there) != kFormFileOk) return false;
    const std::string ours = FormBaseName(cb_.BaseScreenFileName);
    // The drive is left out of the comparison, so "A:CUST" and "C:CUST" count as the same screen.
    auto name = [](const std::string& s) { return s.size() > 2 && s[1] == ':' ? s.substr(2) : s; };
    if (name(there.base_screen) == name(ours)) return false;
    con_.Color(15, 0);
    ShowMessage(rt_, kMsgFormOfAnotherScreen,
                form_file + " IS A FORM OF " + there.base_screen + ", NOT OF " + ours);
    con_.Color(7, 0);
    return true;
  }

  Step NameDialog() {
    // The name the form had on entry; the chosen name is compared with it to tell saving in place
    // from saving a copy.
    const std::string remembered = cb_.ScreenFileName;
    bool hint = true;
    for (;;) {
      if (hint) NameHint();
      hint = false;
      con_.Color(7, 0);
      ClearMessageArea(rt_);
      const int bg = IsMonochrome(cb_) ? 0 : 1;
      con_.Color(15, bg);
      PrintAt(rt_, cb_.MessageRow, 44, "( L - LIST OF EXISTING NAMES )");
      FieldPrompt prompt;
      prompt.text = "ENTER FORM NAME =>";
      prompt.width = kFormNameWidth;
      prompt.name_only = true;
      prompt.at.col = cb_.LeftMargin + 8;
      prompt.at.clear_before = false;
      prompt.at.fg = 15;
      prompt.at.bg = bg;
      const FieldAnswer a = PromptField(rt_, Context::kDesign, prompt);
      NameHintBar();
      switch (a.exit_code) {
        case kExitF1: return Step::kEdit;
        case kExitF2: case kExitF3: return Step::kAbort;
        case kExitF4:
          if (!HelpAvailable(cb_)) break;
          ShowHelp(rt_, "1.05");
          ClearScreenWithFrame(rt_, Context::kDesign);
          continue;
        default: break;
      }
      const std::string typed = TrimField(a.text);
      // Tested before the text is taken as a name, so a form cannot be given the name L here.
      if (typed == "L") {
        ListExistingForms();
        hint = true;
        continue;
      }
      // Blanks and filler alone mean saving under the present name: the chain starts with the file
      // names and SaveAsNewFlag untouched.
      if (typed.find_first_not_of(" _") == std::string::npos) ChainTo("DESIGN");
      const std::string name = UpperCased(cb_, typed);
      // A name is one word of letters and digits: no point, no blank.
      if (name.find_first_of(". ") != std::string::npos) continue;
      Step step = Step::kName;
      const char drive = AskDrive(&step);
      if (drive == 0) {
        // The drive question was left through help: the dialog starts over and the name has to be
        // entered again.
        if (step == Step::kName) continue;
        return step;
      }
      const std::string base = std::string(1, drive) + ":" + name + ".";
      const std::string screen = base + "SCR";
      // Exchanges the four characters of the extension: "A:CUST.SCR" gives "A:CUST.FRM".
      const std::string form_file = screen.substr(0, screen.size() - 4) + ".FRM";
      // A new name that holds a form of another screen would be written
      // over: that name is refused and asked for again.
      if (form_file != remembered && FormOfAnotherScreen(form_file)) continue;
      cb_.DataFileName = base + "DAT";
      cb_.IndexFileName = base + "IND";
      cb_.ControlFileName = base + "CTL";
      // From here on ScreenFileName holds the form's own file, while BaseScreenFileName still
      // names the screen it is built on.
      cb_.ScreenFileName = form_file;
      if (cb_.ScreenFileName == remembered) cb_.ScreenFileName = remembered;
      else cb_.SaveAsNewFlag = 1;
      ChainTo("DESIGN");
    }
  }

  Runtime& rt_;
  CommonBlock& cb_;
  Console& con_;
  LayformState& st_;
};

}  // namespace

// A restart opens with the abort question instead of the editing. The state can live on this stack
// frame because Run does not return.
void LayformMain(Runtime& rt, const PrologueResult& pro) {
  LayformState st;
  FormItemEditor(rt, st).Run(pro.restart ? Step::kAbort : Step::kEdit);
}

void RegisterFormsPrograms() {
  RegisterProgram({.name = "LAYFORM", .entry = LayformMain, .edit_filter = EditFilter::kNamesOnly});
}

}  // namespace orbit
