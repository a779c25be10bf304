// Multi-record runs on the data-file routines: delete, update, the counted-
// once rule, the key range, a stop key, a full block table, bad data.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "tests/unit/multirun/multi_fixture.h"

namespace orbit::testing::multi_tests {
namespace {

// Exercises multi-record runs directly, without the program around them, on five saved customers
// with the keys CODE and CITY. SetUp leaves the family open and keeps its index in `before`; a
// test then sets a query, calls RunMulti, and checks the counts and records. Comparing
// Replay(before) with Entries() shows that the log accounts for the whole change of the index,
// which is what the other indexes rely on.
class MultiRunTest : public MultiFixture {
 protected:
  void SetUp() override {
    MultiFixture::SetUp();
    DefineCustomers();
    Create();
    AddFiveCustomers();
    // Taken after the records are saved. Entries() also leaves the family open at the first entry,
    // ready for RunMulti.
    before = Entries();
  }

  // Record number -> key of the index as it is on disk.
  std::map<int, std::string> Entries() {
    std::map<int, std::string> out;
    // Closing and opening again makes the entries come from the files, not from a block still in
    // memory.
    CloseFamily(rt());
    EXPECT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
    std::vector<IndexEntry> entries;
    EXPECT_EQ(ReadAllEntries(rt(), entries, quiet), kIndexOk);
    for (const auto& e : entries) out[e.record] = e.key;
    cb().IndexPosition = 1;
    return out;
  }

  // The index as the log says it became.
  std::map<int, std::string> Replay(std::map<int, std::string> m) {
    // Changes must be applied in log order, since a later line can refer to a record number that
    // an earlier move filled. The map is a copy, so `before` stays usable.
    for (const IndexChange& c : LogChanges()) {
      switch (c.kind) {
        case IndexChange::kDelete:
          // An unknown record number makes operator[] insert an empty key, which then fails the
          // comparison with the logged one.
          EXPECT_EQ(m[c.old_record], c.old_key);
          m.erase(c.old_record);
          break;
        case IndexChange::kMove:
          // The last record takes the number of a deleted one, so its entry changes number.
          EXPECT_EQ(m[c.old_record], c.old_key);
          m.erase(c.old_record);
          m[c.new_record] = c.new_key;
          break;
        case IndexChange::kRekey:
          EXPECT_EQ(m[c.old_record], c.old_key);
          // Erased before the new key is stored: when old and new record number are the same, the
          // opposite order would remove the new entry.
          m.erase(c.old_record);
          m[c.new_record] = c.new_key;
          break;
      }
    }
    return m;
  }

  std::map<int, std::string> EmptyIfNone() {
    if (cb().NextRecord <= 1) return {};
    return Entries();
  }

  std::vector<std::string> Codes() {
    std::vector<std::string> out;
    // CODE is six characters wide, but the codes in these tests have four; the padding is left
    // off.
    for (const std::string& r : Records()) out.push_back(r.substr(0, 4));
    return out;
  }

  std::map<int, std::string> before;
};

TEST_F(MultiRunTest, UpdateAppliesThePatternsToEverySelectedRecord) {
  Query(3, 1, "BOSTON");
  // The NAME pattern is laid over the old text, so ALPHA becomes ALXHA. The numeric AMOUNT is
  // replaced whole: 100 becomes 77, not 770.
  ASSERT_EQ(RunMulti(kMultiUpdate, {{2, "**X"}, {4, "77"}}), kIndexOk);
  EXPECT_EQ(run.processed, 3);
  EXPECT_EQ(run.looked_at, 5);
  std::vector<std::string> r = Records();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0], Record({"C001", "ALXHA", "BOSTON", "77"}));
  EXPECT_EQ(r[1], Record({"C002", "BRAVO", "DENVER", "200"}));
  EXPECT_EQ(r[2], Record({"C003", "CHXRLIE", "BOSTON", "77"}));
  EXPECT_EQ(r[4], Record({"C005", "ECXO", "BOSTON", "77"}));
  // No key changed: nothing for the other indexes.
  EXPECT_EQ(cb().IndexLogUsed, 0);
  EXPECT_TRUE(LogChanges().empty());
  ExpectSound();
}

