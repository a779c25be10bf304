// The parts of the layout editor that work on texts and tables alone: the
// item notation typed in field insertion, the orders of the field-sequence
// step, and the reordering of the entries with the renumbering of field
// references in computations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"

namespace orbit {

// ---- the item notation -------------------------------------------------------

// One item of a typed text: where it starts in the text (1-based), its
// title (colon included; empty for an untitled field) and its data length
// (0 for a text item).
struct TypedItem {
  int position = 0;
  std::string title;
  int length = 0;
};

// Outcome of reading a typed text: the items completed, in text order, and
// whether a title error (message 73) stopped the reading.
struct TypedText {
  std::vector<TypedItem> items;
  bool title_error = false;
};

// Reads a text typed between "[" and "]" (quotes and brackets already
// replaced): titles up to their colon, starting with a letter, "-" or ".",
// followed by a blank, "_" or the end; runs of "_" up to the next blank as
// entry areas, after a title or on their own; blanks between items.
TypedText ReadItemText(std::string_view text);

// The text as stored: a double quote becomes "`", "(" becomes "[" and ")"
// becomes "]".
std::string StoredItemText(std::string_view text);

// ---- the field sequence ------------------------------------------------------

// Sort keys of entries 1..n in row order: (Row - 1) x 2 x ScreenWidth +
// Column.
std::vector<long> RowOrderKeys(const CommonBlock& cb, int n);
// Sort keys in column order: entries in table order keep a band column,
// taken from the first entry and from every entry more than three columns
// away from it; key (band - 1) x 3 x (MessageRow - 2) + Row.
std::vector<long> ColumnOrderKeys(const CommonBlock& cb, int n);
// The order the keys give (1-based entry numbers): for each position i
// from 2 on and each earlier position j in turn, the entry at i moves to j
// when its key is at most the key at j.
std::vector<int> OrderByKeys(const std::vector<long>& keys);

// The user-defined order completed: the numbers chosen (entry 1 first when
// none was), then every entry not chosen, in table order.
std::vector<int> CompletedOrder(const std::vector<int>& chosen, int n);

// Rebuilds entries 1..n after `order` (order[i - 1] is the entry that is to
// stand at position i, every entry once), sets FieldOrigin(i) to the
// SequenceOrigin of that entry and moves SequenceOrigin with the entries;
// on a screen (DesignKind 1 or 2) renumbers the field references of
// computations. A reference "#r" names the entry whose number was r when
// the references were last renumbered: its SequenceOrigin, or, when
// `reference_origin` is given (per entry, that number), the value there,
// which afterwards becomes 1..n. Returns the number of the first data
// field when it has no title (the key-title rule), else 0; always 0 for a
// form.
int ApplyFieldOrder(CommonBlock& cb, const std::vector<int>& order,
                    std::vector<int>* reference_origin = nullptr);

// Renumbers the "#r" references of a computation: origin_at[j - 1] is the
// number by which the entry now at position j was referred to. Scanning
// stops at a reference that is empty, out of 1..n or names no entry; a
// rule that grows past kMaxRenumberedRule characters is cut there. Rules
// without a computation are left alone.
void RenumberReferences(const std::vector<int>& origin_at, std::string& rule);

}  // namespace orbit
