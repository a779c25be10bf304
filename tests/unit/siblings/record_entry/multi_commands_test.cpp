// The set-up of a multi-record run on the data-entry screen: the patterns
// typed into the entry areas or the confirmation of a delete, the
// hand-over to PANMULTI, and PANMULTI's run to the count message and the
// program after it.
#include <gtest/gtest.h>

#include "common/program.h"
#include "siblings/record_entry/multi_commands.h"
#include "tests/unit/multirun/multi_fixture.h"

namespace orbit::testing::multi_tests {
namespace {

class MultiCommandsTest : public MultiFixture {
 protected:
  void SetUp() override {
    MultiFixture::SetUp();
    ProgramSetUp();
  }

  // Two key fields (CODE and CITY), or one (CODE).
  void Build(bool two_keys = true) {
    BuildCustomers(two_keys);
    ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
  }

  // Runs a set-up on the keys; the program it chained, "(returned)" when
  // it came back.
  std::string SetUpOn(std::string_view keys, bool remove) {
    MultiSetUpScreen screen;
    screen.restore = [this] { ++restored; };
    return ChainedOn(keys, [&] {
      if (remove) MultiDeleteSetUp(rt(), screen);
      else MultiUpdateSetUp(rt(), screen);
    });
  }

  // Then PANMULTI as the host runs it.
  std::string RunPanMulti(std::string_view keys = "<Enter>") { return RunNamed("PANMULTI", keys); }

  std::string CountLine() { return waits.back().RowText(cb().MessageRow).substr(1, 19); }

