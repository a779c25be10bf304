#include "definition/rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/definition/rules_fixture.h"

namespace {

namespace o = orbit;
using orbit::testing::rules_tests::RulesTest;

// ---- edit specifications -----------------------------------------------------

TEST_F(RulesTest, EditPatternsExpandPairByPair) {
  struct Case {
    int width;
    std::string spec;
    std::string format;
  };
  // A pair is a count character and a type letter, and the count is the character's code less 35.
  // A numeric letter ignores its count: $ stands for 1, yet $Q in a field of width 6 gives six
  // letters.
  const std::vector<Case> cases = {
      {5, "&A%N", "AAANN"},         // 3 letters, 2 digits: codes 35+3, 35+2
      {6, "$Q", "QQQQQQ"},          // numeric: the pair stands for the field
      {4, "$I$N", "IIIINNNN"},      // every pair of a numeric spec counts w
      {3, "", ""},
      {3, "&", ""},                 // a half pair is dropped
  };
  for (const Case& c : cases) {
    cb().FieldTable(1, o::kDataLength) = static_cast<int16_t>(c.width);
    cb().FieldEditSpec(1) = c.spec;
    EXPECT_EQ(o::ExpandEditSpec(cb(), 1), c.format) << c.spec;
  }
  cb().FieldTable(1, o::kDataLength) = 90;
  cb().FieldEditSpec(1) = "$Q";
  // The expansion stops at 80 positions even though the field is 90 wide.
  EXPECT_EQ(o::ExpandEditSpec(cb(), 1).size(), 80u);
}

TEST_F(RulesTest, EncodedPatternsExpandToTheirFormat) {
  for (const std::string format : {"AAANN", "LBBN", "N", "AAAAAAAAAAAA"}) {
    cb().FieldTable(1, o::kDataLength) = static_cast<int16_t>(format.size());
    // Only the round trip is compared, so the test does not depend on how the encoder splits a
    // format into pairs.
    cb().FieldEditSpec(1) = o::EncodeEditSpec(cb(), format, static_cast<int>(format.size()));
    EXPECT_EQ(o::ExpandEditSpec(cb(), 1), format);
  }
  EXPECT_EQ(o::EncodeEditSpec(cb(), "Q", 7), std::string("*Q"));  // 35 + 7 = "*"
  EXPECT_TRUE(o::IsNumericSpec(cb(), "*Q"));
  // The count is the same as above, so the letter alone makes a specification numeric.
  EXPECT_FALSE(o::IsNumericSpec(cb(), "*A"));
  EXPECT_EQ(o::EncodeEditSpec(cb(), "", 7), "");
}

// ---- kinds ---------------------------------------------------------------------

TEST_F(RulesTest, TheFirstKeywordFoundDecidesTheKind) {
  struct Case {
    std::string rule;
    o::RuleKind kind;
  };
  // TALLY 0 ASSIGN 1 is an assignment although TALLY stands first, so the order in which keywords
  // are searched decides, not their place in the text. A rule that is not empty and has no keyword
  // is a value list.
  const std::vector<Case> cases = {
      {"", o::RuleKind::kNone},
      {"A/B/C", o::RuleKind::kValueList},
      {"ASSIGN 0", o::RuleKind::kAssignment},
      {"TALLY 0 ASSIGN 1", o::RuleKind::kAssignment},
      {"COMPUTE #1+#2", o::RuleKind::kComputation},
      {"COMPUTE-DATE #3+30", o::RuleKind::kComputation},
      {"TALLY 0", o::RuleKind::kComputation},
      {"LOOKUP CUSTOMER", o::RuleKind::kLookup},
      {"ASSIGN", o::RuleKind::kValueList},  // the keyword needs its blank
  };
  for (const Case& c : cases) EXPECT_EQ(o::KindOfRule(c.rule), c.kind) << c.rule;
  // The result is the position, counted from 1, of the first character after the keyword and its
  // blank: COMPUTE-DATE fills 3 to 14, the blank is 15, the expression starts at 16. Without a
  // computation keyword it is 0.
  EXPECT_EQ(o::ComputationStart("X COMPUTE-DATE #1"), 16);
  EXPECT_EQ(o::ComputationStart("TALLY #1"), 7);
  EXPECT_EQ(o::ComputationStart("A/B"), 0);
}

// ---- the value-list check ----------------------------------------------------------

TEST_F(RulesTest, ValueListsAreCheckedItemByItem) {
  struct Case {
    int width;
    std::string format;
    std::string rule;
    int outcome;
    std::string stored;  // the rule afterwards
  };
  // Items have the field's width, except that a short numeric one is padded with blanks on the
  // left. A range needs its low bound first: 1000-2 becomes 1000-   2 and fails because 2 is below
  // 1000. The padding stays in the stored rule even when the check refuses it.
  const std::vector<Case> cases = {
      {3, "", "ABC/DEF/GHI", o::kRuleOk, "ABC/DEF/GHI"},
      {3, "", "AB/CDE", o::kRuleBadEditSpec, "AB/CDE"},
      {3, "", "ABC-ABA", o::kRuleBadEditSpec, "ABC-ABA"},
      {3, "", "ABC-AB", o::kRuleOk, "ABC-AB"},   // a short high bound is not compared
      {3, "", "ABC/", o::kRuleOk, "ABC/"},       // a trailing separator
      {3, "", "ABC", o::kRuleOk, "ABC"},
      {3, "", "ABC/DE", o::kRuleBadEditSpec, "ABC/DE"},  // short, not numeric
      {4, "I", "0010-20", o::kRuleOk, "0010-  20"},
      {4, "I", "1000-2", o::kRuleBadEditSpec, "1000-   2"},
      {4, "I", "0005/10", o::kRuleOk, "0005/  10"},
      {4, "I", "5", o::kRuleOk, "   5"},
      {4, "I", "12AB", o::kRuleBadEditSpec, "12AB"},  // letters in a numeric field
      {3, "AAA", "AB1/XYZ", o::kRuleBadEditSpec, "AB1/XYZ"},
      {3, "NNN", "123-456", o::kRuleOk, "123-456"},
      {3, "BBB", "A 1/Z9 ", o::kRuleOk, "A 1/Z9 "},
      {3, "LLL", "#$%", o::kRuleOk, "#$%"},
      {20, "Q", "1", o::kRuleBadEditSpec, std::string(19, ' ') + "1"},  // numeric wider than 16
  };
  for (const Case& c : cases) {
    // The rule is stored anew for each case because CheckValueList may rewrite it in place.
    Field(c.width, c.format, c.rule);
    EXPECT_EQ(o::CheckValueList(cb(), 1), c.outcome) << c.rule;
    EXPECT_EQ(cb().FieldRule(1), c.stored) << c.rule;
  }
}

TEST_F(RulesTest, AStarPassesForEveryTextType) {
  for (const std::string format : {"AAA", "BBB", "NNN", "LLL", ""}) {
    Field(3, format, "A**-B**");
    // A and B are no digits and would be refused for that reason, so this format gets digits and
    // only the stars are tested.
    if (format == "NNN") cb().FieldRule(1) = "1**-2**";
    EXPECT_EQ(o::CheckValueList(cb(), 1), o::kRuleOk) << format;
  }
  Field(3, "Q", "1**-2**");
  EXPECT_EQ(o::CheckValueList(cb(), 1), o::kRuleBadEditSpec);
}

// ---- the assignment check ------------------------------------------------------

TEST_F(RulesTest, AssignmentsAreReadIntoTheirParts) {
  struct Case {
    int width;
    std::string rule;
    int outcome;
    std::string value;   // "today" for the date
    int condition;
    std::string else_value;
    bool skip;
  };
  // Quotes do not count towards the length, so 'AB' fits a field of width 2. Without an ON-
  // condition an ELSE part is ignored, as in 'A B' ELSE X, and so is an extra word after the
  // condition. Refused cases carry empty parts, which are not compared.
  const std::vector<Case> cases = {
      {8, "ASSIGN MM/DD/YY ON-ADD ELSE SKIP", o::kRuleOk, "today", o::kAssignOnAdd, "", true},
      {2, "ASSIGN 'AB' ON-UPDATE ELSE 'X'", o::kRuleOk, "AB", o::kAssignOnUpdate, "X", false},
      {2, "ASSIGN    'AB' ON-UPDATE ELSE 'X'", o::kRuleOk, "AB", o::kAssignOnUpdate, "X", false},
      {3, "ASSIGN ABC", o::kRuleOk, "ABC", o::kAssignAlways, "", false},
      {3, "ASSIGN  A  ", o::kRuleOk, "A", o::kAssignAlways, "", false},
      {1, "ASSIGN 0 ON-ADD ELSE SKIP", o::kRuleOk, "0", o::kAssignOnAdd, "", true},
      {3, "ASSIGN 5 ON-ADD", o::kRuleOk, "5", o::kAssignOnAdd, "", false},
      {3, "ASSIGN 5 ON-UPDATE ADD ", o::kRuleOk, "5", o::kAssignOnUpdate, "", false},
      {8, "ASSIGN 'A B' ELSE X", o::kRuleOk, "A B", o::kAssignAlways, "", false},
      {3, "ASSIGN ABCDE", o::kRuleTooLong, "", 0, "", false},
      {3, "ASSIGN 'AB", o::kRuleBadAssignment, "", 0, "", false},
      {3, "ASSIGN 5 ON-", o::kRuleBadAssignment, "", 0, "", false},
      {3, "ASSIGN 5 ON-LATER", o::kRuleBadAssignment, "", 0, "", false},
      {3, "ASSIGN     ", o::kRuleBadAssignment, "", 0, "", false},
      {3, "ASSIGN 5 ON-ADD ELSE WXYZ", o::kRuleTooLong, "", 0, "", false},
      {3, "ASSIGN 5 ON-ADD ELSE    ", o::kRuleBadAssignment, "", 0, "", false},
  };
  for (const Case& c : cases) {
    Field(c.width, "", c.rule);
    o::AssignmentRule a;
    int excess = 0;
    EXPECT_EQ(o::CheckAssignmentText(cb(), 1, true, &a, &excess), c.outcome) << c.rule;
    // After a refusal only the valid flag is defined for the caller here; the other parts are not
    // looked at.
    if (c.outcome != o::kRuleOk) {
      EXPECT_FALSE(a.valid);
      continue;
    }
    EXPECT_TRUE(a.valid);
    // The parts are spans into the rule text and must be read against the same string. The date
    // has no text of its own to compare, so today() is asked first.
    EXPECT_EQ(a.value.today() ? "today" : o::SpanText(c.rule, a.value), c.value) << c.rule;
    EXPECT_EQ(a.condition, c.condition) << c.rule;
    EXPECT_EQ(o::SpanText(c.rule, a.else_value), c.else_value) << c.rule;
    EXPECT_EQ(a.else_skip, c.skip) << c.rule;
    EXPECT_EQ(cb().FieldRule(1), c.rule);  // the stored rule is left alone
  }
  Field(3, "", "ASSIGN ABCDE");
  int excess = 0;
  o::CheckAssignmentText(cb(), 1, true, nullptr, &excess);
  // ABCDE has 5 characters and the field 3, so the excess is 2. It is reported even when no
  // AssignmentRule is asked for.
  EXPECT_EQ(excess, 2);
}

TEST_F(RulesTest, AssignedValuesAreCheckedAgainstTheEditPattern) {
  Field(3, "NNN", "ASSIGN 12A");
  EXPECT_EQ(o::CheckAssignmentText(cb(), 1, true, nullptr, nullptr), o::kRuleBadEditSpec);
  // With the third argument false the edit pattern is not applied, and the same rule passes.
  EXPECT_EQ(o::CheckAssignmentText(cb(), 1, false, nullptr, nullptr), o::kRuleOk);
  // The dashes would break a pattern of eight digits if the date were compared with it.
  Field(8, "NNNNNNNN", "ASSIGN MM-DD-YY");  // the date is not checked
  EXPECT_EQ(o::CheckAssignmentText(cb(), 1, true, nullptr, nullptr), o::kRuleOk);
}

TEST_F(RulesTest, AssignedValueFollowsTheCondition) {
  const std::string rule = "ASSIGN 'AB' ON-UPDATE ELSE 'X'";
  Field(2, "", rule);
  o::ParsedRule p = o::ParseRule(cb(), 1);
  ASSERT_EQ(p.kind, o::RuleKind::kAssignment);
  // Starts as true, so the check below proves that AssignedValue clears the flag itself.
  bool skip = true;
  EXPECT_EQ(o::AssignedValue(rule, p.assignment, false, "12/22/26", &skip), "AB");
  EXPECT_FALSE(skip);
  // The third argument is true when a record is added. The condition ON-UPDATE then fails and the
  // ELSE value is used.
  EXPECT_EQ(o::AssignedValue(rule, p.assignment, true, "12/22/26", &skip), "X");
  const std::string dated = "ASSIGN MM/DD/YY ON-ADD ELSE SKIP";
  Field(8, "", dated);
  p = o::ParseRule(cb(), 1);
  EXPECT_EQ(o::AssignedValue(dated, p.assignment, true, "12/22/26", &skip), "12/22/26");
  // On an update ON-ADD fails, and ELSE SKIP is reported through the flag; the returned value is
  // not examined.
  o::AssignedValue(dated, p.assignment, false, "12/22/26", &skip);
  EXPECT_TRUE(skip);
}

// ---- parsed forms for data entry -------------------------------------------------------

TEST_F(RulesTest, ComputationsGiveTheirReferences) {
  Field(6, "", "COMPUTE #2 * #13+ 4");
  o::ParsedRule p = o::ParseRule(cb(), 1);
  ASSERT_EQ(p.kind, o::RuleKind::kComputation);
  EXPECT_EQ(p.computation.keyword, "COMPUTE");
  EXPECT_EQ(p.computation.expression, "#2 * #13+ 4");
  ASSERT_EQ(p.computation.references.size(), 2u);
  EXPECT_EQ(p.computation.references[0].number, 2);
  // Positions count from 1 at the # sign in the whole rule, not in the expression: COMPUTE and its
  // blank take 1 to 8. The length leaves out the # but takes in a blank after a single digit.
  EXPECT_EQ(p.computation.references[0].position, 9);
  EXPECT_EQ(p.computation.references[0].length, 2);  // "2 "
  EXPECT_EQ(p.computation.references[1].number, 13);
  EXPECT_EQ(p.computation.references[1].length, 2);
  Field(6, "", "COMPUTE-DATE #3+30");
  // COMPUTE is also the beginning of this keyword, so the longer one must be recognised.
  EXPECT_EQ(o::ParseRule(cb(), 1).computation.keyword, "COMPUTE-DATE");
  Field(6, "", "LOOKUP CUSTOMER #1");
  EXPECT_EQ(o::ParseRule(cb(), 1).lookup.arguments, "CUSTOMER #1");
}

TEST_F(RulesTest, ValueListsAcceptTheirItems) {
  // A blank sorts below and a tilde above the letters and digits, so D~~ style bounds make the
  // range take in every value here that starts with D, E or F, while CZZ and G fall outside.
  Field(3, "", "ABC/D  -F~~/XYZ");
  o::ParsedRule p = o::ParseRule(cb(), 1);
  ASSERT_EQ(p.values.items.size(), 3u);
  EXPECT_TRUE(p.values.items[1].range);
  for (const std::string v : {"ABC", "DAA", "EZZ", "F~~", "XYZ"})
    EXPECT_TRUE(o::ValueListAccepts(p.values, v, false)) << v;
  for (const std::string v : {"ABD", "CZZ", "G  ", "   "})
    EXPECT_FALSE(o::ValueListAccepts(p.values, v, false)) << v;
  // The last argument asks for a comparison by number. As text, a value with leading blanks would
  // sort below 0010, and 0099 would not equal the item 99 with its blanks.
  Field(4, "I", "0010-  20/  99");
  p = o::ParseRule(cb(), 1);
  EXPECT_TRUE(o::ValueListAccepts(p.values, "  15", true));
  EXPECT_TRUE(o::ValueListAccepts(p.values, "0099", true));
  EXPECT_FALSE(o::ValueListAccepts(p.values, "  21", true));
}

}  // namespace

namespace {

// A number's value: blanks anywhere are left out, a sign at the front,
// the digits up to the first other character.
TEST(NumericValueTest, BlanksAnywhereAndTheFirstOtherCharacterEnds) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"1000", 1000},    {"  250.5", 250.5}, {"-75", -75},     {" - 7 5 . 2 5", -75.25},
      {"1 000", 1000},   {"+3", 3},          {"12a3", 12},     {"1.2.3", 1.2},
      {"", 0},           {"   ", 0},         {".5", 0.5},      {"--4", 0},
      {std::string("4\0" "5", 3), 4},        {"0.1", 0.1},     {"-0.05", -0.05},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(orbit::NumericValue(c.text), c.value) << c.text;
}

}  // namespace
