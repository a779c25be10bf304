// Value rules and edit specifications of the fields of a screen definition:
// their stored forms, the parsed forms that the data-entry programs
// evaluate, and the check of a rule with its outcomes 09, 10 and 96.
//
// Edit specification (FieldEditSpec): two-character pairs, a count
// character whose code is 35 + n and a type character; the pair stands for
// n positions of that type. When the type of the first pair is one of
// NumericTypeCodes ("QI$") the field is numeric and every pair stands for
// the whole field. Types: "L" any character, "B" a letter, a digit or a
// blank, "N" a digit, "Q", "I", "$" numeric (digits, blank, ".", "+",
// "-"), any other type (in practice "A") a letter or a blank.
//
// Value rule (FieldRule), one of four kinds, decided by the first keyword
// found anywhere in the text, in the order of the table kRuleKeywords:
//   assignment   "ASSIGN " value [" ON-" ("ADD" | "UPDATE")]
//                [" ELSE " (value | "SKIP")]; a value is text in single
//                quotes, taken exactly, or a bare run whose outer blanks
//                are dropped; "MM/DD/YY" or "MM-DD-YY" stands for today.
//                Without ON- the value is assigned always, with ON-ADD
//                when a record is added, ON-UPDATE when one is updated;
//                ELSE gives the value for the other case, ELSE SKIP leaves
//                the field alone then.
//   computation  "COMPUTE ", "COMPUTE-DATE " or "TALLY " and an expression
//                over constants, OperatorChars and field references "#n"
//                (n the entry number, perhaps followed by blanks).
//   look-up      "LOOKUP " and its arguments, carried unchanged.
//   value list   anything else that is not empty: items of exactly
//                DataLength characters, each followed by one separator,
//                "/" between alternatives, "-" between the low and high
//                bound of a range; a trailing separator is allowed; "*" in
//                a range bound stands for any character. For a numeric
//                field a high bound or the last item may be shorter: the
//                check right-aligns it and stores it so.
// A rule holds at most 255 characters; a rule whose references were
// renumbered is cut to kMaxRenumberedRule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"

