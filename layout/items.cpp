/*
 * Turns typed text into titles and entry areas, and puts the entries of a definition into a new
 * order. For the text, StoredItemText replaces the special characters and ReadItemText then splits
 * the result into items. For the order, a key function feeds OrderByKeys, or CompletedOrder fills
 * up a chosen list; either result is a list of 1-based entry numbers of the kind ApplyFieldOrder
 * takes. ApplyFieldOrder alone writes to the common block, and it calls RenumberReferences so that
 * computations still point at the same entries after the move.
 */
#include "layout/items.h"

#include <algorithm>

#include "definition/definition.h"
#include "definition/rules.h"

namespace orbit {

namespace {

bool TitleStart(char c) { return c == '-' || c == '.' || (c >= 'A' && c <= 'Z'); }

}  // namespace

// ---- the item notation -------------------------------------------------------

std::string StoredItemText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '"') c = '`';
    else if (c == '(') c = '[';
    else if (c == ')') c = ']';
  }
  return out;
}

// Walks the text with 1-based positions. "NAME:___ AGE:" gives NAME: at 1 with length 3, then AGE:
// at 10 with length 0. `pending` holds a title back until the entry area right after it supplies
// the length.
TypedText ReadItemText(std::string_view t) {
  TypedText out;
  const int len = static_cast<int>(t.size());
  // Positions outside the text read as '\0', so looking one past the end is allowed.
  auto at = [&](int p) { return p >= 1 && p <= len ? t[static_cast<size_t>(p - 1)] : '\0'; };
  bool pending = false;
  TypedItem item;
  for (int p = 1; p <= len; ++p) {
    const char c = at(p);
    if (c == ' ') continue;
    if (c == '_') {
      // Only a blank ends the run, so other characters inside it count towards the length: "__X_"
      // is 4 long.
      int end = p;
      while (end < len && at(end + 1) != ' ') ++end;
      // A titled item keeps the position of its title; an untitled one starts at its first "_".
      if (!pending) item = TypedItem{p, "", 0};
      pending = false;
      item.length = end - p + 1;
      out.items.push_back(item);
      p = end;
      continue;
    }
    // The search crosses blanks, so a title such as "FIRST NAME:" stays in one piece.
    const size_t colon = t.find(':', static_cast<size_t>(p - 1));
    if (colon == std::string_view::npos) {
      out.title_error = true;
      return out;
    }
    const int q = static_cast<int>(colon) + 1;  // 1-based position of the colon
    const char after = at(q + 1);
    if ((q < len && after != ' ' && after != '_') || !TitleStart(c)) {
      out.title_error = true;
      return out;
    }
    item = TypedItem{p, std::string(t.substr(static_cast<size_t>(p - 1),
                                             static_cast<size_t>(q - p + 1))),
                     0};
    p = q;
    // "NAME: ___" therefore becomes two items, a text item and an untitled field.
    if (q == len || after == ' ') {
      out.items.push_back(item);
    } else {
      pending = true;  // the entry area follows at once
    }
  }
  return out;
}

// ---- the field sequence ------------------------------------------------------

std::vector<long> RowOrderKeys(const CommonBlock& cb, int n) {
  // Twice the screen width per row keeps columns up to that width inside their row: at width 80,
  // row 2 column 160 gives 320 and row 3 column 1 gives 321.
  std::vector<long> keys;
  for (int i = 1; i <= n; ++i)
    keys.push_back((cb.FieldTable(i, kRow) - 1L) * 2 * cb.ScreenWidth + cb.FieldTable(i, kColumn));
  return keys;
}

std::vector<long> ColumnOrderKeys(const CommonBlock& cb, int n) {
  std::vector<long> keys;
  long band = 0;
  for (int i = 1; i <= n; ++i) {
    const long col = cb.FieldTable(i, kColumn);
    // The band stays at its first column and does not drift: columns 10, 12, 14 give bands 10, 10,
    // 14, as 14 is more than 3 from 10.
    if (i == 1 || col < band - 3 || col > band + 3) band = col;
    keys.push_back((band - 1) * 3 * (cb.MessageRow - 2) + cb.FieldTable(i, kRow));
  }
  return keys;
}

std::vector<int> OrderByKeys(const std::vector<long>& keys) {
  std::vector<int> order;
  for (size_t i = 0; i < keys.size(); ++i) order.push_back(static_cast<int>(i) + 1);
  auto key = [&](size_t at) { return keys[static_cast<size_t>(order[at] - 1)]; };
  for (size_t i = 1; i < order.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      // On equal keys the later entry goes in front. The inner loop runs on after a move, now
      // comparing the entry pushed up into position i, which can swap equal keys again: keys {5,
      // 5, 1} give {3, 1, 2}, where stopping at the first move would give {3, 2, 1}.
      if (key(i) <= key(j)) {
        const int moved = order[i];
        order.erase(order.begin() + static_cast<long>(i));
        order.insert(order.begin() + static_cast<long>(j), moved);
      }
    }
  }
  return order;
}

