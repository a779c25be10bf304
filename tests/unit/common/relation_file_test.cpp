/*
 * Checks the relation file, a series of 510-byte records with one record for each line of the
 * relation. Record 1 also carries a header with the line count, which is part of what makes the
 * file valid. The tests compare encoded records byte by byte, then write files, read them back and
 * provoke failures through the test drives. Byte numbers in the comments count from 1, offsets in
 * the code from 0.
 */
#include "common/relation_file.h"

#include <gtest/gtest.h>

#include "tests/unit/test_support.h"

namespace orbit {
namespace {

RelationCell Cell(const std::string& master, const std::string& entry) {
  // Both names are filled to ten characters. They must not be longer, as 10 - size() is unsigned
  // and would become a huge count.
  return {master + std::string(10 - master.size(), ' '), entry + std::string(10 - entry.size(), ' ')};
}

TEST(RelationFile, RecordBytesFollowTheLayout) {
  RelationRecord line2;
  // Slots are indexed by their own number. They are 20 bytes wide and slot 8 starts at offset 152,
  // which puts slot 7 at 132 and slot 9 at 172.
  line2.slots[8] = Cell("A:ORDERS", "A:ORDERS");
  line2.slots[9] = Cell("A:PRODUCT", "A:PRODBYNM");
  line2.duplicates = true;
  line2.type = '6';
  const std::string b = EncodeRelationRecord(line2, 2);
  ASSERT_EQ(b.size(), 510u);
  EXPECT_EQ(b.substr(0, 152), std::string(152, ' '));  // header blanks, slots 1-7 blank
  EXPECT_EQ(b.substr(152, 20), "A:ORDERS  A:ORDERS  ");  // slot 8 at bytes 153-172
  EXPECT_EQ(b.substr(172, 20), "A:PRODUCT A:PRODBYNM");  // slot 9 at bytes 173-192
  EXPECT_EQ(b.substr(192, 5), "DUP  ");
  EXPECT_EQ(b[197], '6');
  EXPECT_EQ(b.substr(198), std::string(312, ' '));
}

TEST(RelationFile, HeaderOfRecordOneAndValidity) {
  RelationRecord line1;
  line1.slots[8] = Cell("A:ORDERS", "A:ORDERS");
  line1.slots[9] = Cell("A:CUSTOMER", "A:CUSTOMER");
  line1.type = '2';
  RelationHeader h;
  h.count = 3;
  const std::string b = EncodeRelationRecord(line1, 1, &h);
  // Ten NULs come first, then the count as a 16-bit number with the low byte first, so 3 is stored
  // as 03 00.
  EXPECT_EQ(b.substr(0, 10), std::string(10, '\0'));
  EXPECT_EQ(b[10], '\x03');
  EXPECT_EQ(b[11], '\0');
  EXPECT_EQ(b.substr(12, 140), std::string(140, ' '));  // bytes 21-30 blank too
  EXPECT_EQ(b.substr(192, 3), "   ");
  EXPECT_TRUE(IsValidRelationRecord1(b));
  EXPECT_EQ(DecodeRelationHeader(b).count, 3);

  std::string no_lines = b;
  PutInt16(no_lines, 10, 0);
  EXPECT_FALSE(IsValidRelationRecord1(no_lines));
  // At most the eight lines of the staircase table.
  std::string eight = b, nine = b;
  PutInt16(eight, 10, 8);
  PutInt16(nine, 10, 9);
  EXPECT_TRUE(IsValidRelationRecord1(eight));
  EXPECT_FALSE(IsValidRelationRecord1(nine));
  std::string no_start = b;
  // Slot 8 of record 1 must be filled; a blank in its first byte is enough to reject the record
  // although the count is good.
  no_start[152] = ' ';
  EXPECT_FALSE(IsValidRelationRecord1(no_start));
  // A record of NULs has a count of 0, which is below the smallest valid count of 1.
  EXPECT_FALSE(IsValidRelationRecord1(std::string(510, '\0')));
  EXPECT_FALSE(IsValidRelationRecord1("short"));
}

TEST(RelationFile, WrittenFileReadsBackAndKeepsLaterRecords) {
  testing::TestEnv env;
  // A longer earlier file: its record 3 stays as it was.
  env.WriteHost("A/REL.CTR", std::string(3 * 510, 'x'));
  std::vector<RelationRecord> lines(2);
  lines[0].slots[8] = Cell("A:ORDERS", "A:ORDERS");
  lines[0].slots[9] = Cell("A:CUSTOMER", "A:CUSTOMER");
  lines[0].type = '1';
  lines[1].slots[7] = Cell("A:ORDERS", "A:ORDERS");
  lines[1].slots[8] = Cell("A:CUSTOMER", "A:CUSTBYNM");
  lines[1].slots[9] = Cell("A:PRODUCT", "A:PRODUCT");
  lines[1].duplicates = true;
  lines[1].type = '5';
  ASSERT_EQ(WriteRelationFile(env.files, 5, "A:REL.CTR", lines), 0);
  const std::string bytes = env.ReadHost("A/REL.CTR");
  // The two new records replace the first 1020 bytes in place, and the file keeps its 1530 bytes
  // instead of being cut to the new length.
  ASSERT_EQ(bytes.size(), 3u * 510);
  EXPECT_EQ(bytes.substr(1020), std::string(510, 'x'));
  EXPECT_EQ(bytes.substr(510 + 132, 20), "A:ORDERS  A:ORDERS  ");  // slot 7 of record 2

  RelationFile back;
  ASSERT_EQ(ReadRelationFile(env.files, 5, "A:REL.CTR", back), RelationRead::kOk);
  // Two lines come back although the file holds three records, so the old third one is not taken
  // for a line.
  ASSERT_EQ(back.lines.size(), 2u);
  EXPECT_EQ(back.lines[1].slots[8].entry, "A:CUSTBYNM");
  EXPECT_TRUE(back.lines[1].duplicates);
  EXPECT_EQ(back.lines[1].type, '5');
  EXPECT_TRUE(back.lines[1].slots[6].Empty());
  EXPECT_FALSE(env.files.IsOpen(5));
}

TEST(RelationFile, AFailedWriteLeavesTheOldFile) {
  testing::TestEnv env;
  const std::string before = std::string(510, 'x');
  env.WriteHost("A/REL.CTR", before);
  std::vector<RelationRecord> lines(1);
  lines[0].slots[8] = Cell("A:ORDERS", "A:ORDERS");
  lines[0].slots[9] = Cell("A:CUSTOMER", "A:CUSTOMER");
  env.drives.SetReadOnly('A', true);
  EXPECT_NE(WriteRelationFile(env.files, 5, "A:REL.CTR", lines), 0);
  env.drives.SetReadOnly('A', false);
  // The whole content is compared, so a partly written record would fail here as well as a
  // shortened file.
  EXPECT_EQ(env.ReadHost("A/REL.CTR"), before);
}

TEST(RelationFile, MissingAndInvalidFiles) {
  testing::TestEnv env;
  RelationFile f;
  EXPECT_EQ(ReadRelationFile(env.files, 5, "A:NONE.CTR", f), RelationRead::kUnreadable);
  EXPECT_FALSE(env.files.Exists("A:NONE.CTR"));  // not created
  // Blanks read as a count give 0x2020 = 8224, far above the limit of eight, and slot 8 is blank
  // too. The file itself can be read, hence kInvalid and not kUnreadable.
  env.WriteHost("A/BAD.CTR", std::string(510, ' '));
  EXPECT_EQ(ReadRelationFile(env.files, 5, "A:BAD.CTR", f), RelationRead::kInvalid);
}

TEST(RelationFile, MarkGoesIntoBytes21To30) {
  std::string r1 = EncodeRelationRecord(RelationRecord{}, 1);
  // The mark is put into the already encoded record and filled to ten characters; decoding hands
  // it back with its blanks.
  SetRelationMark(r1, "A:ORDERS");
  EXPECT_EQ(r1.substr(20, 10), "A:ORDERS  ");
  EXPECT_EQ(DecodeRelationHeader(r1).mark, "A:ORDERS  ");
}

}  // namespace
}  // namespace orbit
