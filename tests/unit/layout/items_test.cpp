/*
 * Checks the two steps that turn typed text into an ordered field table. ReadItemText splits a
 * line into titled items. For the sequence, sort keys or a user's partial choice become a list of
 * entry numbers, and ApplyFieldOrder moves the entries of the common block accordingly and
 * rewrites the #n references in their rules. Order lists count entries from 1, and the value at a
 * position is the number of the entry that moves there.
 */
#include "layout/items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/test_support.h"

namespace {

namespace o = orbit;

// ---- the item notation ---------------------------------------------------------

struct ItemCase {
  std::string text;
  // Positions count from 1 within the text: in "NAME:_____ AGE:___" the first item fills 10
  // columns and a blank follows, so AGE: stands at 12.
  std::vector<o::TypedItem> items;
  bool error;
};

TEST(ItemText, TypedTextsBecomeItems) {
  const std::vector<ItemCase> cases = {
      {"NAME:_____ AGE:___", {{1, "NAME:", 5}, {12, "AGE:", 3}}, false},
      {"NAME: ____", {{1, "NAME:", 0}, {7, "", 4}}, false},
      {"NAME:", {{1, "NAME:", 0}}, false},
      {"______", {{1, "", 6}}, false},
      {"  CODE:__  ", {{3, "CODE:", 2}}, false},
      {"-NOTE: .X:", {{1, "-NOTE:", 0}, {8, ".X:", 0}}, false},
      {"FIRST NAME:___", {{1, "FIRST NAME:", 3}}, false},
      {"A:__X_ B:", {{1, "A:", 4}, {8, "B:", 0}}, false},  // the run goes to the blank
      {"1ST:___", {}, true},
      {"NAME:___ 2ND:", {{1, "NAME:", 3}}, true},  // items before the error stay
      {"NAME", {}, true},                            // no colon
      {"A:B", {}, true},                             // neither blank nor "_" after it
      {"", {}, false},
  };
  for (const ItemCase& c : cases) {
    const o::TypedText t = o::ReadItemText(c.text);
    EXPECT_EQ(t.title_error, c.error) << c.text;
    // Stops here on a different count, because the loop below indexes both lists.
    ASSERT_EQ(t.items.size(), c.items.size()) << c.text;
    for (size_t k = 0; k < c.items.size(); ++k) {
      EXPECT_EQ(t.items[k].position, c.items[k].position) << c.text;
      EXPECT_EQ(t.items[k].title, c.items[k].title) << c.text;
      EXPECT_EQ(t.items[k].length, c.items[k].length) << c.text;
    }
  }
}

TEST(ItemText, QuotesAndParenthesesAreStoredInTheirPlaceholders) {
  EXPECT_EQ(o::StoredItemText("SAY \"HI\" (NOW):"), "SAY `HI` [NOW]:");
}

// ---- the field sequence ----------------------------------------------------------

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    o::testing::SetStartupDefaults(cb);
    cb.DesignKind = 1;
  }
  // Fills one entry and lets it stand for itself in SequenceOrigin. FieldTotal only grows, so
  // putting an entry again replaces it without shortening the table.
  void Put(int i, int row, int col, int len, const std::string& title,
           const std::string& rule = "") {
    cb.FieldTable(i, o::kRow) = static_cast<int16_t>(row);
    cb.FieldTable(i, o::kColumn) = static_cast<int16_t>(col);
    cb.FieldTable(i, o::kDataLength) = static_cast<int16_t>(len);
    cb.FieldTable(i, o::kTitleLength) = static_cast<int16_t>(title.size());
    cb.FieldTitle(i) = title;
    cb.FieldRule(i) = rule;
    cb.SequenceOrigin(i) = static_cast<int16_t>(i);
    cb.FieldTotal = static_cast<int16_t>(std::max<int>(cb.FieldTotal, i));
  }
  o::CommonBlock cb;
};

