// The 80 x 25 text screen of the PC: every cell holds a character code of
// the PC character set (code page 437) and a text attribute (bit 7 blink,
// bits 6-4 background 0-7, bits 3-0 foreground 0-15).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orbit {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Cell& At(int row, int col) { return cells_[Index(row, col)]; }
  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  void Clear(uint8_t attr);

  int cursor_row = 1;
  int cursor_col = 1;
  bool cursor_visible = false;
  int cursor_start = 0;   // scan lines of the cursor shape, 0..10
  int cursor_stop = 10;

  // Text of a row (1-based columns from..to) as CP437 bytes.
  std::string RowText(int row, int from = 1, int to = kCols) const;
  // Dump format: 25 lines of UTF-8 text, "--", 25 lines of attributes in
  // hex, "cursor ROW COL on|off". A cell drawn hidden (Hidden) is written
  // as a blank: what a user types there (an access name, a password) never
  // reaches a dump or a trace.
  std::string Dump() const;
  // True for an attribute whose foreground is its background: nothing of
  // the character shows (hidden input is drawn black on black).
  static bool Hidden(uint8_t attr) { return (attr & 0x0F) == ((attr >> 4) & 0x07); }

 private:
  static int Index(int row, int col);
  std::array<Cell, kRows * kCols> cells_{};
};

// Colour number pair to attribute. A foreground of 16-31 means the
// blinking form of 0-15.
uint8_t MakeAttribute(int foreground, int background);

}  // namespace orbit
