/*
 * Maps 1-based screen positions onto one row-major cell array and renders the cells as text.
 * Access through At passes the range check in Index.
 */
#include "platform/screen.h"

#include <cstdio>
#include <stdexcept>

#include "platform/cp437.h"

namespace orbit {

int Screen::Index(int row, int col) {
  if (row < 1 || row > kRows || col < 1 || col > kCols)
    throw std::out_of_range("screen position");
  // Row 25, column 80 gives 24 * 80 + 79 = 1999, the last cell.
  return (row - 1) * kCols + (col - 1);
}

void Screen::Clear(uint8_t attr) {
  for (auto& c : cells_) c = Cell{' ', attr};
}

std::string Screen::RowText(int row, int from, int to) const {
  std::string s;
  // Columns are clamped, but a bad row still throws from At.
  if (from < 1) from = 1;
  if (to > kCols) to = kCols;
  for (int c = from; c <= to; ++c) s += static_cast<char>(At(row, c).ch);
  return s;
}

std::string Screen::Dump() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = At(r, c);
      AppendUtf8(out, Cp437ToUnicode(Hidden(cell.attr) ? ' ' : cell.ch));
    }
    out += '\n';
  }
  out += "--\n";
  static const char* hex = "0123456789ABCDEF";
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      uint8_t a = At(r, c).attr;
      out += hex[a >> 4];
      out += hex[a & 15];
    }
    out += '\n';
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "cursor %d %d %s\n", cursor_row, cursor_col,
                cursor_visible ? "on" : "off");
  out += buf;
  return out;
}

uint8_t MakeAttribute(int foreground, int background) {
  // Foreground 20 on background 1 splits into blink 1 and colour 4, giving 0x80 | 0x10 | 0x04 =
  // 0x94.
  int fg = foreground & 31;
  int blink = fg >= 16 ? 1 : 0;
  fg &= 15;
  int bg = background & 7;
  return static_cast<uint8_t>((blink << 7) | (bg << 4) | fg);
}

}  // namespace orbit