TEST_F(SequenceTest, RowAndColumnOrders) {
  Put(1, 5, 40, 2, "A:");
  Put(2, 5, 10, 2, "B:");
  Put(3, 3, 60, 2, "C:");
  // C: comes first by its row 3. A: and B: share row 5, where column 10 goes before column 40.
  EXPECT_EQ(o::OrderByKeys(o::RowOrderKeys(cb, 3)), (std::vector<int>{3, 2, 1}));

  Put(1, 2, 10, 2, "A:");
  Put(2, 4, 12, 2, "B:");
  Put(3, 3, 40, 2, "C:");
  Put(4, 1, 9, 2, "D:");
  // The keys equal 60 for each column left of the entry, plus its row: A: gives 9 * 60 + 2 = 542
  // and C: gives 39 * 60 + 3 = 2343. B: at column 12 counts as column 10 like A:, giving 540 + 4 =
  // 544, so slightly shifted fields are ordered by row.
  EXPECT_EQ(o::ColumnOrderKeys(cb, 4), (std::vector<long>{542, 544, 2343, 481}));
  EXPECT_EQ(o::OrderByKeys(o::ColumnOrderKeys(cb, 4)), (std::vector<int>{4, 1, 2, 3}));
}

TEST_F(SequenceTest, OrderByKeysCases) {
  struct Case {
    std::vector<long> keys;
    std::vector<int> order;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{7}, {1}},
      {{1, 2, 3}, {1, 2, 3}},
      {{3, 2, 1}, {3, 2, 1}},
      {{5, 5}, {2, 1}},  // "at most": an equal key moves before
      {{30, 10, 20}, {2, 3, 1}},
  };
  // The result lists entry numbers by rising key: for {30, 10, 20} entry 2 comes first, then 3,
  // then 1. Equal keys swap places, so the sort is not stable.
  for (const Case& c : cases) EXPECT_EQ(o::OrderByKeys(c.keys), c.order);
}

