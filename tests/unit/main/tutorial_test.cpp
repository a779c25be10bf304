/*
 * Tests the loading of the tutorial from four HELPUSER files on the administration drive.
 * LoadTutorial takes the field layout from SCR, the control values and block list from CTL and the
 * keys from IND, and puts them all in the common block; of DAT these tests only see the name
 * recorded. A failure in SCR or CTL displays a message and sets HelpFieldCount to -1, which keeps
 * later calls from trying again, whereas a short index is accepted as far as it goes. The fixture
 * writes a matching set of files, and tests then overwrite the one they are interested in.
 */
#include <gtest/gtest.h>

#include "main/tutorial.h"
#include "tests/unit/common/help_fixture.h"

namespace orbit {
namespace {

using testing::ControlBlock;
using testing::IndexEntryOf;
using testing::ScreenField;
using testing::TestEnv;

// Each field is row, column, data length and text, with true marking the key field. The data
// lengths 6, 64, 0 and 76 add up to the record length of 146 used for the DAT file.
const std::vector<ScreenField> kScreen = {
    {1, 68, 6, "HELP:", true}, {1, 3, 64, ""}, {2, 5, 0, "TEXT ITEM"}, {3, 3, 76, ""}};

// Two digits after the point keep text order and number order the same: 2 gives 0.02, 10 gives
// 0.10 and 100 gives 1.00.
std::string Key(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d.%02d", i / 100, i % 100);
  return buf;
}

// Key number and record number are equal, so a test can tell from either one which entry it got.
std::vector<IndexEntryOf> Entries(int from, int count) {
  std::vector<IndexEntryOf> e;
  for (int i = from; i < from + count; ++i) e.push_back({i, Key(i)});
  return e;
}

struct TutorialTest : ::testing::Test {
  TestEnv env;
  // Also called directly within tests to reset the common block between cases. Files written
  // earlier stay on the drive.
  void SetUp() override {
    testing::SetStartupDefaults(env.rt.cb);
    env.rt.cb.AdminDrive = "B:";
  }
  void Write(const std::string& name, const std::string& content, const std::string& dir = "B/") {
    env.WriteHost(dir + "HELPUSER." + name, content);
  }
  // A whole tutorial of `keys` pages in one block, key length 6.
  void WriteTutorial(int keys, const std::string& dir = "B/") {
    Write("SCR", testing::ScreenFileOf(kScreen), dir);
    // The block entry is first index record, number of keys, next block and last key; a next block
    // of 0 ends the chain. The next free data record is one past the last page.
    Write("CTL", testing::ControlFileOf(6, keys, 100, keys + 1, {{1, keys, 0, Key(keys)}}), dir);
    std::string index;
    testing::PutBlock(index, 1, 6, Entries(1, keys));
    Write("IND", index, dir);
    Write("DAT", std::string(static_cast<size_t>(146 * keys), ' '), dir);
  }
  // Loads the tutorial; no key may be read unless a message is expected.
  void Load(bool message) {
    // Without a queued key, any wait for one throws and fails the test, so a load that should be
    // silent cannot display a message unnoticed.
    if (message) env.Keys(" ");
    EXPECT_NO_THROW(LoadTutorial(env.rt));
    EXPECT_EQ(env.con.KeysLeft(), 0u);
  }
  // Trailing blanks and column 1 are dropped, so the result is the bare message text, or empty
  // when the row is blank.
  std::string Message() const {
    std::string row = env.RowText(env.rt.cb.MessageRow);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row.empty() ? row : row.substr(1);
  }
};

TEST_F(TutorialTest, LoadsLayoutControlValuesAndIndex) {
  WriteTutorial(3);
  Load(false);
  CommonBlock& cb = env.rt.cb;
  EXPECT_EQ(Message(), "");
  EXPECT_EQ(cb.ScreenFileName, "B:HELPUSER.SCR");
  EXPECT_EQ(cb.ControlFileName, "B:HELPUSER.CTL");
  EXPECT_EQ(cb.IndexFileName, "B:HELPUSER.IND");
  EXPECT_EQ(cb.HelpDataFileName, "B:HELPUSER.DAT");
  EXPECT_EQ(cb.HelpFieldCount, 4);
  EXPECT_EQ(cb.HelpKeyField, 1);
  EXPECT_EQ(cb.KeyLength, 6);
  EXPECT_EQ(cb.HelpRecordLength, 146);
  // The columns are row, column, data length, text length and position in the data record.
  // Positions count from 1 and add up the data lengths: 1, then 1 + 6 = 7, then 7 + 64 = 71. The
  // text item has no data and gets 0.
  const int layout[4][5] = {{1, 68, 6, 5, 1}, {1, 3, 64, 0, 7}, {2, 5, 0, 9, 0}, {3, 3, 76, 0, 71}};
  for (int f = 1; f <= 4; ++f)
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(cb.HelpFieldLayout(k, f), layout[f - 1][k - 1]) << f << k;
  EXPECT_EQ(cb.SortFieldLength, 6);
  EXPECT_EQ(cb.NextRecord, 4);
  EXPECT_EQ(cb.KeysPerBlock, 100);
  EXPECT_EQ(cb.HelpIndexBlock(1, 1), 1);
  EXPECT_EQ(cb.HelpIndexBlock(1, 2), 3);
  EXPECT_EQ(cb.HelpIndexCount, 3);
  // Index keys are padded to the key length of 6, while HelpLastKey is padded to 9.
  EXPECT_EQ(cb.HelpIndexKey(2), "0.02  ");
  EXPECT_EQ(cb.HelpIndexRecord(3), 3);
  EXPECT_EQ(cb.HelpLastKey, "0.03     ");
  // Both file numbers must be free again after loading, as other code may open them.
  EXPECT_FALSE(env.rt.files.IsOpen(1));
  EXPECT_FALSE(env.rt.files.IsOpen(2));
}

// Fields 22 and 23 are dropped, and they do not count towards the record length either: 6 for the
// key plus 20 fields of 10 gives 206.
TEST_F(TutorialTest, MoreThan21FieldsReadUpTo21) {
  std::vector<ScreenField> fields = {{1, 68, 6, "HELP:", true}};
  for (int i = 2; i <= 23; ++i) fields.push_back({i % 20 + 1, 3, 10, ""});
  WriteTutorial(2);
  Write("SCR", testing::ScreenFileOf(fields));
  Load(false);
  EXPECT_EQ(env.rt.cb.HelpFieldCount, 21);
  EXPECT_EQ(env.rt.cb.HelpRecordLength, 6 + 20 * 10);
}

// A definition with text but no data field is treated like a missing file, since there would be
// nothing to look up or display.
TEST_F(TutorialTest, ScreenDefinitionFailuresGiveMessage23) {
  struct Case { const char* what; std::string scr; bool present; } cases[] = {
      {"missing", "", false},
      {"empty", "", true},
      {"no data field", testing::ScreenFileOf({{1, 3, 0, "ONLY TEXT"}}), true},
      {"cut short", testing::ScreenFileOf(kScreen).substr(0, 60), true},
  };
  for (const Case& c : cases) {
    SetUp();
    WriteTutorial(2);
    // The case before leaves -1, with which LoadTutorial does nothing; 0 makes it try again.
    env.rt.cb.HelpFieldCount = 0;
    if (c.present) Write("SCR", c.scr);
    else std::filesystem::remove(env.Host("B/HELPUSER.SCR"));
    Load(true);
    EXPECT_EQ(Message(), "23-B:HELPUSER (TUTORIAL) IS NOT FOUND, PRESS ANY KEY TO PROCEED")
        << c.what;
    EXPECT_EQ(env.rt.cb.HelpFieldCount, -1) << c.what;
  }
}

TEST_F(TutorialTest, ControlFileFailuresGiveMessage22) {
  // The first line must have six values, with at least one record and one block, and a block line
  // must follow. The sort field length must equal the key length from SCR, so 8 is refused here
  // against 6.
  struct Case { const char* what; std::string ctl; } cases[] = {
      {"empty", ""},
      {"no records", testing::ControlFileOf(6, 0, 100, 1, {{1, 0, 0, ""}})},
      {"other sort field length", testing::ControlFileOf(8, 2, 100, 3, {{1, 2, 0, "0.02"}})},
      {"no block line", " 6  2  1  100  3  2 \r\n"},
      {"no block", " 6  2  0  100  3  2 \r\n" + std::string(120, ' ') + "\r\n"},
      {"five values", " 6  2  1  100  3 \r\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    WriteTutorial(2);
    env.rt.cb.HelpFieldCount = 0;
    Write("CTL", c.ctl);
    Load(true);
    EXPECT_EQ(Message(),
              "22-NOTE: CANNOT READ TUTORIAL FILE FROM DRIVE B:, PRESS ANY KEY TO PROCEED")
        << c.what;
    EXPECT_EQ(env.rt.cb.HelpFieldCount, -1) << c.what;
  }
  // A missing control file the same.
  SetUp();
  WriteTutorial(2);
  env.rt.cb.HelpFieldCount = 0;
  std::filesystem::remove(env.Host("B/HELPUSER.CTL"));
  Load(true);
  EXPECT_EQ(env.rt.cb.HelpFieldCount, -1);
}

// Loading goes by the key counts in the block list, so a value of 0 for keys per block is stored
// and does no harm to the index.
TEST_F(TutorialTest, KeysPerBlockIsNotNeededToLoad) {
  WriteTutorial(2);
  Write("CTL", testing::ControlFileOf(6, 2, 0, 3, {{1, 2, 0, Key(2)}}));
  Load(false);
  EXPECT_GT(env.rt.cb.HelpFieldCount, 0);
  EXPECT_EQ(env.rt.cb.KeysPerBlock, 0);
  EXPECT_EQ(env.rt.cb.HelpIndexCount, 2);
}

// The screen file name keeps its earlier value, which shows that the call returns before it sets
// up any names.
TEST_F(TutorialTest, NotTriedAgainAfterAFailure) {
  WriteTutorial(2);
  env.rt.cb.HelpFieldCount = -1;
  env.rt.cb.ScreenFileName = "A:OTHER.SCR";
  Load(false);
  EXPECT_EQ(env.rt.cb.HelpFieldCount, -1);
  EXPECT_EQ(env.rt.cb.ScreenFileName, "A:OTHER.SCR");
}

TEST_F(TutorialTest, ThreeBlocksLoadUpToTheEndOfTheSecond) {
  WriteTutorial(2);
  // Blocks of 30, 20 and 10 keys at records 1, 3 and 5 (63 entries a record).
  Write("CTL", testing::ControlFileOf(6, 60, 100, 61,
                                      {{1, 30, 2, Key(30)}, {3, 20, 3, Key(50)}, {5, 10, 0, Key(60)}}));
  std::string index;
  testing::PutBlock(index, 1, 6, Entries(1, 30));
  testing::PutBlock(index, 3, 6, Entries(31, 20));
  testing::PutBlock(index, 5, 6, Entries(51, 10));
  Write("IND", index);
  Write("DAT", std::string(146 * 60, ' '));
  Load(false);
  CommonBlock& cb = env.rt.cb;
  EXPECT_EQ(cb.HelpIndexCount, 50);
  EXPECT_EQ(cb.HelpIndexKey(31), "0.31  ");
  EXPECT_EQ(cb.HelpIndexKey(50), "0.50  ");
  EXPECT_EQ(cb.HelpLastKey, "0.50     ");
  EXPECT_EQ(cb.HelpIndexBlock(2, 1), 3);
  EXPECT_EQ(cb.HelpIndexBlock(2, 3), 3);
}

// An entry is a 2-byte record number and the key. With key length 8 that is 10 bytes, so a record
// of 510 bytes holds 51 entries, and entry 52 begins the second record.
TEST_F(TutorialTest, KeyLength8Gives51EntriesARecord) {
  const std::vector<ScreenField> fields = {{1, 60, 8, "HELP:", true}, {3, 3, 40, ""}};
  Write("SCR", testing::ScreenFileOf(fields));
  Write("CTL", testing::ControlFileOf(8, 100, 100, 101, {{1, 100, 0, "1.00"}}));
  std::vector<IndexEntryOf> entries;
  for (int i = 1; i <= 100; ++i) entries.push_back({i, "K" + std::to_string(1000 + i)});
  std::string index;
  testing::PutBlock(index, 1, 8, entries);
  ASSERT_EQ(index.size(), 2u * 510);                 // 51 + 49 entries
  // The 2 skips the record number in front of the key.
  EXPECT_EQ(index.substr(51 * 10 + 2, 5), "K1052");  // nothing crosses a record
  Write("IND", index);
  Load(false);
  CommonBlock& cb = env.rt.cb;
  EXPECT_EQ(cb.HelpIndexCount, 100);
  EXPECT_EQ(cb.HelpIndexKey(51), "K1051   ");
  EXPECT_EQ(cb.HelpIndexKey(52), "K1052   ");
  EXPECT_EQ(cb.HelpIndexRecord(52), 52);
  EXPECT_EQ(cb.HelpIndexKey(100), "K1100   ");
}

// The first block gives 150 entries and the second only 50 before the limit of 200. A block of 150
// keys takes three records, 63 + 63 + 24, so the second block starts at record 4.
TEST_F(TutorialTest, AtMost200EntriesAndAShortIndexKeepsWhatWasRead) {
  WriteTutorial(2);
  Write("CTL", testing::ControlFileOf(6, 300, 150, 301, {{1, 150, 2, Key(150)}, {4, 150, 0, Key(300)}}));
  std::string index;
  testing::PutBlock(index, 1, 6, Entries(1, 150));
  testing::PutBlock(index, 4, 6, Entries(151, 150));
  Write("IND", index);
  Load(false);
  EXPECT_EQ(env.rt.cb.HelpIndexCount, 200);
  EXPECT_EQ(env.rt.cb.HelpIndexKey(200), "2.00  ");
  // An index cut after its first record: the 63 entries of that record.
  SetUp();
  // The 100 bytes after the first record hold twelve complete entries, but a record that is cut
  // short is not used at all. The control file is still the one written above.
  Write("IND", index.substr(0, 510 + 100));
  Load(false);
  EXPECT_EQ(env.rt.cb.HelpIndexCount, 63);
  EXPECT_GT(env.rt.cb.HelpFieldCount, 0);
}

// The directory is used for opening the files only; the names kept in the common block have the
// drive and no directory.
TEST_F(TutorialTest, WorkDirectoryInsertedAfterTheDrive) {
  WriteTutorial(2, "B/APP/");
  env.rt.cb.WorkDirectory = "APP\\";
  Load(false);
  EXPECT_EQ(env.rt.cb.HelpIndexCount, 2);
  EXPECT_EQ(env.rt.cb.HelpDataFileName, "B:HELPUSER.DAT");
}

}  // namespace
}  // namespace orbit
