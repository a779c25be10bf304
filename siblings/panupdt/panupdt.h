// PANUPDT, the update-and-browse program: the data-entry screen of the home
// file with its commands.
#pragma once

#include <span>

#include "siblings/record_entry/data_entry.h"

namespace orbit {

// PANUPDT's commands, in the order the prompt offers them.
std::span<const EntryCommand> PanupdtCommands();

void PanupdtMain(Runtime& rt, const PrologueResult& pro);
void RegisterPanupdt();

}  // namespace orbit
