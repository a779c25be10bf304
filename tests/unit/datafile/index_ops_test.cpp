// Loading and writing blocks, finding, inserting, splitting, removing,
// dropping blocks and moving the last record.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/file_messages.h"
#include "common/text.h"
#include "datafile/family.h"
#include "datafile/index_ops.h"
#include "datafile/index_repoint.h"
#include "platform/files.h"
#include "tests/unit/datafile/datafile_fixture.h"

namespace orbit::testing::datafile_tests {
namespace {

// The leading zeros make text order equal number order (K0009 before K0010), so keys built from
// rising numbers are added at the end of the chain.
std::string Num(int n, int width = 4) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, n);
  return buf;
}

class DataFileIndexTest : public DataFileFixture {
 protected:
  // Keys K0001.. added in ascending order.
  void AddAscending(int from, int to) {
    for (int n = from; n <= to; ++n) Add("K" + Num(n));
  }
};

// An entry is a two-byte record number and the key, here 10 bytes, so 510 / 10 = 51 fit a record
// and a block of 100 needs two. Ascending keys split only the last block: keys 101, 151 and 201
// each find it full and leave 50 behind, which gives 50, 50, 50 and 100.
TEST_F(DataFileIndexTest, EightCharacterKeysPackFiftyOneToARecord) {
  DefineSimple(8);
  Create(100);
  AddAscending(1, 250);
  EXPECT_EQ(EntriesPerRecord(cb()), 51);
  EXPECT_EQ(RecordsPerBlock(cb()), 2);
  ASSERT_EQ(cb().BlockCount, 4);
  EXPECT_EQ(cb().FirstRecord(1), 1);
  EXPECT_EQ(cb().FirstRecord(2), 3);
  EXPECT_EQ(cb().FirstRecord(3), 5);
  EXPECT_EQ(cb().FirstRecord(4), 7);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(cb().KeysInBlock(j), 50);
  EXPECT_EQ(cb().KeysInBlock(4), 100);
  EXPECT_EQ(Chain(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(cb().HighKey(1), Pad("K0050", 10));
  EXPECT_EQ(cb().HighKey(4), Pad("K0250", 10));
  EXPECT_TRUE(SaveAndCheck().empty());

  // Entry 52 of block 4 (the 202nd key) is slot 1 of the block's second record.
  std::string rec = env.ReadHost("B/CUST.IND").substr(7 * 510, 10);
  // Block 4 holds keys 151 to 250 and starts at index record 7. That record takes 51 of them, up
  // to 201, so record 8, at byte 7 * 510, opens with key 202. Records were added in key order, so
  // the record number is 202 as well.
  EXPECT_EQ(GetInt16(rec, 0), 202);
  EXPECT_EQ(rec.substr(2), "K0202   ");
}

TEST_F(DataFileIndexTest, SplitLinksTheNewHalfDirectlyAfterTheFullBlock) {
  DefineSimple(6);
  Create(4);
  for (const char* k : {"B", "D", "F", "H"}) Add(k);  // block 1 full
  Add("C");  // splits 1 into {B,D} and block 2 {F,H}; C goes to block 1
  ASSERT_EQ(cb().BlockCount, 2);
  EXPECT_EQ(Chain(), (std::vector<int>{1, 2}));
  EXPECT_EQ(cb().KeysInBlock(1), 3);
  EXPECT_EQ(cb().HighKey(1), Pad("D", 10));
  Add("A");   // block 1 full again
  // BB is above B, the high key of the half that stays, so it belongs to the new block.
  Add("BB");  // {A,B} {C,D} -> new block 3 after block 1; BB goes there
  ASSERT_EQ(cb().BlockCount, 3);
  // A block's number is its place in the table, not its rank: order comes from following NextBlock
  // from block 1.
  EXPECT_EQ(Chain(), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(cb().KeysInBlock(3), 3);
  EXPECT_EQ(ChainValues(),
            (std::vector<std::string>{"A", "B", "BB", "C", "D", "F", "H"}));
  EXPECT_TRUE(SaveAndCheck().empty());
}

// Half of 5 is rounded down: A and B stay, while C, D and E move to the new block.
TEST_F(DataFileIndexTest, OddKeysPerBlockKeepsTheSmallerHalf) {
  DefineSimple(6);
  Create(5);
  for (const char* k : {"A", "B", "C", "D", "E"}) Add(k);
  Add("F");
  ASSERT_EQ(cb().BlockCount, 2);
  EXPECT_EQ(cb().KeysInBlock(1), 2);
  EXPECT_EQ(cb().KeysInBlock(2), 4);  // C D E + F appended
  EXPECT_TRUE(SaveAndCheck().empty());
}

// SMITH is added as records 1 and 3, so the order of equal keys shows in the record numbers of
// entries 3 and 4.
TEST_F(DataFileIndexTest, EqualValuesGoAfterTheEqualOneAndPrefixFindsTheFirst) {
  DefineSimple(6);
  Create(100);
  int first = Add("SMITH", "ONE");
  Add("JONES");
  int second = Add("SMITH", "TWO");
  Add("ADAMS");
  std::vector<IndexEntry> entries;
  ASSERT_EQ(ReadAllEntries(rt(), entries, quiet), kIndexOk);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[2].record, first);
  EXPECT_EQ(entries[3].record, second);

  std::string rec;
  EXPECT_EQ(FindByKey(rt(), "smi  ", &rec, quiet), kIndexOk);
  EXPECT_EQ(rec, Rec("SMITH", "ONE"));
  // IndexPosition is left one past the entry found: the first SMITH is entry 3. FindByPosition
  // then reads entry 4 and steps to 5, and running off the end sets the position back to 1.
  EXPECT_EQ(cb().IndexPosition, 4);
  EXPECT_EQ(cb().FieldValue(2), Pad("ONE", 10));
  EXPECT_EQ(FindByPosition(rt(), &rec, quiet), kIndexOk);
  EXPECT_EQ(rec, Rec("SMITH", "TWO"));
  EXPECT_EQ(cb().IndexPosition, 5);
  EXPECT_EQ(FindByPosition(rt(), &rec, quiet), kIndexNotFound);
  EXPECT_EQ(cb().IndexPosition, 1);
  EXPECT_EQ(FindByKey(rt(), "BROWN", &rec, quiet), kIndexNotFound);
  EXPECT_EQ(FindByKey(rt(), "ZZ", &rec, quiet), kIndexNotFound);
  // "_" is a character of the value, not the field's filler.
  EXPECT_EQ(FindByKey(rt(), "SMI_", &rec, quiet), kIndexNotFound);
}

// The table keeps just nine characters of a high key, so here both blocks show the same one and it
// cannot tell which block holds a key. The entries themselves must be compared, going on to the
// next block when the first has no match: 009 is entry 5, behind 001 and 003 in block 1.
TEST_F(DataFileIndexTest, LongKeysAreFoundPastTheNineCharacterHighKey) {
  DefineSimple(12);
  Create(4);
  for (const char* k : {"ABCDEFGHI001", "ABCDEFGHI003", "ABCDEFGHI005",
                        "ABCDEFGHI007", "ABCDEFGHI009", "ABCDEFGHI011"})
    Add(k);
  ASSERT_GE(cb().BlockCount, 2);
  EXPECT_EQ(cb().HighKey(1), Pad("ABCDEFGHI", 10));
  EXPECT_EQ(cb().HighKey(2), Pad("ABCDEFGHI", 10));
  std::string rec;
  EXPECT_EQ(FindByKey(rt(), "ABCDEFGHI009", &rec, quiet), kIndexOk);
  EXPECT_EQ(rec.substr(0, 12), "ABCDEFGHI009");
  EXPECT_EQ(cb().IndexPosition, 6);
  EXPECT_EQ(FindByKey(rt(), "ABCDEFGHI004", &rec, quiet), kIndexNotFound);
  // This key falls between 003, the end of block 1, and 005, the start of block 2, where equal
  // high keys give no help in placing it.
  Add("ABCDEFGHI004");
  Add("ABCDEFGHI010");
  std::vector<std::string> values = ChainValues();
  EXPECT_EQ(values.size(), 8u);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_TRUE(SaveAndCheck().empty());
}

// The key joins characters 1 to 4 and 11 to 13 of the record and skips the six of the field
// between them, which is not a key field.
TEST_F(DataFileIndexTest, MultiFieldKeysAreBuiltUpperCaseAtTheirPositions) {
  Define({{4, true}, {6, false}, {3, true}});
  Create();
  std::string rec = "ab12" + Pad("x", 6) + "cd ";
  ASSERT_EQ(AddRecord(rt(), rec, nullptr, quiet), kIndexOk);
  ASSERT_EQ(EnsureBlockLoaded(rt(), 1, quiet), kIndexOk);
  EXPECT_EQ(cb().EntryKey(1), "AB12CD ");
  EXPECT_TRUE(SaveAndCheck().empty());
}

// RemoveEntry takes out just the index entry. If the entry named the last record, NextRecord steps
// back at once; otherwise a gap is left in the data file, and MoveLastRecord must follow with the
// same RemovedEntry to fill it.
TEST_F(DataFileIndexTest, RemovingEntriesKeepsHighKeysAndCounts) {
  DefineSimple(6);
  Create(100);
  for (const char* k : {"A", "B", "C", "D"}) Add(k);
  cb().IndexPosition = 5;
  RemovedEntry removed;
  ASSERT_EQ(RemoveEntry(rt(), 4, &removed, quiet), kIndexOk);  // the last: D
  EXPECT_TRUE(removed.was_last);
  EXPECT_EQ(cb().HighKey(1), Pad("C", 10));
  EXPECT_EQ(cb().NextRecord, 4);
  EXPECT_EQ(cb().IndexPosition, 4);
  ASSERT_EQ(RemoveEntry(rt(), 1, &removed, quiet), kIndexOk);  // A, record 1
  EXPECT_FALSE(removed.was_last);
  EXPECT_EQ(removed.record, 1);
  EXPECT_TRUE(cb().BlockDirty);
  EXPECT_EQ(cb().KeyCount, 2);
  EXPECT_EQ(cb().NextRecord, 4);  // record 3 has not moved yet
  // Record 3 (C) moves into number 1, which A left free, and only then does NextRecord drop to 3.
  ASSERT_EQ(MoveLastRecord(rt(), removed, {}, quiet), kIndexOk);
  EXPECT_EQ(cb().NextRecord, 3);
  EXPECT_EQ(ChainValues(), (std::vector<std::string>{"B", "C"}));
  EXPECT_TRUE(SaveAndCheck().empty());
}

TEST_F(DataFileIndexTest, DeletingTheOnlyRecordLeavesAnEmptyFamily) {
  DefineSimple(6);
  Create(100);
  Add("ONLY");
  ASSERT_EQ(EnsureBlockLoaded(rt(), 1, quiet), kIndexOk);
  ASSERT_EQ(DeleteRecordEntry(rt(), 1, {}, quiet), kIndexOk);
  EXPECT_EQ(cb().NextRecord, 1);
  EXPECT_EQ(cb().RecordCount, 0);
  EXPECT_EQ(cb().BlockCount, 0);
  EXPECT_EQ(cb().KeyCount, 0);
  // An emptied family shows -1 here, unlike the 0 left when a block is dropped and others remain.
  // FirstRecord(1) stays 1, so block 1 is ready for use again.
  EXPECT_EQ(cb().LoadedBlock, -1);
  EXPECT_EQ(cb().FirstRecord(1), 1);
  EXPECT_EQ(cb().KeysInBlock(1), 0);
  EXPECT_TRUE(SaveAndCheck().empty());
  // Each number is written with a blank on either side, and the control file stays in place with
  // its counts at zero.
  EXPECT_EQ(env.ReadHost("B/CUST.CTL"), " 6  0  0  100  1  0 \r\n");
  // Block 1 receives the next record.
  Add("NEXT");
  EXPECT_EQ(cb().BlockCount, 1);
  EXPECT_EQ(cb().NextRecord, 2);
  EXPECT_TRUE(SaveAndCheck().empty());
}

TEST_F(DataFileIndexTest, DeletingMovesTheLastRecordAndLogsTheMove) {
  DefineSimple(6);
  Create(4);
  for (const char* k : {"M", "C", "X", "A", "Q", "F"}) Add(k);  // records 1..6
  std::vector<std::string> log;
  IndexLogHook hook = [&](std::string_view tag, int record, std::string_view key) {
    log.push_back(std::string(tag) + NumberText(record) + std::string(key));
  };
  // Delete C (record 2): the last record, F (6), moves into number 2.
  int i = LoadOrdinal(2);
  // LoadOrdinal turns a place in the whole chain into a place in the loaded block, which is what
  // DeleteRecordEntry takes. Checking the key first keeps a wrong place from deleting another
  // record.
  ASSERT_EQ(SortValueOfEntry(cb(), i), Pad("C", 6));
  ASSERT_EQ(DeleteRecordEntry(rt(), i, hook, quiet), kIndexOk);
  // Only the move is logged, not the removal of C: the old number, then the new one, with the same
  // key, which is the pair ParseIndexLog reads as a move.
  EXPECT_EQ(log, (std::vector<std::string>{"IN 6 F     ", "IN 2 F     "}));
  EXPECT_EQ(cb().NextRecord, 6);
  // A record is 16 bytes, a key of 6 and a payload of 10, so number 2 starts at byte 16.
  EXPECT_EQ(env.ReadHost("B/CUST.DAT").substr(16, 16), Rec("F"));
  EXPECT_TRUE(SaveAndCheck().empty());
  // Deleting the last record (Q, number 5) moves nothing.
  log.clear();
  i = LoadOrdinal(4);  // A F M Q X
  ASSERT_EQ(SortValueOfEntry(cb(), i), Pad("Q", 6));
  ASSERT_EQ(cb().EntryRecord(i), 5);
  ASSERT_EQ(DeleteRecordEntry(rt(), i, hook, quiet), kIndexOk);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(cb().NextRecord, 5);
  EXPECT_TRUE(SaveAndCheck().empty());
}

// Blocks {A B} {C D} {E F} in chain 1 -> 2 -> 3 built through splits.
class DataFileDropTest : public DataFileIndexTest {
 protected:
  // G is needed because a block of four splits only on its fifth key. As record 7, the last one,
  // it goes again without moving another record, so A to F keep numbers 1 to 6.
  void SetUp() override {
    DataFileIndexTest::SetUp();
    DefineSimple(6);
    Create(4);
    for (const char* k : {"A", "B", "C", "D"}) Add(k);
    Add("E");  // {A B} {C D E}
    Add("F");  // {A B} {C D E F}
    Add("G");  // {A B} {C D} {E F G}
    ASSERT_EQ(Chain(), (std::vector<int>{1, 2, 3}));
    // Take G off again: {A B} {C D} {E F}.
    int i = LoadOrdinal(7);
    ASSERT_EQ(DeleteRecordEntry(rt(), i, {}, quiet), kIndexOk);
  }
  // The place is looked up afresh on each call, since earlier deletions shift the ordinals and may
  // renumber the blocks.
  void DeleteValue(const std::string& v) {
    std::vector<std::string> values = ChainValues();
    auto it = std::find(values.begin(), values.end(), v);
    ASSERT_NE(it, values.end()) << v;
    int i = LoadOrdinal(static_cast<int>(it - values.begin()) + 1);
    ASSERT_EQ(DeleteRecordEntry(rt(), i, {}, quiet), kIndexOk) << message;
  }
};

// The chain is walked from block 1, so that number must stay in use. When A and B are gone, place
// 1 takes over the index records of {C D}, and {E F} becomes block 2.
TEST_F(DataFileDropTest, DroppingTheFirstBlockTakesItsSuccessorsPlace) {
  int successor_first = cb().FirstRecord(2);
  DeleteValue("A");
  DeleteValue("B");
  EXPECT_EQ(cb().BlockCount, 2);
  EXPECT_EQ(cb().FirstRecord(1), successor_first);
  EXPECT_EQ(Chain(), (std::vector<int>{1, 2}));
  EXPECT_EQ(ChainValues(), (std::vector<std::string>{"C", "D", "E", "F"}));
  EXPECT_TRUE(SaveAndCheck().empty());
}

TEST_F(DataFileDropTest, DroppingAMiddleBlockRelinksItsPredecessor) {
  DeleteValue("C");
  DeleteValue("D");
  EXPECT_EQ(cb().BlockCount, 2);
  // The table has no gaps: {E F} moves from place 3 to place 2, and the link from block 1 must
  // follow it.
  EXPECT_EQ(Chain(), (std::vector<int>{1, 2}));
  EXPECT_EQ(ChainValues(), (std::vector<std::string>{"A", "B", "E", "F"}));
  EXPECT_TRUE(SaveAndCheck().empty());
  // A new block takes a range no live block uses (the dropped one).
  for (const char* k : {"G", "H", "I"}) Add(k);
  EXPECT_EQ(cb().BlockCount, 3);
  std::vector<int> starts;
  for (int j = 1; j <= 3; ++j) starts.push_back(cb().FirstRecord(j));
  // Table places and index records need not run in the same order after a drop, so only the set of
  // ranges is compared: each is used once, and record 2 is taken again.
  std::sort(starts.begin(), starts.end());
  EXPECT_EQ(starts, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(SaveAndCheck().empty());
}

TEST_F(DataFileDropTest, DroppingTheLastBlockEndsTheChainAtItsPredecessor) {
  DeleteValue("F");
  DeleteValue("E");  // the last record: nothing moves, no block is loaded
  EXPECT_EQ(cb().LoadedBlock, 0);
  EXPECT_EQ(cb().BlockCount, 2);
  EXPECT_EQ(cb().NextBlock(2), 0);
  EXPECT_EQ(ChainValues(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_TRUE(SaveAndCheck().empty());
}

// Removing F would empty block 3, and dropping that block needs the predecessor whose link has to
// change. With the link from block 2 cut there is none, and the removal must be refused before any
// count is touched.
TEST_F(DataFileDropTest, ABrokenChainIsAnUpdateBug) {
  ASSERT_EQ(EnsureBlockLoaded(rt(), 3, quiet), kIndexOk);
  ASSERT_EQ(RemoveEntry(rt(), 1, nullptr, quiet), kIndexOk);  // {F} left
  cb().NextBlock(2) = 0;  // block 3 no longer has a predecessor
  int keys = cb().KeyCount;
  env.Keys("x");
  FileMessages messages;
  EXPECT_EQ(RemoveEntry(rt(), 1, nullptr, HomeFiles(&messages)), kIndexBug);
  ShowFileMessages(rt(), messages);  // as the program shows them
  EXPECT_EQ(env.Text(22, 2, 13), "47-UPDATE BUG");
  EXPECT_EQ(cb().KeyCount, keys);  // nothing changed
}

// After A is removed, record 3 should move into number 1, but its entry can only be found by the
// number it names. The removal itself succeeds; the damage shows when MoveLastRecord looks for 3.
TEST_F(DataFileIndexTest, AMissingEntryOfTheLastRecordIsADeleteBug) {
  DefineSimple(6);
  Create(100);
  for (const char* k : {"A", "B", "C"}) Add(k);
  ASSERT_EQ(EnsureBlockLoaded(rt(), 1, quiet), kIndexOk);
  cb().EntryRecord(3) = 1;  // C's entry no longer names record 3
  RemovedEntry removed;
  ASSERT_EQ(RemoveEntry(rt(), 1, &removed, quiet), kIndexOk);
  EXPECT_EQ(MoveLastRecord(rt(), removed, {}, quiet), kIndexBug);
  EXPECT_EQ(message, "47-DELETE BUG");
}

// AA sorts below B, the high key of block 1, so it belongs in that block, which is full with two
// keys. It needs a split, and there is no place for a 361st block. The other 359 exist only in the
// table and have no entries in the index file.
TEST_F(DataFileIndexTest, SplitPast360BlocksIsRefusedAndNothingChanges) {
  DefineSimple(6);
  Create(2);
  Add("A");
  Add("B");
  // Pretend the table is full: 359 further blocks of one entry each.
  for (int j = 2; j <= kMaxBlocks; ++j) {
    cb().FirstRecord(j) = static_cast<int16_t>(j);
    cb().KeysInBlock(j) = 1;
    cb().NextBlock(j) = static_cast<int16_t>(j < kMaxBlocks ? j + 1 : 0);
    cb().HighKey(j) = Pad("Z", 10);
  }
  cb().NextBlock(1) = 2;
  cb().BlockCount = kMaxBlocks;
  int keys = cb().KeyCount, next = cb().NextRecord;
  env.Keys("x");
  FileMessages messages;
  EXPECT_EQ(AddRecord(rt(), Rec("AA"), nullptr, HomeFiles(&messages)), kIndexFull);
  ShowFileMessages(rt(), messages);
  EXPECT_EQ(env.Text(22, 2, 48), "37-INDEX B:CUST CANNOT HOLD MORE THAN 360 BLOCKS");
  EXPECT_EQ(cb().BlockCount, kMaxBlocks);
  EXPECT_EQ(cb().KeysInBlock(1), 2);
  EXPECT_EQ(cb().KeyCount, keys);
  EXPECT_EQ(cb().NextRecord, next);
}

// NextRecord is the number the next new record would get. After three records it is 4, above the
// limit of 3, so D is refused with the counts unchanged.
TEST_F(DataFileIndexTest, MaxRecordNumberIsNeverPassed) {
  DefineSimple(6);
  Create(100);
  cb().MaxRecordNumber = 3;
  Add("A");
  Add("B");
  Add("C");
  EXPECT_EQ(AddRecord(rt(), Rec("D"), nullptr, quiet), kDataFull);
  EXPECT_EQ(message, "38-B:CUST CANNOT HOLD MORE THAN 3 RECORDS");
  EXPECT_EQ(cb().NextRecord, 4);
  EXPECT_EQ(cb().KeyCount, 3);
  // A record being re-keyed keeps its number and is not refused.
  ASSERT_EQ(EnsureBlockLoaded(rt(), 1, quiet), kIndexOk);
  RemovedEntry removed;
  ASSERT_EQ(RemoveEntry(rt(), 3, &removed, quiet), kIndexOk);
  ASSERT_TRUE(removed.was_last);
  // Removing C put NextRecord back to 3; inserting under the freed number brings it to 4 again.
  // The key 0 sorts before the letters, so the entry comes first although its record is number 3.
  EXPECT_EQ(InsertEntry(rt(), Rec("0"), removed.record, true, nullptr, quiet), kIndexOk);
  EXPECT_EQ(ChainValues(), (std::vector<std::string>{"0", "A", "B"}));
  EXPECT_EQ(cb().NextRecord, 4);
}

// A number is bad below 1 or above the record count, here 3. The message gives the index position
// and then the number found there, and the caller's record is left as it was.
TEST_F(DataFileIndexTest, BadRecordNumbersAreReportedNotRead) {
  DefineSimple(6);
  Create(100);
  for (const char* k : {"A", "B", "C"}) Add(k);
  ASSERT_EQ(EnsureBlockLoaded(rt(), 1, quiet), kIndexOk);
  cb().EntryRecord(2) = 0;
  env.Keys("x");
  std::string rec = "untouched";
  cb().IndexPosition = 2;
  FileMessages messages;
  EXPECT_EQ(FindByPosition(rt(), &rec, HomeFiles(&messages)), kIndexBadData);
  ShowFileMessages(rt(), messages);
  EXPECT_EQ(env.Text(22, 2, 18), "36- 2  0  BAD DATA");
  EXPECT_EQ(rec, "untouched");
  cb().EntryRecord(2) = 4;  // beyond RecordCount
  EXPECT_EQ(FindByKey(rt(), "B", &rec, quiet), kIndexBadData);
  EXPECT_EQ(message, "36- 2  4  BAD DATA");
}

TEST_F(DataFileIndexTest, WriteBackOfARangeStartsAtTheGivenRecord) {
  DefineSimple(6);
  Create(100);
  for (const char* k : {"A", "B", "C"}) Add(k);
  // Entries 2 and 3 go to index record 9, whatever range the block has in the table, so the file
  // must reach nine records.
  ASSERT_EQ(WriteBackEntries(rt(), 2, 3, 9, quiet), kIndexOk);
  EXPECT_FALSE(cb().BlockDirty);
  std::string ind = env.ReadHost("B/CUST.IND");
  ASSERT_EQ(ind.size(), 9 * 510u);
  std::string r9 = ind.substr(8 * 510, 510);
  EXPECT_EQ(GetInt16(r9, 0), 2);
  EXPECT_EQ(r9.substr(2, 6), "B     ");
  EXPECT_EQ(GetInt16(r9, 8), 3);
  // Two entries of 8 bytes fill the first 16 bytes; the rest of the record is written as blanks,
  // leaving no old entries behind.
  EXPECT_EQ(r9.substr(16), std::string(510 - 16, ' '));
}

TEST_F(DataFileIndexTest, CompactingPacksBlocksFull) {
  DefineSimple(6);
  Create(4);
  for (int n = 1; n <= 20; ++n) Add("K" + Num(n, 3));
  // Each split in ascending order leaves a block half full: 20 keys make eight blocks of 2 and one
  // of 4. Packed four to a block, they need 5.
  EXPECT_GT(cb().BlockCount, 5);
  ASSERT_EQ(CompactIndex(rt(), quiet), kIndexOk);
  EXPECT_EQ(cb().BlockCount, 5);
  EXPECT_EQ(ChainValues().size(), 20u);
  EXPECT_TRUE(SaveAndCheck().empty());
}

TEST_F(DataFileIndexTest, FieldValuesOfARecord) {
  Define({{3, true}, {0, false}, {4, false}});
  // With -1 as its offset, field 3 reads as empty even though the record has characters left for
  // it.
  cb().FieldTable(3, kRecordOffset) = -1;  // no place in the record
  cb().FieldTotal = 3;
  FieldValuesOfRecord(cb(), "ABCDEFG");
  EXPECT_EQ(cb().FieldValue(1), "ABC");
  EXPECT_EQ(cb().FieldValue(2), "");
  EXPECT_EQ(cb().FieldValue(3), "");
  // The offsets are worked out again from the lengths: 3 + 0 puts field 3 after ABC. Only DE is
  // left of the shorter record, and the value is padded to the field's length of 4.
  NumberKeysAndOffsets(cb());
  FieldValuesOfRecord(cb(), "ABCDE");
  EXPECT_EQ(cb().FieldValue(3), "DE  ");
}

}  // namespace
}  // namespace orbit::testing::datafile_tests
