/*
 * Gathers the record numbers for the active query and sort into a local list while a callback
 * repaints the running counts, then installs the list only if the whole run succeeded.
 */
#include "siblings/record_entry/selection.h"

#include "common/entry_status.h"
#include "common/file_messages.h"
#include "common/screen_prims.h"
#include "query/selection.h"

namespace orbit {

int RebuildSelection(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  cb.SelectedRecords.clear();
  rt.con.Color(7, 0);
  ClearMessageArea(rt);
  rt.con.Color(15, 0);
  PrintAt(rt, cb.MessageRow, cb.LeftMargin, "SELECTING RECORDS ...");
  auto progress = [&](int looked_at, int selected) {
    rt.con.Color(15, 0);
    PrintAt(rt, cb.MessageRow, cb.LeftMargin,
            "SELECTING RECORDS ... " + std::to_string(looked_at) + " READ, " +
                std::to_string(selected) + " SELECTED   ");
    rt.con.Color(7, 0);
    rt.con.Present();
  };
  // Kept apart from cb.SelectedRecords, cleared above, so a failed run leaves an empty selection,
  // not a partial one.
  std::vector<int16_t> selected;
  FileMessages shown;
  const int r = SelectRecords(rt, &selected, progress, HomeFiles(&shown));
  ShowFileMessages(rt, shown);
  rt.con.Color(7, 0);
  ClearMessageArea(rt);
  SetSelectionCurrent(cb, r == kIndexOk);
  if (r == kIndexOk) cb.SelectedRecords = std::move(selected);
  return r;
}

}  // namespace orbit
