#include "platform/console.h"

namespace orbit {

void Console::Locate(int row, int col) {
  if (row < 1) row = 1;
  if (row > Screen::kRows) row = Screen::kRows;
  if (col < 1) col = 1;
  if (col > Screen::kCols) col = Screen::kCols;
  screen_.cursor_row = row;
  screen_.cursor_col = col;
  past_end_ = false;
}

void Console::Color(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
}

void Console::PrintChar(uint8_t code) {
  int& r = screen_.cursor_row;
  int& c = screen_.cursor_col;
  if (past_end_) return;
  // Cells keep the colours the program set; a monochrome display shows
  // them as intensities when the back end draws them.
  int fg = foreground_;
  int bg = background_ & 7;
  screen_.At(r, c) = Cell{code, MakeAttribute(fg, bg)};
  if (c < Screen::kCols) {
    ++c;
  } else if (r < Screen::kRows) {
    c = 1;
    ++r;
  } else {
    past_end_ = true;  // the last cell is written; nothing goes below it
  }
}

void Console::Print(std::string_view codes) {
  for (unsigned char ch : codes) PrintChar(ch);
}

void Console::PrintRepeat(uint8_t code, int count) {
  for (int i = 0; i < count; ++i) PrintChar(code);
}

void Console::Cls() {
  screen_.Clear(MakeAttribute(7, background_));
  screen_.cursor_row = 1;
  screen_.cursor_col = 1;
  past_end_ = false;
}

void Console::ShowCursor(int start, int stop) {
  screen_.cursor_visible = true;
  screen_.cursor_start = start;
  screen_.cursor_stop = stop;
}

void Console::HideCursor() { screen_.cursor_visible = false; }

Key Console::WaitKey() {
  Present();
  if (wait_hook_) wait_hook_(screen_);
  return ReadKey();
}

void Console::Pause(int ticks) {
  Present();
  if (wait_hook_) wait_hook_(screen_);
  PauseFor(ticks);
}

}  // namespace orbit
