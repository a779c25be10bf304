// What the definition asks of the values of a record at data entry: the
// edit specification position by position, value lists and ranges,
// assignments on add and on update, and the computations COMPUTE,
// COMPUTE-DATE and TALLY over "#n" references, all on the parsed forms of
// the value-rule module (definition/rules.h). Shared by the data-entry
// siblings PANUPDT and PANDATA.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "definition/record_check.h"
#include "definition/rules.h"

namespace orbit {

// The value checks themselves (CheckFieldValue, the outcome codes and
// RecordValues) are the definition module's (definition/record_check.h),
// which the tools that bring records in call too.

// Today as MM/DD/YY (or MM-DD-YY when `dash`) from the runtime's clock.
std::string TodayText(Runtime& rt, bool dash = false);

// How a field takes part in entering a record.
enum class FieldEntry {
  kTyped,     // the user types it
  kAssigned,  // an assignment fills it in this case
  kComputed,  // a computation fills it
  kReadOnly,  // shown, not typed (READ access, or no place in the record)
  kSkipped,   // a text item
};
FieldEntry HowEntered(const CommonBlock& cb, int entry, bool adding);

// Fills the assigned fields for a record being added (or updated).
void ApplyAssignments(Runtime& rt, RecordValues& values, bool adding);

// Fills the computed fields, in table order: COMPUTE gives the value of its
// expression, COMPUTE-DATE a date (MM/DD/YY) from a day number, TALLY adds
// the expression to the field's value. Operands are numbers and "#n"
// references (a field's number, or in COMPUTE-DATE a date MM/DD/YY as a
// day number); operators + - * / ^ and > < (1 or 0), parentheses group.
// A result that cannot be made or does not fit gives kEntryComputation
// with the message in *message; the values are then as they were.
int ApplyComputations(Runtime& rt, RecordValues& values, std::string* message = nullptr);

// The value of a computation's expression for the values given, or false
// when it cannot be made (a division by zero, a faulty expression).
bool EvaluateExpression(const CommonBlock& cb, const ComputationRule& c, std::string_view rule,
                        const RecordValues& values, double* result);

// Days since 1 January 1900 of a date MM/DD/YY or MM-DD-YY (years 00-29
// are 2000-2029), and back; false for a text that is no date.
bool DayNumber(std::string_view date, long* days);
std::string DateOfDayNumber(long days, char separator = '/');

// A number as it is stored in a field of `width` characters: the fewest
// decimals that show it (at most four), left-aligned; false when its
// whole part does not fit.
bool FormatNumber(double value, int width, std::string* out);

}  // namespace orbit