  int restored = 0;
};

TEST_F(MultiCommandsTest, UpdateTakesThePatternsOfTheEntryAreas) {
  Build();
  Query(3, 1, "BOSTON");
  // CODE left alone, "**x" into NAME, End.
  EXPECT_EQ(SetUpOn("<Enter>**x<End>", false), "PANMULTI");
  EXPECT_EQ(cb().MultiOperation, kMultiUpdate);
  EXPECT_EQ(cb().UpdateValue(1), "");
  EXPECT_EQ(cb().UpdateValue(2), "**X");
  EXPECT_EQ(cb().IndexPosition, 1);
  EXPECT_EQ(cb().KeyOnlyTest, 1);  // CITY is a key field
  for (int ch : {kIndexChannel, kIndexLogChannel, kDataChannel})
    EXPECT_TRUE(rt().files.IsOpen(ch)) << ch;
  // The pattern as typed stands in its entry area.
  EXPECT_EQ(env.Text(2, 5, 12), "**X_________");

  EXPECT_EQ(RunPanMulti(), "PANUPDT");  // only NAME changed: no key moved
  EXPECT_EQ(CountLine(), " 3  RECORDS UPDATED");
  EXPECT_EQ(Records()[2], Record({"C003", "CHXRLIE", "BOSTON", "300"}));
  ExpectSound();
}

TEST_F(MultiCommandsTest, TheHintOfThePatternsStaysOnItsRow) {
  Build();
  Query(3, 1, "BOSTON");
  const size_t from = waits.size();
  EXPECT_EQ(SetUpOn("<End>", false), "PANMULTI");
  ASSERT_GT(waits.size(), from);
  const Screen& typing = waits[from];
  EXPECT_EQ(typing.RowText(22, 2, 77),
            "TYPE THE CHANGES ( * KEEPS, ! CLEARS, End - RUN, F1 - AGAIN, F3 - CANCEL )  ");
  EXPECT_EQ(typing.RowText(23, 1, 79), std::string(79, ' '));
}

TEST_F(MultiCommandsTest, AChangedKeyOnAScreenWithTwoKeyFieldsEndsInPanIndex) {
  Build();
  Query(3, 1, "BOSTON");
  EXPECT_EQ(SetUpOn("<Enter><Enter>!<End>", false), "PANMULTI");
  EXPECT_EQ(cb().UpdateValue(3), "!");
  EXPECT_EQ(RunPanMulti(), "PANINDEX");
  EXPECT_EQ(CountLine(), " 3  RECORDS UPDATED");
  EXPECT_EQ(cb().ChainCode, 104);
  ExpectSound();
}

TEST_F(MultiCommandsTest, F1TypesThePatternsAgainAndF3Cancels) {
  Build();
  Query(3, 1, "BOSTON");
  EXPECT_EQ(SetUpOn("<Enter>ZZ<F1><Enter>Q<End>", false), "PANMULTI");
  EXPECT_EQ(cb().UpdateValue(2), "Q");
  CloseFamily(rt());
  rt().files.CloseAll();
  ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk);
  EXPECT_EQ(SetUpOn("<Enter>ZZ<F3>", false), "(returned)");
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(cb().UpdateValue(2), "");
  EXPECT_FALSE(rt().files.IsOpen(kIndexLogChannel));
}

TEST_F(MultiCommandsTest, AnUpdateWithoutPatternsHasNothingToDo) {
  Build();
  Query(3, 1, "BOSTON");
  cb().UtilityMode = 0;
  EXPECT_EQ(SetUpOn("<End>", false), "PANMULTI");
  EXPECT_EQ(RunPanMulti(""), "PANQRY");
  EXPECT_EQ(cb().ChainCode, 0);
  EXPECT_EQ(Records().size(), 5u);
}

TEST_F(MultiCommandsTest, DeleteNamesTheNumberOfSelectedRecords) {
  Build();
  Query(3, 1, "BOSTON");
  EXPECT_EQ(SetUpOn("N", true), "(returned)");
  EXPECT_EQ(waits.back().RowText(cb().MessageRow).substr(1, 52),
            "DO YOU WANT TO DELETE THE 3 SELECTED RECORDS ? (Y/N)");
  EXPECT_FALSE(rt().files.IsOpen(kIndexLogChannel));
  EXPECT_EQ(SetUpOn("y", true), "PANMULTI");
  EXPECT_EQ(cb().MultiOperation, kMultiDelete);
  EXPECT_EQ(RunPanMulti(), "PANINDEX");
  EXPECT_EQ(CountLine(), " 3  RECORDS DELETED");
  EXPECT_EQ(Records().size(), 2u);
  ExpectSound();
}

TEST_F(MultiCommandsTest, DeleteOfEveryRecordOnAScreenWithOneKeyField) {
  Build(false);
  Query(1, 4, "A");
  EXPECT_EQ(SetUpOn("Y", true), "PANMULTI");
  EXPECT_EQ(cb().KeyRangeOp, 4);  // the bound of the sort field
  EXPECT_EQ(RunPanMulti(), "PANUPDT");
  EXPECT_EQ(CountLine(), " 5  RECORDS DELETED");
  EXPECT_EQ(env.ReadHost("B/CUST.DAT"), "");
  ExpectSound();
}

TEST_F(MultiCommandsTest, DeleteWithoutAQueryHasNothingToDo) {
  Build();
  NoQuery();
  cb().UtilityMode = 5;
  EXPECT_EQ(SetUpOn("", true), "PANMULTI");
  EXPECT_EQ(RunPanMulti(""), "PANQRY");
  EXPECT_EQ(cb().ChainCode, 5);
  EXPECT_EQ(Records().size(), 5u);
}

TEST_F(MultiCommandsTest, F1DuringTheRunEndsInTheQueryProgram) {
  Build(false);
  Query(3, 1, "BOSTON");
  EXPECT_EQ(SetUpOn("<Enter>Z<End>", false), "PANMULTI");
  env.con.AddPolledKey(2, Key::Ext(scan::kF1));
  EXPECT_EQ(RunPanMulti(), "PANQRY");
  EXPECT_EQ(CountLine(), " 1  RECORDS UPDATED");
  ExpectSound();
}

}  // namespace
}  // namespace orbit::testing::multi_tests
