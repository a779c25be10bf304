// The index log: its lines, and reading them back into changes.
#include <gtest/gtest.h>

#include "datafile/index_log.h"
#include "tests/unit/test_support.h"

namespace orbit::testing {
namespace {

// The key is padded with blanks or cut to the length passed in: SMITH fills eight characters,
// ABCDEFGHIJ keeps four. The blank before the number is its sign position.
TEST(IndexLogTest, LineHoldsTagNumberAndWholeKey) {
  EXPECT_EQ(IndexLogLine("DE", 12, "SMITH", 8), "DE 12 SMITH   \r\n");
  EXPECT_EQ(IndexLogLine("UP", 7, "ABCDEFGHIJ", 4), "UP 7 ABCD\r\n");
  EXPECT_EQ(IndexLogLine("IN", 32766, "", 2), "IN 32766   \r\n");
}

// Five lines give three changes. A DE stands alone, while IN and UP come in pairs: IN 9 then IN 3
// with the same key moves a record from 9 to 3, and UP 4 twice gives the old key, then the new
// one.
TEST(IndexLogTest, PairsReadBackAsChanges) {
  std::string text = IndexLogLine("DE", 3, "CAROL", 6) + IndexLogLine("IN", 9, "ZED", 6) +
                     IndexLogLine("IN", 3, "ZED", 6) + IndexLogLine("UP", 4, "AAA", 6) +
                     IndexLogLine("UP", 4, "BBB", 6);
  std::vector<IndexChange> c;
  ASSERT_TRUE(ParseIndexLog(text, 6, c));
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].kind, IndexChange::kDelete);
  EXPECT_EQ(c[0].old_record, 3);
  EXPECT_EQ(c[0].old_key, "CAROL ");
  EXPECT_EQ(c[1].kind, IndexChange::kMove);
  EXPECT_EQ(c[1].old_record, 9);
  EXPECT_EQ(c[1].new_record, 3);
  EXPECT_EQ(c[2].kind, IndexChange::kRekey);
  EXPECT_EQ(c[2].old_key, "AAA   ");
  EXPECT_EQ(c[2].new_key, "BBB   ");
}

TEST(IndexLogTest, KeysMayHoldAnyByte) {
  // The length is passed because the key holds a zero byte, where a plain C string would end.
  std::string key("A\r\nB\x1a\0C", 7);
  std::string text = IndexLogLine("DE", 5, key, 7) + IndexLogLine("DE", 6, "X", 7);
  std::vector<IndexChange> c;
  // The CR LF inside the first key must not end its line, so the reader has to go by the key
  // length of 7.
  ASSERT_TRUE(ParseIndexLog(text, 7, c));
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].old_key, key);
  EXPECT_EQ(c[1].old_record, 6);
}

struct DamageCase {
  std::string text;
  int line;
};

class IndexLogDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(IndexLogDamageTest, NamesTheDamagedLineAndKeepsTheChangesBefore) {
  std::vector<IndexChange> c;
  int line = 0;
  std::string why;
  EXPECT_FALSE(ParseIndexLog(GetParam().text, 4, c, &line, &why));
  EXPECT_EQ(line, GetParam().line);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(static_cast<int>(c.size()), GetParam().line > 1 ? 1 : 0);
}

// A lone UP is reported at its own line, 2; an IN followed by an UP is reported at the line that
// fails to complete the pair, 3.
INSTANTIATE_TEST_SUITE_P(
    Damage, IndexLogDamageTest,
    ::testing::Values(DamageCase{"XX 1 ABCD\r\n", 1},                       // unknown tag
                      DamageCase{"DE 1 ABCD\r\nDE 2 AB", 2},                // cut short
                      DamageCase{"DE 1 ABCD\r\nUP 2 ABCD\r\n", 2},          // pair broken
                      DamageCase{"DE 1 ABCD\r\nIN 2 ABCD\r\nUP 2 ABCD\r\n", 3},
                      DamageCase{"DE 1 ABCD\r\nDEx1 ABCD\r\n", 2},          // no sign position
                      DamageCase{"DE 1 ABCD\r\nDE 99999 ABCD\r\n", 2},      // number too large
                      DamageCase{"DE 1 ABCD\r\nDE 1 ABCDE\r\n", 2}),
    [](const ::testing::TestParamInfo<DamageCase>& c) { return testing::CaseName(c.index, "Line" + std::to_string(c.param.line)); });       // key too long

}  // namespace
}  // namespace orbit::testing
