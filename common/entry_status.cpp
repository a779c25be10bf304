/*
 * Draws the data-entry status line from the common block and keeps a yes/no flag in a spare row of
 * the field table. The line is computed afresh on each call, so it has to be drawn again after the
 * query, sort, work mode or output fields change.
 */
#include "common/entry_status.h"

#include <algorithm>

#include "common/screen_prims.h"

namespace orbit {
namespace {

constexpr int kSortColumn = 32;
constexpr int kFieldsColumn = 63;
constexpr int kQueryWidth = 28;
constexpr int kFieldsWidth = 17;

// One row past the last field, held within the table: with MaxFields 20 the flag lies in row 21,
// and a change of MaxFields moves it to another row.
int FlagRow(const CommonBlock& cb) {
  return std::clamp<int>(cb.MaxFields + 1, 1, kMaxFieldsCapacity + 1);
}

std::string FrameRun(const CommonBlock& cb, int n) {
  const char c = static_cast<char>(FirstCharOf(cb.FrameHorizontal));
  return std::string(static_cast<size_t>(n), c);
}

}  // namespace

bool MayChangeRecords(const CommonBlock& cb) {
  return cb.AccessRights == "UP" || cb.AccessRights == "AL";
}

std::string WorkModeText(const CommonBlock& cb) {
  if (cb.WorkMode == kWorkSingleRecord)
    return MayChangeRecords(cb) ? " UPDATE & BROWSE " : "   BROWSE ONLY   ";
  if (cb.WorkMode == kWorkMultiUpdate) return "  MULTI UPDATE    ";
  if (cb.UtilityMode == kUtilityNone) return "  AD_HOC REPORT  ";
  if (cb.UtilityMode == kUtilityMoveCopy) return "   MOVE/COPY    ";
  return "  DATA EXTRACT   ";
}

void DrawEntryStatusLine(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  const int row = cb.MessageRow - 1;
  rt.con.Color(0, 7);
  PrintAt(rt, row, 2, FrameRun(cb, cb.ScreenWidth - 2));
  // The 16 characters and 12 blanks cover the same 28 columns as the frame run, so either text
  // fully replaces the other.
  PrintAt(rt, row, cb.LeftMargin,
          cb.QueryText.empty() ? FrameRun(cb, kQueryWidth)
                               : " QUERY IS ACTIVE" + std::string(12, ' '));
  PrintAt(rt, row, kSortColumn,
          cb.SortKeyLength > 0 ? "   SORT IS ACTIVE   " : WorkModeText(cb));
  PrintAt(rt, row, kFieldsColumn,
          cb.OutputFields.empty() ? FrameRun(cb, kFieldsWidth) : " FIELDS SELECTED ");
  rt.con.Color(7, 0);
}

bool SelectionCurrent(const CommonBlock& cb) {
  return cb.FieldTable(FlagRow(cb), kSelectionFlagColumn) != 0;
}

void SetSelectionCurrent(CommonBlock& cb, bool current) {
  cb.FieldTable(FlagRow(cb), kSelectionFlagColumn) = current ? 1 : 0;
}

}  // namespace orbit
