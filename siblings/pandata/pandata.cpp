#include "siblings/pandata/pandata.h"

namespace orbit {

// PANDATA offers the record commands only.
void PandataMain(Runtime& rt, const PrologueResult& pro) { RunDataEntry(rt, pro, {}, "2.01"); }

void RegisterPandata() { RegisterProgram({.name = "PANDATA", .entry = PandataMain}); }

}  // namespace orbit
