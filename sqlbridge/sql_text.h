// The text of the way out to SQL: quoted identifiers and literals that
// SQLite and PostgreSQL read alike, the column names made from the titles
// of a screen's fields, and the written forms of numbers.
//
// Every name that comes from a user's files (screen names, field titles)
// reaches SQL only through QuoteIdentifier, every value only as a bound
// parameter, in COPY data or through QuoteLiteral.
//
// A numeric field (edit type Q, I or $) holds its value as typed: "19.90",
// " 5", "+3", "007". In SQL its column is a number column; the number of a
// written form keeps its digits after the point ("19.90" is numeric 19.90
// in PostgreSQL, the real 19.9 in SQLite). A written form that differs
// from the plain form of its number (CanonicalNumber: no blanks, no "+",
// no leading zeros, no trailing zeros after the point), that has more
// digits than SQLite's integer or real keeps, or that is no number at all
// ("1-2") is kept beside it in the field's written-form column, so that
// the value comes back exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orbit {

// PostgreSQL keeps the first 63 bytes of a name; every name made here is
// cut to that (at a character boundary) before it is made unique.
constexpr size_t kMaxSqlNameBytes = 63;

// "name" with every double quote doubled.
std::string QuoteIdentifier(std::string_view name);
// 'text' with every single quote doubled (standard SQL strings; PostgreSQL
// reads them so while standard_conforming_strings is on, its default).
std::string QuoteLiteral(std::string_view text);

// Names of one table or view, unique without regard to the case of ASCII
// letters (SQLite's rule) and at most kMaxSqlNameBytes long.
class SqlNames {
 public:
  // `base` cut to the limit when it is free; otherwise `base` followed by
  // `suffix` (" #4"), then by " 2", " 3", ... until it is free. The name
  // is taken.
  std::string Take(std::string_view base, std::string_view suffix = "");
  // Takes a name as it is (a fixed column); false when it was taken.
  bool Reserve(std::string_view name);
  bool Taken(std::string_view name) const;

 private:
  std::vector<std::string> folded_;
};

// `text` cut to at most `bytes` bytes, not inside a UTF-8 character.
std::string CutUtf8(std::string_view text, size_t bytes);

// The column of a data field: its title without the closing colon and
// outer blanks (UTF-8), or "#N" (N the field's number, as in queries) for
// a field without a title.
std::string FieldColumnBase(std::string_view title_utf8, int field);
// The written-form column of a numeric field's column.
std::string WrittenColumnName(std::string_view column);

// ---- numbers ------------------------------------------------------------

// A written form read as a number: blanks, an optional sign, digits with
// an optional point and digits (at least one digit). `normalized` is the
// number with its digits after the point ("-19.90", "0.5", "7"; no sign on
// zero), `canonical` its plain form ("-19.9", "0.5", "7").
struct WrittenNumber {
  std::string normalized;
  std::string canonical;
  bool integral = false;  // canonical has no point
};
bool ReadWrittenNumber(std::string_view written, WrittenNumber* out);
// What a written form is, without making any text: no number, the plain
// form of its number (which SQLite's integer or real gives back as it
// is), or a number written otherwise ("19.90", " 5", or digits a real
// does not hold).
enum class NumberForm { kNone, kPlain, kWritten };
NumberForm ClassifyNumber(std::string_view written);
// The plain form of a number text; `text` itself when it is none.
std::string CanonicalNumber(std::string_view text);

// A value as SQL holds it.
struct SqlCell {
  enum Kind { kNull, kInteger, kReal, kText } kind = kNull;
  int64_t integer = 0;
  double real = 0;
  std::string text;      // kText: UTF-8; numbers read from PostgreSQL come as text
  std::string_view ref;  // kText: the text, held elsewhere, when this is set
  std::string_view Text() const { return ref.data() ? ref : std::string_view(text); }
  static SqlCell Null() { return {}; }
  static SqlCell Integer(int64_t v) { return {kInteger, v, 0, {}, {}}; }
  static SqlCell Real(double v) { return {kReal, 0, v, {}, {}}; }
  static SqlCell Text(std::string v) { return {kText, 0, 0, std::move(v), {}}; }
};

// The shortest text of a real that reads back as the same real, without
// an exponent ("19.9", "100000", "0.0001").
std::string RealText(double value);

// A cell's value as text: the text, or the integer or real in its plain
// form; "" for NULL.
std::string CellValueText(const SqlCell& cell);

// The written form a numeric field gets back from its number column and
// its written-form column (null when the export kept none): the written
// form when it still stands for the number in the column, else the
// column's number in its plain form (or its text as the database has
// it); "" for no value.
std::string WrittenFormOf(const SqlCell& number, const SqlCell& written);

}  // namespace orbit
