/*
 * Checks how a screen derived from a base screen is matched with it. A test writes the base to
 * disk with WriteBase, replaces the definition in the common block through Define, and lets
 * MatchWithBase read the base file back. The results are then read from FieldTable, the file names
 * and the message row. Both definitions pass through the same common block, so the base has to be
 * written before the derived screen is defined.
 */
#include "layout/derived.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition/definition.h"
#include "tests/unit/test_support.h"

namespace {

namespace o = orbit;
using orbit::testing::TestEnv;

// A length of 0 makes a text item, which holds no data. A nonzero keypos only marks a key;
// NumberKeysAndOffsets works out the real position.
struct Item {
  std::string title;
  int length;
  int keypos = 0;
  std::string rule = "";
};

class DerivedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    o::testing::SetStartupDefaults(cb());
    cb().ChainCode = 0;
    cb().DesignKind = 3;
    cb().BaseScreenFileName = "C:BASE.SCR";
    cb().ScreenFileName = "C:VIEW.SCR";
    cb().ControlFileName = "C:BASE.CTL";
    cb().IndexFileName = "C:BASE.IND";
  }
  o::CommonBlock& cb() { return env.rt.cb; }
  void Define(const std::vector<Item>& items) {
    cb().FieldTotal = static_cast<int16_t>(items.size());
    int row = 2;
    for (size_t k = 0; k < items.size(); ++k) {
      const int i = static_cast<int>(k) + 1;
      // Clears the offsets and key positions the base left in these rows, so that a later check
      // can't pass on stale values.
      for (int c = 1; c <= 17; ++c) cb().FieldTable(i, c) = 0;
      cb().FieldTable(i, o::kRow) = static_cast<int16_t>(row++);
      cb().FieldTable(i, o::kColumn) = 2;
      cb().FieldTable(i, o::kDataLength) = static_cast<int16_t>(items[k].length);
      cb().FieldTable(i, o::kTitleLength) = static_cast<int16_t>(items[k].title.size());
      cb().FieldTable(i, o::kKeyPosition) = static_cast<int16_t>(items[k].keypos);
      cb().FieldTitle(i) = items[k].title;
      cb().FieldEditSpec(i).clear();
      cb().FieldRule(i) = items[k].rule;
    }
  }
  // Leaves the base definition in the common block. A failed assertion here returns from this
  // helper only; the test goes on.
  void WriteBase(const std::vector<Item>& items) {
    Define(items);
    o::NumberKeysAndOffsets(cb());
    ASSERT_EQ(o::WriteScreenFile(env.rt, "C:BASE.SCR"), 0);
  }
  // The match in the data-entry context DESIGN hands LAYSUB, or another.
  bool Match(o::Context ctx = o::Context::kDataEntry) {
    std::vector<o::AssignmentRule> assignments;
    return o::MatchWithBase(env.rt, ctx, &assignments);
  }
  int16_t At(int i, int column) { return cb().FieldTable(i, column); }
  TestEnv env;
};

TEST_F(DerivedTest, FieldsTakeTheBaseLayoutAndAnotherOrderGetsItsOwnIndex) {
  WriteBase({{"NAME:", 10, 1}, {"CITY:", 15}, {"ZIP:", 5}});
  Define({{"ZIP:", 5}, {"NAME:", 10}});
  env.Keys("x");
  EXPECT_FALSE(Match());  // ZIP: leads but is no key of the base
  EXPECT_EQ(env.Text(22, 2, 40), "08-KEY FIELD ZIP: IS MISSING OR INVALID ");
  // The fields are placed although the key test failed: NAME: at 1, ZIP: at 1 + 10 + 15 = 26.
  EXPECT_EQ(At(2, o::kRecordOffset), 1);
  EXPECT_EQ(At(1, o::kRecordOffset), 26);
  EXPECT_EQ(At(2, o::kKeyPosition), 1);
  EXPECT_EQ(cb().ControlFileName, "C:VIEW.CTS");
  EXPECT_EQ(cb().IndexFileName, "C:VIEW.INS");

  // With ZIP: a further key of the base the same screen is accepted.
  WriteBase({{"NAME:", 10, 1}, {"CITY:", 15}, {"ZIP:", 5, 1}});
  Define({{"ZIP:", 5}, {"NAME:", 10}});
  EXPECT_TRUE(Match());
  // Key positions count within the key: ZIP: follows the 10 characters of NAME:.
  EXPECT_EQ(At(1, o::kKeyPosition), 11);
}

TEST_F(DerivedTest, TheBaseOrderKeepsTheBaseIndex) {
  WriteBase({{"NAME:", 10, 1}, {"CITY:", 15}, {"ZIP:", 5}});
  Define({{"NAME:", 10}, {"ZIP:", 5}});
  EXPECT_TRUE(Match());
  EXPECT_EQ(cb().ControlFileName, "C:BASE.CTL");
  EXPECT_EQ(cb().IndexFileName, "C:BASE.IND");
  // CITY: is left out of the screen but keeps its 15 characters in the record, so ZIP: stays at
  // 26.
  EXPECT_EQ(At(2, o::kRecordOffset), 26);
}

