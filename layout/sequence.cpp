// The field-sequence step of the finish dialogue: row, column, user-defined
// or kept order, chosen at a command prompt.
#include <algorithm>

#include "common/editline.h"
#include "common/help.h"
#include "common/keyword_rows.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "layout/items.h"
#include "layout/laysub.h"
#include "platform/files.h"

namespace orbit {

namespace {

// Keyword rows of the prompts.
const std::vector<int> kOrderKeywords = {kRowRowOrder, kRowColumnOrder, kRowUserDefined,
                                         kRowKeepOrder};
// CommandAnswer.match is the position in this list, and UserDefinedOrder tests it as 1 and 2, so
// the order of the two rows matters.
const std::vector<int> kChoiceKeywords = {kRowCancel, kRowDone};     // cancel mode, complete the order
// CancelMode tests these positions as 1 and 2 in the same way.
const std::vector<int> kCancelKeywords = {kRowBeginAgain, kRowEnd};  // start afresh, close the gaps

// Positions in kOrderKeywords.
enum OrderChoice { kRowOrder = 1, kColumnOrder = 2, kUserOrder = 3, kKeepOrder = 4 };


// The number typed at a FIELD_NUMBER prompt; 0 when the answer is not one.
int TypedFieldNumber(const std::string& text) {
  const std::string t = TrimField(text);
  // Zero can serve as "no number" because entries and places count from 1.
  if (t.empty() || t.find_first_not_of("0123456789 ") != std::string::npos) return 0;
  return static_cast<int>(NumericValue(t));
}

std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? " " + s : s;
}

std::vector<int> Identity(int n) {
  std::vector<int> order;
  for (int i = 1; i <= n; ++i) order.push_back(i);
  return order;
}

}  // namespace

void Laysub::SequenceSeparator(const std::string& title) {
  con_.Color(0, 7);
  con_.Locate(cb_.MessageRow - 1, cb_.LeftMargin);
  con_.PrintRepeat(FirstCharOf(cb_.FrameHorizontal), cb_.RightMargin);
  // The column depends on the wording of the title, so a change to the short caption must be made
  // here as well as in the calls.
  const int col = title == "FIELD SEQUENCE" ? cb_.LeftMargin + 28 : cb_.LeftMargin + 10;
  PrintAt(rt_, cb_.MessageRow - 1, col, title);
  con_.Color(7, 0);
}

Laysub::SequenceEnd Laysub::Apply(const std::vector<int>& order, int last_key) {
  // Passing reference_origin lets computations follow their entries, including those made since
  // the last renumbering. A result other than 0 is the untitled key field, and the user is sent
  // back to editing.
  const int untitled = ApplyFieldOrder(cb_, order, &st_.reference_origin);
  if (untitled == 0) return {last_key, false};
  WriteNote(" NOTE:  FIELD " + NumberText(untitled) +
            " (KEY) MUST HAVE A TITLE,  such as  NAME:_____...");
  return {last_key, true};
}

Laysub::SequenceEnd Laysub::FieldSequenceStep() {
  const int n = Entries();
  // With nothing to sort, or no order keyword in use on a screen, the table order stands and only
  // FieldOrigin is filled in. The key-title rule is not applied on this path.
  if (n <= 1 || (!Form() && !AnyKeywordInUse(cb_, kOrderKeywords))) {
    for (int i = 1; i <= n; ++i) cb_.FieldOrigin(i) = cb_.SequenceOrigin(i);
    return {};
  }
  // A form is put in row order without asking. At ScreenWidth 80 an entry at row 3, column 10 has
  // the key 2 x 160 + 10 = 330, so rows decide before columns.
  if (Form()) return Apply(OrderByKeys(RowOrderKeys(cb_, n)), 0);
  SequenceSeparator("FIELD SEQUENCE");
  for (;;) {
    CommandPrompt(rt_, 0, kOrderKeywords);
    const CommandAnswer a = CommandInput(rt_, ctx_, 0, kOrderKeywords);
    if (a.exit_code == kExitF4 && HelpAvailable(cb_)) {
      ShowHelp(rt_, "1.03");
      Paint();
      SequenceSeparator("FIELD SEQUENCE");
      continue;
    }
    if (a.exit_code == kExitAltF4) {
      EditUserNotes(rt_);
      continue;
    }
    // No order is applied on F2 or F3; the caller learns the key from last_key.
    if (a.exit_code == kExitF2 || a.exit_code == kExitF3) return {a.exit_code, false};
    switch (a.match) {
      case kRowOrder: return Apply(OrderByKeys(RowOrderKeys(cb_, n)), a.exit_code);
      case kColumnOrder: return Apply(OrderByKeys(ColumnOrderKeys(cb_, n)), a.exit_code);
      case kUserOrder: return UserDefinedOrder();
      // Keeping the order still goes through Apply, so that FieldOrigin, the references and the
      // key-title rule are dealt with as for the other orders.
      case kKeepOrder: return Apply(Identity(n), a.exit_code);
      default: break;
    }
  }
}

void Laysub::ShowNumbers(const std::vector<int>& chosen) {
  for (int i = 1; i <= Entries(); ++i) {
    const int row = cb_.FieldTable(i, kRow);
    // Only rows inside the design area get a number; entries further down a longer design are
    // passed over.
    if (row < 1 || row > LastRow()) continue;
    const auto at = std::find(chosen.begin(), chosen.end(), i);
    const bool placed = at != chosen.end();
    // A placed entry shows its place highlighted, the others their own number. With chosen = {3,
    // 1}, entry 3 shows 1, entry 1 shows 2 and entry 2 still shows 2.
    con_.Color(placed ? 9 : 7, 0);
    PrintAt(rt_, row, std::max(1, cb_.FieldTable(i, kColumn) - 2),
            TwoDigits(placed ? static_cast<int>(at - chosen.begin()) + 1 : i));
  }
  con_.Color(7, 0);
}

