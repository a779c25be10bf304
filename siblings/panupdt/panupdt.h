// PANUPDT, the update-and-browse program: the data-entry screen of the home
// file with its commands.
#pragma once

#include "siblings/record_entry/data_entry.h"

namespace orbit {

void PanupdtMain(Runtime& rt, const PrologueResult& pro);
void RegisterPanupdt();

}  // namespace orbit
