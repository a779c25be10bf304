// The set-up of a multi-record run, shared by the program that chains
// PANMULTI (PANUPDT's commands for update and delete of selected records)
// and `orbit file update|delete`: the hand-over fields, with the key-range
// hints of the active query (query/key_range.h). Program-free: it uses the
// common block and the data-file and query modules.
#pragma once

#include "common/runtime.h"
#include "datafile/family.h"

namespace orbit {

// The hand-over to PANMULTI with the family open on the access's
// channels: MultiOperation, IndexPosition 1, the key-range hints, and the
// index log opened on channel 2 beside the data file. UpdateValue is the
// caller's. Returns the file error of the log, 0 if none.
int SetUpMultiRun(Runtime& rt, int operation);

}  // namespace orbit
