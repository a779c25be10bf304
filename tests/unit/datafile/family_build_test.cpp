// Building a family in one pass: imports of many keys in every order, up
// to the limit of the block table, merges into a family that holds
// records, and the commit of the new files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_build.h"
#include "datafile/family_change.h"
#include "datafile/index_build.h"
#include "datafile/index_ops.h"
#include "tests/unit/datafile/datafile_fixture.h"

namespace orbit::testing::datafile_tests {
namespace {

namespace fs = std::filesystem;

std::string KeyOf(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "K%07d", n);
  return buf;
}

class DataFileBuildTest : public DataFileFixture {
 protected:
  // Builds the family from records with the given key numbers (payload =
  // the position in `order`); with `keep` the records there are taken over.
  int Build(const std::vector<int>& order, bool keep = false, int keys_per_block = 100) {
    cb().KeysPerBlockDefault = static_cast<int16_t>(keys_per_block);
    FamilyChange change;
    if (int r = change.Begin(rt(), quiet)) return r;
    FamilyBuilder builder(rt(), quiet);
    if (int r = builder.Begin(change, keep)) return r;
    for (size_t i = 0; i < order.size(); ++i)
      if (int r = builder.Add(Rec(KeyOf(order[i]), "P" + std::to_string(i)))) return r;
    if (int r = builder.Finish()) return r;
    return change.Commit();
  }
  bool NoStagedFiles() {
    for (const auto& e : fs::directory_iterator(env.Host("B")))
      if (e.path().filename().string().find('$') != std::string::npos) return false;
    return true;
  }
};

enum class Order { kRandom, kSorted, kReverse };
std::string OrderName(Order o) {
  return o == Order::kRandom ? "Random" : o == Order::kSorted ? "Sorted" : "Reverse";
}

struct BuildCase {
  Order order;
  int keys_per_block;
  int records;
};

class DataFileBuildSizesTest : public DataFileBuildTest,
                               public ::testing::WithParamInterface<BuildCase> {};

TEST_P(DataFileBuildSizesTest, EveryRecordIsFoundInAFamilyThatAgrees) {
  const BuildCase bc = GetParam();
  DefineSimple(8);
  std::vector<int> keys(static_cast<size_t>(bc.records));
  for (int i = 0; i < bc.records; ++i) keys[static_cast<size_t>(i)] = 3 * i + 1;
  if (bc.order == Order::kRandom) std::shuffle(keys.begin(), keys.end(), std::mt19937(5));
  if (bc.order == Order::kReverse) std::reverse(keys.begin(), keys.end());
  ASSERT_EQ(Build(keys, false, bc.keys_per_block), kIndexOk) << message;
  EXPECT_TRUE(NoStagedFiles());
  std::vector<std::string> faults = CheckFamily(rt());
  ASSERT_TRUE(faults.empty()) << faults.front();

  ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
  EXPECT_EQ(cb().KeyCount, bc.records);
  EXPECT_LE(cb().BlockCount, kMaxBlocks);
  // Packed to the fill factor, or as far as the block table needs.
  const int fill = std::max(PackedFill(cb()), (bc.records + kMaxBlocks - 1) / kMaxBlocks);
  for (int b = 1; b < cb().BlockCount; ++b) EXPECT_EQ(cb().KeysInBlock(b), fill) << b;
  for (size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(FindByKey(rt(), KeyOf(keys[i]), nullptr, quiet), kIndexOk) << KeyOf(keys[i]);
    ASSERT_EQ(cb().FieldValue(2), Pad("P" + std::to_string(i), 10));
  }
  CloseFamily(rt());
}

// With 10 keys to a block a packed block holds 9: the block table is full
// at 3,240 entries, and 3,600 is all an index can hold; with 100 keys to a
// block the limit is 32,400 of the 32,766 records a file can hold.
INSTANTIATE_TEST_SUITE_P(
    DataFileBlockLimit, DataFileBuildSizesTest,
    ::testing::Values(BuildCase{Order::kRandom, 10, 3239}, BuildCase{Order::kSorted, 10, 3240},
                      BuildCase{Order::kReverse, 10, 3241}, BuildCase{Order::kRandom, 10, 3241},
                      BuildCase{Order::kSorted, 10, 3600}, BuildCase{Order::kReverse, 10, 3600},
                      BuildCase{Order::kRandom, 10, 3600}, BuildCase{Order::kSorted, 10, 1},
                      BuildCase{Order::kRandom, 100, 32401}),
    [](const ::testing::TestParamInfo<BuildCase>& c) { return OrderName(c.param.order) + std::to_string(c.param.keys_per_block) + "Keys" + std::to_string(c.param.records) + "Records"; });

TEST_F(DataFileBuildTest, MoreThanTheBlockTableHoldsIsRefusedAndNothingChanges) {
  DefineSimple(8);
  ASSERT_EQ(Build({5, 1, 3}, false, 10), kIndexOk) << message;
  const std::string ctl = env.ReadHost("B/CUST.CTL"), ind = env.ReadHost("B/CUST.IND"),
                    dat = env.ReadHost("B/CUST.DAT");
  std::vector<int> many(3601);
  for (int i = 0; i < 3601; ++i) many[static_cast<size_t>(i)] = i;
  EXPECT_EQ(Build(many, false, 10), kIndexFull);
  EXPECT_EQ(env.ReadHost("B/CUST.CTL"), ctl);
  EXPECT_EQ(env.ReadHost("B/CUST.IND"), ind);
  EXPECT_EQ(env.ReadHost("B/CUST.DAT"), dat);
  EXPECT_TRUE(NoStagedFiles());
}

TEST_F(DataFileBuildTest, AMergeKeepsTheRecordsAndPutsThemFirstAmongEqualKeys) {
  DefineSimple(8);
  ASSERT_EQ(Build({4, 2, 6}), kIndexOk) << message;
  const std::string old_records = env.ReadHost("B/CUST.DAT");
  ASSERT_EQ(Build({5, 2, 1, 7}, true), kIndexOk) << message;
  EXPECT_TRUE(CheckFamily(rt()).empty());
  // The old records keep their numbers; the new ones follow.
  EXPECT_EQ(env.ReadHost("B/CUST.DAT").substr(0, old_records.size()), old_records);
  ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
  EXPECT_EQ(ChainValues(), (std::vector<std::string>{KeyOf(1), KeyOf(2), KeyOf(2), KeyOf(4),
                                                     KeyOf(5), KeyOf(6), KeyOf(7)}));
  ASSERT_EQ(FindByKey(rt(), KeyOf(2), nullptr, quiet), kIndexOk);
  EXPECT_EQ(cb().FieldValue(2), Pad("P1", 10));  // the record of the first build
  EXPECT_EQ(cb().RecordCount, 7);
  CloseFamily(rt());
}

TEST_F(DataFileBuildTest, ARebuildAfterABuildWritesTheSameFiles) {
  DefineSimple(8);
  std::vector<int> keys;
  for (int i = 0; i < 500; ++i) keys.push_back((i * 7919) % 250);  // every key twice
  ASSERT_EQ(Build(keys), kIndexOk) << message;
  const std::string ctl = env.ReadHost("B/CUST.CTL"), ind = env.ReadHost("B/CUST.IND");
  std::string error;
  ASSERT_EQ(RebuildFamily(rt(), &error), 0) << error;
  EXPECT_EQ(env.ReadHost("B/CUST.CTL"), ctl);
  EXPECT_EQ(env.ReadHost("B/CUST.IND"), ind);
}

TEST_F(DataFileBuildTest, AnAbandonedChangeLeavesTheFamilyAsItWas) {
  DefineSimple(8);
  ASSERT_EQ(Build({1, 2, 3}), kIndexOk) << message;
  const std::string dat = env.ReadHost("B/CUST.DAT");
  {
    FamilyChange change;
    ASSERT_EQ(change.Begin(rt(), quiet), kIndexOk);
    FamilyBuilder builder(rt(), quiet);
    ASSERT_EQ(builder.Begin(change, true), kIndexOk) << message;
    ASSERT_EQ(builder.Add(Rec(KeyOf(9))), kIndexOk);
    EXPECT_FALSE(NoStagedFiles());
  }  // neither finished nor committed
  EXPECT_TRUE(NoStagedFiles());
  EXPECT_EQ(env.ReadHost("B/CUST.DAT"), dat);
  EXPECT_TRUE(CheckFamily(rt()).empty());
}

TEST_F(DataFileBuildTest, ADataFileLongerThanTheCountIsFoundUnlessThePastRecordsAreStaleCopies) {
  DefineSimple(8);
  ASSERT_EQ(Build({1, 2, 3}), kIndexOk) << message;
  const std::string ind = env.ReadHost("B/CUST.IND"), ctl = env.ReadHost("B/CUST.CTL");
  const std::string dat = env.ReadHost("B/CUST.DAT");
  const size_t len = dat.size() / 3;
  // A stale copy of a counted record past the count: no fault.
  env.WriteHost("B/CUST.DAT", dat + dat.substr(len, len));
  EXPECT_TRUE(CheckFamily(rt()).empty());
  // A new data file beside the old index and control file.
  ASSERT_EQ(Build({1, 2, 3, 4, 5}), kIndexOk) << message;
  env.WriteHost("B/CUST.IND", ind);
  env.WriteHost("B/CUST.CTL", ctl);
  std::vector<std::string> faults = CheckFamily(rt());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("2 of the records past the count are in no index"), std::string::npos)
      << faults[0];
  std::string error;
  int records = 0;
  ASSERT_EQ(RebuildFamily(rt(), &error, &records), 0) << error;
  EXPECT_EQ(records, 5);
  EXPECT_TRUE(CheckFamily(rt()).empty());
}

