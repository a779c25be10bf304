/*
 * Checks the fixed-length records of keyword list files. Entry builds a sample in memory, one test
 * pins the byte layout and the way back, and the fixture writes raw bytes to a host file and reads
 * them into rows for the assertions. A damaged, short, overlong or absent file must still give a
 * row count.
 */
#include "common/keyword_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

// ---- list files -----------------------------------------------------------------

KeywordEntry Entry(int n, const std::string& sym, const std::string& name, const std::string& flag,
                   const std::string& group) {
  KeywordEntry e;
  e.Sequence = n;
  e.Symbol = sym;
  e.Name = name;
  // Name and Description are padded to their record widths, 15 and 35, because the fields read
  // back keep their padding.
  e.Name.resize(15, ' ');
  e.UseFlag = flag;
  e.Description = "SOME WORDS";
  e.Description.resize(35, ' ');
  e.Group = group;
  return e;
}

TEST(KeywordRecord, RecordLayout) {
  std::string rec = KeywordRecordBytes(Entry(300, "A", "ADD_LINE", "Y", "3"));
  // 2 bytes of sequence, 1 of symbol, 15 of name, 1 of flag, 35 of description and 1 of group make
  // 55.
  ASSERT_EQ(rec.size(), 55u);
  EXPECT_EQ(GetInt16(rec, 0), 300);
  EXPECT_EQ(rec.substr(2, 1), "A");
  EXPECT_EQ(rec.substr(3, 15), "ADD_LINE       ");
  EXPECT_EQ(rec.substr(18, 1), "Y");
  EXPECT_EQ(rec.substr(19, 35), "SOME WORDS" + std::string(25, ' '));
  EXPECT_EQ(rec.substr(54, 1), "3");
  KeywordEntry back = KeywordEntryFromBytes(rec);
  EXPECT_EQ(back.Sequence, 300);
  EXPECT_EQ(back.Name, "ADD_LINE       ");
  EXPECT_EQ(back.Group, "3");
}

struct KeywordListFiles : ::testing::Test {
  testing::TestEnv env;
  std::vector<KeywordEntry> rows;
  int Read(const std::string& content) {
    env.WriteHost("A/L.LST", content);
    return ReadKeywordList(env.rt, "A:L.LST", rows);
  }
};

TEST_F(KeywordListFiles, ReadsUpToTheFirstSequenceBelowOne) {
  std::vector<KeywordEntry> three = {Entry(1, "A", "ONE", "Y", "1"), Entry(2, "B", "TWO", "N", "2"),
                                     Entry(0, "C", "END", "Y", "3")};
  ASSERT_EQ(WriteKeywordListFile(env.rt, "A:L.LST", three), 0);
  EXPECT_EQ(ReadKeywordList(env.rt, "A:L.LST", rows), 2);
  EXPECT_EQ(rows[1].UseFlag, "N");
}

TEST_F(KeywordListFiles, DamagedAndTruncatedFiles) {
  std::string one = KeywordRecordBytes(Entry(1, "A", "ONE", "Y", "1"));
  std::string two = KeywordRecordBytes(Entry(2, "B", "TWO", "Y", "1"));
  EXPECT_EQ(Read(""), 0);
  EXPECT_EQ(Read(one.substr(0, 30)), 0);             // not even one whole record
  EXPECT_EQ(Read(one + two.substr(0, 54)), 1);        // the partial record is not read
  EXPECT_EQ(Read(std::string(55, '\0') + one), 0);    // first sequence 0
  std::string damaged = one;
  // The name starts at byte 3, so byte 5 is the E of ONE; byte 18 is the use flag. Both control
  // characters must come back as blanks, and the record still counts.
  damaged[5] = '\0';
  damaged[18] = '\x07';
  ASSERT_EQ(Read(damaged), 1);
  EXPECT_EQ(rows[0].Name, "ON" + std::string(13, ' '));
  EXPECT_EQ(rows[0].UseFlag, " ");
  std::string many;
  // All 90 records are whole and numbered from 1, so only the limit of 80 rows can stop the read.
  for (int n = 1; n <= 90; ++n) many += KeywordRecordBytes(Entry(n, "A", "K", "Y", "1"));
  EXPECT_EQ(Read(many), 80);
  rows.clear();
  EXPECT_EQ(ReadKeywordList(env.rt, "A:MISSING.LST", rows), 0);
  EXPECT_EQ(ReadKeywordList(env.rt, "Q:L.LST", rows), 0);  // drive not ready
}

}  // namespace
}  // namespace orbit
