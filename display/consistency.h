// The consistency check of a screen definition on the screen: its faults
// (definition/definition.h, ConsistencyFaults) listed down the screen, a
// page at a time.
#pragma once

#include "common/context.h"
#include "common/runtime.h"
#include "definition/definition.h"

namespace orbit {

// Checks the definition (ConsistencyFaults) and lists the faults down the
// screen, a page at a time: a rule fault through the data-entry check's
// rule messages, an attribute or position fault below the one before.
// Rule messages and attribute messages each start a fresh page after the
// other kind; `ctx` is the context of the pages' frame. Returns true when
// any message was shown.
bool ConsistencyCheck(Runtime& rt, Context ctx, RuleCheck rules);

}  // namespace orbit
