// Stand-ins for the programs of the family that are not installed: each
// says first that the function is not part of this installation yet,
// shows which program was reached and what it was handed, then chains
// ORBIT1 on a key. A real program of the same name replaces its stand-in,
// whichever registers first.
#pragma once

#include <string>

#include "common/program.h"

namespace orbit {

// The stand-in's screen, after the prologue; `built_later` marks a program
// of this system (LAYSUB ... PANMULTI) rather than a sibling.
void StandInMain(Runtime& rt, const PrologueResult& pro, const std::string& name,
                 bool built_later);
// Registers a stand-in for every program of the family but ORBIT1 and
// STARTUP.
void RegisterStandIns();

}  // namespace orbit
