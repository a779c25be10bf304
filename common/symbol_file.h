// The large-symbol file SYMBOLW.LOG on the program drive (ProgramDrive's
// drive, WorkDirectory): 36 fixed-length records of SymbolWidth x
// SymbolHeight bytes. Record i holds the glyph of character i of
// UpperAlphabet (A-Z, 1-9), record 36 the zero; a glyph is SymbolHeight
// rows of SymbolWidth characters, top row first, each the printer's block
// character or a blank. Written by the system parameters editor, by the
// main menu when the glyphs travel to another program diskette and by
// `orbit build-data`; read by the main menu and the reports. Only this
// module reads or writes the file and draws its glyphs.
#pragma once

#include <array>
#include <string>

#include "common/runtime.h"

namespace orbit {

constexpr int kSymbolGlyphs = 36;
using SymbolGlyphSet = std::array<std::string, kSymbolGlyphs>;  // glyph i at [i - 1]

std::string SymbolFileName(const CommonBlock& cb);

// Reads the 36 glyphs of the current size. Returns 0, or the error of the
// file (a file with fewer than 36 records counts as unreadable:
// kBadRecordNumber); `glyphs` is changed only on success.
int ReadSymbolFile(Runtime& rt, SymbolGlyphSet& glyphs);

// Writes the glyphs (each padded or cut to the record length) as a whole:
// a failed write leaves the old file. Returns 0 or the error. ORBIT1
// writes the file under the installation's lock (WriteSymbolFile,
// main/sysparams.h).
int WriteSymbolRecords(Runtime& rt, const SymbolGlyphSet& glyphs);

// Glyph of character i of UpperAlphabet (1-35; 36 is the slashed zero) in
// the given size (7 x 7 or 5 x 5; blanks in any other), drawn with the
// printer's block character and blanks.
std::string SymbolGlyph(int i, int width, int height, int block_char);

}  // namespace orbit
