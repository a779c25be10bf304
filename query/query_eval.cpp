/*
 * Decides whether the current record satisfies the encoded query held in the CommonBlock.
 * EvaluateQuery walks the numbered sets of conditions and connectives, asking EvaluateCondition
 * for a 0 or 1 at each condition it cannot skip. A condition compares either texts, with wildcards
 * and dates, or numbers read from the front of a text. Field operands come from the field values
 * in the CommonBlock, so these must hold the record before evaluation starts. QueryFields lists
 * the fields the conditions name, and QueryFieldValues cuts just those out of a record.
 */
#include "query/query_eval.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/text.h"
#include "definition/definition.h"

namespace orbit {
namespace {

// One side of a condition. The type decides what ref means: a field number, a 1-based start in
// LiteralPool, or a 1-based index into QueryConstants. The length applies to fields and literals.
struct Operand {
  int type = 0;
  int ref = 0;
  int length = 0;
};

Operand LeftOf(const CommonBlock& cb, int k) {
  return {cb.QueryConditions(k, kLeftType), cb.QueryConditions(k, kLeftRef),
          cb.QueryConditions(k, kLeftLength)};
}
Operand RightOf(const CommonBlock& cb, int k) {
  return {cb.QueryConditions(k, kRightType), cb.QueryConditions(k, kRightRef),
          cb.QueryConditions(k, kRightLength)};
}

// A field operand's text into `out`: its value cut to the operand's
// length, upper case.
void FieldText(const CommonBlock& cb, const Operand& o, std::string& out) {
  // Cleared first because the buffer is reused: an operand with a field number out of range then
  // yields an empty text, not the previous one.
  out.clear();
  if (o.ref < 1 || o.ref > kMaxFieldsCapacity) return;
  const std::string& v = cb.FieldValue(o.ref);
  size_t n = std::min(v.size(), static_cast<size_t>(std::max(0, o.length)));
  out.assign(v, 0, n);
  UpperCaseInPlace(cb, out);
}

// The result is a view into LiteralPool, so it must be used or copied before the pool changes. A
// start outside the pool gives an empty view, and a length running past its end is cut there.
std::string_view LiteralText(const CommonBlock& cb, const Operand& o) {
  if (o.ref < 1 || o.length < 1 || static_cast<size_t>(o.ref) > cb.LiteralPool.size())
    return {};
  return std::string_view(cb.LiteralPool)
      .substr(static_cast<size_t>(o.ref - 1), static_cast<size_t>(o.length));
}

// The texts a condition compares, kept from one condition to the next so
// that evaluating a record makes no allocation.
struct ConditionTexts {
  // ValueOf has its own buffer, number, so reading a numeric value leaves the texts in a and b
  // intact.
  std::string a, b, number;
};
ConditionTexts& Scratch() {
  thread_local ConditionTexts t;
  return t;
}

double ConstantOf(const CommonBlock& cb, const Operand& o) {
  if (o.ref < 1 || o.ref > decltype(cb.QueryConstants)::size()) return 0;
  return cb.QueryConstants(o.ref);
}

bool IsField(int type) { return type == kOperandAlphaField || type == kOperandNumericField; }

// The numeric value of any operand.
double ValueOf(const CommonBlock& cb, const Operand& o) {
  switch (o.type) {
    case kOperandAlphaField:
    case kOperandNumericField: {
      std::string& t = Scratch().number;
      FieldText(cb, o, t);
      return LeadingNumber(t);
    }
    case kOperandConstant: return ConstantOf(cb, o);
    case kOperandLiteral: return LeadingNumber(LiteralText(cb, o));
    default: return 0;
  }
}

// A date text MM-DD-YY or MM/DD/YY with its parts in range ("MM" and "DD"
// stand for themselves).
bool LooksLikeDate(std::string_view t) {
  // The length test comes first because the separators at 2 and 5, and later the year at 6 and 7,
  // are read by position.
  if (t.size() < 8) return false;
  if (!((t[2] == '-' && t[5] == '-') || (t[2] == '/' && t[5] == '/'))) return false;
  std::string_view mm = t.substr(0, 2), dd = t.substr(3, 2);
  bool month = mm == "MM" || (mm >= "01" && mm <= "12");
  bool day = dd == "DD" || (dd >= "01" && dd <= "31");
  return month && day;
}

// YYMMDD of a date text; the placeholder becomes today.
std::string YearMonthDay(std::string_view t, std::string_view today) {
  // Year first makes text order the same as date order: 03-15-98 becomes 980315, which sorts after
  // 12-31-97 as 971231.
  std::string r = std::string(t.substr(6, 2)) + std::string(t.substr(0, 2)) +
                  std::string(t.substr(3, 2));
  if (r == "YYMMDD") return std::string(today);
  return r;
}

}  // namespace

// Reads blanks, an optional sign, digits and an optional decimal part, and ignores whatever
// follows: "  -.5X" gives -0.5 and "1E5" gives 1. A text without digits gives 0.
double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  std::string_view number = text.substr(start, i - start);
  bool negative = false;
  // from_chars does not accept a plus sign, so the sign is taken off here and applied to the
  // result.
  if (number.front() == '+' || number.front() == '-') {
    negative = number.front() == '-';
    number.remove_prefix(1);
  }
  if (number.front() == '.') {
    // from_chars wants a digit before the point.
    std::string with_zero = "0" + std::string(number);
    double v = 0;
    std::from_chars(with_zero.data(), with_zero.data() + with_zero.size(), v);
    return negative ? -v : v;
  }
  double v = 0;
  std::from_chars(number.data(), number.data() + number.size(), v);
  return negative ? -v : v;
}

