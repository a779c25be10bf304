// The set-up of a multi-record run, shared by the program that chains
// PANMULTI (PANUPDT's commands for update and delete of selected records)
// and `orbit file update|delete`: the key-range hints derived from the
// active query, the count of the records a query selects, and the
// hand-over fields. Program-free: it uses the common block, the definition
// and the data-file modules and the query evaluation.
#pragma once

#include "common/runtime.h"
#include "datafile/datafile.h"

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

// Counts the records 1 .. RecordCount of the open family that satisfy the
// active query (every record without one). Returns kIndexOk, kIndexBug
// for a broken query, or kIndexIoError.
int CountSelectedRecords(Runtime& rt, int* count, const FileAccess& access = {});

// The hand-over to PANMULTI with the family open on the access's
// channels: MultiOperation, IndexPosition 1, the key-range hints, and the
// index log opened on channel 2 beside the data file. UpdateValue is the
// caller's. Returns the file error of the log, 0 if none.
int SetUpMultiRun(Runtime& rt, int operation);

}  // namespace orbit