// After the scan the field values are the whole last record looked at,
// selected or not, as the query leaves them.
TEST_F(MultiRunTest, FieldValuesAreTheLastRecordLookedAt) {
  const std::vector<std::string> c005 = {"C005", "ECHO", "BOSTON", "500"};
  // Only C002 is selected, but the scan goes on to C005, whose values must be the ones left
  // behind.
  Query(3, 1, "DENVER");
  ASSERT_EQ(RunMulti(kMultiUpdate, {{2, "Z"}}), kIndexOk);
  EXPECT_EQ(run.processed, 1);
  for (int f = 1; f <= 4; ++f)
    EXPECT_EQ(cb().FieldValue(f), Pad(c005[static_cast<size_t>(f - 1)],
                                      static_cast<size_t>(cb().FieldTable(f, kDataLength))))
        << "field " << f;
  // RunMulti leaves the family open with the scan at its end; opening it again and setting
  // position 1 gives the second run a fresh start.
  CloseFamily(rt());
  ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
  cb().IndexPosition = 1;
  Query(3, 1, "BOSTON");
  ASSERT_EQ(RunMulti(kMultiUpdate, {{2, "Y"}}), kIndexOk);  // the last one selected
  // C005 is now both last and selected, so the values show the record after the update: ECHO
  // became YCHO.
  EXPECT_EQ(cb().FieldValue(2), Pad("YCHO", 12));
  EXPECT_EQ(cb().FieldValue(4), Pad("500", 6));
}

TEST_F(MultiRunTest, BlankPatternClearsAndStarsOnlyLeaveTheField) {
  Query(1, 1, "C002");
  ASSERT_EQ(RunMulti(kMultiUpdate, {{2, "!"}, {3, "****"}}), kIndexOk);
  EXPECT_EQ(run.processed, 1);
  EXPECT_EQ(Records()[1], Record({"C002", "", "DENVER", "200"}));
  // A pattern of stars alone is emptied by the run. CITY is a key field, yet nothing is logged for
  // it because its value did not change.
  EXPECT_TRUE(cb().UpdateValue(3).empty());
  EXPECT_TRUE(LogChanges().empty());
}

TEST_F(MultiRunTest, ChangedKeyFieldIsLoggedAsPairs) {
  Query(3, 1, "BOSTON");
  ASSERT_EQ(RunMulti(kMultiUpdate, {{3, "NEWTON"}}), kIndexOk);
  EXPECT_EQ(run.processed, 3);
  EXPECT_EQ(cb().IndexLogUsed, 1);
  std::vector<IndexChange> log = LogChanges();
  // One change for each of the three BOSTON records.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].kind, IndexChange::kRekey);
  // The key is CODE padded to 6 characters followed by CITY padded to 8, so a change of CITY alone
  // makes a new key.
  EXPECT_EQ(log[0].old_key, "C001  BOSTON  ");
  EXPECT_EQ(log[0].new_key, "C001  NEWTON  ");
  EXPECT_EQ(Replay(before), Entries());
  ExpectSound();
}

TEST_F(MultiRunTest, RecordMovedFurtherOnIsCountedAndChangedOnce) {
  // Every BOSTON code becomes Z...: the entries move behind the scan and
  // are met again, still selected.
  Query(3, 1, "BOSTON");
  ASSERT_EQ(RunMulti(kMultiUpdate, {{1, "Z"}, {2, "*1"}}), kIndexOk);
  // Met again as Z001, Z003 and Z005, the records still satisfy the query; a count above 3 would
  // show that some were taken twice.
  EXPECT_EQ(run.processed, 3);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"C002", "C004", "Z001", "Z003", "Z005"}));
  std::vector<std::string> r = Records();
  EXPECT_EQ(r[2], Record({"Z001", "A1PHA", "BOSTON", "100"}));
  EXPECT_EQ(Replay(before), Entries());
  ExpectSound();
}

TEST_F(MultiRunTest, RecordMovedBackIsNotMetAgainAndTheScanGoesOn) {
  Query(3, 1, "BOSTON");
  ASSERT_EQ(RunMulti(kMultiUpdate, {{1, "A"}}), kIndexOk);
  EXPECT_EQ(run.processed, 3);
  // When C003 becomes A003 it moves in front of C002 and shifts it one place on. The scan must
  // still continue with C004; a total of 5 shows no entry skipped or repeated.
  EXPECT_EQ(run.looked_at, 5);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"A001", "A003", "A005", "C002", "C004"}));
  EXPECT_EQ(Replay(before), Entries());
  ExpectSound();
}

