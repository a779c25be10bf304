/*
 * Paints the field titles in table order on a freshly framed screen, adding underscores for the
 * entry areas in the screen style. It reads the tables in the common block as they stand, so the
 * wanted definition must be there before the call.
 */
#include "display/paint.h"

#include <algorithm>

#include "common/screen_prims.h"
#include "definition/definition.h"

namespace orbit {

namespace {

// Entries the tables can hold for the current FieldTotal.
int EntriesInTable(const CommonBlock& cb) {
  return std::clamp<int>(cb.FieldTotal, 0, kMaxFieldsCapacity);
}

}  // namespace

void PaintDefinition(Runtime& rt, Context ctx, PaintStyle style) {
  CommonBlock& cb = rt.cb;
  const bool report = style == PaintStyle::kReport;
  if (report) ClearScreenWithFrameMode(rt, ctx, kFrameNone);
  else ClearScreenWithFrame(rt, ctx);
  const int total = EntriesInTable(cb);
  for (int i = 1; i <= total; ++i) {
    if (cb.DerivedScreenFlag != 0 && cb.FieldTable(i, kVideoAttribute) == 3)
      continue;
    const int row = cb.FieldTable(i, kRow);
    const int col = cb.FieldTable(i, kColumn);
    // Entries outside the screen (a damaged file, a large form) are not
    // painted.
    if (row < 1 || row > Screen::kRows || col < 1 || col > Screen::kCols)
      continue;
    SetFieldColour(rt, i);
    rt.con.Locate(row, col);
    std::string_view title = cb.FieldTitle(i);
    // The length test keeps a title that is just a colon.
    if (report && title.size() >= 2 && title.back() == ':')
      title.remove_suffix(1);
    rt.con.Print(title);
    const int length = cb.FieldTable(i, kDataLength);
    // The count is capped at one screenful, so an overlong data length can't ask for more
    // underscores than the screen has cells.
    if (!report && length > 0)
      rt.con.PrintRepeat('_', std::min(length, Screen::kRows * Screen::kCols));
  }
  rt.con.Color(7, 0);
}

}  // namespace orbit
