// The record selection of the open home family: every record in index
// order that satisfies the active query, put in the order of the sort
// entries. Used by PANQRY and the file tool.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/runtime.h"
#include "datafile/datafile.h"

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

// SelectedRecords built anew from the open home family for the active
// query and sort, "SELECTING RECORDS ... n READ, m SELECTED" on the prompt
// row while the records are read; the siblings' selection flag is set.
// Returns kIndexOk, or the outcome of SelectRecords after its message (the
// selection is then empty and the flag cleared).
int RebuildSelection(Runtime& rt);

// Puts record numbers in the order of the sort entries; `read` gives a
// record's text.
void SortRecords(const CommonBlock& cb, std::vector<int16_t>& records,
                 const std::function<std::string(int)>& read);

}  // namespace orbit