TEST_F(DataFileBuildTest, SavingTheFamilyCutsTheDataFileAtTheCount) {
  DefineSimple(8);
  ASSERT_EQ(Build({1, 2, 3}), kIndexOk) << message;
  const size_t len = env.ReadHost("B/CUST.DAT").size() / 3;
  ASSERT_EQ(OpenFamilyForUpdate(rt(), quiet), kIndexOk) << message;
  ASSERT_EQ(EnsureBlockLoaded(rt(), 1, quiet), kIndexOk);
  ASSERT_EQ(DeleteRecordEntry(rt(), 3, {}, quiet), kIndexOk) << message;  // the last record
  ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk) << message;
  CloseFamily(rt(), quiet);
  EXPECT_EQ(env.ReadHost("B/CUST.DAT").size(), 2 * len);
  EXPECT_TRUE(CheckFamily(rt()).empty());
}

TEST_F(DataFileBuildTest, KeysHoldingLineEndsOrTheEndMarkGiveAFamilyThatAgrees) {
  // Raw bytes in a data file: the high keys of the blocks hold them.
  DefineSimple(8);
  cb().KeysPerBlockDefault = 4;
  FamilyChange change;
  ASSERT_EQ(change.Begin(rt(), quiet), kIndexOk) << message;
  FamilyBuilder builder(rt(), quiet);
  ASSERT_EQ(builder.Begin(change, false), kIndexOk) << message;
  const char specials[] = {'\r', '\n', '\x1a'};
  std::vector<std::string> keys;
  for (int i = 0; i < 30; ++i) {
    std::string key = "K" + std::to_string(10 + i);
    key += specials[i % 3];
    key += "X";
    keys.push_back(key);
    ASSERT_EQ(builder.Add(Rec(key)), kIndexOk) << message;
  }
  ASSERT_EQ(builder.Finish(), kIndexOk) << message;
  ASSERT_EQ(change.Commit(), kIndexOk) << message;
  std::vector<std::string> faults = CheckFamily(rt());
  EXPECT_TRUE(faults.empty()) << faults.front();
  const std::string ctl = env.ReadHost("B/CUST.CTL");
  std::string error;
  ASSERT_EQ(RebuildFamily(rt(), &error), 0) << error;
  EXPECT_EQ(env.ReadHost("B/CUST.CTL"), ctl);
  ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
  for (const std::string& key : keys) {
    std::string record;
    EXPECT_EQ(FindByKey(rt(), key, &record, quiet), kIndexOk) << key;
  }
  CloseFamily(rt(), quiet);
}