// Tolerance applies to equal (1) and not equal (6) alone. With 0.01, the values 10.004 and 10 are
// equal, yet 10.004 is also greater. The tolerance must be above zero, or operator 1 never holds.
bool NumberCompare(int op, double x, double y, double tolerance) {
  switch (op) {
    case 1: return std::fabs(x - y) < tolerance;
    case 2: return x < y;
    case 3: return x <= y;
    case 4: return x > y;
    case 5: return x >= y;
    case 6: return std::fabs(x - y) >= tolerance;
    default: return false;
  }
}

namespace {

// TextCompare on texts it may change; `today` gives YYMMDD and is asked
// only for a compare of two dates.
template <typename Today>
bool CompareTexts(int op, std::string& a, std::string& b, int literal_side, bool scan,
                  const Today& today) {
  // Texts are compared over the shorter length, so "AB" equals "ABC" and an empty text equals
  // anything.
  size_t n = std::min(a.size(), b.size());
  if (literal_side == 1 || literal_side == 2) {
    std::string& lit = literal_side == 1 ? a : b;
    const std::string& other = literal_side == 1 ? b : a;
    // Each "*" in the literal takes the other text's character at the same place, so it always
    // matches there. This runs before the date test, so a literal such as "**-15-98" can still
    // count as a date.
    for (size_t i = 0; i < n; ++i)
      if (lit[i] == '*') lit[i] = other[i];
  }
  if (!scan && n == 8 && LooksLikeDate(a) && LooksLikeDate(b)) {
    const std::string t = today();
    a = YearMonthDay(a, t);
    b = YearMonthDay(b, t);
    // Both texts are now YYMMDD, so the compare length drops from 8 to 6.
    n = 6;
  }
  // A scan looks for b anywhere inside a. Operators 2 to 5 have no such meaning and go on to the
  // ordinary compare.
  if (scan && (op == 1 || op == 6)) {
    bool contains = a.find(std::string_view(b).substr(0, n)) != std::string::npos;
    return op == 1 ? contains : !contains;
  }
  int c = std::string_view(a).substr(0, n).compare(std::string_view(b).substr(0, n));
  switch (op) {
    case 1: return c == 0;
    case 2: return c < 0;
    case 3: return c <= 0;
    case 4: return c > 0;
    case 5: return c >= 0;
    case 6: return c != 0;
    default: return false;
  }
}

}  // namespace