TEST_F(SequenceTest, UserDefinedOrderCompletesInTableOrder) {
  EXPECT_EQ(o::CompletedOrder({3}, 4), (std::vector<int>{3, 1, 2, 4}));
  EXPECT_EQ(o::CompletedOrder({}, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(o::CompletedOrder({4, 2}, 4), (std::vector<int>{4, 2, 1, 3}));
}

TEST_F(SequenceTest, ApplyingAnOrderMovesEntriesAndRenumbersReferences) {
  Put(1, 2, 2, 5, "A:");
  Put(2, 3, 2, 5, "B:");
  Put(3, 4, 2, 5, "C:");
  Put(4, 5, 2, 5, "D:", "COMPUTE #2+#3");
  cb.FieldEditSpec(2) = "(N";
  // Old entry 3 moves to position 2 and old entry 2 to position 3. Title, edit spec and rule
  // travel with the entry, and the references in entry 4 are swapped to keep naming the same
  // fields.
  EXPECT_EQ(o::ApplyFieldOrder(cb, {1, 3, 2, 4}), 0);
  EXPECT_EQ(cb.FieldTitle(2), "C:");
  EXPECT_EQ(cb.FieldEditSpec(3), "(N");
  EXPECT_EQ(cb.FieldRule(4), "COMPUTE #3+#2");
  EXPECT_EQ(cb.FieldOrigin(2), 3);
  EXPECT_EQ(cb.SequenceOrigin(2), 3);
}

TEST_F(SequenceTest, ReferencesFollowTheEntriesTheyNamed) {
  struct Case {
    // Renumbering looks up a reference's number in this list and writes the position where it was
    // found. With {2, 3, 4}, #2 is found at position 1 and becomes #1.
    std::vector<int> origin_at;  // per position, the number the references use
    std::string rule;
    std::string renumbered;
  };
  // In "COMPUTE #1+#9+#2" the unknown #9 stops the scan: #1 has already become #2, but the last #2
  // stays as typed.
  const std::vector<Case> cases = {
      {{1, 3, 2, 4}, "COMPUTE #2+#3", "COMPUTE #3+#2"},
      // entry 1 was deleted: the old entries 2 to 4 stand at 1 to 3
      {{2, 3, 4}, "COMPUTE #2+#3", "COMPUTE #1+#2"},
      {{2, 3, 4}, "TALLY #2 + #3 ", "TALLY #1 + #2 "},
      {{1, 2, 3}, "COMPUTE #2+#3", "COMPUTE #2+#3"},
      // a reference that names no entry ends the scan
      {{2, 1, 3}, "COMPUTE #9+#1", "COMPUTE #9+#1"},
      {{2, 1, 3}, "COMPUTE #1+#9+#2", "COMPUTE #2+#9+#2"},
      // more digits: the blanks of the reference go
      {{1, 13, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 2}, "COMPUTE #13 *2", "COMPUTE #2*2"},
      {{2, 1}, "COMPUTE-DATE #1+30", "COMPUTE-DATE #2+30"},
      {{2, 1}, "A/B/#1", "A/B/#1"},  // not a computation
      {{2, 1}, "COMPUTE #+#1", "COMPUTE #+#1"},  // an empty reference ends the scan
  };
  for (const Case& c : cases) {
    std::string rule = c.rule;
    o::RenumberReferences(c.origin_at, rule);
    EXPECT_EQ(rule, c.renumbered) << c.rule;
  }
  std::vector<int> far(12);
  // Reverses twelve entries, so that entry 1 stands at position 12 and its reference grows by a
  // digit.
  for (int k = 1; k <= 12; ++k) far[static_cast<size_t>(k - 1)] = 13 - k;
  std::string rule = "COMPUTE " + std::string(60, ' ') + "#1+#2";  // 73 characters
  o::RenumberReferences(far, rule);
  EXPECT_EQ(rule.size(), 70u);
  // The "#1" is the head of the new "#12": 68 characters precede it and the rule is cut at 70.
  EXPECT_EQ(rule.substr(68), "#1");  // cut after the first renumbered reference
}

TEST_F(SequenceTest, TheKeyNeedsATitle) {
  Put(1, 2, 2, 0, "HEAD:");
  Put(2, 3, 2, 5, "");
  Put(3, 4, 2, 5, "C:");
  // Returns the number of the offending entry, or 0 when the order is accepted. HEAD: has no data,
  // so entry 2 is the first data field and thus the key, and it has no title.
  EXPECT_EQ(o::ApplyFieldOrder(cb, {1, 2, 3}), 2);
  EXPECT_EQ(o::ApplyFieldOrder(cb, {1, 3, 2}), 0);
  cb.DesignKind = 4;  // a form has no key
  // The same order swaps the two fields back, so the untitled one leads the data again and is
  // accepted this time.
  EXPECT_EQ(o::ApplyFieldOrder(cb, {1, 3, 2}), 0);
}

TEST_F(SequenceTest, ASecondReorderUsesTheNumbersOfTheFirst) {
  Put(1, 2, 2, 5, "A:");
  Put(2, 3, 2, 5, "B:");
  Put(3, 4, 2, 5, "C:", "COMPUTE #1+#2");
  std::vector<int> named = {1, 2, 3};
  o::ApplyFieldOrder(cb, {2, 1, 3}, &named);
  EXPECT_EQ(cb.FieldRule(3), "COMPUTE #2+#1");
  // The rule now speaks of the new positions, so the call has reset the list to 1, 2, 3. If {2, 1,
  // 3} were left in it, the next call would swap the references back.
  EXPECT_EQ(named, (std::vector<int>{1, 2, 3}));
  o::ApplyFieldOrder(cb, {1, 2, 3}, &named);  // kept: the rule stays as it is
  EXPECT_EQ(cb.FieldRule(3), "COMPUTE #2+#1");
  EXPECT_EQ(cb.FieldOrigin(1), 2);  // records still come from the old entry 2
}

}  // namespace
