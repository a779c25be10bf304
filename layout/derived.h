// The match of a derived screen with its base as LAYSUB makes it on
// acceptance, with its messages (definition/derived.h does the match).
#pragma once

#include <vector>

#include "common/context.h"
#include "common/runtime.h"
#include "definition/derived.h"

namespace orbit {

// MatchDerivedScreen, the full match in the data-entry context (the
// designers' full match), showing its faults as they were met: a rule
// fault through the rule messages of `ctx`, message 08 on the message row
// with a key wait. Returns true when the match succeeded.
bool MatchWithBase(Runtime& rt, Context ctx, std::vector<AssignmentRule>* assignments);

}  // namespace orbit
