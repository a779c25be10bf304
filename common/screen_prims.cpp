/*
 * Draws the screen frame and message area, asks for single keys and sets field colours, all from
 * the layout and colour values in the common block. The routines share the console's cursor and
 * current colour: prompts start where the caller's text ended, and clearing uses the colour last
 * set, so callers choose it first.
 */
#include "common/screen_prims.h"

#include <algorithm>

#include "common/chain_codes.h"
#include "common/text.h"

namespace orbit {

bool IsMonochrome(const CommonBlock& cb) {
  // Characters 46 to 49 of the string; the length test keeps compare from starting past the end.
  return cb.ParmString.size() >= 49 && cb.ParmString.compare(45, 4, "MONO") == 0;
}

void PrintAt(Runtime& rt, int row, int col, std::string_view text) {
  rt.con.Locate(row, col);
  rt.con.Print(text);
}

uint8_t FirstCharOf(const std::string& s) { return s.empty() ? ' ' : static_cast<uint8_t>(s[0]); }

void ClearScreenWithFrameMode(Runtime& rt, Context ctx, int mode) {
  CommonBlock& cb = rt.cb;
  Console& con = rt.con;
  int width = cb.ScreenWidth;
  con.Color(7, 0);
  con.Cls();
  con.Color(0, 7);
  PrintAt(rt, cb.KeyLineRow, width, " ");
  con.Color(7, 0);
  con.Locate(cb.KeyLineRow - 1, 2);
  con.PrintRepeat(' ', width - 2);
  con.Color(0, 7);
  con.Locate(cb.KeyLineRow, 1);
  con.PrintRepeat(' ', width - 1);
  int start_row = 2;
  if (mode == kFrameNone) {
    // Without a frame only the side cells of the message rows are painted; the line above the
    // message area is drawn in both modes.
    start_row = cb.MessageRow;
  } else {
    con.Locate(1, 1);
    con.PrintChar(FirstCharOf(cb.FrameTopLeft));
    con.PrintRepeat(FirstCharOf(cb.FrameHorizontal), width - 2);
    con.PrintChar(FirstCharOf(cb.FrameTopRight));
  }
  for (int col : {1, width}) {
    for (int row = start_row; row <= cb.ScreenRows; ++row) {
      // On a screen of 24 rows or more the last row's side cells are left alone, except the left
      // one in the design context.
      if (row == cb.ScreenRows && cb.ScreenRows >= 24 && !(col == 1 && ctx == Context::kDesign))
        continue;
      con.Locate(row, col);
      con.PrintChar(row >= cb.MessageRow ? ' ' : FirstCharOf(cb.FrameVertical));
    }
  }
  // Must follow the sides, which have just put vertical characters in this row's two end cells;
  // the corners replace them.
  con.Locate(cb.MessageRow - 1, 1);
  con.PrintChar(FirstCharOf(cb.FrameBottomLeft));
  con.PrintRepeat(FirstCharOf(cb.FrameHorizontal), width - 2);
  con.PrintChar(FirstCharOf(cb.FrameBottomRight));
  con.Color(7, 0);
  con.Locate(2, cb.LeftMargin);
}

void ClearScreenWithFrame(Runtime& rt, Context ctx) {
  ClearScreenWithFrameMode(rt, ctx, rt.cb.FrameMode);
}

void ClearMessageArea(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  for (int row = cb.MessageRow; row <= cb.MessageRow + 2; ++row) {
    rt.con.Locate(row, cb.LeftMargin);
    // Stops one column short of the right margin: margins 3 and 78 give 75 blanks, columns 3 to
    // 77.
    rt.con.PrintRepeat(' ', cb.RightMargin - cb.LeftMargin);
  }
  rt.con.Locate(cb.MessageRow, cb.LeftMargin);
}

void PressAnyKey(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  Console& con = rt.con;
  // The prompt is 26 characters long. With a right margin of 78 it may start at column 50 at the
  // latest and then ends at 75; from 51 on it moves to the next row.
  if (con.Col() > cb.RightMargin - 28) con.Locate(con.Row() + 1, cb.LeftMargin);
  con.ShowCursor(0, cb.CursorStopLine);
  con.Print(", PRESS ANY KEY TO PROCEED");
  int row = con.Row(), col = con.Col();
  int last = row >= cb.ScreenRows ? cb.RightMargin : cb.RightMargin + 1;
  if (col <= last) con.PrintRepeat(' ', last - col + 1);
  con.Locate(row, col);
  // Keys typed before the prompt appeared must not answer it.
  con.DiscardTypeahead();
  con.WaitKey();
  con.HideCursor();
}

namespace {

// Writes a key's text at the cursor as text output does: the control
// characters of the PC's teletype output move the cursor (or beep) instead
// of showing their glyphs. The cursor never leaves the screen.
void EchoKey(Console& con, const std::string& text) {
  if (text.size() != 1) {
    con.Print(text);
    return;
  }
  const int row = con.Row(), col = con.Col();
  switch (static_cast<uint8_t>(text[0])) {
    case 7:
      con.Beep();
      return;
    case chr::kBackspace:
      con.Locate(row, col > 1 ? col - 1 : 1);
      return;
    case 9:
      // Tab stops are columns 9, 17 and so on: column 5 goes to 9, column 9 to 17.
      con.Locate(row, std::min(Screen::kCols, (col - 1) / 8 * 8 + 9));
      return;
    case 10:
    case chr::kEnter:
      con.Locate(std::min(Screen::kRows, row + 1), 1);
      return;
    default:
      con.Print(text);
  }
}

}  // namespace

KeyAnswer GetKey(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  Console& con = rt.con;
  con.ShowCursor(0, cb.CursorStopLine);
  int row = con.Row(), col = con.Col();
  if (row >= cb.MessageRow && col != cb.ScreenWidth) {
    int from = col < cb.LeftMargin ? cb.LeftMargin : col;
    con.Locate(row, from);
    con.PrintRepeat(' ', cb.ScreenWidth - from + 1);
    con.Locate(row, col);
  }
  con.DiscardTypeahead();
  Key key = con.WaitKey();
  con.HideCursor();
  KeyAnswer a;
  a.key = key;
  a.text = key.Text();
  if (key.extended) {
    int code = key.code - 54;
    // These keys return without an echo; other extended keys go on as ordinary ones.
    if ((code >= kKeyF1 && code <= kKeyF4) || code == kKeyAltF4) {
      a.code = code;
      return a;
    }
  } else if (key.code >= 'a' && key.code <= 'z') {
    const std::string upper = UpperCased(cb, a.text);
    if (upper != a.text) {
      a.text = upper;
      // The key is changed with the text so that both fields of the answer agree.
      a.key = Key::Char(static_cast<uint8_t>(a.text[0]));
    }
  }
  a.code = kKeyOrdinary;
  EchoKey(con, a.text);
  return a;
}

void SetFieldColour(Runtime& rt, int field) {
  CommonBlock& cb = rt.cb;
  int f = cb.FieldTable(field, kForeground);
  int b = cb.FieldTable(field, kBackground);
  // Foreground 1, black, is left out so that reverse fields keep their background.
  if (IsMonochrome(cb) && f >= 2 && f <= 7) {
    f = 8;
    b = 1;
  }
  if (f <= 0) {
    f = 8;
    b = 1;
  } else if (f >= 9) {
    f = 2;
    b = 1;
  }
  // Stored colours count from 1: foreground 8 becomes 7, or 15 when the video attribute is 2,
  // which adds 8 for the bright colour.
  int fg = cb.FieldTable(field, kVideoAttribute) == 2 ? f + 7 : f - 1;
  // A background outside the eight colours (not set, or damaged) shows black.
  int bg = b - 1;
  if (bg < 0 || bg > 7) bg = 0;
  rt.con.Color(fg, bg);
}

}  // namespace orbit
