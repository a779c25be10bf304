// The system parameters editor (main-menu option 8) and the large-symbol
// glyph file.
#pragma once

#include <string>
#include <string_view>

#include "common/runtime.h"
#include "common/symbol_file.h"
#include "common/system_parameters.h"
#include "main/orbit1.h"

namespace orbit {

// Writes PARM.SYS (WriteParmSysFile) while the installation's lock is held
// (message 33 when another session holds it); returns the error number, 0
// on success.
int WriteParmSys(Runtime& rt, std::string_view name, const SystemParameters& p);
// Runs the panel; returns when the parameters were saved.
void SystemParametersEditor(Runtime& rt, Orbit1State& st);
// Writes SYMBOLW.LOG on ProgramDrive + WorkDirectory (SymbolGlyph in the
// symbol size of the common block) under the installation's lock; 0 or the
// error.
int WriteSymbolFile(Runtime& rt, int block_char);

}  // namespace orbit
