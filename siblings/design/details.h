// The field-details step of DESIGN.
#pragma once

#include "common/runtime.h"

namespace orbit {

enum class DetailsEnd {
  kNext,     // (one field) go on with the next field
  kDone,     // every field was given, or F2/End kept the rest as they are
  kAbandon,  // F3: the user wants to abandon the design
};

// Asks the details of every data field in turn on the message rows: edit
// type, key field (the first data field always is one), access mode,
// video attribute, colours and value rule (checked with CheckRule at
// once). For a derived screen only access mode, video and colours.
DetailsEnd AskFieldDetails(Runtime& rt, bool derived);

}  // namespace orbit
