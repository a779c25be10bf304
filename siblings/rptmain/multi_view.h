// The multi-file view of a relation file: the records of the start file,
// combined line by line with the records of each line's B file by the
// line's match type and duplicates flag.
//
// A combined row holds one record per file taken in so far (the start
// file first, then the B file of each line in order); an empty text stands
// for "no record of this file". A row and a B record match when the row's
// match value for the line and the B record's key are equal and not blank.
//
// What each of the seven match types keeps is the constant table of the
// relation file's module (RuleOfType, common/relation_file.h), which the
// SQL views of the way out to SQL (sqlbridge/) follow too. Duplicates:
// with the flag set a row is combined once with every B record it
// matches; without it only with the first one (in the B file's order).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/relation_file.h"

namespace orbit {

using CombinedRow = std::vector<std::string>;

// Combines rows (each of `width` parts) with B records: each result row
// has width + 1 parts. `row_values[i]` is row i's match value, `b_keys[k]`
// B record k's key.
std::vector<CombinedRow> CombineLine(const std::vector<CombinedRow>& rows,
                                     const std::vector<std::string>& row_values, size_t width,
                                     const std::vector<std::string>& b_records,
                                     const std::vector<std::string>& b_keys, int type,
                                     bool duplicates);

}  // namespace orbit
