// Names, quoting and the written forms of numbers of the way out to SQL.
#include "sqlbridge/sql_text.h"

#include <gtest/gtest.h>

namespace orbit {
namespace {

// A quote inside the text is doubled, so it cannot end the quoted text early: in A"); DROP TABLE
// X; -- the one quote becomes two and the rest stays part of the name. Identifiers double the
// double quote, literals the single one.
TEST(SqlText, QuotingDoublesTheQuoteAndKeepsEverythingElse) {
  EXPECT_EQ(QuoteIdentifier("CUSTOMER NO"), "\"CUSTOMER NO\"");
  EXPECT_EQ(QuoteIdentifier("A\"); DROP TABLE X; --"), "\"A\"\"); DROP TABLE X; --\"");
  EXPECT_EQ(QuoteLiteral("O'BRIEN'); --"), "'O''BRIEN''); --'");
  EXPECT_EQ(QuoteLiteral(""), "''");
}

TEST(SqlText, NamesAreUniqueWithoutRegardToCaseAndAtMost63Bytes) {
  SqlNames n;
  // A reserved name counts as taken in any case, which is why _RECORD further down becomes
  // "_RECORD 2".
  EXPECT_TRUE(n.Reserve("_record"));
  EXPECT_EQ(n.Take("NAME", " #3"), "NAME");
  EXPECT_EQ(n.Take("name", " #5"), "name #5");
  // The second argument is the suffix tried when the bare name is taken. Here NAME is taken, and
  // "NAME #5" equals "name #5" but for case, so a counter follows the suffix.
  EXPECT_EQ(n.Take("NAME", " #5"), "NAME #5 2");
  EXPECT_EQ(n.Take("_RECORD"), "_RECORD 2");
  const std::string long_title(70, 'X');
  const std::string a = n.Take(long_title, " #9");
  const std::string b = n.Take(long_title, " #10");
  EXPECT_EQ(a, std::string(63, 'X'));
  // The title is cut to make room for the suffix: " #10" has 4 bytes, which leaves 59 of the 63
  // for the title.
  EXPECT_EQ(b, std::string(59, 'X') + " #10");
  // A cut never splits a character.
  std::string umlauts;
  // Each letter takes two bytes, 64 in all. A cut at 63 would halve the last one, so 31 letters,
  // 62 bytes, remain.
  for (int i = 0; i < 32; ++i) umlauts += "\xC3\x84";
  EXPECT_EQ(CutUtf8(umlauts, 63).size(), 62u);
  EXPECT_EQ(FieldColumnBase("  CUSTOMER NO:", 2), "CUSTOMER NO");
  // A field without a title takes its number as its column name.
  EXPECT_EQ(FieldColumnBase("", 7), "#7");
  EXPECT_EQ(WrittenColumnName("PRICE"), "PRICE (as written)");
}

// The normalized form drops blanks, a plus sign, leading zeros and the sign of a zero but keeps
// the decimals as written; the canonical form drops trailing zeros too. So "-0.50" gives "-0.50"
// and "-0.5", and "-0.00" gives "0.00" and "0".
TEST(SqlText, WrittenNumbersAndTheirPlainForms) {
  struct Case {
    const char* written;
    bool number;
    const char* normalized;
    const char* canonical;
  } cases[] = {
      {"19.90", true, "19.90", "19.9"}, {"19.9", true, "19.9", "19.9"},
      {"007", true, "7", "7"},          {" 5", true, "5", "5"},
      {"+3", true, "3", "3"},           {"-0.50", true, "-0.50", "-0.5"},
      {"-0", true, "0", "0"},           {"-0.00", true, "0.00", "0"},
      {".5", true, "0.5", "0.5"},       {"5.", true, "5", "5"},
      {"12345678901234567890", true, "12345678901234567890", "12345678901234567890"},
      {"1-2", false, "", ""},           {"-", false, "", ""},
      {".", false, "", ""},             {"1 000", false, "", ""},
      {"- 5", false, "", ""},           {"", false, "", ""},
      {"1e5", false, "", ""},
  };
  for (const Case& c : cases) {
    WrittenNumber n;
    EXPECT_EQ(ReadWrittenNumber(c.written, &n), c.number) << c.written;
    // For a refused text only the return value counts; its forms are not compared.
    if (!c.number) continue;
    EXPECT_EQ(n.normalized, c.normalized) << c.written;
    EXPECT_EQ(n.canonical, c.canonical) << c.written;
  }
  // The plain forms need no written form beside their numbers, unless a
  // real cannot give them back.
  struct Form {
    const char* written;
    NumberForm form;
  } forms[] = {
      {"19.9", NumberForm::kPlain},     {"-0.5", NumberForm::kPlain},
      {"0", NumberForm::kPlain},        {"123456789012345678", NumberForm::kPlain},
      {"19.90", NumberForm::kWritten},  {"-0", NumberForm::kWritten},
      {"05", NumberForm::kWritten},     {"5.", NumberForm::kWritten},
      {" 5", NumberForm::kWritten},     {"1234567890123456789012", NumberForm::kWritten},
      {"0.12345678901234567890", NumberForm::kWritten},
      {"1-2", NumberForm::kNone},       {"", NumberForm::kNone},
  };
  // Length matters as well as spelling: the whole number of 18 digits is plain, the one of 22
  // digits needs its written form.
  for (const Form& f : forms) EXPECT_EQ(ClassifyNumber(f.written), f.form) << f.written;
  EXPECT_EQ(RealText(19.9), "19.9");
  EXPECT_EQ(RealText(0.0001), "0.0001");
  // Large numbers are spelt out without an exponent, a form that ReadWrittenNumber would refuse,
  // as "1e5" above shows.
  EXPECT_EQ(RealText(1e20), "100000000000000000000");
}

TEST(SqlText, AWrittenFormComesBackWhileItStandsForTheNumber) {
  const SqlCell none = SqlCell::Null();
  struct Case {
    SqlCell number;
    SqlCell written;
    const char* expected;
  } cases[] = {
      // SQLite gives reals and integers, PostgreSQL texts.
      {SqlCell::Real(19.9), SqlCell::Text("19.90"), "19.90"},
      {SqlCell::Text("19.90"), SqlCell::Text("19.90"), "19.90"},
      {SqlCell::Integer(7), SqlCell::Text("007"), "007"},
      {SqlCell::Text("7"), SqlCell::Text("007"), "007"},
      {SqlCell::Real(-0.5), SqlCell::Text("-0.50"), "-0.50"},
      {SqlCell::Text("0.00"), SqlCell::Text("-0.00"), "-0.00"},
      {none, SqlCell::Text("1-2"), "1-2"},
      // Changed in SQL: the written form no longer stands for it.
      {SqlCell::Real(20.5), SqlCell::Text("19.90"), "20.5"},
      {SqlCell::Text("20.50"), SqlCell::Text("19.90"), "20.50"},
      {SqlCell::Integer(8), SqlCell::Text("1-2"), "8"},
      {none, SqlCell::Text("19.90"), ""},
      // No written form kept: the plain form, or the database's text.
      {SqlCell::Real(14.95), none, "14.95"},
      {SqlCell::Integer(44), none, "44"},
      {SqlCell::Text("22.50"), none, "22.50"},
      {none, none, ""},
  };
  // The two cells are compared by value, not by spelling: 19.9 matches "19.90" and gives "19.90"
  // back, while 20.5 does not and comes back as "20.5". With a null number the written text
  // survives only if it is no number itself: "1-2" is kept, but "19.90" gives an empty text, since
  // its number was removed.
  for (const Case& c : cases)
    EXPECT_EQ(WrittenFormOf(c.number, c.written), c.expected)
        << c.number.kind << " " << c.number.text << " / " << c.written.text;
}

}  // namespace
}  // namespace orbit
