// LAYREL, the relation designer: the application's files by number, a
// staircase table of file numbers that says which files are combined with
// which, the match type and the duplicates flag of every line; checks that
// every line chains onto the files brought in before it and writes the
// relation file (common/relation_file.h).
#pragma once

#include "common/program.h"

namespace orbit {

void LayrelMain(Runtime& rt, const PrologueResult& pro);
void RegisterRelationsPrograms();

}  // namespace orbit
