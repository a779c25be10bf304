#include "display/rule_messages.h"

#include <gtest/gtest.h>

#include "tests/unit/definition/rules_fixture.h"

namespace {

namespace o = orbit;
using orbit::testing::rules_tests::RulesTest;

// CheckRule of `entry` with messages of its own in context `ctx`.
int Check(o::Runtime& rt, int entry, o::Context ctx) {
  o::RuleMessages messages(rt, ctx);
  return o::CheckRule(rt, entry, messages);
}

// ---- the check with its messages ------------------------------------------------------

TEST_F(RulesTest, MessagesGoToTheMessageRowOutsideDataEntry) {
  Field(3, "", "ASSIGN 'AB");
  env.Keys("x");
  EXPECT_EQ(Check(env.rt, 1, o::Context::kDesign), o::kRuleBadAssignment);
  EXPECT_EQ(env.con.KeysLeft(), 0u);
  EXPECT_EQ(env.Text(22, 2, 40), "10-ASSIGNMENT OF FIELD # 1  IS INCORRECT");
  EXPECT_EQ(env.Text(23, 2, 52), "EXAPMLE:  ASSIGN  abc  ON-ADD/UPDATE  ELSE  xyz/SKIP");

  Field(3, "", "ASSIGN ABCDE");
  env.Keys("x");
  EXPECT_EQ(Check(env.rt, 1, o::Context::kDesign), o::kRuleTooLong);
  EXPECT_EQ(env.Text(22, 2, 51), "09-STRING LENGTH EXCEEDS LENGTH OF FIELD # 1  BY 2 ");
  EXPECT_EQ(env.Text(23, 2, 10), std::string(10, ' '));  // two rows blanked first

  Field(3, "", "AB/CDE");  // 96 waits for no key outside data entry
  EXPECT_EQ(Check(env.rt, 1, o::Context::kDesign), o::kRuleBadEditSpec);
  EXPECT_EQ(env.Text(22, 2, 69),
            "96-EDIT SPECS. OF FIELD 1  ARE INCORRECT/INCOMPATIBLE WITH FORMAT    ");
}

TEST_F(RulesTest, InDataEntryTheMessagesOfACheckAreListed) {
  Field(3, "", "ASSIGN 'AB");
  cb().FieldTable(2, o::kDataLength) = 3;
  cb().FieldRule(2) = "ASSIGN ABCDE";
  o::RuleMessages list(env.rt, o::Context::kDataEntry);
  env.Keys("xy");
  EXPECT_EQ(o::CheckRule(env.rt, 1, list), o::kRuleBadAssignment);
  EXPECT_EQ(o::CheckRule(env.rt, 2, list), o::kRuleTooLong);
  EXPECT_TRUE(list.shown());
  EXPECT_EQ(env.Text(2, 2, 10), "10-ASSIGNM");
  EXPECT_EQ(env.Text(3, 2, 8), "EXAPMLE:");
  EXPECT_EQ(env.Text(4, 2, 10), "09-STRING ");
}

TEST_F(RulesTest, DerivedScreensLeaveAssignmentsToTheMatch) {
  cb().DerivedScreenFlag = 1;
  Field(3, "", "ASSIGN ABCDE");
  EXPECT_EQ(Check(env.rt, 1, o::Context::kDataEntry), o::kRuleOk);
  Field(0, "", "ASSIGN ABCDE");  // a text item is not checked at all
  cb().DerivedScreenFlag = 0;
  EXPECT_EQ(Check(env.rt, 1, o::Context::kDataEntry), o::kRuleOk);
  Field(3, "", "COMPUTE #1/0");
  EXPECT_EQ(Check(env.rt, 1, o::Context::kDataEntry), o::kRuleOk);
}

}  // namespace
