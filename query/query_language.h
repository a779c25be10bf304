// The query language: a query typed as one line is checked step by step
// (checks A to E, each with its numbered message) against the screen
// definition in the common block and encoded into the query tables
// (QueryConditions, ScanFlag, LiteralPool, QuerySets, SetLength).
//
//   query      condition { " AND " | " OR " condition }, with parentheses
//              around any run of conditions
//   condition  [ "[SCAN]" ] operand operator operand
//   operand    "#" field number | 'quoted literal' | bare literal
//   operator   = < > <= =< >= => <> ><
#pragma once

#include <string>
#include <string_view>

#include "common/common_block.h"

namespace orbit {

// Outcomes of the checks: 0, or the number of the message shown.
enum QueryCheckResult : int {
  kQueryAccepted = 0,
  kQueryQuotes = 42,       // "42-QUERY CONSTRUCTION (QUOTES) ERROR"
  kQuerySets = 43,         // "43-PARENTHESIS INEQUALITY, OR MORE THAN n SETS"
  kQueryConnectives = 44,  // "44-AND/OR DEFINITION ERROR, OR MORE THAN n CONDITIONS"
  kQueryGrouping = 45,     // "45-INCORRECT GROUPING "
  kQueryConstruction = 46, // "46-QUERY CONSTRUCTION ERROR"
  kQueryOutsideSets = 47,  // "47-PROGRAM TERMINATED"
  kQueryFieldNumber = 48,  // "48- # n  IS AN INVALID FIELD NUMBER "
  kQueryOperand = 49,      // "49-ERROR- TYPE/LENGTH/MORE THAN 16 DIGITS IN CONDITION n"
};

// The example line shown below every message of the checks.
constexpr const char* kQueryExample = "EXAMPLE: ( #2=ABC  OR  #3<>#4 ) AND #6<200";

// Checks `query` (the text typed, up to its last character; "_" is a
// character of a value like any other) and, when every check passes,
// stores the encoded tables and QueryText in the common block; an empty
// query clears them. A refused query changes nothing and gives its message
// number, with the message text in *message.
int EncodeQuery(CommonBlock& cb, std::string_view query, std::string* message = nullptr);

// Clears the encoded query and QueryText.
void ClearQuery(CommonBlock& cb);

// A field that a query or sort may name: 1 .. FieldTotal, a data field,
// and not hidden on a derived screen.
bool UsableQueryField(const CommonBlock& cb, int n);

// A field whose edit specification makes it numeric: not empty, and its
// second character (the type of the first pair) one of NumericTypeCodes.
bool NumericField(const CommonBlock& cb, int n);

}  // namespace orbit
