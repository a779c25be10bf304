// Moving the last record while the loaded block stays loaded.
#include <gtest/gtest.h>

#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/index_ops.h"
#include "datafile/index_repoint.h"
#include "tests/unit/datafile/datafile_fixture.h"

namespace orbit::testing::datafile_tests {
namespace {

class RepointTest : public DataFileFixture {
 protected:
  void SetUp() override {
    DataFileFixture::SetUp();
    DefineSimple(6);
    Create(4);
    for (const char* k : {"M", "B", "X", "D", "K", "A", "Z", "Q", "F", "C"}) Add(k, k);
    ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk);
  }
};

TEST_F(RepointTest, EntryInAnotherBlockIsRepointedOnTheFile) {
  // Z (record 7) lies in the last block, C (record 10, the last record)
  // in the first: C's entry is re-pointed on the file.
  int i = LoadOrdinal(10);
  ASSERT_GT(i, 0);
  const int loaded = cb().LoadedBlock;
  RemovedEntry removed;
  ASSERT_EQ(RemoveEntry(rt(), i, &removed, quiet), kIndexOk);
  std::vector<std::string> log;
  IndexLogHook hook = [&](std::string_view tag, int record, std::string_view key) {
    log.push_back(std::string(tag) + std::to_string(record) + std::string(key.substr(0, 1)));
  };
  ASSERT_EQ(MoveLastRecord(rt(), removed, hook, quiet), kIndexOk) << message;
  EXPECT_EQ(cb().LoadedBlock, loaded);
  EXPECT_EQ(log, (std::vector<std::string>{"IN10C", "IN7C"}));
  EXPECT_TRUE(SaveAndCheck().empty());
  EXPECT_EQ(ChainValues(), (std::vector<std::string>{"A", "B", "C", "D", "F", "K", "M", "Q", "X"}));
}

TEST_F(RepointTest, EntryInTheLoadedBlockIsRepointedThere) {
  int i = LoadOrdinal(1);  // A, in the block that also holds C
  RemovedEntry removed;
  ASSERT_EQ(RemoveEntry(rt(), i, &removed, quiet), kIndexOk);
  ASSERT_EQ(MoveLastRecord(rt(), removed, {}, quiet), kIndexOk) << message;
  EXPECT_TRUE(cb().BlockDirty);
  EXPECT_TRUE(SaveAndCheck().empty());
}

TEST_F(RepointTest, EveryDeletionKeepsTheFamilySound) {
  for (int n = 10; n >= 1; --n) {
    int i = LoadOrdinal(1 + n / 2);
    RemovedEntry removed;
    ASSERT_EQ(RemoveEntry(rt(), i, &removed, quiet), kIndexOk);
    ASSERT_EQ(MoveLastRecord(rt(), removed, {}, quiet), kIndexOk) << message;
    std::vector<std::string> faults = SaveAndCheck();
    ASSERT_TRUE(faults.empty()) << faults.front();
    if (cb().NextRecord <= 1) break;
  }
  EXPECT_EQ(cb().NextRecord, 1);
}

}  // namespace
}  // namespace orbit::testing::datafile_tests