std::vector<int> CompletedOrder(const std::vector<int>& chosen, int n) {
  // With n = 4, a choice of {3, 1} becomes {3, 1, 2, 4}. With n = 0 and no choice the result is
  // empty.
  std::vector<int> order = chosen;
  if (order.empty() && n >= 1) order.push_back(1);
  for (int i = 1; i <= n; ++i)
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  return order;
}

void RenumberReferences(const std::vector<int>& origin_at, std::string& rule) {
  const int n = static_cast<int>(origin_at.size());
  const int start = ComputationStart(rule);
  if (start == 0) return;
  // The text before the computation is skipped, so a "#" there is left as it is.
  size_t p = rule.find('#', static_cast<size_t>(start - 1));
  while (p != std::string::npos) {
    const FieldReference ref = FieldReferenceAt(rule, static_cast<int>(p) + 1);
    if (ref.length == 0) return;
    const std::string text = rule.substr(p + 1, static_cast<size_t>(ref.length));
    if (text.find_first_not_of(' ') == std::string::npos) return;  // blanks only
    const int r = ref.number;
    if (r < 1 || r > n) return;
    int j = 0;
    // Looks up the new position of the entry once called r: with origin_at {3, 1, 2}, "#3" becomes
    // "#1" and "#1" becomes "#2".
    for (int k = 1; k <= n; ++k)
      if (origin_at[static_cast<size_t>(k - 1)] == r) {
        j = k;
        break;
      }
    if (j == 0) return;
    size_t next = p + 1 + static_cast<size_t>(ref.length);
    if (j != r) {
      const std::string digits = std::to_string(j);
      const size_t lead = text.find_first_not_of(' ');
      const std::string old = text.substr(lead, text.find_last_not_of(' ') - lead + 1);
      if (digits.size() == old.size()) {
        // The same number of digits: the blanks of the reference stay.
        rule.replace(p + 1 + lead, old.size(), digits);
      } else {
        // A different digit count replaces the blanks of the reference too, so `next` is worked
        // out again from the new length.
        rule.replace(p + 1, text.size(), digits);
        next = p + 1 + digits.size();
      }
      if (rule.size() > static_cast<size_t>(kMaxRenumberedRule)) {
        rule.resize(kMaxRenumberedRule);
        return;
      }
    }
    // Going on behind the number just written keeps it from being renumbered a second time.
    p = rule.find('#', next);
  }
}

int ApplyFieldOrder(CommonBlock& cb, const std::vector<int>& order,
                    std::vector<int>* reference_origin) {
  const int n = static_cast<int>(order.size());
  // All entries are copied out before any is put back, since the slots being filled are also the
  // sources.
  std::vector<ScreenFileEntry> entries;
  std::vector<int16_t> origins;
  std::vector<int> named;  // per new position, the number references use for it
  for (int o : order) {
    entries.push_back(EntryOfTables(cb, o));
    origins.push_back(cb.SequenceOrigin(o));
    // Taken before SequenceOrigin is overwritten below. A given `reference_origin` needs an
    // element for every entry number in `order`.
    named.push_back(reference_origin ? (*reference_origin)[static_cast<size_t>(o - 1)]
                                     : cb.SequenceOrigin(o));
  }
  for (int i = 1; i <= n; ++i) {
    PutEntryInTables(cb, i, entries[static_cast<size_t>(i - 1)]);
    cb.FieldOrigin(i) = origins[static_cast<size_t>(i - 1)];
    cb.SequenceOrigin(i) = origins[static_cast<size_t>(i - 1)];
  }
  if (cb.DesignKind == kDesignForm) return 0;
  if (cb.DesignKind == kDesignScreen || cb.DesignKind == kDesignScreenKept)
    for (int i = 1; i <= n; ++i) RenumberReferences(named, cb.FieldRule(i));
  // From now on the references name the entries by their new numbers.
  if (reference_origin) {
    reference_origin->clear();
    for (int i = 1; i <= n; ++i) reference_origin->push_back(i);
  }
  // Text items are passed over; the first entry with a data length decides the result, and later
  // untitled fields do not matter.
  for (int i = 1; i <= n; ++i)
    if (cb.FieldTable(i, kDataLength) > 0) return cb.FieldTable(i, kTitleLength) == 0 ? i : 0;
  return 0;
}

}  // namespace orbit
