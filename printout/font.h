// The monospace font of printouts: DejaVu Sans Mono at the path of
// Debian's fonts-dejavu-core, which scripts/setup.sh installs; where that
// is missing, DejaVu Sans Mono found through fontconfig, else the
// monospace font fontconfig names.
#pragma once

#include <cairo.h>

#include <array>
#include <string>

namespace orbit {

struct PrintoutFont {
  std::string file;  // the font file
  int index = 0;     // the face in the file
  std::string family;
  cairo_font_face_t* face = nullptr;
  double advance = 0.6;  // width of a character, in ems
  // The glyph of each PC character (code page 437, as on the screen).
  std::array<unsigned long, 256> glyph{};
};

// The font, looked up once; null when no monospace font can be used, with
// the reason in *cause.
const PrintoutFont* FindPrintoutFont(std::string* cause);

}  // namespace orbit
