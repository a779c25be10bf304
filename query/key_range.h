// The key range of a query: the hints that let a scan in index order skip
// the blocks and entries that cannot satisfy the active query.
#pragma once

#include "common/common_block.h"

namespace orbit {

// KeyRangeOp, KeyRangeValue and KeyOnlyTest from the encoded query:
//  - a condition on the sort field against a literal (operators 1-5, no
//    "[SCAN]", no "*" in the literal, not a date compare), when set 1 joins
//    its items with AND only, bounds the scan: KeyRangeOp is its operator
//    (turned round when the literal stands on the left) and KeyRangeValue
//    the literal cut to the sort field's length;
//  - KeyOnlyTest is 1 when every field the query names is a key field.
// KeyRangeBlock becomes 0. Without a query all three are 0.
void DeriveKeyRange(CommonBlock& cb);

}  // namespace orbit
