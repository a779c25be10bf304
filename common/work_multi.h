// Work fields of the multi-record run: the update pattern, the key range
// that bounds the run, the key-only test and the index log mark. Written by
// the sibling that sets up the run (PANUPDT), read by PANMULTI (multi/);
// PANMULTI leaves IndexLogUsed for PANINDEX.
#pragma once

#include <cstdint>
#include <string>

#include "common/table.h"
#include "common/work_definition.h"

namespace orbit {

struct MultiWork {
  // Update pattern of field f ("*" keeps a character; empty = leave the
  // field alone); written by PANUPDT, read and trimmed by PANMULTI.
  Table1<std::string, kMaxFieldsCapacity> UpdateValue;
  // 0 none, or a query operator code 1-5 bounding the sort field; written
  // by PANUPDT, read by PANMULTI.
  int16_t KeyRangeOp = 0;
  // Bound for KeyRangeOp, compared with the start of the sort field's
  // value; written by PANUPDT, read by PANMULTI.
  std::string KeyRangeValue;
  // Block remembered by the range test (0 none yet); PANMULTI's own,
  // carried between its runs.
  int16_t KeyRangeBlock = 0;
  // Above 0 when the query uses key fields only (values taken from the
  // index entry first); written by PANUPDT, read by PANMULTI.
  int16_t KeyOnlyTest = 0;
  // Set when a "DE" or "UP" line went to the index log; written by
  // PANMULTI, read by PANINDEX.
  int16_t IndexLogUsed = 0;
};

}  // namespace orbit
