// Parts of the main menu that stand on their own: the end of session, the
// function-key information screen shown before a chain, and the large-symbol
// glyphs carried from one program diskette to the next.
#pragma once

#include <string>

#include "common/runtime.h"
#include "common/symbol_file.h"

namespace orbit {

// "SESSION COMPLETED": closes all files and exits to the operating system.
[[noreturn]] void EndOfSession(Runtime& rt, int status = 0);

// The framed screen shown while the chosen program is being started.
void ShowFunctionKeyScreen(Runtime& rt);

// Reads the 36 glyphs into SymbolGlyphs: SymbolsState 1, or 2 when the
// file cannot be read whole.
void ReadSymbolGlyphs(Runtime& rt);
// Writes the glyphs held to SYMBOLW.LOG on the diskette now in the program
// drive, unless it is write-protected; the glyphs written are emptied.
// SymbolsState becomes 2 either way.
void WriteCarriedGlyphs(Runtime& rt);

}  // namespace orbit
