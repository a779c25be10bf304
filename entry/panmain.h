// PANMAIN, the hub of data entry: the file look-up visit (ChainCode 109),
// the restart path, and the query and sort set-up for the home file, with
// the chains to the data-entry siblings.
#pragma once

#include "common/program.h"

namespace orbit {

void PanmainMain(Runtime& rt, const PrologueResult& pro);

// Registers PANMAIN.
void RegisterEntryPrograms();

}  // namespace orbit
