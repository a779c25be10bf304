/*
 * Decides how each field of a record gets its value and works out the values that are not typed.
 * HowEntered sorts the fields by their parsed rules; ApplyAssignments and ApplyComputations then
 * fill a RecordValues in field order, where field f stands at index f - 1. A computation goes
 * through Expression, a recursive-descent evaluator over doubles, and its result returns to text
 * through FormatNumber or DateOfDayNumber. Dates are computed as day numbers counted from
 * kDay1900, which DayNumber subtracts and DateOfDayNumber adds back.
 */
#include "siblings/record_entry/record_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "common/text.h"
#include "definition/definition.h"
#include "platform/files.h"

namespace orbit {
namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Days from 1 March of year 0 for a civil date (y, m, d).
long DaysFromCivil(long y, long m, long d) {
  // January and February count as the end of the previous year, which puts the leap day last. For
  // 1 January 1900, y becomes 1899, era 4, yoe 299, doy 306 and doe 109513, so the result is
  // 693901.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

void CivilFromDays(long z, long* y, long* m, long* d) {
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // The correction terms take the leap days out, so that dividing by 365 gives a year from 0 to
  // 399. On the last day of an era, 146096, this is 145999 / 365 = 399.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March here: 0 is March, 10 and 11 are January and February of the next
  // civil year.
  const long mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp + (mp < 10 ? 3 : -9);
  *y = yoe + era * 400 + (*m <= 2);
}

const long kDay1900 = DaysFromCivil(1900, 1, 1);

// The expression of a computation, read left to right.
class Expression {
 public:
  // The rule text is copied, but the common block and the values are held by reference and must
  // outlive the object.
  Expression(const CommonBlock& cb, const ComputationRule& c, std::string_view rule,
             const RecordValues& values)
      : cb_(cb), values_(values), dates_(c.keyword == "COMPUTE-DATE") {
    for (const FieldReference& r : c.references) refs_[r.position] = r;
    text_ = std::string(rule);
    pos_ = std::max(1, c.expression_start);
  }

  // Succeeds only when the whole text has been read and the value is finite; otherwise *result is
  // left untouched.
  bool Evaluate(double* result) {
    double v = 0;
    if (!Comparison(v)) return false;
    Blanks();
    if (pos_ <= static_cast<int>(text_.size())) return false;  // left over
    if (!std::isfinite(v)) return false;
    *result = v;
    return true;
  }

 private:
  char Peek() {
    Blanks();
    return pos_ <= static_cast<int>(text_.size()) ? text_[static_cast<size_t>(pos_ - 1)] : '\0';
  }
  void Blanks() {
    while (pos_ <= static_cast<int>(text_.size()) && text_[static_cast<size_t>(pos_ - 1)] == ' ' &&
           !refs_.count(pos_))
      ++pos_;
  }
  // A character missing from OperatorChars is no operator: the loops stop at it, and Evaluate then
  // refuses the text as left over.
  bool Operator(char c) { return cb_.OperatorChars.find(c) != std::string::npos; }

  // The loosest level. A comparison yields 1 or 0 and chains from the left, so 3>2>1 becomes 1>1,
  // which is 0.
  bool Comparison(double& v) {
    if (!Additive(v)) return false;
    for (char c = Peek(); (c == '>' || c == '<') && Operator(c); c = Peek()) {
      ++pos_;
      double w = 0;
      if (!Additive(w)) return false;
      v = c == '>' ? (v > w ? 1 : 0) : (v < w ? 1 : 0);
    }
    return true;
  }
  bool Additive(double& v) {
    if (!Term(v)) return false;
    for (char c = Peek(); (c == '+' || c == '-') && Operator(c); c = Peek()) {
      ++pos_;
      double w = 0;
      if (!Term(w)) return false;
      v = c == '+' ? v + w : v - w;
    }
    return true;
  }
  bool Term(double& v) {
    if (!Power(v)) return false;
    for (char c = Peek(); (c == '*' || c == '/') && Operator(c); c = Peek()) {
      ++pos_;
      double w = 0;
      if (!Power(w)) return false;
      if (c == '/') {
        // Division by zero fails the whole evaluation instead of passing an infinity on.
        if (w == 0) return false;
        v /= w;
      } else {
        v *= w;
      }
    }
    return true;
  }
  // The recursion groups from the right, so 2^3^2 is 2^9 = 512. A sign binds tighter than the
  // power: -2^2 is 4.
  bool Power(double& v) {
    if (!Unary(v)) return false;
    if (Peek() == '^' && Operator('^')) {
      ++pos_;
      double w = 0;
      if (!Power(w)) return false;
      v = std::pow(v, w);
    }
    return true;
  }
  bool Unary(double& v) {
    const char c = Peek();
    if ((c == '-' || c == '+') && Operator(c)) {
      ++pos_;
      if (!Unary(v)) return false;
      if (c == '-') v = -v;
      return true;
    }
    return Primary(v);
  }
  bool Primary(double& v) {
    const char c = Peek();
    if (c == '(') {
      ++pos_;
      if (!Comparison(v)) return false;
      if (Peek() != ')') return false;
      ++pos_;
      return true;
    }
    // Peek has already moved pos_ past the blanks, so it can be compared with the recorded
    // positions of the "#" signs.
    auto ref = refs_.find(pos_);
    if (c == '#' && ref != refs_.end()) {
      const int n = ref->second.number;
      pos_ += 1 + ref->second.length;
      if (n < 1 || n > cb_.FieldTotal || n > static_cast<int>(values_.size())) return false;
      const std::string& value = values_[static_cast<size_t>(n - 1)];
      long days = 0;
      // In COMPUTE-DATE a value that reads as a date counts as its day number, while others stay
      // plain numbers; a date field plus 30 is thus 30 days later.
      v = dates_ && DayNumber(value, &days) ? static_cast<double>(days) : NumericValue(value);
      return true;
    }
    if (Digit(c) || c == '.') {
      const int start = pos_;
      while (pos_ <= static_cast<int>(text_.size()) &&
             (Digit(text_[static_cast<size_t>(pos_ - 1)]) || text_[static_cast<size_t>(pos_ - 1)] == '.'))
        ++pos_;
      v = NumericValue(std::string_view(text_).substr(static_cast<size_t>(start - 1),
                                                      static_cast<size_t>(pos_ - start)));
      return true;
    }
    return false;
  }

  const CommonBlock& cb_;
  const RecordValues& values_;
  bool dates_;
  std::map<int, FieldReference> refs_;  // by the position of their "#"
  std::string text_;
  // Counts from 1 like the reference positions, hence the - 1 at each access to text_.
  int pos_ = 1;
};

}  // namespace

std::string TodayText(Runtime& rt, bool dash) {
  const std::string d = rt.clock.DateText();  // MM-DD-YYYY
  if (d.size() < 10) return dash ? "00-00-00" : "00/00/00";
  const char sep = dash ? '-' : '/';
  // Takes the last two digits of the year: 03-15-2024 becomes 03/15/24.
  return d.substr(0, 2) + sep + d.substr(3, 2) + sep + d.substr(8, 2);
}

FieldEntry HowEntered(const CommonBlock& cb, int f, bool adding) {
  if (f < 1 || f > cb.FieldTotal || cb.FieldTable(f, kDataLength) <= 0) return FieldEntry::kSkipped;
  if (cb.FieldTable(f, kRecordOffset) < 1) return FieldEntry::kReadOnly;
  const ParsedRule rule = ParseRule(cb, f);
  if (rule.kind == RuleKind::kComputation) return FieldEntry::kComputed;
  if (rule.kind == RuleKind::kAssignment && rule.assignment.valid) {
    const AssignmentRule& a = rule.assignment;
    // The main value applies always, or when the rule's add condition agrees with adding. If it
    // does not apply and there is no else value to assign, the field falls through to the access
    // test and may be typed.
    const bool main_case = a.condition == kAssignAlways || (a.condition == kAssignOnAdd) == adding;
    if (main_case || (!a.else_skip && a.else_value.present())) return FieldEntry::kAssigned;
  }
  if (cb.FieldTable(f, kAccessMode) == 1 && cb.FieldTable(f, kKeyPosition) == 0)
    return FieldEntry::kReadOnly;
  return FieldEntry::kTyped;
}

void ApplyAssignments(Runtime& rt, RecordValues& values, bool adding) {
  const CommonBlock& cb = rt.cb;
  for (int f = 1; f <= cb.FieldTotal && f <= static_cast<int>(values.size()); ++f) {
    const ParsedRule rule = ParseRule(cb, f);
    if (rule.kind != RuleKind::kAssignment || !rule.assignment.valid) continue;
    const std::string& text = cb.FieldRule(f);
    // The dash form is used only when the rule names it and not the slash form as well.
    const bool dash = text.find("MM-DD-YY") != std::string::npos &&
                      text.find("MM/DD/YY") == std::string::npos;
    bool skip = false;
    std::string v = AssignedValue(text, rule.assignment, adding, TodayText(rt, dash), &skip);
    if (!skip) values[static_cast<size_t>(f - 1)] = Padded(v, cb.FieldTable(f, kDataLength));
  }
}

bool EvaluateExpression(const CommonBlock& cb, const ComputationRule& c, std::string_view rule,
                        const RecordValues& values, double* result) {
  if (c.expression_start < 1) return false;
  Expression e(cb, c, rule, values);
  return e.Evaluate(result);
}

int ApplyComputations(Runtime& rt, RecordValues& values, std::string* message) {
  const CommonBlock& cb = rt.cb;
  // Work goes on in a copy, so a failure leaves values unchanged. Later fields see the results of
  // earlier ones, which makes field order matter.
  RecordValues out = values;
  for (int f = 1; f <= cb.FieldTotal && f <= static_cast<int>(out.size()); ++f) {
    const ParsedRule rule = ParseRule(cb, f);
    if (rule.kind != RuleKind::kComputation) continue;
    const int width = cb.FieldTable(f, kDataLength);
    const ComputationRule& c = rule.computation;
    double v = 0;
    std::string text;
    bool ok = EvaluateExpression(cb, c, cb.FieldRule(f), out, &v);
    // TALLY adds to what the field holds: 10 with an expression of 5 gives 15, and applying it
    // again to that result gives 20.
    if (ok && c.keyword == "TALLY") v += NumericValue(out[static_cast<size_t>(f - 1)]);
    if (ok && c.keyword == "COMPUTE-DATE") {
      text = DateOfDayNumber(std::lround(v));
      ok = static_cast<int>(text.size()) <= width;
      text = Padded(text, width);
    } else if (ok) {
      ok = FormatNumber(v, width, &text);
    }
    if (!ok) {
      if (message) *message = "52-COMPUTATION OF " + TitleInMessages(cb, f) + " CANNOT BE MADE";
      return kEntryComputation;
    }
    out[static_cast<size_t>(f - 1)] = text;
  }
  values = std::move(out);
  return kEntryOk;
}

bool DayNumber(std::string_view t, long* days) {
  // Only the first eight characters are examined; anything after them is ignored.
  if (t.size() < 8) return false;
  if (!((t[2] == '/' && t[5] == '/') || (t[2] == '-' && t[5] == '-'))) return false;
  for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
    if (!Digit(t[i])) return false;
  const long m = (t[0] - '0') * 10 + (t[1] - '0');
  const long d = (t[3] - '0') * 10 + (t[4] - '0');
  const long yy = (t[6] - '0') * 10 + (t[7] - '0');
  // Two-digit years run from 1930 to 2029: 29 is 2029, 30 is 1930. So 01/01/30 gives day 10957.
  const long y = yy < 30 ? 2000 + yy : 1900 + yy;
  if (m < 1 || m > 12 || d < 1) return false;
  const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  const long last = month_days[m - 1] + (m == 2 && leap ? 1 : 0);
  if (d > last) return false;
  if (days) *days = DaysFromCivil(y, m, d) - kDay1900;
  return true;
}

std::string DateOfDayNumber(long days, char separator) {
  long y = 0, m = 0, d = 0;
  CivilFromDays(days + kDay1900, &y, &m, &d);
  char out[64];
  // The century is dropped, so only dates from 1930 to 2029 come back from DayNumber as the same
  // day.
  std::snprintf(out, sizeof out, "%02ld%c%02ld%c%02ld", m, separator, d, separator,
                ((y % 100) + 100) % 100);
  return out;
}

bool FormatNumber(double value, int width, std::string* out) {
  if (!std::isfinite(value) || width < 1) return false;
  // Keeps as many decimals as fit, four at most: 12.3456 in width 5 fails as 12.3456 and 12.346,
  // then fits as 12.35.
  for (int decimals = 4; decimals >= 0; --decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    // Zeros are trimmed only behind a decimal point, or 100 would shrink to 1.
    if (s.find('.') != std::string::npos) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    // A tiny negative value such as -0.00001 rounds to -0.0000 and is trimmed to "-0".
    if (s == "-0") s = "0";
    if (static_cast<int>(s.size()) <= width) {
      if (out) *out = Padded(s, width);
      return true;
    }
  }
  // Even the whole number is too wide; it is refused rather than cut, and ApplyComputations
  // reports message 52.
  return false;
}

}  // namespace orbit
