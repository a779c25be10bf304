// Console primitives shared by every program: the framed screen, the
// message area, the press-any-key request, one-key answers and the colours
// of a data field.
#pragma once

#include <string>

#include "common/runtime.h"

namespace orbit {

// FrameMode values.
constexpr int kFrameDrawn = 0;  // the frame is drawn (HIGHLIGHT and LINES)
constexpr int kFrameNone = 2;   // only the separator and the message-area edges

void ClearScreenWithFrame(Runtime& rt);
void ClearScreenWithFrameMode(Runtime& rt, int mode);
void ClearMessageArea(Runtime& rt);
void PressAnyKey(Runtime& rt);

// Key codes of GetKey: 1 ordinary key, 5-8 F1-F4, 53 Alt+F4.
struct KeyAnswer {
  std::string text;  // one character, or NUL + scan code
  int code = 1;
  Key key;
};
KeyAnswer GetKey(Runtime& rt);

void SetFieldColour(Runtime& rt, int field);

// True when ParmString positions 46-49 say "MONO".
bool IsMonochrome(const CommonBlock& cb);

// Writes text at (row, col) in the given colours.
void PrintAt(Runtime& rt, int row, int col, std::string_view text);

}  // namespace orbit
