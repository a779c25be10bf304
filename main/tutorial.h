// Loading the tutorial application HELPUSER into the help tables.
#pragma once

#include "common/runtime.h"

namespace orbit {

void LoadTutorial(Runtime& rt);

}  // namespace orbit
