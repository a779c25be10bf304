// The finishing computation of the sort specification.
#include "query/sort_spec.h"

#include <gtest/gtest.h>

#include "tests/unit/query/query_fixture.h"

namespace orbit::testing {
namespace {

class SortSpecTest : public ::testing::Test {
 protected:
  CommonBlock& cb() { return screen.cb(); }
  // Sets one entry, with a 1-based start, and leaves its neighbours alone; the tests rely on this
  // to leave gaps.
  void Entry(int i, int field, int start, int length) {
    cb().SortFieldList(i) = static_cast<int16_t>(field);
    cb().SortStart(i) = static_cast<int16_t>(start);
    cb().SortLength(i) = static_cast<int16_t>(length);
  }
  QueryScreen screen;
};

TEST_F(SortSpecTest, KeyLengthCountsWholeFieldsAndNumericPairs) {
  ClearSort(cb());
  Entry(1, 3, 1, 10);   // NAME 10
  Entry(2, -5, 1, 8);   // AMOUNT 8, one numeric pair "+Q": 8 + 3
  Entry(3, 4, 3, 2);    // a part of CITY still counts 10
  EXPECT_EQ(SortEntryCount(cb()), 3);
  // Starts at -1 so that the 0 below proves FinishSort wrote it.
  int excess = -1;
  EXPECT_EQ(FinishSort(cb(), &excess), kSortDone);
  EXPECT_EQ(excess, 0);
  // 10 + 11 + 10: the part of two characters adds the full length of its field.
  EXPECT_EQ(cb().SortKeyLength, 31);
}

TEST_F(SortSpecTest, APartPastTheFieldEndIsCut) {
  ClearSort(cb());
  Entry(1, 3, 8, 5);  // 8..12 of a 10-character field
  EXPECT_EQ(FinishSort(cb()), kSortDone);
  // Positions 8, 9 and 10 remain, so the length 5 becomes 3.
  EXPECT_EQ(cb().SortLength(1), 3);
}

TEST_F(SortSpecTest, TwentySixTenCharacterFieldsPassTheLimitByFive) {
  CommonBlock& c = cb();
  c.FieldTotal = 26;
  for (int i = 1; i <= 26; ++i) {
    c.FieldTable(i, kDataLength) = 10;
    // An empty edit spec has no numeric pair to add, so each field counts exactly 10.
    c.FieldEditSpec(i).clear();
  }
  ClearSort(c);
  for (int i = 1; i <= 26; ++i) Entry(i, i, 1, 10);
  int excess = 0;
  EXPECT_EQ(FinishSort(c, &excess), kSortTooLong);
  EXPECT_EQ(c.SortKeyLength, 260);
  // 260 less 5 puts the limit at 255. The full length is stored even though the sort is refused.
  EXPECT_EQ(excess, 5);
}

TEST_F(SortSpecTest, GroupingListIsReversedAndTakesItsFieldsParts) {
  ClearSort(cb());
  Entry(1, 3, 1, 10);
  Entry(2, 4, 2, 4);
  Entry(3, 6, 7, 2);
  cb().GroupCount = 3;
  const int fields[] = {3, 4, 6}, flags[] = {0, 1, 0};
  for (int g = 1; g <= 3; ++g) {
    cb().GroupField(g) = static_cast<int16_t>(fields[g - 1]);
    cb().GroupFlag(g) = static_cast<int16_t>(flags[g - 1]);
  }
  ASSERT_EQ(FinishSort(cb()), kSortDone);
  // A group takes start and length from the sort entry of the same field, not of the same
  // position: field 6 moves to the front and brings 7 and 2 from entry 3.
  EXPECT_EQ(cb().GroupField(1), 6);
  EXPECT_EQ(cb().GroupField(2), 4);
  EXPECT_EQ(cb().GroupField(3), 3);
  EXPECT_EQ(cb().GroupFlag(2), 1);
  EXPECT_EQ(cb().GroupStart(1), 7);
  EXPECT_EQ(cb().GroupLength(1), 2);
  EXPECT_EQ(cb().GroupStart(2), 2);
  EXPECT_EQ(cb().GroupLength(2), 4);
  // Finishing twice restores the order in which the fields were added.
  ASSERT_EQ(FinishSort(cb()), kSortDone);
  EXPECT_EQ(cb().GroupField(1), 3);
  EXPECT_EQ(cb().GroupField(3), 6);
}

TEST_F(SortSpecTest, EntriesEndAtTheFirstZero) {
  ClearSort(cb());
  EXPECT_EQ(SortEntryCount(cb()), 0);
  Entry(1, 3, 1, 10);
  // Entry 2 stays zero, so entry 3 is not counted.
  Entry(3, 4, 1, 10);
  EXPECT_EQ(SortEntryCount(cb()), 1);
  EXPECT_FALSE(UsableSortField(cb(), 1));  // a text item
  EXPECT_TRUE(UsableSortField(cb(), 7));
  // A negative record offset alone makes a field unusable that passed one line earlier.
  cb().FieldTable(7, kRecordOffset) = -1;
  EXPECT_FALSE(UsableSortField(cb(), 7));
}

}  // namespace
}  // namespace orbit::testing
