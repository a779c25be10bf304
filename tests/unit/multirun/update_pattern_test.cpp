// The update patterns: trimming and applying, as a table of cases.
#include <gtest/gtest.h>

#include "multirun/update_pattern.h"
#include "tests/unit/test_support.h"

namespace orbit::testing {
namespace {

struct TrimCase {
  const char* pattern;
  int length;
  const char* trimmed;
};

class TrimPatternTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimPatternTest, CutsToTheFieldAndAfterTheLastNonBlank) {
  const TrimCase& c = GetParam();
  EXPECT_EQ(TrimPattern(c.pattern, c.length), c.trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, TrimPatternTest,
    ::testing::Values(TrimCase{"**X  ", 6, "**X"}, TrimCase{"ABCDEFGH", 4, "ABCD"},
                      TrimCase{"AB  CD", 4, "AB"}, TrimCase{"     ", 5, ""},
                      TrimCase{"", 5, ""}, TrimCase{"XYZ", 0, ""},
                      TrimCase{" *X", 5, " *X"}, TrimCase{"!", 3, "!"}),
    [](const ::testing::TestParamInfo<TrimCase>& c) { return testing::CaseName(c.index, std::string(c.param.pattern) + " " + std::to_string(c.param.length)); });

struct ApplyCase {
  const char* pattern;
  const char* value;
  int length;
  bool numeric;
  const char* result;
  bool stars_only;
};

class ApplyPatternTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyPatternTest, GivesTheNewValue) {
  const ApplyCase& c = GetParam();
  PatternResult r = ApplyPattern(c.pattern, c.value, c.length, c.numeric);
  EXPECT_EQ(r.value, c.result);
  EXPECT_EQ(r.stars_only, c.stars_only);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, ApplyPatternTest,
    ::testing::Values(
        // "*" keeps the character at its position.
        ApplyCase{"**X", "ABCD", 4, false, "ABXD", false},
        ApplyCase{"X", "ABCD", 4, false, "XBCD", false},
        ApplyCase{"*Y*Z", "ABCD", 4, false, "AYCZ", false},
        ApplyCase{"WXYZ", "ABCD", 4, false, "WXYZ", false},
        // A blank inside a pattern is a character like any other.
        ApplyCase{"* *", "ABCD", 4, false, "A CD", false},
        // "!" anywhere blanks the field, numeric or not.
        ApplyCase{"!", "ABCD", 4, false, "    ", false},
        ApplyCase{"A!", "ABCD", 4, false, "    ", false},
        ApplyCase{"!", "123.5 ", 6, true, "      ", false},
        // Stars only leave the field alone and mark the pattern for removal.
        ApplyCase{"***", "ABCD", 4, false, "ABCD", true},
        ApplyCase{"*", "AB", 4, false, "AB  ", true},
        // A numeric field takes the pattern as its whole value.
        ApplyCase{"12", "987654", 6, true, "12    ", false},
        ApplyCase{"**5", "987654", 6, true, "**5   ", false},
        // A value shorter than the field is blank-padded first.
        ApplyCase{"**X", "AB", 4, false, "ABX ", false}),
    [](const ::testing::TestParamInfo<ApplyCase>& c) { return testing::CaseName(c.index, std::string(c.param.pattern) + " on " + c.param.value); });

}  // namespace
}  // namespace orbit::testing
