// Console primitives shared by every program: the framed screen, the
// message area, the press-any-key request, one-key answers and the colours
// of a data field.
#pragma once

#include <string>

#include "common/context.h"
#include "common/runtime.h"

namespace orbit {

// FrameMode values.
constexpr int kFrameDrawn = 0;  // the frame is drawn (HIGHLIGHT and LINES)
constexpr int kFrameNone = 2;   // only the separator and the message-area edges

void ClearScreenWithFrame(Runtime& rt, Context ctx);
void ClearScreenWithFrameMode(Runtime& rt, Context ctx, int mode);
void ClearMessageArea(Runtime& rt);
void PressAnyKey(Runtime& rt);

// Key codes of GetKey: the scan code less 54 for F1-F4 and Alt+F4, 1 for
// every other key. They are not the line editor's exit codes (EditExit,
// common/editline.h), though F1-F3 and Alt+F4 have the same numbers there:
// GetKey's F4 (8) is the editor's kExitBackOut, the editor's F4 is 11.
// Compare a code only with the names of the routine that gave it.
// PANMULTI's run key codes, and the WorkMode they become, are GetKey's
// numbers.
enum GetKeyCode : int {
  kKeyOrdinary = 1,
  kKeyF1 = 5,
  kKeyF2 = 6,
  kKeyF3 = 7,
  kKeyF4 = 8,
  kKeyAltF4 = 53,
};
constexpr bool IsF1ToF3(int code) { return code >= kKeyF1 && code <= kKeyF3; }

struct KeyAnswer {
  std::string text;  // one character, or NUL + scan code
  int code = kKeyOrdinary;
  Key key;
  // The upper-cased character of an ordinary one-character key, else NUL.
  char Char() const { return code == kKeyOrdinary && !key.extended ? static_cast<char>(key.code) : '\0'; }
};
// Waits for one key. A character is echoed at the cursor as the PC's text
// output shows it: Enter returns the cursor to the start of the next row,
// Backspace moves it one column left, Tab to the next tab stop, Bell
// beeps; other characters are drawn.
KeyAnswer GetKey(Runtime& rt);

void SetFieldColour(Runtime& rt, int field);

// True when ParmString positions 46-49 say "MONO".
bool IsMonochrome(const CommonBlock& cb);

// The character of a one-character text of the common block (a frame
// character, a drive letter): its first character, a blank when it is empty.
uint8_t FirstCharOf(const std::string& s);

// Writes text at (row, col) in the given colours.
void PrintAt(Runtime& rt, int row, int col, std::string_view text);

}  // namespace orbit