namespace orbit {

constexpr int kMaxRenumberedRule = 70;
constexpr int kEditSpecCountBase = 35;  // count character = 35 + n
constexpr int kMaxExpandedSpec = 80;

// ---- edit specifications ---------------------------------------------------

// The format of entry `entry`: one type character per field position (a
// numeric pair counts DataLength positions), cut at 80 characters.
std::string ExpandEditSpec(const CommonBlock& cb, int entry);

// True when the type of the first pair of `spec` is numeric.
bool IsNumericSpec(const CommonBlock& cb, std::string_view spec);

// The stored pairs for a format of one type letter per position; a format
// whose first letter is numeric gives one pair for the whole field of
// `width` positions. Letters are taken as they are; an empty format gives
// an empty edit pattern.
std::string EncodeEditSpec(const CommonBlock& cb, std::string_view format, int width);

// ---- kinds ---------------------------------------------------------------

enum class RuleKind { kNone, kValueList, kAssignment, kComputation, kLookup };

struct RuleKeyword {
  const char* text;
  RuleKind kind;
};
// Tested in this order; the first that occurs anywhere in the rule decides.
inline constexpr RuleKeyword kRuleKeywords[] = {
    {"ASSIGN ", RuleKind::kAssignment},
    {"COMPUTE-DATE ", RuleKind::kComputation},
    {"COMPUTE ", RuleKind::kComputation},
    {"TALLY ", RuleKind::kComputation},
    {"LOOKUP ", RuleKind::kLookup},
};

RuleKind KindOfRule(std::string_view rule);

// 1-based position right after the computation keyword found first in
// the order COMPUTE-DATE, COMPUTE, TALLY; 0 when the rule holds none of
// them (whatever its kind).
int ComputationStart(std::string_view rule);

// ---- parsed forms ---------------------------------------------------------

// One item of a value list: an alternative, or a range low-high.
struct ValueItem {
  std::string low;
  std::string high;  // ranges only
  bool range = false;
};
struct ValueListRule {
  int width = 0;
  std::vector<ValueItem> items;
};

enum AssignCondition : int { kAssignOnAdd = 1, kAssignOnUpdate = 2, kAssignAlways = 3 };
// A value's place in the rule: 1-based first and last position; first -1
// for the current date; first 0 for no value.
struct RuleSpan {
  int first = 0;
  int last = 0;
  bool today() const { return first == -1; }
  bool present() const { return first != 0; }
};
struct AssignmentRule {
  bool valid = false;  // the rule was read without error
  RuleSpan value;
  int condition = kAssignAlways;
  RuleSpan else_value;
  bool else_skip = false;
};

// A field reference "#n": where the "#" stands, how many characters follow
// it as the reference (digits and blanks, at most four) and the number.
struct FieldReference {
  int position = 0;
  int length = 0;
  int number = 0;
};
struct ComputationRule {
  std::string keyword;       // "COMPUTE-DATE", "COMPUTE" or "TALLY"
  std::string expression;    // the text after the keyword
  int expression_start = 0;  // its 1-based position in the rule
  std::vector<FieldReference> references;  // in the order of the text
};

struct LookupRule {
  std::string arguments;  // the text after "LOOKUP "
};

struct ParsedRule {
  RuleKind kind = RuleKind::kNone;
  ValueListRule values;
  AssignmentRule assignment;
  ComputationRule computation;
  LookupRule lookup;
};

// The rule of entry `entry` in its parsed form, without checks or
// messages (a faulty assignment comes back with valid false).
ParsedRule ParseRule(const CommonBlock& cb, int entry);
ParsedRule ParseRuleText(const CommonBlock& cb, std::string_view rule, int width,
                         std::string_view edit_spec);

// The text of a value span of `rule` ("" for no value or the date).
std::string SpanText(std::string_view rule, RuleSpan span);
// The value of an assignment for a record being added (or updated): the
// main value when the condition holds, else the ELSE value; *skip is set
// when the field is to be left alone; `today` replaces a date span.
std::string AssignedValue(std::string_view rule, const AssignmentRule& a, bool adding,
                          std::string_view today, bool* skip);

// True when `value` (DataLength characters) is one of the alternatives or
// lies inside one of the ranges. Ranges of a numeric field compare by
// numeric value, others by character codes (run ConvertRangeWildcards on
// the rule first so that "*" bounds compare).
bool ValueListAccepts(const ValueListRule& list, std::string_view value, bool numeric);

// The reference that starts with the "#" at 1-based `position` of `rule`:
// up to four digits and blanks; length 0 when none follows.
FieldReference FieldReferenceAt(std::string_view rule, int position);

// The numeric value of a text as the family reads numbers: blanks are
// skipped, then an optional sign, digits and a decimal part; 0 when none.
double NumericValue(std::string_view text);

// ---- checks ------------------------------------------------------------------

// Outcomes of the checks; each equals the number of its message.
enum RuleOutcome : int {
  kRuleOk = 0,
  kRuleTooLong = 9,          // "09-STRING LENGTH EXCEEDS LENGTH OF FIELD #"
  kRuleBadAssignment = 10,   // "10-ASSIGNMENT OF FIELD #"
  kRuleBadEditSpec = 96,     // "96-EDIT SPECS. OF FIELD"
};

// Checks the characters of the items of entry's rule from position `first`
// to `last`, items of `width` characters each followed by a separator,
// against the entry's expanded edit specification. Returns kRuleOk or
// kRuleBadEditSpec.
int CheckValues(const CommonBlock& cb, int entry, int first, int last, int width);

// The value-list check without messages; right-aligns short numeric items
// in the rule. Returns kRuleOk or kRuleBadEditSpec.
int CheckValueList(CommonBlock& cb, int entry);

// The assignment check without messages: fills *out, and *excess for
// kRuleTooLong. `check_values` adds CheckValues of the values.
// A rule in which " ON-" stands before "ASSIGN " is checked as a value
// list (and may be right-aligned).
int CheckAssignmentText(CommonBlock& cb, int entry, bool check_values,
                        AssignmentRule* out, int* excess);

// Checks entry's rule by its kind without messages: a value list (and its
// values against the edit specification), an assignment (neither when
// DerivedScreenFlag is 1 in the data-entry check, `data_entry`: a derived
// screen takes its base's rules, converted by the match); computations and
// look-ups are not checked. Leaves the parsed assignment in *assignment and
// the excess of kRuleTooLong in *excess when given. Returns the outcome,
// whose message the program shows (CheckRule, display/rule_messages.h).
int CheckRuleText(CommonBlock& cb, int entry, bool data_entry,
                  AssignmentRule* assignment = nullptr, int* excess = nullptr);

}  // namespace orbit
