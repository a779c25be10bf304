// Every default of the common block, as ORBIT1 sets it at each start and
// as the tools and tests take it.
#pragma once

#include "common/common_block.h"

namespace orbit {

// Every default of the common block, as ORBIT1 sets it at each start
// (without reading PARM.SYS).
void SetCommonDefaults(CommonBlock& cb);

}  // namespace orbit
