// Query evaluation: whether the current record (FieldValue) satisfies the
// encoded query of the common block (QueryConditions, ScanFlag,
// LiteralPool, QuerySets, SetLength, QueryConstants). Used by PANQRY,
// PANMULTI, the report programs and the file and report tools.
//
// The texts a condition compares are made in buffers kept from call to
// call, one set per thread (`thread_local`), so that evaluating a record
// makes no allocation: storage only, each condition fills them anew.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "datafile/family.h"

namespace orbit {

// Outcomes of EvaluateQuery.
enum QueryOutcome : int {
  kQueryFalse = 0,
  kQueryTrue = 1,
  kQueryBug = 47,  // "47-QUERY BUG n": the encoded query is broken
};

// Evaluates the query on FieldValue: the parenthesis sets combine the
// conditions with AND and OR from left to right, stopping as soon as a
// set's result is known. An empty QueryText gives kQueryTrue. A broken
// query gives kQueryBug with the message "47-QUERY BUG " and the set's
// number for the access: the record counts as not satisfying the query and
// the caller's run has failed.
int EvaluateQuery(Runtime& rt, const FileAccess& access = {});

// 1 when condition k holds for FieldValue, else 0.
int EvaluateCondition(Runtime& rt, int k);

// The fields whose FieldValue the conditions of the encoded query compare,
// each once, in field order.
std::vector<int> QueryFields(const CommonBlock& cb);
// Fills FieldValue of those fields from a record as FieldValuesOfRecord
// does (the others keep theirs): enough for EvaluateQuery, for a caller
// that tests many records and fills every field only where it must.
void QueryFieldValues(CommonBlock& cb, const std::vector<int>& fields, std::string_view record);

// ---- pieces of a condition, for callers and tests ------------------------

// The decimal number at the start of a text (leading blanks skipped;
// reading stops at the first character that is not part of the number);
// 0 for a text without a number.
double LeadingNumber(std::string_view text);

// Text compare of condition operator op (1-6) between a and b over the
// shorter length, with "*" of the literal side (1 left, 2 right, 0 none)
// standing for the other side's character, dates rearranged to year,
// month, day (unless scan), and containment for "=" and "<>" with scan.
// `today` is the date as YYMMDD for the "MM/DD/YY" placeholder.
bool TextCompare(int op, std::string a, std::string b, int literal_side, bool scan,
                 std::string_view today);

// Number compare of operator op (1-6) within the tolerance.
bool NumberCompare(int op, double x, double y, double tolerance);

// Today's date as YYMMDD from the runtime's clock.
std::string TodayYYMMDD(Runtime& rt);

}  // namespace orbit
