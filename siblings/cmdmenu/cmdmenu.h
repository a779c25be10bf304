// CMDMENU, the command menu of the design side: where LAYPROC and LAYREL
// go on their restart path. It offers the way back to the design menu or
// to the main program.
#pragma once

#include "common/program.h"

namespace orbit {

void CmdMenuMain(Runtime& rt, const PrologueResult& pro);
void RegisterCmdMenuProgram();

}  // namespace orbit
