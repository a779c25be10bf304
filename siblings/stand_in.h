// Stand-ins for the sibling programs of the family that lie outside this
// system: each shows which program was reached and what it was handed,
// then chains ORBIT1 on a key.
#pragma once

#include <string>

#include "common/runtime.h"

namespace orbit {

void StandInMain(Runtime& rt, const std::string& name, bool built_later);
void RegisterSiblingPrograms();

}  // namespace orbit