bool TextCompare(int op, std::string a, std::string b, int literal_side, bool scan,
                 std::string_view today) {
  return CompareTexts(op, a, b, literal_side, scan, [&] { return std::string(today); });
}

std::string TodayYYMMDD(Runtime& rt) {
  std::string d = rt.clock.DateText();  // MM-DD-YYYY
  if (d.size() < 10) return "000000";
  return d.substr(8, 2) + d.substr(0, 2) + d.substr(3, 2);
}

// The left type is looked at first: an alpha field there compares as text even against a numeric
// field, while a numeric field there compares as numbers whatever stands on the right. A condition
// number out of range counts as false.
int EvaluateCondition(Runtime& rt, int k) {
  const CommonBlock& cb = rt.cb;
  if (k < 1 || k > kMaxQueryConditions) return 0;
  const Operand l = LeftOf(cb, k);
  const Operand r = RightOf(cb, k);
  const int op = cb.QueryConditions(k, kOperator);
  const bool scan = cb.ScanFlag(k) == 1;
  const double tol = cb.NumericTolerance;
  ConditionTexts& t = Scratch();
  // The clock is read only for a compare of two dates.
  auto today = [&] { return TodayYYMMDD(rt); };
  // Works on the shared buffers, so t.a and t.b must both be filled before the call.
  auto text = [&](int literal_side) {
    return CompareTexts(op, t.a, t.b, literal_side, scan, today) ? 1 : 0;
  };
  auto number = [&] { return NumberCompare(op, ValueOf(cb, l), ValueOf(cb, r), tol) ? 1 : 0; };

  if (l.type == kOperandAlphaField) {
    if (IsField(r.type)) {
      FieldText(cb, l, t.a);
      FieldText(cb, r, t.b);
      return text(0);
    }
    if (r.type == kOperandLiteral) {
      FieldText(cb, l, t.a);
      t.b.assign(LiteralText(cb, r));
      return text(2);
    }
    return number();
  }
  if (l.type == kOperandLiteral) {
    if (r.type == kOperandAlphaField) {
      t.a.assign(LiteralText(cb, l));
      UpperCaseInPlace(cb, t.a);
      FieldText(cb, r, t.b);
      return text(1);
    }
    if (r.type == kOperandLiteral) {  // never encoded: compared as texts
      t.a.assign(LiteralText(cb, l));
      UpperCaseInPlace(cb, t.a);
      t.b.assign(LiteralText(cb, r));
      return text(0);
    }
    return number();
  }
  return number();
}

std::vector<int> QueryFields(const CommonBlock& cb) {
  // One flag per field number removes duplicates and gives the list in ascending order.
  std::vector<uint8_t> used(kMaxFieldsCapacity + 1, 0);
  for (int k = 1; k <= kMaxQueryConditions; ++k)
    for (const Operand& o : {LeftOf(cb, k), RightOf(cb, k)})
      if (IsField(o.type) && o.ref >= 1 && o.ref <= kMaxFieldsCapacity)
        used[static_cast<size_t>(o.ref)] = 1;
  std::vector<int> fields;
  for (int f = 1; f <= kMaxFieldsCapacity; ++f)
    if (used[static_cast<size_t>(f)]) fields.push_back(f);
  return fields;
}

// Field numbers in the list must be at least 1, as those from QueryFields are.
void QueryFieldValues(CommonBlock& cb, const std::vector<int>& fields, std::string_view record) {
  const int total = std::clamp<int>(cb.FieldTotal, 0, kMaxFieldsCapacity);
  for (const int f : fields) {
    if (f > total) continue;  // FieldValuesOfRecord leaves these alone
    const int len = cb.FieldTable(f, kDataLength);
    const int off = cb.FieldTable(f, kRecordOffset);
    std::string& v = cb.FieldValue(f);
    if (len <= 0 || off < 1) {
      v.clear();
      continue;
    }
    const size_t at = static_cast<size_t>(off - 1);
    if (at < record.size())
      v.assign(record.substr(at, static_cast<size_t>(len)));
    else
      v.clear();
    // Pads a value the record cuts short: with offset 8 and length 5, a 10-character record
    // supplies three characters and two blanks are added.
    v.resize(static_cast<size_t>(len), ' ');
  }
}

