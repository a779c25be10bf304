/*
 * Shows one window of a form image: the screen is cleared, the visible text copied row by row, and
 * the ruler, window map and hint drawn over it. The offsets count image lines and columns from 1
 * while the image vector and its strings count from 0, so the copy converts and skips what lies
 * outside. The drawing helpers put the colour back to 7 on 0 when they have drawn.
 */
#include "display/form_window.h"

#include <algorithm>

#include "common/screen_prims.h"

namespace orbit {

namespace {

constexpr int kWindowsPerRow = 3;
constexpr uint8_t kCurrentWindowMark = 4;

int DesignRows(const CommonBlock& cb) { return cb.MessageRow - 2; }

// Character n (1-based) of UpperAlphabet, or a blank.
char AlphabetChar(const CommonBlock& cb, int n) {
  return n >= 1 && n <= static_cast<int>(cb.UpperAlphabet.size())
             ? cb.UpperAlphabet[static_cast<size_t>(n - 1)]
             : ' ';
}

}  // namespace

void DrawRowRuler(Runtime& rt, int column_offset) {
  const CommonBlock& cb = rt.cb;
  if (cb.FrameMode == 2) return;
  Console& con = rt.con;
  con.Color(0, 7);
  for (int r = 1; r <= DesignRows(cb) && r <= Screen::kRows; ++r) {
    con.Locate(r, 1);
    // The ruler repeats every ten rows: row 1 takes character 27, row 10 character 36, and row 11
    // character 27 again.
    con.PrintChar(static_cast<uint8_t>(AlphabetChar(cb, 27 + (r - 1) % 10)));
  }
  if (column_offset > 1) {
    con.Color(15, 0);
    // Keeps the offset to two columns: 79 prints as it is, while 105 leaves 5, which is padded
    // with a blank.
    std::string digits = std::to_string(column_offset % 100);
    if (digits.size() < 2) digits = " " + digits;
    PrintAt(rt, 1, 1, digits);
  }
  con.Color(7, 0);
}

void DrawWindowMap(Runtime& rt, int row_offset, int column_offset, int pages) {
  const CommonBlock& cb = rt.cb;
  Console& con = rt.con;
  const int current = WindowNumber(cb, row_offset, column_offset);
  if (IsMonochrome(cb)) con.Color(0, 7);
  else con.Color(15, 2);
  for (int k = 1; k <= pages && cb.MessageRow + k - 1 <= Screen::kRows; ++k) {
    con.Locate(cb.MessageRow + k - 1, cb.LeftMargin);
    for (int j = 0; j < kWindowsPerRow; ++j) {
      // Windows are numbered along each row of three: row k = 2, position j = 1 gives 3 + 1 + 1 =
      // 5.
      const int number = (k - 1) * kWindowsPerRow + j + 1;
      const char digit = AlphabetChar(cb, 27 + 3 * (k - 1) + j);
      con.PrintChar(number == current ? kCurrentWindowMark : static_cast<uint8_t>(digit));
    }
    con.PrintChar(' ');
  }
  con.Color(7, 0);
}

void DrawDoneHint(Runtime& rt) {
  rt.con.Color(0, 7);
  PrintAt(rt, rt.cb.MessageRow - 1, rt.cb.LeftMargin + 25, "PRESS End Key WHEN DONE");
  rt.con.Color(7, 0);
}

void ShowFormWindow(Runtime& rt, Context ctx, const std::vector<std::string>& image, int row_offset,
                    int column_offset, int pages) {
  const CommonBlock& cb = rt.cb;
  ClearScreenWithFrame(rt, ctx);
  const int from = cb.LeftMargin + column_offset - 1;  // 1-based image column
  const int width = cb.RightMargin;
  for (int r = 1; r <= DesignRows(cb) && r <= Screen::kRows; ++r) {
    const long line = static_cast<long>(row_offset) + r - 2;  // 0-based
    if (line < 0 || line >= static_cast<long>(image.size())) continue;
    const std::string& text = image[static_cast<size_t>(line)];
    std::string part(static_cast<size_t>(std::max(0, width)), ' ');
    for (int k = 0; k < width; ++k) {
      const long at = static_cast<long>(from) - 1 + k;
      if (at >= 0 && at < static_cast<long>(text.size())) part[static_cast<size_t>(k)] = text[static_cast<size_t>(at)];
    }
    if (part.find_first_not_of(' ') == std::string::npos) continue;
    PrintAt(rt, r, cb.LeftMargin, part);
  }
  DrawRowRuler(rt, column_offset);
  DrawWindowMap(rt, row_offset, column_offset, pages);
  DrawDoneHint(rt);
}

}  // namespace orbit