TEST_F(MultiRunTest, DeleteRemovesTheSelectedRecordsAndLogsTheMoves) {
  Query(3, 1, "BOSTON");
  ASSERT_EQ(RunMulti(kMultiDelete), kIndexOk);
  EXPECT_EQ(run.processed, 3);
  EXPECT_EQ(CountMessage(run), " 3  RECORDS DELETED");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"C002", "C004"}));
  EXPECT_EQ(cb().IndexLogUsed, 1);
  std::vector<IndexChange> log = LogChanges();
  // Each deletion gives one line, and the moves that fill freed numbers add more, so the total has
  // only a lower bound here.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0].kind, IndexChange::kDelete);
  // C001 is record 1. Its number is filled at once by the last record, 5, which keeps the data
  // file without gaps.
  EXPECT_EQ(log[0].old_record, 1);
  EXPECT_EQ(log[1].kind, IndexChange::kMove);  // record 5 into number 1
  EXPECT_EQ(log[1].old_record, 5);
  EXPECT_EQ(log[1].new_record, 1);
  EXPECT_EQ(Replay(before), Entries());
  // The data file holds the live records only.
  EXPECT_EQ(env.ReadHost("B/CUST.DAT").size(), 2u * static_cast<size_t>(cb().ScreenRecordLength));
  ExpectSound();
}

TEST_F(MultiRunTest, DeleteOfEveryRecordLeavesAnEmptyFamily) {
  Query(1, 4, "A");
  ASSERT_EQ(RunMulti(kMultiDelete), kIndexOk);
  EXPECT_EQ(run.processed, 5);
  // Record numbers start at 1, so a next number of 1 means that no records are left.
  EXPECT_EQ(cb().NextRecord, 1);
  EXPECT_EQ(env.ReadHost("B/CUST.CTL").substr(0, 19), " 6  0  0  100  1  0");
  // Each entry of the old index has to be removed by the log for the map to end up empty.
  EXPECT_TRUE(Replay(before).empty());
  ExpectSound();
}

// The -100 is the value RunMulti starts with. It stays when PrepareMultiRun refuses the run, so
// neither the scan nor FinishScan took place.
TEST_F(MultiRunTest, NothingToDo) {
  NoQuery();
  EXPECT_EQ(RunMulti(kMultiDelete), -100);  // a delete needs a query
  Query(1, 1, "C001");
  // Blanks count as no pattern at all; clearing a field takes an exclamation mark.
  EXPECT_EQ(RunMulti(kMultiUpdate, {{2, "    "}}), -100);
  EXPECT_EQ(RunMulti(kMultiUpdate), -100);
  EXPECT_EQ(RunMulti(3), -100);
  EXPECT_EQ(Entries(), before);
}

TEST_F(MultiRunTest, UpdateWithoutQueryChangesEveryRecord) {
  // Unlike a delete, an update may run without a query, and then takes all five records.
  NoQuery();
  ASSERT_EQ(RunMulti(kMultiUpdate, {{4, "1"}}), kIndexOk);
  EXPECT_EQ(run.processed, 5);
}

// The key is looked for before each entry is processed. A stop is no error: FinishScan still
// completes the files and returns kIndexOk, and the log covers the one deletion done.
TEST_F(MultiRunTest, StopKeyEndsTheRunBeforeTheEntryAndKeepsTheFamilySound) {
  Query(3, 1, "BOSTON");
  int looks = 0;
  // F1 is seen at the third look: C001 deleted, C002 looked at, C003 not.
  ASSERT_EQ(RunMulti(kMultiDelete, {}, [&] { return ++looks == 3 ? 5 : 0; }), kIndexOk);
  EXPECT_EQ(run.processed, 1);
  EXPECT_EQ(run.key_code, 5);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"C002", "C003", "C004", "C005"}));
  EXPECT_EQ(Replay(before), Entries());
  ExpectSound();
}

TEST_F(MultiRunTest, OrdinaryKeyIsRememberedAndTheRunGoesOn) {
  Query(3, 1, "BOSTON");
  int looks = 0;
  ASSERT_EQ(RunMulti(kMultiDelete, {}, [&] { return ++looks == 1 ? 1 : 0; }), kIndexOk);
  EXPECT_EQ(run.processed, 3);
  // The later looks return 0, but the code from the first one is kept until the end.
  EXPECT_EQ(run.key_code, 1);
}

// The range (op, bound) and the query (query_op, bound) are set separately. A range must cover
// what the query selects, so each case uses the same operator for both.
struct RangeCase {
  int op;
  const char* bound;
  int query_op;
  int processed;
  int looked_at;  // fewer than 5 when the range skipped or stopped
};

class MultiRangeTest : public MultiRunTest, public ::testing::WithParamInterface<RangeCase> {};

// The range serves only to shorten the scan: the changed records must be those the query alone
// would select, while looked_at shows the entries saved.
TEST_P(MultiRangeTest, RangeBoundsTheScanWithoutChangingTheResult) {
  const RangeCase& c = GetParam();
  Query(1, c.query_op, c.bound);
  cb().KeyRangeOp = static_cast<int16_t>(c.op);
  cb().KeyRangeValue = c.bound;
  ASSERT_EQ(RunMulti(kMultiUpdate, {{2, "R"}}), kIndexOk);
  EXPECT_EQ(run.processed, c.processed);
  EXPECT_EQ(run.looked_at, c.looked_at);
  ExpectSound();
}