TEST_F(DerivedTest, MatchCases) {
  struct Case {
    std::vector<Item> derived;
    bool succeeded;
    std::string message;  // the message row afterwards
  };
  // With two keys in the base, the first one missing from the screen is the one reported; their
  // order on the screen is free.
  const std::vector<Item> base = {{"NAME:", 10, 1}, {"CITY:", 15, 1}, {"ZIP:", 5}};
  const std::vector<Case> cases = {
      {{{"ZIP:", 5}}, false, "08-KEY FIELD NAME: IS MISSING OR INVALID "},
      {{{"NAME:", 10}}, false, "08-KEY FIELD CITY: IS MISSING OR INVALID "},
      {{{"CITY:", 15}, {"NAME:", 10}}, true, ""},
      {{{"TEXT:", 0}}, false, "08-KEY FIELD NAME: IS MISSING OR INVALID "},
      {{{"NAME:", 30}, {"CITY:", 2}, {"TOTAL:", 8, 0, "COMPUTE #1"}}, true, ""},
  };
  for (const Case& c : cases) {
    WriteBase(base);
    Define(c.derived);
    // Otherwise the message of the case before could still stand on row 22 and satisfy this one.
    env.con.Cls();
    env.Keys("x");
    EXPECT_EQ(Match(), c.succeeded) << c.derived.front().title;
    // An empty message leaves the row unchecked; it does not demand a blank row.
    if (!c.message.empty()) {
      EXPECT_EQ(env.Text(22, 2, static_cast<int>(c.message.size())), c.message);
    }
  }
  // The last case: lengths taken from the base; a field the base lacks
  // keeps no place, and its computation becomes the neutral one.
  EXPECT_EQ(At(1, o::kDataLength), 10);
  // The base wins in both directions: 30 shrinks to 10 and 2 grows to 15.
  EXPECT_EQ(At(2, o::kDataLength), 15);
  EXPECT_EQ(At(3, o::kRecordOffset), -1);
  EXPECT_EQ(cb().FieldRule(3), "TALLY 0");
}

// The one key, NAME:, is present, so the refusal comes from CITY: standing first.
TEST_F(DerivedTest, TheFirstDataFieldMustBeAKeyOfTheBase) {
  WriteBase({{"NAME:", 10, 1}, {"CITY:", 15}});
  Define({{"CITY:", 15}, {"NAME:", 10}});
  env.Keys("x");
  EXPECT_FALSE(Match());
  EXPECT_EQ(env.Text(22, 2, 41), "08-KEY FIELD CITY: IS MISSING OR INVALID ");
  // In the design context: placing only, no key test, nothing taken over.
  Define({{"CITY:", 15}, {"NAME:", 10}});
  EXPECT_TRUE(Match(o::Context::kDesign));
  EXPECT_EQ(At(2, o::kKeyPosition), 0);
}

TEST_F(DerivedTest, RulesAreTakenOverAndSettled) {
  WriteBase({{"NAME:", 10, 1, "A*********-M*********"},
             {"QTY:", 3, 0, "TALLY 0"},
             {"DATE:", 8, 0, "ASSIGN MM/DD/YY ON-ADD ELSE SKIP"}});
  Define({{"NAME:", 4}, {"QTY:", 3}, {"DATE:", 8}});
  std::vector<o::AssignmentRule> assignments;
  EXPECT_TRUE(o::MatchWithBase(env.rt, o::Context::kDataEntry, &assignments));
  // The asterisks fill both bounds to the 10 characters of the base field: blanks sort below the
  // letters in the lower bound, tildes above them in the upper.
  EXPECT_EQ(cb().FieldRule(1), "A         -M~~~~~~~~~");
  EXPECT_EQ(cb().FieldRule(2), "ASSIGN 0 ON-ADD ELSE SKIP");
  // The assignments are indexed by field number from 1, so entry 2 belongs to QTY:.
  EXPECT_TRUE(assignments[2].valid);
  EXPECT_EQ(assignments[2].condition, o::kAssignOnAdd);
  EXPECT_TRUE(assignments[3].value.today());
}

TEST_F(DerivedTest, AMissingBaseEndsTheMatchWithoutTheKeyTest) {
  Define({{"NAME:", 10}});
  cb().BaseScreenFileName = "C:NONE.SCR";
  EXPECT_TRUE(Match());
  EXPECT_EQ(At(1, o::kRecordOffset), -1);
}

TEST_F(DerivedTest, TextItemsTakeTheColoursOfTheBaseText) {
  WriteBase({{"NAME:", 10, 1}, {"HEADER", 0}});
  // The common block still holds the base here, so the colours are added to it and the file is
  // written a second time.
  cb().FieldTable(2, o::kForeground) = 5;
  cb().FieldTable(2, o::kVideoAttribute) = 2;
  ASSERT_EQ(o::WriteScreenFile(env.rt, "C:BASE.SCR"), 0);
  Define({{"HEADER", 0}, {"NAME:", 10}});
  // HEADER stands first but holds no data, so NAME: counts as the first data field and the key
  // test passes.
  EXPECT_TRUE(Match());
  EXPECT_EQ(At(1, o::kForeground), 5);
  EXPECT_EQ(At(1, o::kVideoAttribute), 2);
  // A text item found in the base has offset 0, unlike the -1 of an item the base lacks.
  EXPECT_EQ(At(1, o::kRecordOffset), 0);
}

}  // namespace
