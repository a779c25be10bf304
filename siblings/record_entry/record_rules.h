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
#include "definition/rules.h"

namespace orbit {

// Outcomes of the checks; each equals the number of its message.
enum EntryCheck : int {
  kEntryOk = 0,
  kEntryBadCharacter = 24,  // "24-POSITION n OF title TAKES ..."
  kEntryNotInList = 25,     // "25-value IS NOT ALLOWED IN title"
  kEntryEmptyKey = 34,      // "34-title (KEY) MUST NOT BE EMPTY"
  kEntryComputation = 52,   // "52-COMPUTATION OF title CANNOT BE MADE"
};

// The values of a record being entered: one text per entry (1-based at
// [entry - 1]), each DataLength characters; text items hold "".
using RecordValues = std::vector<std::string>;

// The values of a record (FieldOfRecord for every entry), and the record
// made of them.
RecordValues ValuesOfRecord(const CommonBlock& cb, std::string_view record);
std::string RecordOfValues(const CommonBlock& cb, const RecordValues& values);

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

// Checks a typed value of entry against its edit specification and its
// value list, and a key field for being empty. *message receives the
// message text. Positions after the last non-blank character are the part
// not typed and always pass.
int CheckFieldValue(const CommonBlock& cb, int entry, std::string_view value,
                    std::string* message = nullptr);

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
