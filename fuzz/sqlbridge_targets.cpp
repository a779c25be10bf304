// Fuzz target of the written forms of numbers on the way out to SQL: a
// numeric field's value, classified and normalized as the export does,
// must come back exactly from what SQLite and PostgreSQL hold of it.
#include <charconv>

#include "common/text.h"
#include "fuzz/fuzz.h"
#include "sqlbridge/sql_text.h"

namespace orbit::fuzz {

void FuzzSqlNumber(std::string_view input) {
  // A field's value as the export reads it: at most 80 characters, no
  // trailing blanks.
  const std::string_view w = WithoutTrailingBlanksOrNulsView(input.substr(0, 80));
  if (w.empty()) return;
  WrittenNumber n;
  const bool number = ReadWrittenNumber(w, &n);
  const NumberForm form = ClassifyNumber(w);
  Expect((form == NumberForm::kNone) == !number, "a number is classified as one");
  if (form == NumberForm::kPlain) Expect(n.canonical == w, "a plain form is its number's");
  const SqlCell written = form == NumberForm::kPlain ? SqlCell::Null() : SqlCell::Text(std::string(w));
  if (!number) {
    Expect(WrittenFormOf(SqlCell::Null(), written) == w, "a value that is no number comes back");
    return;
  }
  WrittenNumber again;
  Expect(ReadWrittenNumber(n.normalized, &again) && again.canonical == n.canonical,
         "the normalized number reads as the same number");
  // PostgreSQL gives the number back as its normalized text.
  Expect(WrittenFormOf(SqlCell::Text(n.normalized), written) == w, "the value comes back from PostgreSQL");
  // SQLite holds an integer, or a real.
  SqlCell held;
  int64_t i = 0;
  const char* end = n.normalized.data() + n.normalized.size();
  const auto r = std::from_chars(n.normalized.data(), end, i);
  if (n.normalized.find('.') == std::string::npos && r.ec == std::errc() && r.ptr == end) {
    held = SqlCell::Integer(i);
  } else {
    double d = 0;
    std::from_chars(n.normalized.data(), end, d);
    held = SqlCell::Real(d);
  }
  Expect(WrittenFormOf(held, written) == w, "the value comes back from SQLite");
}

}  // namespace orbit::fuzz
