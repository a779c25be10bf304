// The sort specification: sort entries (field, direction, part of the
// field) and grouping entries in the common block (SortFieldList,
// SortStart, SortLength, SortKeyLength, GroupCount, GroupField, GroupFlag,
// GroupStart, GroupLength), checked against the screen definition.
#pragma once

#include "common/common_block.h"

namespace orbit {

// Outcomes of FinishSort.
enum SortResult : int {
  kSortDone = 0,
  kSortTooLong = 99,  // "99-LENGTH EXCEEDS 255 BY n,SORT CANCELLED"
};

// Number of sort entries: the leading non-zero entries of SortFieldList
// (FieldTotal of them when none is 0).
int SortEntryCount(const CommonBlock& cb);

// Clears every sort entry and the grouping list.
void ClearSort(CommonBlock& cb);

// A field that a sort may name: usable in a query and with a place in the
// record.
bool UsableSortField(const CommonBlock& cb, int n);

// The finishing computation: SortKeyLength is the sum of the whole fields
// of the sort entries, plus 3 for a field whose edit specification is one
// numeric pair; a part that passes the field's end is cut. A key longer
// than IndexRecordWords gives kSortTooLong and the excess in *excess (the
// caller cancels the sort). Otherwise the grouping list is reversed and
// each grouping entry takes its field's starting position and length.
int FinishSort(CommonBlock& cb, int* excess = nullptr);

}  // namespace orbit
