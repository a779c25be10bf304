/*
 * Lays the entries of the tables out as the text lines of a whole form page, and numbers the
 * windows onto that page. The page size follows from MessageRow, ScreenWidth and the number of
 * pages. BuildFormImage starts from blank lines and writes the entries in table order, so a later
 * entry overwrites an earlier one where they overlap.
 */
#include "definition/form_image.h"

#include <algorithm>

namespace orbit {

namespace {

constexpr int kWindowsPerRow = 3;

int DesignRows(const CommonBlock& cb) { return cb.MessageRow - 2; }

// Writes `text` into `line` from 1-based column `col`, cut at the line's end.
void Place(std::string& line, int col, std::string_view text) {
  for (size_t k = 0; k < text.size(); ++k) {
    // Signed, so that a column below 1 works: at column 0 the first character is dropped and the
    // second lands in column 1.
    const long at = static_cast<long>(col) - 1 + static_cast<long>(k);
    if (at >= 0 && at < static_cast<long>(line.size())) line[static_cast<size_t>(at)] = text[k];
  }
}

}  // namespace

int FormPageRows(const CommonBlock& cb, int pages) {
  return std::max(0, pages) * std::max(0, DesignRows(cb));
}

int FormPageColumns(const CommonBlock& cb) { return 2 * std::max<int>(0, cb.ScreenWidth); }

std::vector<std::string> BuildFormImage(const CommonBlock& cb, int pages) {
  const int rows = FormPageRows(cb, pages);
  const int cols = FormPageColumns(cb);
  std::vector<std::string> image(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), ' '));
  const int total = std::clamp<int>(cb.FieldTotal, 0, kMaxFieldsCapacity);
  for (int i = 1; i <= total; ++i) {
    const int row = cb.FieldTable(i, kRow);
    if (row < 1 || row > rows) continue;
    std::string& line = image[static_cast<size_t>(row - 1)];
    const int col = cb.FieldTable(i, kColumn);
    const std::string& title = cb.FieldTitle(i);
    Place(line, col, title);
    // No run of underscores needs to be longer than the page is wide.
    const int length = std::clamp<int>(cb.FieldTable(i, kDataLength), 0, cols);
    if (length > 0)
      Place(line, col + static_cast<int>(title.size()), std::string(static_cast<size_t>(length), '_'));
  }
  return image;
}

int WindowNumber(const CommonBlock& cb, int row_offset, int column_offset) {
  // At least 1 here and for the width, as both are divisors.
  const int rows = std::max(1, DesignRows(cb));
  const int width = std::max<int>(1, cb.ScreenWidth);
  // Windows step by half a screen width: with 20 rows and width 80, offsets 20 and 40 give 1 * 3 +
  // 1 + 1 = 5.
  return row_offset / rows * kWindowsPerRow + 2 * column_offset / width + 1;
}

}  // namespace orbit
