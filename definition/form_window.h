// The page of a report form as the layout editor and the form-item editor
// show it: an image of the whole page (DesignPages x (MessageRow - 2) rows
// of 2 x ScreenWidth columns) built from the entries, one screen-wide
// window onto it, the row ruler, the map of the nine windows and the hint
// on the separator line.
//
// A window is given by the design row and column of its top-left cell
// (WindowRowOffset, WindowColumnOffset); design column c shows at screen
// column c - column offset + 1, design row r at screen row r - row offset + 1.
#pragma once

#include <string>
#include <vector>

#include "common/context.h"
#include "common/runtime.h"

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

// Clears the screen with its frame and shows the window of the image:
// screen row r gets RightMargin characters of image line row_offset + r - 1
// from image column LeftMargin + column_offset - 1 at column LeftMargin
// (rows of blanks only are left alone); then the row ruler, the window map
// and the separator hint.
void ShowFormWindow(Runtime& rt, Context ctx, const std::vector<std::string>& image, int row_offset,
                    int column_offset, int pages);

// Column 1, rows 1 to MessageRow - 2, unless FrameMode is 2: "1".."9", "X"
// twice in reverse video; for a window right of column 1 its column offset
// in two digits, bright white, at row 1.
void DrawRowRuler(Runtime& rt, int column_offset);
// Rows MessageRow to MessageRow + pages - 1 from LeftMargin: the window
// numbers of each window row and a blank, bright white on green (black on
// white on a monochrome display), the current window marked by character 4.
void DrawWindowMap(Runtime& rt, int row_offset, int column_offset, int pages);
// "PRESS End Key WHEN DONE" in reverse video on the separator line.
void DrawDoneHint(Runtime& rt);

}  // namespace orbit
