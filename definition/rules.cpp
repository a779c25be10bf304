/*
 * Reads the rule and edit specification stored for a screen field, checks one against the other,
 * and turns the rule into parsed forms that tell whether a value is allowed or which value is
 * assigned. The kind of the rule is settled first. Value lists and assignments are then checked
 * through a RuleField, and parsing shares the assignment reader with the check. Positions in a
 * rule are 1-based throughout. The checks of a stored rule may insert blanks into the common
 * block's own text, whereas parsing works on a copy.
 */
#include "definition/rules.h"

#include <algorithm>
#include <cctype>

#include "common/text.h"
#include "platform/files.h"

namespace orbit {

namespace {

// Character at 1-based position p, NUL outside the text.
char At(std::string_view s, long p) {
  return p >= 1 && p <= static_cast<long>(s.size()) ? s[static_cast<size_t>(p - 1)] : '\0';
}

// 1-based position of `what` in `s` from position `from` on; 0 when none.
int Find(std::string_view s, std::string_view what, int from = 1) {
  if (from < 1) from = 1;
  if (static_cast<size_t>(from - 1) > s.size()) return 0;
  const size_t at = s.find(what, static_cast<size_t>(from - 1));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Text from 1-based position a to b inclusive.
std::string_view Segment(std::string_view s, long a, long b) {
  if (a < 1) a = 1;
  if (b > static_cast<long>(s.size())) b = static_cast<long>(s.size());
  // An empty quoted value arrives here as a span whose last position is one before its first, and
  // comes out as empty text.
  if (b < a) return {};
  // The result is a view into s, so it must be cut again after anything is inserted into the rule.
  return s.substr(static_cast<size_t>(a - 1), static_cast<size_t>(b - a + 1));
}

// Entries are 1-based. The public functions test this before they touch the common block, and
// answer an entry outside the range with an empty result or kRuleOk.
bool ValidEntry(int entry) { return entry >= 1 && entry <= kMaxFieldsCapacity; }

// What the checks read of one field: its rule (changed in place where a
// check right-aligns items), its width and edit specification.
struct RuleField {
  // A reference: through FieldOf it is the rule in the common block, elsewhere a local copy. Which
  // one is bound decides whether right-alignment is stored.
  std::string& rule;
  int width;
  std::string_view spec;
  std::string_view numeric_codes;

  bool NumericType(char t) const {
    // The NUL that At gives past the end of a format must not count as a type code.
    return t != '\0' && numeric_codes.find(t) != std::string_view::npos;
  }
  bool Numeric() const { return spec.size() >= 2 && NumericType(spec[1]); }
};

// Turns count and type pairs into one type letter per position. With "&A%N" the codes 38 and 37
// less 35 give 3 and 2, hence "AAANN". A last character without a partner is ignored.
std::string ExpandSpec(std::string_view spec, int width, std::string_view numeric_codes) {
  const bool numeric =
      spec.size() >= 2 && numeric_codes.find(spec[1]) != std::string_view::npos;
  std::string format;
  for (size_t k = 0; k + 1 < spec.size() && format.size() < kMaxExpandedSpec; k += 2) {
    // For a numeric field the count character is not used; the pair fills the whole width. The
    // cast to uint8_t keeps character codes above 127 from turning negative.
    int n = numeric ? width : static_cast<uint8_t>(spec[k]) - kEditSpecCountBase;
    n = std::clamp(n, 0, kMaxExpandedSpec);
    format.append(static_cast<size_t>(n), spec[k + 1]);
  }
  if (format.size() > kMaxExpandedSpec) format.resize(kMaxExpandedSpec);
  return format;
}

// Does character c fit format type t?
bool FitsType(const RuleField& f, char c, char t, int width) {
  if (f.NumericType(t)) {
    // Here width is the length of the item being checked. No character fits a numeric item longer
    // than 16 positions, so such an item always fails.
    if (width > 16) return false;
    return c == ' ' || c == '.' || c == '+' || c == '-' || (c >= '0' && c <= '9');
  }
  // Range wildcards pass under every type that is not numeric, "N" included.
  if (c == '*') return true;
  const bool letter = c >= 'A' && c <= 'Z';
  const bool digit = c >= '0' && c <= '9';
  switch (t) {
    case 'L': return true;
    case 'B': return letter || digit || c == ' ';
    case 'N': return digit;
    // Also reached for the NUL type of a position beyond the format, so such positions take
    // letters and blanks.
    default: return letter || c == ' ';
  }
}

// Steps from item to item, passing over the separator after each. An item cut off by the end of
// the rule yields NUL for its missing characters, which only type "L" accepts.
int Values(const RuleField& f, long first, long last, int width) {
  if (width < 1) return kRuleOk;
  const std::string format = ExpandSpec(f.spec, f.width, f.numeric_codes);
  for (long a = first; a <= last; a += width + 1)
    for (int k = 1; k <= width; ++k)
      if (!FitsType(f, At(f.rule, a + k - 1), At(format, k), width)) return kRuleBadEditSpec;
  return kRuleOk;
}

// Right-aligns the `count` characters from 1-based `from` to `width`
// characters, in place; the rest of the rule follows them.
void RightAlign(std::string& rule, long from, long count, int width) {
  // Inserting in front of the item moves its end to the right. With width 2, "01-5" becomes "01-
  // 5".
  if (count >= width) return;
  rule.insert(static_cast<size_t>(from - 1), static_cast<size_t>(width - count), ' ');
}

// Walks the items, checking separators and the order of range bounds, then hands the whole text to
// Values for the characters. Numeric items may already have been right-aligned in the rule when
// kRuleBadEditSpec is returned.
int ValueList(RuleField& f) {
  std::string& rule = f.rule;
  const int w = f.width;
  const bool numeric = f.Numeric();
  auto len = [&] { return static_cast<long>(rule.size()); };
  // Cut afresh at each call, since RightAlign may have changed the rule in between.
  auto item = [&](long p) { return Segment(rule, p, p + w - 1); };
  if (w < 1 || rule.empty()) return kRuleOk;
  // A rule exactly as long as the field is a single item and has no separators to check.
  if (len() != w) {
    long p = 1;
    while (p <= len()) {
      if (p + w - 1 == len()) break;  // the last item ends the text
      if (p + w > len()) {            // a short last item
        if (!numeric) return kRuleBadEditSpec;
        RightAlign(rule, p, len() - p + 1, w);
        break;
      }
      const char c = At(rule, p + w);
      if (c != '-' && c != '/') return kRuleBadEditSpec;
      if (p + w == len()) break;  // a trailing separator
      if (c == '-') {
        const long high = p + w + 1;
        if (!numeric) {
          // An incomplete high bound is not compared; it ends the list.
          if (p + 2L * w > len()) break;
          if (item(p) > item(high)) return kRuleBadEditSpec;
        } else {
          // The high bound has to reach its full width before the comparison, and the next pass
          // then finds it ending the text exactly.
          if (high + w - 1 > len()) RightAlign(rule, high, len() - high + 1, w);
          if (NumericValue(item(p)) > NumericValue(item(high))) return kRuleBadEditSpec;
        }
      }
      // After a range this lands on the high bound, which is walked as an item of its own so that
      // the separator behind it is checked too.
      p += w + 1;
    }
  }
  if (f.spec.empty()) return kRuleOk;
  return Values(f, 1, len(), w);
}

// Value reading of an assignment: the value in the segment a..b of the
// rule. Returns the outcome and the span.
int ReadValue(const RuleField& f, long a, long b, bool check_values, RuleSpan* span,
              int* excess) {
  const std::string& rule = f.rule;
  long first = 0, last = 0;
  // In "ASSIGN 'AB' ON-ADD", a is 8 and b is 12; the quote is found at 1 in the segment, so first
  // is 9, and the closing quote at 11 makes last 10.
  if (const int quote = Find(Segment(rule, a, b - 1), "'")) {
    first = a + quote;  // after the opening quote
    const int close = Find(rule, "'", static_cast<int>(first));
    if (close == 0) return kRuleBadAssignment;
    last = close - 1;
  } else {
    const std::string_view seg = Segment(rule, a, b);
    const size_t lead = seg.find_first_not_of(' ');
    if (lead == std::string_view::npos) return kRuleBadAssignment;
    first = a + static_cast<long>(lead);
    last = a + static_cast<long>(seg.find_last_not_of(' '));
  }
  const long length = last - first + 1;
  // The length is tested before the date patterns, so a date pattern of 8 characters needs a field
  // at least 8 wide.
  if (length > f.width) {
    if (excess) *excess = static_cast<int>(length - f.width);
    return kRuleTooLong;
  }
  const std::string_view value = Segment(rule, first, last);
  // Recognised before the character check, because the separators of the pattern would not pass
  // most edit types.
  if (value == "MM/DD/YY" || value == "MM-DD-YY") {
    *span = RuleSpan{-1, -1};
    return kRuleOk;
  }
  *span = RuleSpan{static_cast<int>(first), static_cast<int>(last)};
  // The value is checked as one item of its own length, so its first character meets the first
  // position of the format.
  if (check_values && !f.spec.empty() && length > 0)
    return Values(f, first, last, static_cast<int>(length));
  return kRuleOk;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Reads the main value, then the condition, then the ELSE part, leaving through done at the first
// point where the outcome is known. On a failure *out still receives what was read so far, with
// valid false.
int Assignment(RuleField& f, bool check_values, AssignmentRule* out, int* excess) {
  AssignmentRule a;
  auto done = [&](int outcome) {
    a.valid = outcome == kRuleOk;
    if (out) *out = a;
    return outcome;
  };
  // A rule that ends with the word ADD or UPDATE is read with a blank
  // after it; the stored rule keeps its text.
  std::string text = f.rule;
  // The searches below look for "ADD " and "UPDATE " with their blank. Since the blank is added at
  // the end, the spans found in the copy hold for the stored rule as well.
  if (EndsWith(text, "ADD") || EndsWith(text, "UPDATE")) text += ' ';
  RuleField read{text, f.width, f.spec, f.numeric_codes};
  const long L = static_cast<long>(text.size());
  const long v = Find(text, "ASSIGN ") + 7;
  const long on = Find(text, " ON-");
  const long e = on > 0 ? on : L;
  // No room for a value: in "ASSIGN ON-ADD" the " ON-" starts at 7, before v at 8. The list check
  // gets f, not the copy, so its right-alignment reaches the caller's rule.
  if (e < v) return done(ValueList(f));
  if (int r = ReadValue(read, v, e, check_values, &a.value, excess)) return done(r);
  if (on == 0) {
    a.condition = kAssignAlways;
    return done(kRuleOk);
  }
  const int from = static_cast<int>(on) + 4;
  const int add = Find(text, "ADD ", from);
  const int update = Find(text, "UPDATE ", from);
  if (add == 0 && update == 0) return done(kRuleBadAssignment);
  long next = 0;
  // The earlier of the two words is the condition; the other may occur later, within the ELSE
  // value.
  if (add > 0 && (update == 0 || add < update)) {
    a.condition = kAssignOnAdd;
    next = add + 4;
  } else {
    a.condition = kAssignOnUpdate;
    next = update + 7;
  }
  // "ELSE " and a value of one character need 6 positions; anything shorter after the condition is
  // ignored.
  if (L - next + 1 < 6) return done(kRuleOk);
  const long otherwise = Find(text, "ELSE ", static_cast<int>(next));
  if (otherwise == 0) return done(kRuleOk);
  // The blank after ELSE is part of the comparison, so a quoted 'SKIP' is still read as a value.
  if (Segment(text, otherwise + 4, otherwise + 8) == " SKIP") {
    a.else_skip = true;
    return done(kRuleOk);
  }
  if (otherwise + 5 > L) return done(kRuleBadAssignment);
  return done(ReadValue(read, otherwise + 5, L, check_values, &a.else_value, excess));
}

// Binds the rule in the common block itself. The entry must have passed ValidEntry.
RuleField FieldOf(CommonBlock& cb, int entry) {
  return RuleField{cb.FieldRule(entry), cb.FieldTable(entry, kDataLength),
                   cb.FieldEditSpec(entry), cb.NumericTypeCodes};
}

}  // namespace

// ---- edit specifications -----------------------------------------------------

bool IsNumericSpec(const CommonBlock& cb, std::string_view spec) {
  return spec.size() >= 2 && cb.NumericTypeCodes.find(spec[1]) != std::string::npos;
}

std::string ExpandEditSpec(const CommonBlock& cb, int entry) {
  if (!ValidEntry(entry)) return {};
  return ExpandSpec(cb.FieldEditSpec(entry), cb.FieldTable(entry, kDataLength),
                    cb.NumericTypeCodes);
}

// The reverse of ExpandSpec: runs of equal letters become pairs, so "AAANN" gives "&A%N". Letters
// beyond width are dropped.
std::string EncodeEditSpec(const CommonBlock& cb, std::string_view format, int width) {
  if (format.empty() || width < 1) return {};
  auto pair = [](int n, char t) {
    return std::string{static_cast<char>(kEditSpecCountBase + n), t};
  };
  if (cb.NumericTypeCodes.find(format[0]) != std::string::npos)
    return pair(std::min(width, kMaxExpandedSpec), format[0]);
  std::string out;
  const size_t end = std::min(format.size(), static_cast<size_t>(width));
  for (size_t k = 0; k < end;) {
    size_t run = 1;
    while (k + run < end && format[k + run] == format[k]) ++run;
    out += pair(static_cast<int>(run), format[k]);
    k += run;
  }
  return out;
}

// ---- kinds -----------------------------------------------------------------

RuleKind KindOfRule(std::string_view rule) {
  if (rule.empty()) return RuleKind::kNone;
  // Each keyword includes its final blank, so "COMPUTE " does not match inside "COMPUTE-DATE ",
  // and a keyword without the blank leaves the rule a value list.
  for (const RuleKeyword& k : kRuleKeywords)
    if (rule.find(k.text) != std::string_view::npos) return k.kind;
  return RuleKind::kValueList;
}

// For "COMPUTE #1" the keyword stands at 1 and is 8 long, giving 9.
int ComputationStart(std::string_view rule) {
  for (const RuleKeyword& k : kRuleKeywords) {
    if (k.kind != RuleKind::kComputation) continue;
    if (int at = Find(rule, k.text)) return at + static_cast<int>(std::string_view(k.text).size());
  }
  return 0;
}

// ---- parsed forms -------------------------------------------------------------

FieldReference FieldReferenceAt(std::string_view rule, int position) {
  FieldReference ref;
  ref.position = position;
  int n = 0;
  while (n < 4) {
    const char c = At(rule, position + 1 + n);
    // Blanks count towards the four characters and are skipped in the number: "#12 +" has length 3
    // and number 12, and "#3 4" is read as 34. A "#" followed by blanks alone has a length above 0
    // but number 0.
    if (!(c == ' ' || (c >= '0' && c <= '9'))) break;
    ++n;
  }
  ref.length = n;
  ref.number = static_cast<int>(NumericValue(Segment(rule, position + 1, position + n)));
  return ref;
}

// Reading stops at the first character that does not continue the number, and the rest is ignored:
// "1 2.5" gives 12.5, "12-3" gives 12, and a blank text gives 0.
double NumericValue(std::string_view text) {
  // The characters other than blanks, one after the other.
  size_t k = 0;
  // Moves k past blanks before it looks, so text[k] is the character just tested when the callers
  // use it.
  auto at = [&]() -> char {
    while (k < text.size() && text[k] == ' ') ++k;
    return k < text.size() ? text[k] : '\0';
  };
  double sign = 1;
  if (at() == '+' || at() == '-') {
    if (text[k] == '-') sign = -1;
    ++k;
  }
  double value = 0;
  while (std::isdigit(static_cast<unsigned char>(at()))) value = value * 10 + (text[k++] - '0');
  if (at() == '.') {
    double scale = 0.1;
    for (++k; std::isdigit(static_cast<unsigned char>(at())); ++k) {
      value += (text[k] - '0') * scale;
      scale /= 10;
    }
  }
  return sign * value;
}

std::string SpanText(std::string_view rule, RuleSpan span) {
  if (span.first <= 0) return {};
  return std::string(Segment(rule, span.first, span.last));
}

// The rule must be the text the spans were read from. An empty result can be an assigned empty
// value, so the caller has to look at *skip to tell it from a field left alone. The valid flag is
// not consulted here.
std::string AssignedValue(std::string_view rule, const AssignmentRule& a, bool adding,
                          std::string_view today, bool* skip) {
  if (skip) *skip = false;
  // With ON-ADD the comparison is true while adding, with ON-UPDATE while not adding.
  const bool main_case = a.condition == kAssignAlways ||
                         (a.condition == kAssignOnAdd) == adding;
  RuleSpan span = a.value;
  if (!main_case) {
    if (a.else_skip || !a.else_value.present()) {
      if (skip) *skip = true;
      return {};
    }
    span = a.else_value;
  }
  return span.today() ? std::string(today) : SpanText(rule, span);
}

// Both bounds of a range belong to it, and an empty high bound leaves it open upwards. Numeric
// items compare by value, so " 5" equals "05" and a blank value counts as 0; other items must
// match in length too.
bool ValueListAccepts(const ValueListRule& list, std::string_view value, bool numeric) {
  for (const ValueItem& item : list.items) {
    if (!item.range) {
      if (numeric ? NumericValue(item.low) == NumericValue(value) : item.low == value)
        return true;
      continue;
    }
    if (numeric) {
      const double v = NumericValue(value);
      if (NumericValue(item.low) <= v && (item.high.empty() || v <= NumericValue(item.high)))
        return true;
    } else if (item.low <= value && (item.high.empty() || value <= item.high)) {
      return true;
    }
  }
  return false;
}

ParsedRule ParseRuleText(const CommonBlock& cb, std::string_view rule, int width,
                         std::string_view edit_spec) {
  ParsedRule parsed;
  parsed.kind = KindOfRule(rule);
  // The assignment reader may fall back to the list check, which can insert blanks; those go into
  // this copy, and the items below are cut from the unchanged rule.
  std::string text(rule);
  RuleField f{text, width, edit_spec, cb.NumericTypeCodes};
  switch (parsed.kind) {
    case RuleKind::kNone:
      break;
    case RuleKind::kValueList: {
      ValueListRule& list = parsed.values;
      list.width = width;
      // The loop advances by multiples of width + 1, which for a negative width might not move
      // forward.
      if (width < 1) break;
      const bool numeric = f.Numeric();
      auto item = [&](long p) {
        std::string t(Segment(rule, p, p + width - 1));
        // Pads short numeric items as the list check does, so an unchecked rule parses to the same
        // items.
        if (numeric && static_cast<int>(t.size()) < width)
          t.insert(0, static_cast<size_t>(width) - t.size(), ' ');
        return t;
      };
      // With width 2, "AB/CD-EF" gives AB at 1, then at 4 the "-" at 6 makes the range CD to EF,
      // and the step of 6 leads to 10, past the end.
      for (long p = 1; p <= static_cast<long>(rule.size());) {
        ValueItem v;
        v.low = item(p);
        if (At(rule, p + width) == '-') {
          v.range = true;
          v.high = item(p + width + 1);
          p += 2L * (width + 1);
        } else {
          p += width + 1;
        }
        list.items.push_back(std::move(v));
      }
      break;
    }
    case RuleKind::kAssignment:
      Assignment(f, false, &parsed.assignment, nullptr);
      break;
    case RuleKind::kComputation: {
      ComputationRule& c = parsed.computation;
      c.expression_start = ComputationStart(rule);
      // Uses the same table order as ComputationStart, so the keyword named here is the one the
      // expression follows.
      for (const RuleKeyword& k : kRuleKeywords) {
        if (k.kind != RuleKind::kComputation || rule.find(k.text) == std::string_view::npos)
          continue;
        c.keyword = std::string(k.text, std::string_view(k.text).size() - 1);
        break;
      }
      c.expression = std::string(Segment(rule, c.expression_start, static_cast<long>(rule.size())));
      // Positions count from the start of the rule, not of the expression: "COMPUTE #1+#2" has
      // expression_start 9 and references at 9 and 12.
      for (int p = Find(rule, "#", c.expression_start); p > 0; p = Find(rule, "#", p + 1)) {
        const FieldReference ref = FieldReferenceAt(rule, p);
        if (ref.length > 0) c.references.push_back(ref);
      }
      break;
    }
    case RuleKind::kLookup:
      parsed.lookup.arguments =
          std::string(Segment(rule, Find(rule, "LOOKUP ") + 7, static_cast<long>(rule.size())));
      break;
  }
  return parsed;
}

ParsedRule ParseRule(const CommonBlock& cb, int entry) {
  if (!ValidEntry(entry)) return {};
  return ParseRuleText(cb, cb.FieldRule(entry), cb.FieldTable(entry, kDataLength),
                       cb.FieldEditSpec(entry));
}

// ---- checks ------------------------------------------------------------------

int CheckValues(const CommonBlock& cb, int entry, int first, int last, int width) {
  if (!ValidEntry(entry)) return kRuleOk;
  // Copied because RuleField needs a string it could change, while the common block is const here.
  std::string rule = cb.FieldRule(entry);
  const RuleField f{rule, cb.FieldTable(entry, kDataLength), cb.FieldEditSpec(entry),
                    cb.NumericTypeCodes};
  return Values(f, first, last, width);
}

int CheckValueList(CommonBlock& cb, int entry) {
  if (!ValidEntry(entry)) return kRuleOk;
  RuleField f = FieldOf(cb, entry);
  return ValueList(f);
}

// Does not test the kind of the rule; CheckRuleText calls it only once KindOfRule has found an
// assignment.
int CheckAssignmentText(CommonBlock& cb, int entry, bool check_values, AssignmentRule* out,
                        int* excess) {
  if (!ValidEntry(entry)) {
    if (out) *out = AssignmentRule{};
    return kRuleOk;
  }
  RuleField f = FieldOf(cb, entry);
  return Assignment(f, check_values, out, excess);
}

int CheckRuleText(CommonBlock& cb, int entry, bool data_entry, AssignmentRule* assignment,
                  int* excess) {
  // Cleared before the early returns, so the caller never sees results left from another field.
  if (assignment) *assignment = AssignmentRule{};
  if (excess) *excess = 0;
  if (!ValidEntry(entry)) return kRuleOk;
  if (cb.FieldTable(entry, kDataLength) <= 0 || cb.FieldRule(entry).empty()) return kRuleOk;
  switch (KindOfRule(cb.FieldRule(entry))) {
    case RuleKind::kValueList:
      // A derived screen's value lists are its base's, checked when the
      // base was stored; the match converted their range wildcards for
      // comparing ("1****" became "1    "), which the edit pattern need
      // not take.
      if (cb.DerivedScreenFlag == 1 && data_entry) return kRuleOk;
      return CheckValueList(cb, entry);
    case RuleKind::kAssignment: {
      if (cb.DerivedScreenFlag == 1 && data_entry) return kRuleOk;
      int over = 0;
      const int outcome = CheckAssignmentText(cb, entry, true, assignment, &over);
      if (excess) *excess = over;
      return outcome;
    }
    default:
      return kRuleOk;
  }
}

}  // namespace orbit
