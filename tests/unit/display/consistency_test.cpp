#include "display/consistency.h"

#include <gtest/gtest.h>

#include "tests/unit/definition/definition_fixture.h"

namespace {

using orbit::testing::definition_tests::DefinitionTest;
namespace o = orbit;

// ---- consistency check -----------------------------------------------------

TEST_F(DefinitionTest, OverlapOnARowIsReportedFromTheLeftField) {
  cb().DesignSwitch = 1;
  Put(1, 3, 5, 10, "ABCD:", 1, 1);
  Put(2, 3, 15, 2, "X:", 11);
  EXPECT_TRUE(o::ConsistencyCheck(env.rt, o::Context::kDesign, o::RuleCheck::kSkip));
  EXPECT_EQ(env.Text(2, 2, 36), "07-FIELD 1  OVERFLOWS INTO FIELD 2  ");
  EXPECT_EQ(env.Text(3, 2, 10), std::string(10, ' '));

  Put(1, 3, 15, 2, "X:", 11);  // the same two fields in the other order
  Put(2, 3, 5, 10, "ABCD:", 1, 1);
  EXPECT_TRUE(o::ConsistencyCheck(env.rt, o::Context::kDesign, o::RuleCheck::kSkip));
  EXPECT_EQ(env.Text(2, 2, 36), "07-FIELD 2  OVERFLOWS INTO FIELD 1  ");

  Put(1, 3, 20, 2, "X:", 11);  // just after the end: fine
  EXPECT_FALSE(o::ConsistencyCheck(env.rt, o::Context::kDesign, o::RuleCheck::kSkip));
}

TEST_F(DefinitionTest, AttributeFaultsAreListedOnePerRow) {
  cb().DesignSwitch = 1;
  Put(1, 21, 75, 5, "AB:", 1, 1);
  Put(2, 0, 0, 0, "", 3);
  cb().FieldTable(2, o::kForeground) = 10;
  cb().FieldTable(2, o::kReserved14) = -1;
  EXPECT_TRUE(o::ConsistencyCheck(env.rt, o::Context::kDesign, o::RuleCheck::kSkip));
  const std::vector<std::string> rows = {
      "07-FIELD 1  EXCEEDS LINE 20  BY 1 ",
      "07-FIELD 1  EXCEEDS SCREEN COLUMN 80  BY 2 ",
      "07-FIELD 2  - POSITION 1  IS INCORRECT = 0 ",
      "07-FIELD 2  - POSITION 2  IS INCORRECT = 0 ",
      "07-FIELD 2  - POSITION 3  IS INCORRECT = 0 ",
      "07-FIELD 2  - POSITION 8  IS INCORRECT = 10 ",
      "07-FIELD 2  - POSITION 14  IS INCORRECT =-1 ",
  };
  for (size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(env.Text(2 + static_cast<int>(k), 2, static_cast<int>(rows[k].size())), rows[k]);
  EXPECT_EQ(env.Text(9, 2, 10), std::string(10, ' '));
}

TEST_F(DefinitionTest, LongListsArePagedWithAKeyWait) {
  cb().DesignSwitch = 1;
  for (int i = 1; i <= 19; ++i) Put(i, 0, 4 * i, 1, "A:", i);  // 19 faults
  std::vector<std::string> at_wait;  // rows 2 and 19 when the key is awaited
  env.con.SetWaitHook([&](const orbit::Screen& s) {
    at_wait = {s.RowText(2, 2, 13), s.RowText(19, 2, 13), s.RowText(20, 2, 13)};
  });
  env.Keys("x");
  EXPECT_TRUE(o::ConsistencyCheck(env.rt, o::Context::kDesign, o::RuleCheck::kSkip));
  EXPECT_EQ(env.con.KeysLeft(), 0u);
  EXPECT_EQ(at_wait, (std::vector<std::string>{"07-FIELD 1  ", "07-FIELD 18 ",
                                               std::string(12, ' ')}));
  EXPECT_EQ(env.Text(2, 2, 12), "07-FIELD 19 ");
  EXPECT_EQ(env.Text(3, 2, 10), std::string(10, ' '));

  cb().FieldTotal = 18;  // a full page: no wait
  EXPECT_TRUE(o::ConsistencyCheck(env.rt, o::Context::kDesign, o::RuleCheck::kSkip));
  EXPECT_EQ(env.Text(19, 2, 12), "07-FIELD 18 ");
}

TEST_F(DefinitionTest, RuleCheckRunsOnlyWhenAskedFor) {
  Put(1, 2, 2, 3, "A:", 1, 1);
  cb().FieldRule(1) = "ABC/DEF";
  Put(2, 3, 2, 3, "B:", 4);
  cb().FieldRule(2) = "AB/CDE";  // the separator after the first item is "C"
  cb().DesignSwitch = 0;
  EXPECT_FALSE(o::ConsistencyCheck(env.rt, o::Context::kDesign, o::RuleCheck::kSkip));
  env.Keys("x");
  EXPECT_TRUE(o::ConsistencyCheck(env.rt, o::Context::kDesign, o::RuleCheck::kCheck));
  EXPECT_EQ(env.con.KeysLeft(), 0u);  // message 96 waited for its key
  EXPECT_EQ(env.Text(22, 2, 24), "96-EDIT SPECS. OF FIELD ");
  EXPECT_EQ(env.Text(22, 26, 3), "2  ");
  cb().FieldRule(2) = "ABC/CDE";
  EXPECT_FALSE(o::ConsistencyCheck(env.rt, o::Context::kDesign, o::RuleCheck::kCheck));
}

}  // namespace
