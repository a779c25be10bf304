// Names, sizes, the control file and opening a family.
#include <gtest/gtest.h>

#include "common/file_messages.h"
#include "tests/unit/datafile/datafile_fixture.h"

namespace orbit::testing::datafile_tests {
namespace {

using DataFileControlTest = DataFileFixture;

// The family's names share one stem and differ in the extension. An alternate index replaces only
// the control and index names, with CTS and INS, so the data file name stays and several indexes
// can lie over the same records.
TEST_F(DataFileControlTest, FamilyNamesAndNameWithoutExtension) {
  SetFamilyNames(cb(), "C:ORDERS.SCR");
  EXPECT_EQ(cb().ScreenFileName, "C:ORDERS.SCR");
  EXPECT_EQ(cb().DataFileName, "C:ORDERS.DAT");
  EXPECT_EQ(cb().ControlFileName, "C:ORDERS.CTL");
  EXPECT_EQ(cb().IndexFileName, "C:ORDERS.IND");
  SetAlternateIndexNames(cb(), "C:BYCITY");
  EXPECT_EQ(cb().ControlFileName, "C:BYCITY.CTS");
  EXPECT_EQ(cb().IndexFileName, "C:BYCITY.INS");
  EXPECT_EQ(cb().DataFileName, "C:ORDERS.DAT");
  EXPECT_EQ(NameWithoutExtension("B:CUSTOMER.CTL"), "B:CUSTOMER");
  // The work directory goes between the drive and the file name, so B:CUSTOMER.DAT becomes
  // B:APP\CUSTOMER.DAT.
  cb().WorkDirectory = "APP\\";
  EXPECT_EQ(StoredFileName(cb(), "B:CUSTOMER.DAT"), "B:APP\\CUSTOMER.DAT");
  // A name made from a drive field that is already a path prefix.
  EXPECT_EQ(StoredFileName(cb(), "B:APP\\HELPUSER.SCR"), "B:APP\\HELPUSER.SCR");
}

// An entry is the key plus two bytes for the record number, and an index record has 510 bytes. A
// 50-character key gives 52 bytes, 510 / 52 = 9 entries to a record, and 100 keys then need 12
// records. At 509 characters no entry fits; the count of records is still 1, not the result of a
// division by zero.
TEST_F(DataFileControlTest, EntrySizesFollowTheKeyLength) {
  struct Case {
    int key, kpb, entry, per_record, records;
  } cases[] = {{8, 100, 10, 51, 2}, {1, 100, 3, 170, 1}, {50, 100, 52, 9, 12},
               {508, 10, 510, 1, 10}, {509, 10, 511, 0, 1}};
  for (const Case& c : cases) {
    cb().KeyLength = static_cast<float>(c.key);
    cb().KeysPerBlock = static_cast<int16_t>(c.kpb);
    EXPECT_EQ(EntryLength(cb()), c.entry) << c.key;
    EXPECT_EQ(EntriesPerRecord(cb()), c.per_record) << c.key;
    EXPECT_EQ(RecordsPerBlock(cb()), c.records) << c.key;
  }
}

// Line one holds, in this order, the sort field length, record count, block count, keys per block,
// next record and key count. Block lines are 120 characters wide with five blocks of 24 columns:
// three numbers of five columns each, then nine columns for the high key.
TEST_F(DataFileControlTest, ControlTextHasSixNumbersAndFixedBlockLines) {
  DefineSimple(6);
  cb().SortFieldLength = 6;
  cb().RecordCount = 250;
  cb().BlockCount = 7;
  cb().KeysPerBlock = 100;
  cb().NextRecord = 251;
  cb().KeyCount = 250;
  for (int j = 1; j <= 7; ++j) {
    // With a 6-character key an entry takes 8 bytes, so 63 fit a record and a block of 100 keys
    // needs two records. Block 7 therefore starts at index record 13.
    cb().FirstRecord(j) = static_cast<int16_t>(2 * j - 1);
    cb().KeysInBlock(j) = static_cast<int16_t>(30 + j);
    cb().NextBlock(j) = static_cast<int16_t>(j < 7 ? j + 1 : 0);
    cb().HighKey(j) = Pad("KEY" + std::to_string(j), 10);
  }
  std::string text = ControlFileText(cb());
  std::string line1 = " 6  250  7  100  251  250 \r\n";
  ASSERT_EQ(text.substr(0, line1.size()), line1);
  std::string rest = text.substr(line1.size());
  // Seven blocks at five to a line make two lines, each 120 characters and a line end. The second
  // is filled with 72 blanks for the three places not used.
  ASSERT_EQ(rest.size(), 2 * 122u);
  std::string l1 = rest.substr(0, 120), l2 = rest.substr(122, 120);
  EXPECT_EQ(rest.substr(120, 2), "\r\n");
  EXPECT_EQ(l1.substr(0, 24), "    1   31    2KEY1     ");
  EXPECT_EQ(l1.substr(96, 24), "    9   35    6KEY5     ");
  EXPECT_EQ(l2.substr(0, 48), "   11   36    7KEY6        13   37    0KEY7     ");
  EXPECT_EQ(l2.substr(48), std::string(72, ' '));

  ControlValues v;
  ASSERT_EQ(ParseControlText(text, v), kIndexOk);
  EXPECT_EQ(v.block_count, 7);
  // The parsed blocks count from 0 while the tables of the common block count from 1, so blocks[6]
  // is block 7.
  EXPECT_EQ(v.blocks[6].first_record, 13);
  EXPECT_EQ(v.blocks[6].keys, 37);
  EXPECT_EQ(v.blocks[6].high_key, Pad("KEY7", 10));
}

// Line ends inside a high key mean that block lines can't be found by looking for the next line
// end. The key of block 4 is itself a line end at column 87 of the line; a split there would lose
// block 5.
TEST_F(DataFileControlTest, HighKeysHoldingLineEndsOrTheEndMarkReadBackAsWritten) {
  DefineSimple(9);
  cb().SortFieldLength = 9;
  cb().RecordCount = 12;
  cb().BlockCount = 7;
  cb().KeysPerBlock = 4;
  cb().NextRecord = 13;
  cb().KeyCount = 12;
  // The last key is written as two literals because a hex escape takes in every hex digit that
  // follows, and the E of END is one.
  const std::string highs[] = {"A\rB", "\nLF", "EOF\x1a", "\r\n", "\x1a\x1a\x1a", "Z\r", "\x1a" "END\n"};
  for (int j = 1; j <= 7; ++j) {
    cb().FirstRecord(j) = static_cast<int16_t>(j);
    cb().KeysInBlock(j) = 2;
    cb().NextBlock(j) = static_cast<int16_t>(j < 7 ? j + 1 : 0);
    cb().HighKey(j) = Pad(highs[j - 1], 10);
  }
  const std::string text = ControlFileText(cb());
  ControlValues v;
  ASSERT_EQ(ParseControlText(text, v), kIndexOk);
  ASSERT_EQ(v.blocks.size(), 7u);
  for (int j = 1; j <= 7; ++j) EXPECT_EQ(v.blocks[j - 1].high_key, Pad(highs[j - 1], 10)) << j;
  // Files written before read as they did: short lines, an end mark after
  // the last line.
  ASSERT_EQ(ParseControlText(" 6  2  1  100  3  2 \r\n    1    2    0KEY\r\n\x1a", v), kIndexOk);
  EXPECT_EQ(v.blocks[0].high_key, Pad("KEY", 10));
}

// An empty family is line one alone, with no block lines. Its next record is 1, the value by which
// the parser knows it as empty.
TEST_F(DataFileControlTest, EmptyFileIsWrittenWithZeroCounts) {
  DefineSimple(6);
  SetEmptyControlValues(cb());
  cb().RecordCount = 9;  // the writer stores 0 for an empty file
  EXPECT_EQ(ControlFileText(cb()), " 6  0  0  100  1  0 \r\n");
}

TEST_F(DataFileControlTest, DamagedControlTextsAreRefused) {
  // One block entry of 24 columns, filled with blanks to the full line of 120.
  const std::string good_line =
      "    1    2    0ABC      " + std::string(96, ' ');
  // Limits the cases test: 1 to 360 blocks, no more keys in a block than the keys per block, a
  // first record of at least 1, and a next block no higher than the block count. A block count of
  // 0 is unreadable once the next record is past 1. Six blocks need a second line.
  struct Case {
    const char* what;
    std::string text;
    int expect;
  } cases[] = {
      {"empty", "", kIndexEmpty},
      {"blanks", "  \r\n \r\n", kIndexEmpty},
      {"next record 1", " 3  0  0  100  1  0 \r\n", kIndexEmpty},
      {"in use", " 3  2  1  100  3  2 \r\n" + good_line + "\r\n", kIndexOk},
      {"no line end at the end", " 3  2  1  100  3  2 \r\n" + good_line, kIndexOk},
      {"letters in line 1", " 3  2  X  100  3  2 \r\n" + good_line, kIndexUnreadable},
      {"five numbers", " 3  2  1  100  3 \r\n" + good_line, kIndexUnreadable},
      {"block line missing", " 3  2  1  100  3  2 \r\n", kIndexUnreadable},
      {"block line cut short", " 3  2  1  100  3  2 \r\n    1    2", kIndexUnreadable},
      {"letters in a block number", " 3  2  1  100  3  2 \r\n    1   x2    0ABC", kIndexUnreadable},
      {"no blocks in use", " 3  2  0  100  3  2 \r\n", kIndexUnreadable},
      {"361 blocks", " 3  2  361  100  3  2 \r\n", kIndexUnreadable},
      {"keys per block 0", " 3  2  1  0  3  2 \r\n" + good_line, kIndexUnreadable},
      {"more keys than a block holds", " 3  2  1  100  3  2 \r\n    1  101    0ABC", kIndexUnreadable},
      {"first record 0", " 3  2  1  100  3  2 \r\n    0    2    0ABC", kIndexUnreadable},
      {"next block out of range", " 3  2  1  100  3  2 \r\n    1    2    2ABC", kIndexUnreadable},
      {"second line of blocks missing",
       " 3  12  6  100  13  12 \r\n" + std::string("    1    2    2ABC      ") + std::string(96, ' '),
       kIndexUnreadable},
  };
  for (const Case& c : cases) {
    ControlValues v;
    EXPECT_EQ(ParseControlText(c.text, v), c.expect) << c.what;
  }
}

TEST_F(DataFileControlTest, MissingControlFileIsEmptyWithANote) {
  DefineSimple(6);
  // The key is queued beforehand because showing a message waits for one.
  env.Keys("x");
  FileMessages messages;
  EXPECT_EQ(ReadControlFile(rt(), HomeFiles(&messages)), kIndexEmpty);
  ShowFileMessages(rt(), messages);  // as the program shows them
  const std::string shown = "04-NOTE: B:CUST IS EMPTY, PRESS ANY KEY TO PROCEED";
  EXPECT_EQ(env.Text(22, 2, static_cast<int>(shown.size())), shown);
  // Even without a file the common block gets the values of an empty family. The sort field length
  // of 6 can only come from the definition here.
  EXPECT_EQ(cb().NextRecord, 1);
  EXPECT_EQ(cb().LoadedBlock, -1);
  EXPECT_EQ(cb().KeysPerBlock, 100);
  EXPECT_EQ(cb().SortFieldLength, 6);
}

TEST_F(DataFileControlTest, UnreadableBlockLineGivesMessage06) {
  DefineSimple(6);
  // Line one promises two blocks, but the text ends within the first one's high key.
  env.WriteHost("B/CUST.CTL", " 6  5  2  100  6  5 \r\n    1    3    2AAA   ");
  env.Keys("x");
  FileMessages messages;
  EXPECT_EQ(ReadControlFile(rt(), HomeFiles(&messages)), kIndexUnreadable);
  ShowFileMessages(rt(), messages);
  EXPECT_EQ(env.Text(22, 2, 37), "06-CANNOT READ B:CUST FROM DRIVE B:, ");
}

TEST_F(DataFileControlTest, OpeningAnEmptyFamilyShowsTheNoteThenRefuses) {
  DefineSimple(6);
  env.WriteHost("B/CUST.CTL", " 6  0  0  100  1  0 \r\n");
  // Two keys for two messages: the read notes that the family is empty, then the open refuses it.
  // The caller gets kIndexIncompatible, not the kIndexEmpty of the read.
  env.Keys("xy");
  FileMessages messages;
  EXPECT_EQ(OpenFamily(rt(), HomeFiles(&messages)), kIndexIncompatible);
  ShowFileMessages(rt(), messages);
  EXPECT_EQ(env.Text(22, 2, 51),
            "56-B:CUST IS EMPTY OR INCOMPATIBLE WITH SCREEN FILE");
  EXPECT_EQ(env.con.KeysLeft(), 0u);  // both messages waited for a key
  EXPECT_FALSE(env.files.IsOpen(kIndexChannel));
}

// A family with three records, written and closed.
class DataFileOpenTest : public DataFileFixture {
 protected:
  void SetUp() override {
    // The base SetUp has to run first: it sets the defaults and points `quiet` at `message`, which
    // the calls below use.
    DataFileFixture::SetUp();
    DefineSimple(6);
    Create();
    Add("BBB");
    Add("AAA");
    Add("CCC");
    ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk);
    // Closed again, so that each test starts from the files on disk.
    CloseFamily(rt());
  }
};

TEST_F(DataFileOpenTest, OpenReadsTheControlValuesAndOpensBothFiles) {
  EXPECT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
  EXPECT_EQ(cb().RecordCount, 3);
  EXPECT_EQ(cb().NextRecord, 4);
  EXPECT_EQ(cb().BlockCount, 1);
  EXPECT_EQ(cb().LoadedBlock, 0);
  EXPECT_TRUE(env.files.IsOpen(kIndexChannel));
  EXPECT_TRUE(env.files.IsOpen(kDataChannel));
  EXPECT_EQ(ChainValues(), (std::vector<std::string>{"AAA", "BBB", "CCC"}));
}

TEST_F(DataFileOpenTest, LookupChannelsCanBeUsed) {
  EXPECT_EQ(OpenFamily(rt(), LookupFiles()), kIndexOk);
  EXPECT_TRUE(env.files.IsOpen(kLookupIndexChannel));
  EXPECT_TRUE(env.files.IsOpen(kLookupDataChannel));
  EXPECT_FALSE(env.files.IsOpen(kIndexChannel));
  std::string rec;
  // Part of a key is enough: CC finds CCC.
  EXPECT_EQ(FindByKey(rt(), "CC", &rec, LookupFiles()), kIndexOk);
  EXPECT_EQ(rec.substr(0, 3), "CCC");
}

TEST_F(DataFileOpenTest, IncompatibleDefinitionsAndMissingFilesAreRefused) {
  struct Case {
    const char* what;
    // The damage is held as a function and run inside the loop, after the three files have been
    // copied, so they can be put back for the next case.
    std::function<void()> damage;
  } cases[] = {
      {"sort field length differs", [&] { cb().FieldTable(1, kDataLength) = 7; }},
      {"index file missing", [&] { std::filesystem::remove(env.Host("B/CUST.IND")); }},
      {"data file missing", [&] { std::filesystem::remove(env.Host("B/CUST.DAT")); }},
      {"record longer than allowed", [&] { cb().FieldTable(2, kDataLength) = 32767; }},
      {"key does not fit an index record", [&] { cb().FieldTable(1, kDataLength) = 600; }},
  };
  for (const Case& c : cases) {
    std::string ctl = env.ReadHost("B/CUST.CTL"), ind = env.ReadHost("B/CUST.IND"),
                dat = env.ReadHost("B/CUST.DAT");
    c.damage();
    EXPECT_EQ(OpenFamily(rt(), quiet), kIndexIncompatible) << c.what;
    EXPECT_EQ(message, "56-B:CUST IS EMPTY OR INCOMPATIBLE WITH SCREEN FILE");
    // A refusal must leave both channels closed, also when only one of the two files is missing.
    EXPECT_FALSE(env.files.IsOpen(kIndexChannel)) << c.what;
    EXPECT_FALSE(env.files.IsOpen(kDataChannel)) << c.what;
    DefineSimple(6);
    env.WriteHost("B/CUST.CTL", ctl);
    env.WriteHost("B/CUST.IND", ind);
    env.WriteHost("B/CUST.DAT", dat);
  }
}

TEST_F(DataFileControlTest, AnIndexOnASecondKeyFieldOpensWithItsOwnSortField) {
  Define({{3, true}, {5, true}});
  // Kept as a function because a plain open derives the keys again, and the choice of the second
  // field must then be repeated.
  auto sort_on_second = [&] {
    cb().FirstDataField = 2;
    cb().FirstDataLength = 5;
  };
  sort_on_second();
  SetAlternateIndexNames(cb(), "B:BYCODE");
  SetEmptyControlValues(cb());
  ASSERT_EQ(env.files.OpenRandom(kIndexChannel, "B:BYCODE.INS", 510), 0);
  // The data record length is 3 + 5 = 8.
  ASSERT_EQ(env.files.OpenRandom(kDataChannel, "B:CUST.DAT", 8), 0);
  // The codes run against the order of the first field, so sorting on the wrong field would show
  // in the chain.
  Add("AAA", "ZZZ01");
  Add("BBB", "MMM02");
  Add("CCC", "AAA03");
  ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk);
  CloseFamily(rt());
  EXPECT_EQ(env.ReadHost("B/BYCODE.CTS").substr(0, 3), " 5 ");