// Operands stand at odd positions of a set and connectives at even ones. AND binds tighter than
// OR, and evaluation stops as soon as a set's result is settled.
int EvaluateQuery(Runtime& rt, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  if (cb.QueryText.empty()) return kQueryTrue;
  const int max_sets = std::clamp<int>(cb.QueryLimits(3), 1, kMaxQuerySets);
  Table1<int, kMaxQuerySets> set_pos;
  Table1<int, kMaxQuerySets> set_state;
  set_pos.Fill(0);
  set_state.Fill(0);

  int s = 1;
  // Captures s by reference, so the message names the set being worked on when the fault is found.
  auto broken = [&] {
    ReportFileMessage(access, "47-QUERY BUG " + NumberText(s));
    return static_cast<int>(kQueryBug);
  };
  auto length_of = [&](int set) {
    return std::clamp<int>(cb.SetLength(set), 0, kMaxSetItems);
  };

  int j = 1;
  set_pos(1) = 1;
  // Each pass evaluates one condition or enters one sub-set; the bound ends the walk with an error
  // if the sets would keep it going too long.
  for (int guard = 0; guard < 4 * kMaxQuerySets * kMaxSetItems; ++guard) {
    // At an operand item j of set s.
    if (j < 1 || j > length_of(s)) return broken();
    const int item = cb.QuerySets(s, j);
    int r = 0;
    if (item < 0) {
      const int t = -item;
      // A sub-set is always numbered after its parent.
      if (t <= s || t > max_sets) return broken();
      // The parent remembers its position and, as a negative state, the sub-set it waits for. For
      // set 1 holding -2, AND, 3, position 1 and state -2 are kept while set 2 runs.
      set_pos(s) = j;
      set_state(s) = -t;
      s = t;
      j = 1;
      set_pos(s) = 1;
      set_state(s) = 0;
      continue;
    }
    if (item == 0 || item > kMaxQueryConditions) return broken();
    r = EvaluateCondition(rt, item);

    // With result r at item j of set s: go on in s, or finish s and hand
    // the result to the set waiting for it.
    for (;;) {
      bool finished = false;
      if (j == length_of(s)) {
        finished = true;
      } else {
        const int connective = cb.QuerySets(s, j + 1);
        if ((connective == kSetAnd && r == 1) || (connective == kSetOr && r == 0)) {
          // A set that ends in a connective steps past its length here, which the check at the top
          // of the outer loop reports.
          j += 2;
        } else if (connective == kSetOr && r == 1) {
          finished = true;
        } else if (connective == kSetAnd && r == 0) {
          // A false term makes the rest of its AND chain irrelevant, so skip to the operand after
          // the next OR. In "1 AND 2 OR 3" with condition 1 false, c goes from 2 to 4, finds OR,
          // and j becomes 5. Without an OR the set is false.
          int c = j + 1;
          for (;;) {
            c += 2;
            if (c > length_of(s)) {
              finished = true;
              break;
            }
            const int next = cb.QuerySets(s, c);
            if (next == kSetOr) {
              j = c + 1;
              break;
            }
            if (next != kSetAnd) return broken();
          }
        } else {
          return broken();
        }
      }
      if (!finished) break;
      if (s == 1) return r == 1 ? kQueryTrue : kQueryFalse;
      int p = 0;
      for (int q = s - 1; q >= 1; --q)
        if (set_state(q) == -s) {
          p = q;
          break;
        }
      if (p == 0) return broken();
      // Storing 0 or 1 also removes the negative waiting mark, so this parent is not found again
      // for the same sub-set. The inner loop then treats r as the result of the parent's own item.
      set_state(p) = r;
      s = p;
      j = set_pos(p);
    }
  }
  return broken();
}

}  // namespace orbit
