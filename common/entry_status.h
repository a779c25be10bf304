// The data-entry status line (the reverse-video row above the prompt row)
// and the selection flag, shared by PANMAIN and the data-entry siblings.
#pragma once

#include <string>

#include "common/runtime.h"

namespace orbit {

// The status line: " QUERY IS ACTIVE" or frame characters from LeftMargin,
// at column 32 "   SORT IS ACTIVE   " or the text of the work mode, at
// column 63 " FIELDS SELECTED " or frame characters.
void DrawEntryStatusLine(Runtime& rt);

// The text of the work mode on the status line: UPDATE & BROWSE, BROWSE
// ONLY, MULTI UPDATE, AD_HOC REPORT, MOVE/COPY or DATA EXTRACT.
std::string WorkModeText(const CommonBlock& cb);

// True when AccessRights lets the user change records ("UP" or "AL").
bool MayChangeRecords(const CommonBlock& cb);

// The siblings' flag that SelectedRecords is up to date with the query and
// the sort (column kSelectionFlagColumn of field-table row MaxFields + 1).
bool SelectionCurrent(const CommonBlock& cb);
void SetSelectionCurrent(CommonBlock& cb, bool current);

}  // namespace orbit
