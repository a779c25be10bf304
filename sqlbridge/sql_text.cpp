/*
 * Turns names, strings and numbers into text that fits SQL, and turns cells read back into field
 * text. Quoting and the cutting of names work on bytes and leave UTF-8 characters whole. Number
 * texts go through one parser, ReadWrittenNumber, which yields a form that keeps trailing zeros
 * and a canonical form for comparing. ClassifyNumber tries the plain form first and falls back on
 * that parser. On the way back, WrittenFormOf returns a kept written form only while it still
 * agrees with the number column.
 */
#include "sqlbridge/sql_text.h"

#include <algorithm>
#include <charconv>

#include "common/text.h"

namespace orbit {

namespace {

std::string Quoted(std::string_view text, char quote) {
  std::string out;
  out.reserve(text.size() + 2);
  out += quote;
  for (char c : text) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

// Changes only the bytes a to z, whatever the locale, so the bytes of a multi-byte UTF-8 character
// pass through as they are.
std::string Folded(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string QuoteIdentifier(std::string_view name) { return Quoted(name, '"'); }
std::string QuoteLiteral(std::string_view text) { return Quoted(text, '\''); }

std::string CutUtf8(std::string_view text, size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  // text[n] is the first byte that would be dropped, and it exists because the text is longer than
  // `bytes`. If it is a continuation byte, the cut falls inside a character: a two-byte character
  // cut at 1 steps back to 0 and gives "".
  size_t n = bytes;
  // Back to the start of a character: continuation bytes are 10xxxxxx.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return std::string(text.substr(0, n));
}

bool SqlNames::Taken(std::string_view name) const {
  const std::string f = Folded(name);
  return std::find(folded_.begin(), folded_.end(), f) != folded_.end();
}

bool SqlNames::Reserve(std::string_view name) {
  if (Taken(name)) return false;
  folded_.push_back(Folded(name));
  return true;
}

std::string SqlNames::Take(std::string_view base, std::string_view suffix) {
  std::string name = CutUtf8(base, kMaxSqlNameBytes);
  // An empty base is not used alone: with no suffix either, the loop makes " 2" its first name.
  if (!name.empty() && Reserve(name)) return name;
  for (int n = 1;; ++n) {
    // With a suffix: base + suffix, then base + suffix + " 2", ...; without
    // one: base + " 2", base + " 3", ...
    std::string tail(suffix);
    const int k = suffix.empty() ? n + 1 : n;
    if (k > 1) tail += " " + std::to_string(k);
    // The base gives way to the tail: with " 2" at most 61 bytes of it stay. The min keeps the
    // unsigned subtraction from wrapping when the tail is longer than the limit.
    name = CutUtf8(base, kMaxSqlNameBytes - std::min(tail.size(), kMaxSqlNameBytes)) + tail;
    if (Reserve(name)) return name;
  }
}

std::string FieldColumnBase(std::string_view title, int field) {
  std::string t = TitleWithoutColon(title);
  if (t.empty()) t = "#" + std::to_string(field);
  return t;
}

std::string WrittenColumnName(std::string_view column) {
  return std::string(column) + " (as written)";
}

// ---- numbers ------------------------------------------------------------

bool ReadWrittenNumber(std::string_view w, WrittenNumber* out) {
  size_t i = 0;
  while (i < w.size() && w[i] == ' ') ++i;
  bool negative = false;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) negative = w[i++] == '-';
  const size_t int_start = i;
  while (i < w.size() && Digit(w[i])) ++i;
  std::string_view whole = w.substr(int_start, i - int_start);
  std::string_view frac;
  if (i < w.size() && w[i] == '.') {
    const size_t f = ++i;
    while (i < w.size() && Digit(w[i])) ++i;
    frac = w.substr(f, i - f);
  }
  while (i < w.size() && w[i] == ' ') ++i;
  // Anything left over means no number: "1-2" stops at its second sign. "5." and ".5" pass, a lone
  // "." does not. `out` is untouched on failure.
  if (i != w.size() || (whole.empty() && frac.empty())) return false;
  if (!out) return true;
  const size_t lead = whole.find_first_not_of('0');
  // "007" gives "7"; "000" and the empty whole part of ".5" give "0".
  const std::string_view digits = lead == std::string_view::npos ? std::string_view("0") : whole.substr(lead);
  const bool zero = digits == "0" && frac.find_first_not_of('0') == std::string_view::npos;
  // Without its trailing zeros (none left of an all-zero part: npos + 1 is 0).
  const std::string_view plain_frac = frac.substr(0, frac.find_last_not_of('0') + 1);
  std::string& n = out->normalized;
  n.clear();
  if (negative && !zero) n += '-';
  n += digits;
  std::string& c = out->canonical;
  // The two forms part here, before the point: "-19.90" goes on to "-19.90" in `n` and "-19.9" in
  // `c`.
  c = n;
  if (!frac.empty()) {
    n += '.';
    n += frac;
  }
  if (!plain_frac.empty()) {
    c += '.';
    c += plain_frac;
  }
  out->integral = plain_frac.empty();
  return true;
}

NumberForm ClassifyNumber(std::string_view w) {
  // The plain form: an optional minus, 0 or digits without a leading zero,
  // and digits after a point that do not end in 0; never "-0".
  const size_t n = w.size();
  size_t i = 0;
  const bool negative = n > 0 && w[0] == '-';
  if (negative) ++i;
  const size_t start = i;
  // Takes a single leading zero, so "007" stops at its second character, which is not a point, and
  // is not plain.
  if (i < n && w[i] == '0') ++i;
  else
    while (i < n && Digit(w[i])) ++i;
  bool plain = i > start;
  const bool zero = plain && i - start == 1 && w[start] == '0';
  if (plain && i < n) {
    plain = w[i++] == '.';
    const size_t f = i;
    while (i < n && Digit(w[i])) ++i;
    plain = plain && i == n && i > f && w[n - 1] != '0';
  } else if (plain) {
    plain = !(negative && zero);
  }
  // Plain also means that SQLite gives the text back: as an integer, or
  // as the shortest text of its real.
  if (plain && (w.find('.') != std::string_view::npos || n - (negative ? 1 : 0) > 18)) {
    // Up to 18 digits fit a signed 64-bit integer, so only longer numbers and fractions need this
    // round trip through a double.
    double v = 0;
    const auto r = std::from_chars(w.data(), w.data() + n, v);
    plain = r.ec == std::errc() && RealText(v) == w;
  }
  if (plain) return NumberForm::kPlain;
  return ReadWrittenNumber(w, nullptr) ? NumberForm::kWritten : NumberForm::kNone;
}

std::string CanonicalNumber(std::string_view text) {
  WrittenNumber n;
  return ReadWrittenNumber(text, &n) ? n.canonical : std::string(text);
}

std::string RealText(double value) {
  // In fixed notation the largest double has 309 digits before the point, so the buffer must be
  // far longer than for exponent notation.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (r.ec != std::errc()) return std::to_string(value);
  std::string s(buf, r.ptr);
  if (s == "-0") s = "0";
  return s;
}

namespace {

// True when the written form `w` (a number) stands for the number in the
// column.
bool Agrees(const SqlCell& number, const WrittenNumber& w) {
  switch (number.kind) {
    case SqlCell::kNull: return false;
    // Compared as text, so that a written form with more digits than int64_t holds cannot
    // overflow. "5.00" is integral with canonical "5" and agrees with 5.
    case SqlCell::kInteger: return w.integral && w.canonical == std::to_string(number.integer);
    case SqlCell::kReal: {
      double v = 0;
      const std::string& t = w.normalized;
      auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      return r.ec == std::errc() && r.ptr == t.data() + t.size() && v == number.real;
    }
    case SqlCell::kText: return CanonicalNumber(number.text) == w.canonical;
  }
  return false;
}

}  // namespace

std::string CellValueText(const SqlCell& cell) {
  switch (cell.kind) {
    case SqlCell::kNull: return {};
    case SqlCell::kInteger: return std::to_string(cell.integer);
    case SqlCell::kReal: return RealText(cell.real);
    case SqlCell::kText: return std::string(cell.Text());
  }
  return {};
}

std::string WrittenFormOf(const SqlCell& number, const SqlCell& written) {
  if (written.kind == SqlCell::kText && !written.text.empty()) {
    WrittenNumber w;
    if (!ReadWrittenNumber(written.text, &w)) {
      // "1-2" counts only while the number column is null; once a number stands there, the number
      // wins. Likewise " 5" comes back beside 5, but beside 6 the result is "6".
      if (number.kind == SqlCell::kNull) return written.text;  // no number at all
    } else if (Agrees(number, w)) {
      return written.text;
    }
  }
  return CellValueText(number);
}

}  // namespace orbit
