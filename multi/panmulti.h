// PANMULTI: updates or deletes every record of the open data file that
// satisfies the active query, keeps the index and control file in step,
// logs the index changes for PANINDEX, marks the relation files built on
// the data file, reports the count and chains PANINDEX, PANUPDT or PANQRY.
//
// Handed over: the data file open on channel 3, the index file on
// channel 1, the index log on channel 2 (multi/ opens it when the caller
// did not), MultiOperation, UpdateValue, the key-range fields and
// IndexPosition (common/work_multi.h, common/work_entry.h).
#pragma once

#include "common/program.h"

namespace orbit {

void PanMultiMain(Runtime& rt, const PrologueResult& pro);

// Registers PANMULTI.
void RegisterMultiPrograms();

}  // namespace orbit
