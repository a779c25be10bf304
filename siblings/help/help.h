// HELP, the help program of the main menu: the tutorial opened at its
// table of contents with the help prompt's keys, then back to the main
// program. Without a tutorial loaded it says so with message 23.
#pragma once

#include "common/program.h"

namespace orbit {

void HelpMain(Runtime& rt, const PrologueResult& pro);
void RegisterHelpProgram();

}  // namespace orbit
