// The page of a report form as an image: the whole page (DesignPages x
// (MessageRow - 2) rows of 2 x ScreenWidth columns) built from the entries,
// and its nine windows, for the form window of the layout editor and the
// form-item editor (display/form_window.h).
//
// A window is given by the design row and column of its top-left cell
// (WindowRowOffset, WindowColumnOffset); design column c shows at screen
// column c - column offset + 1, design row r at screen row r - row offset + 1.
#pragma once

#include <string>
#include <vector>

#include "common/common_block.h"

namespace orbit {

// Rows of the page: pages x (MessageRow - 2).
int FormPageRows(const CommonBlock& cb, int pages);
// Columns of the page: 2 x ScreenWidth (160).
int FormPageColumns(const CommonBlock& cb);

// The form image: line r (index r - 1) holds every entry's title at its row
// and column and, after a data item's title, DataLength underscores. What
// falls outside the page is dropped.
std::vector<std::string> BuildFormImage(const CommonBlock& cb, int pages);

// Number (1-9) of the window whose top-left cell is (row_offset,
// column_offset).
int WindowNumber(const CommonBlock& cb, int row_offset, int column_offset);

}  // namespace orbit
