// PANINDEX: after a multi-record run that changed keys or deleted records,
// brings every other index of the data file up to date from the run's
// index log (datafile/other_indexes.h), removes the log and chains on as
// the run would have: PANQRY when multi-record work is pending or the run
// was ended with F1, PANUPDT otherwise.
#pragma once

#include "common/program.h"

namespace orbit {

void PanIndexMain(Runtime& rt, const PrologueResult& pro);

// Registers PANINDEX.
void RegisterPanIndexProgram();

}  // namespace orbit