  // Deriving the keys again makes the first field the sort field: refused.
  EXPECT_EQ(OpenFamily(rt(), quiet), kIndexIncompatible);
  sort_on_second();
  ASSERT_EQ(OpenFamilyWithKeys(rt(), quiet), kIndexOk) << message;
  EXPECT_EQ(ChainValues(), (std::vector<std::string>{"AAA03", "MMM02", "ZZZ01"}));
  std::string rec;
  EXPECT_EQ(FindByKey(rt(), "MMM", &rec, quiet), kIndexOk);
  EXPECT_EQ(rec, "BBBMMM02");
  // MMM02 is the second entry in the chain; the search leaves the position one past it.
  EXPECT_EQ(cb().IndexPosition, 3);
}

TEST_F(DataFileOpenTest, TruncatedControlFileCannotBeRead) {
  std::string ctl = env.ReadHost("B/CUST.CTL");
  // The only block line has 122 characters with its line end. Cutting 110 leaves 12, which ends
  // before the third number.
  env.WriteHost("B/CUST.CTL", ctl.substr(0, ctl.size() - 110));
  EXPECT_EQ(OpenFamily(rt(), quiet), kIndexUnreadable);
  EXPECT_EQ(message, "06-CANNOT READ B:CUST FROM DRIVE B:");
}

TEST_F(DataFileOpenTest, ControlFileWriteFailureGivesMessage05AndKeepsTheOldFile) {
  ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk);
  std::string before = env.ReadHost("B/CUST.CTL");
  // Changes a value that the file holds, so a write that got through would show in the comparison
  // below.
  cb().KeyCount = 99;
  env.drives.SetReadOnly('B', true);
  env.Keys("x");
  FileMessages messages;
  EXPECT_EQ(WriteControlFile(rt(), HomeFiles(&messages)), kIndexNotStored);
  ShowFileMessages(rt(), messages);
  EXPECT_EQ(env.Text(22, 2, 52), "05-CANNOT STORE B:CUST IN DRIVE B: (WRITE-PROTECTED)");
  EXPECT_EQ(env.ReadHost("B/CUST.CTL"), before);
}

}  // namespace
}  // namespace orbit::testing::datafile_tests
