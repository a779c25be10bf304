// The multi-file view of a relation file: the records of the start file,
// combined line by line with the records of each line's B file by the
// line's match type and duplicates flag.
//
// A combined row holds one record per file taken in so far (the start
// file first, then the B file of each line in order); an empty text stands
// for "no record of this file". A row and a B record match when the row's
// match value for the line and the B record's key are equal and not blank.
//
// The seven match types (a type of 0 or out of range counts as 2):
//   1  A + B                      every row and every B record: matched
//                                 pairs combined, the others alone
//   2  A + MATCH from B           every row, with its matching B records
//   3  MATCH from A + B           every B record, with its matching rows
//   4  MATCH from A + MATCH from B  only matched pairs
//   5  NO_MATCH from A + NO_MATCH from B  rows without a match and B records
//                                 without a match, each alone
//   6  NO_MATCH from A            rows without a match
//   7  NO_MATCH from B            B records without a match
// Duplicates: with the flag set a row is combined once with every B record
// it matches; without it only with the first one (in the B file's order).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orbit {

// What a match type keeps (constant table kMatchTypeRules).
struct MatchTypeRule {
  bool pairs;        // matched row + B record, combined
  bool rows_alone;   // rows without a matching B record
  bool b_alone;      // B records without a matching row
};
// The rule of a type; 0 and values outside 1..7 give type 2's.
const MatchTypeRule& RuleOfType(int type);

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
