// The selection of the data-entry screen: SelectedRecords built anew for
// the active query and sort, with the progress on the prompt row.
#pragma once

#include "common/runtime.h"

namespace orbit {

// SelectedRecords built anew from the open home family for the active
// query and sort, "SELECTING RECORDS ... n READ, m SELECTED" on the prompt
// row while the records are read; the siblings' selection flag is set.
// Returns kIndexOk, or the outcome of SelectRecords after its message (the
// selection is then empty and the flag cleared).
int RebuildSelection(Runtime& rt);

}  // namespace orbit
