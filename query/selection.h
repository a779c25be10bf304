// The record selection of the open family: every record in index order
// that satisfies the active query, put in the order of the sort entries,
// and the count of the records a query selects. Used by PANQRY, PANUPDT,
// the report programs and the file and report tools.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/runtime.h"
#include "datafile/family.h"

namespace orbit {

// Called now and then while records are read: records looked at, selected.
using SelectionProgress = std::function<void(int looked_at, int selected)>;

// Fills *records with the record numbers selected, in index order or, with
// a sort active (SortKeyLength above 0), in the order of the sort entries
// (numeric fields by value, others by their upper-case characters; records
// that sort alike keep their index order). Returns kIndexOk, the data-file
// outcome of a read that failed, or kQueryBug (47) for a broken query.
// With `texts`, the texts of the records selected are kept there, at
// their record numbers, so that they need not be read again.
int SelectRecords(Runtime& rt, std::vector<int16_t>* records,
                  const SelectionProgress& progress = {}, const FileAccess& access = HomeFiles(),
                  std::vector<std::string>* texts = nullptr);

// Puts record numbers in the order of the sort entries; `read` gives a
// record's text.
void SortRecords(const CommonBlock& cb, std::vector<int16_t>& records,
                 const std::function<std::string(int)>& read);

// Counts the records 1 .. RecordCount of the open family that satisfy the
// active query (every record without one). Returns kIndexOk, kIndexBug
// for a broken query, or kIndexIoError.
int CountSelectedRecords(Runtime& rt, int* count, const FileAccess& access = {});

}  // namespace orbit
