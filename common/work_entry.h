// Work fields of data entry: the work mode the data-entry siblings and
// PANMAIN pass between them, the multi-record and utility sub-modes, the
// user's rights, the files remembered on F7-F10 and the alternate index in
// use. Owned by PANMAIN (entry/); the data-entry siblings and PANMULTI
// read and write them too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/table.h"

namespace orbit {

// WorkMode values (other values are the code of the key that ended
// PANMAIN's dialogue, passed on to the siblings).
constexpr int16_t kWorkSingleRecord = 0;
constexpr int16_t kWorkMultiUpdate = 7;

// QuerySortEntry values.
constexpr int16_t kQuerySortNone = 0;
constexpr int16_t kQuerySortRunning = 100;  // PANMAIN is in the query or sort set-up
constexpr int16_t kQuerySortAskSort = 101;  // open the sort set-up instead of the query
constexpr int16_t kQuerySortLeftF2 = 106;   // the query was left with F2

// MultiOperation values.
constexpr int16_t kMultiNone = 0;
constexpr int16_t kMultiFileOnChannel4 = 3;  // a file is open on channel 4
constexpr int16_t kMultiUpdate = 4;
constexpr int16_t kMultiDelete = 5;

// UtilityMode values (any other non-zero value: data extract).
constexpr int16_t kUtilityNone = 0;
constexpr int16_t kUtilityMoveCopy = 5;

// A file remembered on one of F7-F10.
struct FileKey {
  std::string ScreenFile;      // screen file name
  std::string AlternateIndex;  // alternate index name (AlternateIndexName)
  std::string FieldName;       // field name typed at the file-name prompt
  int16_t AlternateFlag = 0;   // DerivedScreenFlag as it was at the opening
  int16_t KeyPosition = 0;     // KeyPosition of the sort field
};
constexpr int kFileKeyCount = 4;  // F7..F10 are entries 1..4

struct EntryWork {
  // Work mode of the data-entry siblings (0 single record, 7 multi-record
  // update, else a key code); written by PANMAIN, the siblings and
  // PANMULTI, read by all of them.
  int16_t WorkMode = 0;
  // Query/sort set-up request and state (kQuerySort*); written by the
  // siblings and PANMAIN, read by PANMAIN and PANQRY.
  int16_t QuerySortEntry = 0;
  // "UP" or "AL" when the user may change records; written by the
  // siblings, read by PANMAIN's status line.
  std::string AccessRights;
  // Utility sub-mode (0 none, 5 move/copy, else data extract); written by
  // PANUTIL, read by PANMAIN and PANMULTI.
  int16_t UtilityMode = 0;
  // Multi-record operation (3 file on channel 4, 4 update, 5 delete);
  // written by the siblings, read by PANMAIN and PANMULTI.
  int16_t MultiOperation = 0;
  // 1 when the siblings are to come back to multi-record work; written by
  // the siblings, cleared by PANMAIN and PANMULTI.
  int16_t MultiPending = 0;
  // Files remembered on F7-F10; written and read by PANMAIN's look-up
  // visit, kept from visit to visit.
  Table1<FileKey, kFileKeyCount> FileKeyTable;
  // Drive, colon and name of the alternate index files in use; written by
  // PANMAIN's administration-file look-up, read when the names are built.
  std::string AlternateIndexName;
  // Record numbers that PANQRY selected, in index or sort order; written
  // by PANQRY, read by PANUPDT and PANDATA to browse within the selection.
  // Empty: no selection.
  std::vector<int16_t> SelectedRecords;
  // Screen file of the home file that PANMAIN opened for data entry, while
  // ScreenFileName still names it; written by PANMAIN, read by PANMAIN.
  std::string HomeScreenFileName;
  // Field name by which the home file was opened (an alternate index);
  // empty for the screen's own index. Written by PANMAIN, read by the
  // data-entry siblings, which change records only through the own index.
  std::string HomeFieldName;
  // 1 when the data-entry screen asked PANQRY for the listing of the
  // selected records; written by PANUPDT and PANDATA, cleared by PANQRY.
  int16_t ListingRequest = 0;
  // Record number shown by the data-entry screen (0 none); written by
  // PANUPDT and PANDATA, read by them when they are chained again.
  int16_t CurrentRecord = 0;
  // Fields chosen for the ad-hoc listing, in the order chosen; written by
  // PANQRY, read by PANMAIN's status line and field numbers. Empty: all.
  std::vector<int16_t> OutputFields;
};

// The siblings' flag that the record selection is up to date: column 15 of
// the field-table row after the last entry (MaxFields + 1). PANQRY sets it
// when it has built SelectedRecords; PANMAIN clears it when the query or
// the sort changes, and chains PANQRY after a look-up visit while it is 0.
constexpr int kSelectionFlagColumn = 15;

}  // namespace orbit