// With operator 4 the two codes above C003 are changed and one further entry is looked at, 3
// instead of 5. In the last case the bound C matches the first character of all five codes, so
// nothing is saved.
INSTANTIATE_TEST_SUITE_P(Ranges, MultiRangeTest,
                         ::testing::Values(RangeCase{1, "C003", 1, 1, 3},
                                           RangeCase{2, "C003", 2, 2, 3},
                                           RangeCase{3, "C003", 3, 3, 3},
                                           RangeCase{4, "C003", 4, 2, 3},
                                           RangeCase{5, "C003", 5, 3, 3},
                                           RangeCase{1, "C", 1, 5, 5}),
    [](const ::testing::TestParamInfo<RangeCase>& c) { return "Op" + std::to_string(c.param.op) + "Bound" + c.param.bound; });

TEST_F(MultiRunTest, KeyOnlyTestGivesTheSameResult) {
  Query(3, 1, "BOSTON");
  // CITY is part of the index key, so the condition can be decided without the data record. The
  // update must still change NAME, which is only in the record.
  cb().KeyOnlyTest = 1;
  ASSERT_EQ(RunMulti(kMultiUpdate, {{2, "K"}}), kIndexOk);
  EXPECT_EQ(run.processed, 3);
  EXPECT_EQ(Records()[0], Record({"C001", "KLPHA", "BOSTON", "100"}));
}

TEST_F(MultiRunTest, BadRecordNumberEndsTheRunWithIndexAndControlFileWritten) {
  // The fourth entry names record 99.
  ASSERT_EQ(EnsureBlockLoaded(rt(), 1, quiet), kIndexOk);
  cb().EntryRecord(4) = 99;
  // Marks the changed block so that SaveFamily writes it; otherwise the wrong number would stay in
  // memory.
  cb().BlockDirty = true;
  ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk);
  cb().IndexPosition = 1;
  // Without a query every entry is taken, so the scan is sure to act on the first three before it
  // meets the fourth.
  NoQuery();
  EXPECT_EQ(RunMulti(kMultiUpdate, {{3, "X"}}), kIndexBadData);
  EXPECT_EQ(run.processed, 3);
  // The 4 is the position of the entry and the 99 the record number found in it.
  EXPECT_EQ(message, "36- 4  99  BAD DATA");
  // The changed keys of the first three entries reached the index file.
  std::vector<IndexEntry> entries;
  ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk);
  // Only the index is read here: Records() would also fetch the data record of each entry, and
  // number 99 does not exist.
  ASSERT_EQ(ReadAllEntries(rt(), entries, quiet), kIndexOk);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].key, "C001  XOSTON  ");
  EXPECT_EQ(entries[2].key, "C003  XOSTON  ");
  // The run ended at the fourth entry, so the fifth keeps its old key.
  EXPECT_EQ(entries[4].key, "C005  BOSTON  ");
  // Only record 1 is compared, because `before` knows the fourth entry under number 4 and the
  // index now has it under 99.
  EXPECT_EQ(Replay(before).at(1), entries[0].key);
}

// A file whose block table is nearly full of half-full blocks: moving
// entries splits blocks past 360; the index is packed and the run goes on.
class MultiRunPackTest : public MultiFixture {};

TEST_F(MultiRunPackTest, FullBlockTableIsPackedAndTheRunGoesOn) {
  DefineCustomers();
  // Four keys to a block: 1000 records need at least 250 blocks, and splits during random
  // insertion leave many more.
  Create(4);
  // A fixed seed gives the same codes, and so the same block count, on each run.
  std::mt19937 rng(7);
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 1000; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "M%04d", static_cast<int>(rng() % 10000));
    rows.push_back({code, "N", i % 2 ? "BOSTON" : "DENVER", "1"});
  }
  AddRecords(rows);
  ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk);
  // Makes sure the table starts close to its limit; with more room the run might finish without
  // packing.
  ASSERT_GT(cb().BlockCount, 330);
  cb().IndexPosition = 1;
  Query(3, 1, "BOSTON");
  // M becomes A in 500 codes, so their entries gather at the front of the index and keep splitting
  // blocks there.
  ASSERT_EQ(RunMulti(kMultiUpdate, {{1, "A"}}), kIndexOk) << message;
  EXPECT_EQ(run.processed, 500);
  EXPECT_GT(run.packs, 0);
  // Unselected records count too: neither the moves nor the packing may lose or double an entry.
  EXPECT_EQ(Records().size(), 1000u);
  ExpectSound();
}

}  // namespace
}  // namespace orbit::testing::multi_tests
