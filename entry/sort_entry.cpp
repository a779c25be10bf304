// The sort set-up: the sort menu over the home screen, the sort and
// grouping entries, part of a field, the sorting order and the finishing
// computation.
#include <cstdio>
#include <cstdlib>

#include "common/editline.h"
#include "common/entry_status.h"
#include "common/help.h"
#include "common/keyword_rows.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "datafile/family.h"
#include "entry/panmain_run.h"
#include "query/query_language.h"
#include "query/sort_spec.h"

namespace orbit {
namespace {

// Keyword rows of the sort menu, items 1-8.
const std::vector<int> kSortRows = {kRowAscending, kRowDescending,   kRowGroup,     kRowGroupNewPage,
                                    kRowPartOfField, kRowClearSort, kRowShowOrder, kRowEnd};
// The values are one-based places in kSortRows, so the two must keep the same order. Items 1 to 5
// must also stay an unbroken range, which the menu loop tests to see whether a current field is
// needed.
enum SortItem : int {
  kItemAscending = 1,
  kItemDescending = 2,
  kItemGroup = 3,
  kItemGroupNewPage = 4,
  kItemPart = 5,
  kItemClear = 6,
  kItemShowOrder = 7,
  kItemFinish = 8,
};

std::string Symbol(const CommonBlock& cb, int row) {
  const std::string& s = cb.KeywordTable(row, 1);
  return s.empty() ? " " : s.substr(0, 1);
}

// The value of the first run of digits of an answer, blanks and filler
// around it; 0 when it has none or holds any other character.
int FirstNumberOf(std::string_view text) {
  // Filler before the digits is skipped and filler after them ends the scan: _12_ gives 12 and 12A
  // gives 0, but 12 A gives 12, as the A is not reached.
  int n = 0;
  bool any = false;
  for (char c : text) {
    if (c == ' ' || c == '_') {
      if (any) break;
      continue;
    }
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
    any = true;
  }
  return n;
}

}  // namespace

// The sort itself lives in the common block: SortFieldList holds field numbers, negative for
// descending, with SortStart and SortLength beside each entry and a 0 after the last one when
// there is room. Edits go straight into it; only count, current and shown_item are local, and
// restart brings them back in line with the block. Every way out passes through finish first.
// Changes to the fields, their direction or their part mark the selection as no longer current.
int Panmain::SortSetup() {
  const int status = cb_.MessageRow - 1;
  int count = 0;  // sort entries
  int current = 0;  // entry of the current field, 0 for none
  int shown_item = 0;
  auto restart = [&] {
    // A zero first entry means no sort, so the key length and groups of an earlier one are dropped
    // too.
    if (cb_.SortFieldList(1) == 0) {
      count = 0;
      cb_.SortKeyLength = 0;
      cb_.GroupCount = 0;
    } else {
      count = SortEntryCount(cb_);
    }
    current = 0;
    shown_item = 0;
  };
  auto clear_all = [&] {
    ClearSort(cb_);
    SetSelectionCurrent(cb_, false);
    restart();
  };
  auto draw_status = [&] {
    StatusText(" SORT OPTION ", cb_.LeftMargin + 33);
    if (current > 0) {
      char number[8];
      std::snprintf(number, sizeof number, "%2d", std::abs(cb_.SortFieldList(current)));
      rt_.con.Color(0, 7);
      PrintAt(rt_, status, cb_.LeftMargin, std::string(number) + " IS ACTIVE" + std::string(7, ' '));
      if (shown_item > 0)
        PrintAt(rt_, status, cb_.LeftMargin + 14,
                "(" + Symbol(cb_, kSortRows[static_cast<size_t>(shown_item - 1)]) + ")");
      rt_.con.Color(7, 0);
    }
  };
  // The finishing computation; false when the key was too long (the sort
  // is then cleared and starts again).
  auto finish = [&] {
    int excess = 0;
    if (FinishSort(cb_, &excess) == kSortTooLong) {
      ClearMessageArea(rt_);
      rt_.con.Color(15, 0);
      PrintAt(rt_, cb_.MessageRow, cb_.LeftMargin,
              "99-LENGTH EXCEEDS" + NumberText(cb_.IndexRecordWords) + " BY" + NumberText(excess) +
                  ",SORT CANCELLED");
      rt_.con.Color(7, 0);
      rt_.con.Locate(cb_.MessageRow + 1, cb_.LeftMargin);
      PressAnyKey(rt_);
      clear_all();
      return false;
    }
    DrawEntryStatusLine(rt_);
    return true;
  };
  auto field_of = [&](int entry) { return std::abs(cb_.SortFieldList(entry)); };

  // Item 5: the part of the current field; 0 back to the menu, or the key
  // that finishes the sort.
  auto ask_part = [&]() -> int {
    const int f = field_of(current);
    const int len = cb_.FieldTable(f, kDataLength);
    for (;;) {
      ClearMessageArea(rt_);
      PromptColours();
      const int row = cb_.MessageRow;
      const int col = cb_.LeftMargin + 3;
      const std::string p1 = "ENTER FIELD_STARTING_POSITION =>";
      PrintAt(rt_, row, col, p1);
      const int f1 = col + static_cast<int>(p1.size());
      char text[8];
      std::snprintf(text, sizeof text, "%-2d", cb_.SortStart(current));
      EditState ed = EditState::Field(row, f1, 2, text);
      PrintAt(rt_, row, f1, ed.text);
      rt_.con.Locate(row, f1);
      int code = EditLine(rt_, Context::kDataEntry, ed);
      // Gives 0 when the answer is to be read, -1 to go back to the menu, or the key code that
      // leaves the set-up. ask_part passes -1 on as 0. F2 and F3 also fall back to the menu when
      // finish refuses the key, with the sort by then cleared.
      auto keys = [&](int c) -> int {
        if (c == kExitF1) {
          finish();
          return -1;
        }
        if (c == kExitF2 || c == kExitF3) return finish() ? c : -1;
        if (c == kExitF4 && HelpAvailable(cb_)) {
          finish();
          ShowHelp(rt_, "2.05");
          ShowFieldNumbers();
          return -1;
        }
        return 0;
      };
      if (int k = keys(code)) return k < 0 ? 0 : k;
      const int start = FirstNumberOf(ed.text);
      if (start < 1 || start > len) {
        rt_.con.Color(7, 0);
        PrintAt(rt_, row + 2, cb_.LeftMargin, "39-" + TrimField(ed.text) + " IS INCORRECT");
        PressAnyKey(rt_);
        continue;
      }
      const std::string p2 = "ENTER FIELD_LENGTH =>";
      const int c2 = f1 + 2 + 7;
      PromptColours();
      PrintAt(rt_, row, c2, p2);
      const int f2 = c2 + static_cast<int>(p2.size());
      std::snprintf(text, sizeof text, "%-2d", cb_.SortLength(current));
      EditState ld = EditState::Field(row, f2, 2, text);
      PrintAt(rt_, row, f2, ld.text);
      rt_.con.Locate(row, f2);
      code = EditLine(rt_, Context::kDataEntry, ld);
      if (int k = keys(code)) return k < 0 ? 0 : k;
      const int length = FirstNumberOf(ld.text);
      // With a field of 10 and a start of 4, length 7 ends at 4 + 7 - 1 = 10 and passes; 8 ends at
      // 11, and the message names 10 - 4 + 1 = 7 as the limit. Both prompts are then asked again.
      if (length < 1 || start + length - 1 > len) {
        rt_.con.Color(7, 0);
        PrintAt(rt_, row + 1, cb_.LeftMargin,
                "41-FIELD LENGTH CANNOT EXCEED" + NumberText(len - start + 1));
        PressAnyKey(rt_);
        continue;
      }
      // Stored together after both checks, so a wrong length never leaves a new start beside an
      // old length.
      cb_.SortStart(current) = static_cast<int16_t>(start);
      cb_.SortLength(current) = static_cast<int16_t>(length);
      SetSelectionCurrent(cb_, false);
      return 0;
    }
  };

  auto show_order = [&] {
    rt_.con.Color(7, 0);
    ClearMessageArea(rt_);
    rt_.con.Locate(cb_.MessageRow, cb_.LeftMargin);
    rt_.con.Print("SORTING ORDER:  ");
    for (int i = 1; i <= count; ++i) {
      const int f = field_of(i);
      int group = 0;
      for (int g = 1; g <= cb_.GroupCount && g <= kMaxGroups; ++g)
        if (cb_.GroupField(g) == f) group = g;
      if (group > 0) {
        rt_.con.Color(0, 7);
        if (cb_.GroupFlag(group) == 1) rt_.con.Print(Symbol(cb_, kRowGroupNewPage));
      }
      rt_.con.Print("#" + NumberText(f) + "," + NumberText(cb_.SortStart(i)) + "," +
                    NumberText(cb_.SortLength(i)) + "," +
                    Symbol(cb_, cb_.SortFieldList(i) < 0 ? kRowDescending : kRowAscending));
      rt_.con.Color(7, 0);
      rt_.con.Print("  ");
      // With a right margin of 79, column 64 wraps and column 63 does not. On the last row the
      // cursor goes back to the start of that row instead of below the screen.
      if (rt_.con.Col() > cb_.RightMargin - 16) {
        const int next = rt_.con.Row() >= cb_.ScreenRows ? rt_.con.Row() : rt_.con.Row() + 1;
        rt_.con.Locate(next, cb_.LeftMargin);
      }
    }
    rt_.con.ShowCursor(0, cb_.CursorStopLine);
    rt_.con.WaitKey();
    rt_.con.HideCursor();
  };

  restart();
  for (;;) {
    draw_status();
    CommandPrompt(rt_, 1, kSortRows);
    CommandAnswer a = CommandInput(rt_, Context::kDataEntry, 1, kSortRows);
    rt_.con.Color(7, 0);
    switch (a.exit_code) {
      case kExitF1: clear_all(); continue;
      case kExitF2:
      case kExitF3:
        // After an overlong key finish has cleared the sort, so the leaving key is dropped and the
        // menu comes back.
        if (finish()) return a.exit_code;
        continue;
      case kExitF4:
        if (HelpAvailable(cb_)) {
          ShowHelp(rt_, "2.05");
          ShowFieldNumbers();
          restart();
        }
        continue;
      case kExitAltF4: EditUserNotes(rt_); restart(); continue;
      default: break;
    }
    int item = a.match;
    // Items 1 to 5 act on the current field; without one the answer is read as a field number
    // instead.
    if (item >= kItemAscending && item <= kItemPart && current == 0) item = 0;
    if (item == 0) {
      const int n = FirstNumberOf(a.text);
      if (!UsableSortField(cb_, n)) {
        ClearMessageArea(rt_);
        PrintAt(rt_, cb_.MessageRow + 1, cb_.LeftMargin, "39-FIELD NUMBER WAS NOT SPECIFIED");
        PressAnyKey(rt_);
        current = 0;
        shown_item = 0;
        continue;
      }
      int found = 0;
      for (int i = 1; i <= count; ++i)
        if (field_of(i) == n) found = i;
      if (found > 0) {
        // Choosing a field already in the sort turns it ascending, -5 becoming 5, but keeps its
        // place and its part. Only a changed direction outdates the selection.
        if (cb_.SortFieldList(found) < 0) SetSelectionCurrent(cb_, false);
        cb_.SortFieldList(found) = static_cast<int16_t>(n);
        current = found;
      } else if (count < cb_.FieldTotal && count < kMaxFieldsCapacity) {
        // A new field joins at the end with its whole length. The 0 behind it ends the list and is
        // left out when the last slot is taken.
        ++count;
        cb_.SortFieldList(count) = static_cast<int16_t>(n);
        cb_.SortStart(count) = 1;
        cb_.SortLength(count) = cb_.FieldTable(n, kDataLength);
        if (count < kMaxFieldsCapacity) cb_.SortFieldList(count + 1) = 0;
        SetSelectionCurrent(cb_, false);
        current = count;
      }
      shown_item = 0;
      continue;
    }
    shown_item = item;
    switch (item) {
      case kItemAscending:
      case kItemDescending: {
        const int f = field_of(current);
        // Direction is the sign: field 5 is stored as 5 or -5. Choosing the direction it already
        // has leaves the selection current.
        const int16_t v = static_cast<int16_t>(item == kItemAscending ? f : -f);
        if (cb_.SortFieldList(current) != v) SetSelectionCurrent(cb_, false);
        cb_.SortFieldList(current) = v;
        break;
      }
      case kItemGroup:
      case kItemGroupNewPage: {
        const int f = field_of(current);
        const int16_t flag = item == kItemGroupNewPage ? 1 : 0;
        int g = 0;
        // A field already grouped only has its page flag changed. A new group is added while
        // GroupCount is below the smaller of QueryLimits(2) and kMaxGroups; at that limit the
        // choice changes nothing.
        for (int j = 1; j <= cb_.GroupCount && j <= kMaxGroups; ++j)
          if (cb_.GroupField(j) == f) g = j;
        if (g > 0) {
          cb_.GroupFlag(g) = flag;
        } else if (cb_.GroupCount < std::min<int>(cb_.QueryLimits(2), kMaxGroups)) {
          cb_.GroupCount = static_cast<int16_t>(cb_.GroupCount + 1);
          cb_.GroupField(cb_.GroupCount) = static_cast<int16_t>(f);
          cb_.GroupFlag(cb_.GroupCount) = flag;
        }
        break;
      }
      case kItemPart: {
        const int k = ask_part();
        // A non-zero result is F2 or F3, for which ask_part has already run finish, so it is not
        // called again here.
        if (k != 0) return k;
        break;
      }
      case kItemClear: clear_all(); break;
      // The restart drops the current field, so a field must be chosen again before items 1 to 5
      // apply.
      case kItemShowOrder: show_order(); restart(); break;
      case kItemFinish:
        if (finish()) return kGoOn;
        break;
      default: break;
    }
  }
}

}  // namespace orbit
