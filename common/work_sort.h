// Work fields of the sort specification: the sort entries in order of
// significance and the grouping entries. Written by PANMAIN's sort set-up
// (entry/), read by PANQRY and the report programs.
#pragma once

#include <cstdint>

#include "common/table.h"
#include "common/work_definition.h"

namespace orbit {

constexpr int kMaxGroups = 5;  // QueryLimits(2)

struct SortWork {
  // Field number of sort entry i, negative for descending, 0 ends the
  // list; written by PANMAIN, read by PANQRY and the reports.
  Table1<int16_t, kMaxFieldsCapacity> SortFieldList;
  // First character and number of characters of the field used for entry
  // i; written by PANMAIN, read by PANQRY and the reports.
  Table1<int16_t, kMaxFieldsCapacity> SortStart;
  Table1<int16_t, kMaxFieldsCapacity> SortLength;
  // Total length of the sort key; above 0 means a sort is active. Written
  // by PANMAIN, read by PANMAIN's status line, PANQRY and the reports.
  int16_t SortKeyLength = 0;
  // Number of grouping entries (0..5); written by PANMAIN, read by the
  // reports.
  int16_t GroupCount = 0;
  // Per grouping entry: field number, flag (0 or 1), start and length
  // copied from its sort entry; written by PANMAIN, read by the reports.
  Table1<int16_t, kMaxGroups> GroupField;
  Table1<int16_t, kMaxGroups> GroupFlag;
  Table1<int16_t, kMaxGroups> GroupStart;
  Table1<int16_t, kMaxGroups> GroupLength;
};

}  // namespace orbit