TEST_F(DataFileBuildTest, AChangeInPlaceIsMadeAtItsCommitOrUndoneAtTheNextOpen) {
  DefineSimple(8);
  ASSERT_EQ(Build({1, 2, 3}), kIndexOk) << message;
  const std::string dat = env.ReadHost("B/CUST.DAT"), ind = env.ReadHost("B/CUST.IND"),
                    ctl = env.ReadHost("B/CUST.CTL");
  auto run = [&](FamilyChange& change) {
    ASSERT_EQ(change.BeginInPlace(rt(), quiet), kIndexOk) << message;
    ASSERT_EQ(OpenFamilyForUpdate(rt(), quiet), kIndexOk) << message;
    Add(KeyOf(7));
    ASSERT_EQ(DeleteRecordEntry(rt(), 1, {}, quiet), kIndexOk) << message;
    ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk) << message;
    // The session's own run is not taken for one cut short.
    EXPECT_TRUE(CheckFamily(rt()).empty());
    CloseFamily(rt(), quiet);
  };
  // A process killed in the middle of its run: the next open undoes it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FamilyChange change;
    run(change);
    _exit(0);  // neither committed nor abandoned
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_NE(env.ReadHost("B/CUST.DAT"), dat);
  EXPECT_TRUE(CheckFamily(rt()).empty());
  EXPECT_EQ(env.ReadHost("B/CUST.DAT"), dat);
  EXPECT_EQ(env.ReadHost("B/CUST.IND"), ind);
  EXPECT_EQ(env.ReadHost("B/CUST.CTL"), ctl);
  EXPECT_TRUE(NoStagedFiles());
  // A control file write killed in the middle leaves its temporary file;
  // the next change removes it.
  env.WriteHost("B/CUST.CTL.$$$", "cut short");
  {
    FamilyChange change;  // abandoned: undone at once
    run(change);
  }
  EXPECT_EQ(env.ReadHost("B/CUST.DAT"), dat);
  EXPECT_TRUE(NoStagedFiles());
  FamilyChange change;
  run(change);
  ASSERT_EQ(change.Commit(), kIndexOk) << message;
  EXPECT_TRUE(NoStagedFiles());
  EXPECT_TRUE(CheckFamily(rt()).empty());
  EXPECT_EQ(ChainValues(), (std::vector<std::string>{KeyOf(2), KeyOf(3), KeyOf(7)}));
}

