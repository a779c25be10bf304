// The system parameters editor (main-menu option 8) and the large-symbol
// glyph file.
#pragma once

#include <string>

#include "common/runtime.h"
#include "main/orbit1.h"

namespace orbit {

// Runs the panel; returns when the parameters were saved.
void SystemParametersEditor(Runtime& rt, Orbit1State& st);
// Glyph of character i of UpperAlphabet (1-35; 36 is the slashed zero) in
// the given size, from the block character and blanks.
std::string SymbolGlyph(int i, int width, int height, int block_char);
// Writes SYMBOLW.LOG on ProgramDrive + WorkDirectory; 0 or the error.
int WriteSymbolFile(Runtime& rt, int block_char);

}  // namespace orbit
