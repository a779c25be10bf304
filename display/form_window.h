// The page of a report form on the screen, as the layout editor and the
// form-item editor show it: one screen-wide window onto the form image
// (definition/form_image.h), the row ruler, the map of the nine windows and
// the hint on the separator line.
#pragma once

#include <string>
#include <vector>

#include "common/context.h"
#include "common/runtime.h"
#include "definition/form_image.h"

namespace orbit {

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