TEST_F(DataFileBuildTest, ACommitCutShortIsFinishedWhateverDriveNamedTheFolder) {
  // The commit record of a change made by a session that named the
  // family's folder C: (or gave no drive), cut short before or after the
  // first rename: a session that names the folder B: finishes it.
  DefineSimple(8);
  ASSERT_EQ(Build({1, 2, 3}), kIndexOk) << message;
  const std::string old_dat = env.ReadHost("B/CUST.DAT"), old_ind = env.ReadHost("B/CUST.IND"),
                    old_ctl = env.ReadHost("B/CUST.CTL");
  ASSERT_EQ(Build({4, 5, 6, 7}), kIndexOk) << message;
  const std::string new_dat = env.ReadHost("B/CUST.DAT"), new_ind = env.ReadHost("B/CUST.IND"),
                    new_ctl = env.ReadHost("B/CUST.CTL");
  for (const char* drive : {"C:", ""}) {
    for (bool data_renamed : {false, true}) {
      SCOPED_TRACE(std::string(drive) + (data_renamed ? " data file renamed" : ""));
      env.WriteHost("B/CUST.DAT", data_renamed ? new_dat : old_dat);
      if (!data_renamed) env.WriteHost("B/CUST.$AT", new_dat);
      env.WriteHost("B/CUST.IND", old_ind);
      env.WriteHost("B/CUST.$ND", new_ind);
      env.WriteHost("B/CUST.CTL", old_ctl);
      env.WriteHost("B/CUST.$TL", new_ctl);
      env.WriteHost("B/CUST.SCR", "old screen");
      env.WriteHost("B/CUST.$CR", "new screen");
      const std::string d = drive;
      env.WriteHost("B/CUST.$CM", "ORBIT FAMILY COMMIT\r\n" + d + "CUST.SCR\r\n" + d +
                                      "CUST.DAT\r\n" + d + "CUST.IND\r\n" + d +
                                      "CUST.CTL\r\nEND\r\n");
      // A reader finishes it before it reads the screen file, or at the
      // open.
      if (data_renamed) {
        FamilyLock lock;
        EXPECT_EQ(LockFamilyForReading(rt(), lock, quiet), kIndexOk);
      }
      std::vector<std::string> faults = CheckFamily(rt());
      EXPECT_TRUE(faults.empty()) << faults.front();
      EXPECT_EQ(env.ReadHost("B/CUST.SCR"), "new screen");
      EXPECT_EQ(env.ReadHost("B/CUST.DAT"), new_dat);
      EXPECT_EQ(env.ReadHost("B/CUST.IND"), new_ind);
      EXPECT_EQ(env.ReadHost("B/CUST.CTL"), new_ctl);
      EXPECT_TRUE(NoStagedFiles());
    }
  }
  // A staged screen file of a change cut short before its commit record
  // goes with the next change.
  env.WriteHost("B/CUST.$CR", "cut short");
  ASSERT_EQ(Build({8}), kIndexOk) << message;
  EXPECT_TRUE(NoStagedFiles());
}

}  // namespace
}  // namespace orbit::testing::datafile_tests
