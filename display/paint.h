// A screen definition painted on the screen: the titles and entry areas of
// its fields, for the designers, the data-entry programs and the reports.
#pragma once

#include "common/context.h"
#include "common/runtime.h"

namespace orbit {

// Paints titles and entry areas of the definition on a cleared screen.
// The report variant uses frame mode 2, drops the closing colon of titles
// and writes no entry areas; a derived screen hides HIDDEN entries.
enum class PaintStyle { kScreen, kReport };
void PaintDefinition(Runtime& rt, Context ctx, PaintStyle style = PaintStyle::kScreen);

}  // namespace orbit