bool Laysub::AsideAtNumbers(const CommandAnswer& a, const char* help_id,
                            const std::vector<int>& chosen) {
  // Help takes over the screen, so design and numbers are drawn again; the callers redraw the
  // separator at the top of their loops.
  if (a.exit_code == kExitF4 && HelpAvailable(cb_)) {
    ShowHelp(rt_, help_id);
    Paint();
    ShowNumbers(chosen);
    return true;
  }
  if (a.exit_code == kExitAltF4) {
    EditUserNotes(rt_);
    return true;
  }
  return false;
}

Laysub::SequenceEnd Laysub::UserDefinedOrder() {
  const int n = Entries();
  std::vector<int> chosen;
  auto afresh = [&] {
    chosen.clear();
    Paint();
    ShowNumbers(chosen);
  };
  auto complete = [&](int key) {
    // With four entries and only 3 chosen the order becomes 3, 1, 2, 4; with none chosen it is the
    // table order.
    const std::vector<int> order = CompletedOrder(chosen, n);
    ShowNumbers(order);
    return Apply(order, key);
  };
  afresh();
  for (;;) {
    SequenceSeparator("USER_DEFINED FIELD SEQUENCE ( NON_HIGHLIGHTED NUMBERS )");
    // Without these keywords there is no prompt, and the order is completed at once.
    if (!AnyKeywordInUse(cb_, kChoiceKeywords)) return complete(0);
    CommandPrompt(rt_, 1, kChoiceKeywords);
    const CommandAnswer a = CommandInput(rt_, ctx_, 1, kChoiceKeywords);
    // A field number is told apart before any keyword is looked at.
    if (const int k = TypedFieldNumber(a.text); k > 0 && a.exit_code != kExitF1 &&
                                            a.exit_code != kExitF2 && a.exit_code != kExitF3) {
      // A number that is too high or already chosen is ignored, which keeps each entry in the list
      // at most once, as ApplyFieldOrder requires.
      if (k > n || std::find(chosen.begin(), chosen.end(), k) != chosen.end()) continue;
      chosen.push_back(k);
      ShowNumbers(chosen);
      // The last number completes the order by itself; no closing command is needed.
      if (static_cast<int>(chosen.size()) == n) return Apply(chosen, a.exit_code);
      continue;
    }
    if (AsideAtNumbers(a, "1.03", chosen)) continue;
    if (a.exit_code == kExitF1) {
      afresh();
      continue;
    }
    if (a.exit_code == kExitF2 || a.match == 2) return complete(a.exit_code);
    if (a.exit_code == kExitF3) return {kExitF3, false};
    if (a.match == 1) {
      if (chosen.empty()) {
        WriteNote("NOTE: NOTHING TO CANCEL ");
        continue;
      }
      if (!CancelMode(chosen)) return {kExitF3, false};
      // An emptied list restarts with a fresh display, since starting afresh in CancelMode clears
      // the list without redrawing the numbers.
      if (chosen.empty()) afresh();
    }
  }
}

// Places of the chosen list are emptied (0) while cancelling; the gaps are
// closed when cancel mode ends. False when F3 was pressed. Starting afresh
// leaves the list empty.
bool Laysub::CancelMode(std::vector<int>& chosen) {
  auto close_gaps = [&] {
    // Later entries move up: {3, 0, 1} becomes {3, 1}, and entry 1 now shows 2 instead of 3.
    chosen.erase(std::remove(chosen.begin(), chosen.end(), 0), chosen.end());
    ShowNumbers(chosen);
    con_.Color(7, 0);
    con_.Locate(cb_.MessageRow, cb_.LeftMargin);
    con_.PrintRepeat(' ', cb_.RightMargin - cb_.LeftMargin);
  };
  for (;;) {
    SequenceSeparator("CANCEL USER_DEFINED FIELD SEQUENCE ( HIGHLIGHTED NUMBERS )");
    if (!AnyKeywordInUse(cb_, kCancelKeywords)) {
      close_gaps();
      return true;
    }
    CommandPrompt(rt_, 1, kCancelKeywords);
    const CommandAnswer a = CommandInput(rt_, ctx_, 1, kCancelKeywords);
    if (const int p = TypedFieldNumber(a.text); p > 0 && a.exit_code != kExitF1 &&
                                            a.exit_code != kExitF2 && a.exit_code != kExitF3) {
      // The number typed is a place in the order, not an entry. With {3, 1, 4}, typing 2 gives {3,
      // 0, 4}: entry 1 is free again and entry 4 keeps showing 3, so the highlighted numbers stay
      // valid until the gaps are closed.
      if (p <= static_cast<int>(chosen.size()) && chosen[static_cast<size_t>(p - 1)] != 0) {
        chosen[static_cast<size_t>(p - 1)] = 0;
        ShowNumbers(chosen);
      }
      continue;
    }
    if (AsideAtNumbers(a, "1.03.2", chosen)) continue;
    if (a.exit_code == kExitF1) continue;
    // The list may still hold zeros here; the caller must leave it unused, as UserDefinedOrder
    // does by returning at once.
    if (a.exit_code == kExitF3) return false;
    if (a.match == 1) {
      chosen.clear();
      return true;
    }
    if (a.exit_code == kExitF2 || a.match == 2) {
      close_gaps();
      return true;
    }
  }
}

}  // namespace orbit
