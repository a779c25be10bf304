// PANDATA, the single-record work program: the data-entry screen of the
// home file, as PANMAIN hands it over after a look-up visit or on the
// restart path (ChainCode 107).
#pragma once

#include "siblings/record_entry/data_entry.h"

namespace orbit {

void PandataMain(Runtime& rt, const PrologueResult& pro);
void RegisterPandata();

}  // namespace orbit
