// Checking a family for agreement and rebuilding its index.
#include <gtest/gtest.h>

#include <functional>

#include "platform/files.h"
#include "tests/unit/datafile/datafile_fixture.h"

namespace orbit::testing::datafile_tests {
namespace {

// A family of 12 records in blocks of 4, saved and closed.
class DataFileCheckTest : public DataFileFixture {
 protected:
  void SetUp() override {
    DataFileFixture::SetUp();
    DefineSimple(6);
    Create(4);
    // The keys go in unsorted, so record numbers follow the order of adding while the index has to
    // sort: L is record 1 and B record 2, yet B comes first in the chain.
    for (const char* k : {"L", "B", "T", "F", "X", "D", "P", "H", "V", "J", "R", "N"})
      Add(k);
    ASSERT_TRUE(SaveAndCheck().empty());
    CloseFamily(rt());
    ctl = env.ReadHost("B/CUST.CTL");
    ind = env.ReadHost("B/CUST.IND");
    dat = env.ReadHost("B/CUST.DAT");
  }
  // True when some fault contains `text`.
  static bool Has(const std::vector<std::string>& faults, const std::string& text) {
    for (const auto& f : faults)
      if (f.find(text) != std::string::npos) return true;
    return false;
  }
  std::string ctl, ind, dat;
};

TEST_F(DataFileCheckTest, DamageIsReported) {
  ControlValues v;
  ASSERT_EQ(ParseControlText(ctl, v), kIndexOk);
  // Twelve keys at four to a block need at least three blocks; the cases below change blocks[1]
  // and take one block out of the chain.
  ASSERT_GE(v.block_count, 3);
  // Gives the control file text with one value changed. It works on copies of v and of the common
  // block, so each case starts from good values.
  auto with_control = [&](const std::function<void(ControlValues&)>& change) {
    ControlValues c = v;
    change(c);
    CommonBlock copy = cb();
    StoreControlValues(copy, c);
    copy.NextRecord = static_cast<int16_t>(c.next_record);
    return ControlFileText(copy);
  };
  std::string swapped = ind;
  // An index entry here is a two-byte record number and a six-byte key, so bytes 2 to 7 are the
  // first key and 10 to 15 the second. Only the keys change places; the record numbers stay.
  std::swap_ranges(swapped.begin() + 2, swapped.begin() + 8, swapped.begin() + 10);
  std::string zero_record = ind;
  zero_record[0] = 0;
  zero_record[1] = 0;
  std::string bad_key = ind;
  // No key of the family starts with Q, so the entry cannot agree with its record.
  bad_key[2] = 'Q';
  struct Case {
    const char* what;
    std::string control, index, data;
    const char* fault;
  } cases[] = {
      {"record count", with_control([](ControlValues& c) { c.record_count = 11; }), ind, dat,
       "record count 11 does not match next record 13"},
      {"key count", with_control([](ControlValues& c) { c.key_count = 13; }), ind, dat,
       "key count 13"},
      {"chain cycle", with_control([](ControlValues& c) { c.blocks[1].next = 1; }), ind, dat,
       "chain: returns to block 1"},
      {"block left out", with_control([](ControlValues& c) {
         // Links are block numbers from 1 and the array counts from 0, hence the - 1. Block 1
         // takes over its successor's link, so that successor is no longer reached.
         c.blocks[0].next = c.blocks[static_cast<size_t>(c.blocks[0].next - 1)].next;
       }), ind, dat, "is not in the chain"},
      {"high key", with_control([](ControlValues& c) { c.blocks[0].high_key = Pad("A", 10); }),
       ind, dat, "high key \"A\""},
      {"overlapping blocks",
       with_control([](ControlValues& c) { c.blocks[1].first_record = c.blocks[0].first_record; }),
       ind, dat, "overlap"},
      {"sort field length", with_control([](ControlValues& c) { c.sort_field_length = 5; }), ind,
       dat, "sort field length 5"},
      {"entries out of order", ctl, swapped, dat, "out of order"},
      {"record number 0", ctl, zero_record, dat, "record number 0 is out of range"},
      {"key differs from the record", ctl, bad_key, dat, "differs from record"},
      {"index truncated", ctl, ind.substr(0, 600), dat, "beyond the end of the index file"},
      {"data truncated", ctl, ind, dat.substr(0, dat.size() - 20),
       "not a whole number of 16-byte records"},
      {"data short of records", ctl, ind, dat.substr(0, 16 * 10), "holds 10 records"},
      {"control damaged", ctl.substr(0, 30), ind, dat, "control file: cannot be read"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> faults =
        CheckFamilyContents(cb(), &c.control, &c.index, &c.data);
    // One damage may bring several faults; the expected one need only be among them.
    EXPECT_TRUE(Has(faults, c.fault)) << c.what << ": "
                                      << (faults.empty() ? "no faults" : faults.front());
  }
  EXPECT_TRUE(Has(CheckFamilyContents(cb(), nullptr, &ind, &dat), "control file: missing"));
  EXPECT_TRUE(Has(CheckFamilyContents(cb(), &ctl, nullptr, &dat), "index file: missing"));
  EXPECT_TRUE(CheckFamilyContents(cb(), &ctl, &ind, &dat).empty());
}

TEST_F(DataFileCheckTest, RebuildMakesADamagedFamilyAgreeAgain) {
  env.WriteHost("B/CUST.IND", ind.substr(0, 100));
  // With the control file cut short as well, its record count is lost, so the rebuild goes by the
  // data file and indexes all 12.
  env.WriteHost("B/CUST.CTL", ctl.substr(0, 40));
  EXPECT_FALSE(CheckFamily(rt()).empty());
  std::string error;
  int n = 0;
  ASSERT_EQ(RebuildFamily(rt(), &error, &n), 0) << error;
  EXPECT_EQ(n, 12);  // every record of the data file
  EXPECT_TRUE(CheckFamily(rt()).empty());
  ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
  EXPECT_EQ(ChainValues(), (std::vector<std::string>{"B", "D", "F", "H", "J", "L", "N", "P",
                                                     "R", "T", "V", "X"}));
  // Packed to 90 per cent of four: three to a block.
  EXPECT_EQ(cb().BlockCount, 4);
  EXPECT_EQ(cb().KeysPerBlock, 4);
}

TEST_F(DataFileCheckTest, RebuildCountsOnlyTheLiveRecordsOfAReadableControlFile) {
  ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk);
  for (int k = 0; k < 3; ++k) {  // three deletions leave stale records behind
    // Ordinal 1 is looked up afresh each time, so B, D and F go in turn.
    int i = LoadOrdinal(1);
    ASSERT_EQ(DeleteRecordEntry(rt(), i, {}, quiet), kIndexOk);
  }
  ASSERT_TRUE(SaveAndCheck().empty());
  CloseFamily(rt());
  // The control file stays whole and counts 9 records; that count keeps the stale ones in the data
  // file from being indexed again.
  env.WriteHost("B/CUST.IND", "");
  int n = 0;
  ASSERT_EQ(RebuildFamily(rt(), nullptr, &n), 0);
  EXPECT_EQ(n, 9);
  EXPECT_TRUE(CheckFamily(rt()).empty());
}

TEST_F(DataFileCheckTest, RebuildCutsOffATornLastRecord) {
  // Twelve records of 16 bytes are 192; five more bytes make 197, which is no whole number of
  // records. The rebuild drops the five and keeps the rest.
  env.WriteHost("B/CUST.DAT", dat + dat.substr(0, 5));
  EXPECT_FALSE(CheckFamily(rt()).empty());
  int n = 0;
  ASSERT_EQ(RebuildFamily(rt(), nullptr, &n), 0);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(env.ReadHost("B/CUST.DAT"), dat);
  EXPECT_TRUE(CheckFamily(rt()).empty());
}

TEST_F(DataFileCheckTest, RebuildOfAnEmptiedFamilyGivesAnEmptyOne) {
  env.WriteHost("B/CUST.CTL", " 6  0  0  4  1  0 \r\n");
  // Starts at -1 so that the 0 below must come from the rebuild. The data file still holds 12
  // records, but the control file's count of none decides.
  int n = -1;
  ASSERT_EQ(RebuildFamily(rt(), nullptr, &n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(env.ReadHost("B/CUST.CTL"), " 6  0  0  4  1  0 \r\n");
  EXPECT_TRUE(CheckFamily(rt()).empty());
}

TEST_F(DataFileCheckTest, RebuildNeedsADataFile) {
  std::filesystem::remove(env.Host("B/CUST.DAT"));
  std::string error;
  // Without the data file there is nothing to index: the call fails, names the file and leaves the
  // control file as it was.
  EXPECT_EQ(RebuildFamily(rt(), &error), 1);
  EXPECT_NE(error.find("B:CUST.DAT"), std::string::npos);
  EXPECT_EQ(env.ReadHost("B/CUST.CTL"), ctl);
}

}  // namespace
}  // namespace orbit::testing::datafile_tests
