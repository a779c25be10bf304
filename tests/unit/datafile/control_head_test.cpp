/*
 * Checks two readers that take only part of a family's files. ParseControlHead reads line one and
 * the first blocks of a control text, still telling empty from unreadable, and ParseControlText
 * serves as the stricter comparison. EntriesOfIndexRecord unpacks record numbers and keys from one
 * index record. The inputs are built in memory, so no family has to be opened.
 */
#include <gtest/gtest.h>

#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/index_ops.h"
#include "tests/unit/common/help_fixture.h"

namespace orbit {
namespace {

using testing::ControlFileOf;

TEST(ControlHead, TakesLineOneAndTheFirstBlocksOnly) {
  // Keys per block 0 and a damaged third block do not matter to a reader
  // of the first two blocks; the whole parse refuses them.
  std::string text = ControlFileOf(6, 60, 0, 61, {{1, 30, 2, "0.30"}, {3, 20, 3, "0.50"},
                                                  {0, 10, 9, "0.60"}});
  ControlValues v;
  ASSERT_EQ(ParseControlHead(text, 2, v), kIndexOk);
  EXPECT_EQ(v.sort_field_length, 6);
  EXPECT_EQ(v.keys_per_block, 0);
  EXPECT_EQ(v.block_count, 3);
  ASSERT_EQ(v.blocks.size(), 2u);
  EXPECT_EQ(v.blocks[1].first_record, 3);
  EXPECT_EQ(v.blocks[1].high_key, "0.50      ");
  ControlValues whole;
  EXPECT_EQ(ParseControlText(text, whole), kIndexUnreadable);
}

TEST(ControlHead, EmptyAndUnreadableHeads) {
  struct Case { std::string text; int result; } cases[] = {
      {"", kIndexEmpty},
      {ControlFileOf(6, 0, 100, 1, {{1, 0, 0, ""}}), kIndexEmpty},
      {" 6  2  0  100  3  2 \r\n" + std::string(120, ' ') + "\r\n", kIndexUnreadable},
      {" 6  2  1  100  3  2 \r\n", kIndexUnreadable},
      {" 6  2  1  100  3 \r\n", kIndexUnreadable},
  };
  for (const Case& c : cases) {
    ControlValues v;
    EXPECT_EQ(ParseControlHead(c.text, 2, v), c.result) << c.text;
  }
}

TEST(IndexRecord, EntriesAsStoredUpToTheCount) {
  CommonBlock cb;
  cb.IndexRecordWords = 255;
  cb.KeyLength = 4;
  std::string record;
  testing::PutBlock(record, 1, 4, {{7, "ABCD"}, {9, "EFGH"}, {300, "IJKL"}});
  std::vector<IndexEntry> out;
  EntriesOfIndexRecord(cb, record, 2, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].record, 7);
  EXPECT_EQ(out[1].key, "EFGH");
  // An entry is 4 + 2 = 6 bytes, so 510 / 6 = 85 fit and the count of 200 is cut to that. New
  // entries go behind the two already there, which puts the third one, record 300, at out[4].
  EntriesOfIndexRecord(cb, record, 200, out);  // at most 85 entries a record
  EXPECT_EQ(out.size(), 2u + 85u);
  EXPECT_EQ(out[4].record, 300);
}

}  // namespace
}  // namespace orbit
