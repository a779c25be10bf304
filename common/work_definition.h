// Work fields of the screen definition: the field table and text tables of
// the definition in hand, the values derived from it and the names of the
// screen's files. Owned by the definition module (definition/); DESIGN
// puts a definition here, LAYSUB and LAYFORM edit it in place, PANMAIN and
// ORBIT1's tutorial reader load it from screen files.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/table.h"

namespace orbit {

// Columns of FieldTable.
enum FieldColumn : int {
  kRow = 1,
  kColumn = 2,
  kDataLength = 3,
  kTitleLength = 4,
  kRecordOffset = 5,
  kAccessMode = 6,
  kVideoAttribute = 7,
  kForeground = 8,
  kBackground = 9,
  kFlag10 = 10,
  kKeyPosition = 11,
  kFlag12 = 12,
  kReserved13 = 13,
  kReserved14 = 14,
  kReserved15 = 15,
  kKeepValue = 16,
  kReserved17 = 17,
};

// Most entries of one definition (MaxFields).
constexpr int kMaxFieldsCapacity = 60;
struct DefinitionWork {
  // Integer attributes per entry (entry, FieldColumn); written by DESIGN,
  // LAYSUB, LAYFORM and the loader, read by every program that shows or
  // stores records. Row MaxFields + 1 carries the selection flag
  // (kSelectionFlagColumn, common/work_entry.h).
  Table2<int16_t, kMaxFieldsCapacity + 1, 17> FieldTable;
  // Title of each entry, colon included; written by DESIGN/LAYSUB/the
  // loader, read by all painters, the query set-up and the look-up windows.
  Table1<std::string, kMaxFieldsCapacity> FieldTitle;
  // Encoded edit specification (count/type pairs); written by DESIGN and
  // the loader, read by LAYSUB, the rule checks and the query set-up.
  Table1<std::string, kMaxFieldsCapacity> FieldEditSpec;
  // Value list or computation; written by DESIGN/LAYSUB/the loader, read
  // by the rule checks; LAYFORM reuses it for the base screen's titles.
  Table1<std::string, kMaxFieldsCapacity> FieldRule;
  // Fourth text of an entry, carried unchanged by every program.
  Table1<std::string, kMaxFieldsCapacity> FieldReserve;
  // Number of entries (-1 after a failed count: a new name); written by the
  // loader and LAYSUB, read by everyone who walks the tables.
  int16_t FieldTotal = 0;
  // Largest DataLength + TitleLength; written by CountEntries and LAYSUB.
  int16_t WidestField = 0;
  // Sum of DataLength: the data record's length; written by ComputeLengths
  // (or DESIGN before LAYSUB), read by the data-file module and LAYSUB.
  int16_t ScreenRecordLength = 0;
  // Number and DataLength of the sort field (first data field, or the key
  // field of an alternate index); written by ComputeLengths and PANMAIN,
  // read by the data-file module.
  int16_t FirstDataField = 0;
  int16_t FirstDataLength = 0;
  // Sum of DataLength over the key fields; written by ComputeLengths, read
  // by the data-file module (index entry length). Kept as the family keeps
  // it; KeyBytes() is the length in whole bytes, as code uses it.
  float KeyLength = 0;
  int KeyBytes() const { return std::max(0, static_cast<int>(std::lround(KeyLength))); }
  // Full names of the screen's files (drive, colon, name, extension);
  // written by DESIGN, LAYSUB (derived screen), LAYFORM (save as) and
  // PANMAIN, read by the loader, the data-file module and the designers.
  std::string ScreenFileName;
  std::string ControlFileName;
  std::string IndexFileName;
  // Not 0 while a derived screen or an alternate index is in use; written
  // by DESIGN and PANMAIN, read by ComputeLengths, PaintDefinition and the
  // query and sort set-up.
  int16_t DerivedScreenFlag = 0;
  // Screen file of the base screen of a derived screen or form; written by
  // DESIGN, read by ComputeLengths, LAYSUB and LAYFORM.
  std::string BaseScreenFileName;
};

}  // namespace orbit
