// The family lock: another session's lock makes a change wait and then
// give message 33 with nothing changed; the holds of one session never
// wait for each other and end with the last of them.
#include <gtest/gtest.h>


#include "platform/errors.h"
#include "platform/host_io.h"
#include "tests/unit/datafile/datafile_fixture.h"

namespace orbit::testing::datafile_tests {
namespace {

class DataFileLockTest : public DataFileFixture {
 protected:
  void SetUp() override {
    DataFileFixture::SetUp();
    DefineSimple(6);
    Create();
    Add("AAA");
    Add("BBB");
    ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk) << message;
    CloseFamily(rt(), quiet);
    rt().files.SetLockWait(30);
  }
  // The lock as another session takes it (its own open file).
  int Other(LockMode mode) {
    return other.Acquire(SystemIo(), env.Host("B") / "CUST.LCK", mode, 0);
  }
  FileLock other;
};

constexpr const char* kInUse = "33-FILE B:CUST IS IN USE BY ANOTHER SESSION";

TEST_F(DataFileLockTest, AnotherSessionsLockRefusesWhatConflicts) {
  enum What { kOpen, kOpenForUpdate, kChange };
  struct Case {
    What what;
    bool refused_by_a_reader;
  };
  const Case cases[] = {{kOpen, false}, {kOpenForUpdate, true}, {kChange, true}};
  auto run = [&](What what) {
    FamilyChange change;
    switch (what) {
      case kOpen: return OpenFamily(rt(), quiet);
      case kOpenForUpdate: return OpenFamilyForUpdate(rt(), quiet);
      case kChange: return change.Begin(rt(), quiet);
    }
    return -1;
  };
  const std::string dat = env.ReadHost("B/CUST.DAT"), ctl = env.ReadHost("B/CUST.CTL");
  for (LockMode mode : {LockMode::kShared, LockMode::kExclusive}) {
    for (const Case& c : cases) {
      ASSERT_EQ(Other(mode), kOk);
      message.clear();
      const bool refused = mode == LockMode::kExclusive || c.refused_by_a_reader;
      EXPECT_EQ(run(c.what), refused ? kFamilyInUse : kIndexOk) << c.what;
      if (refused) {
        EXPECT_EQ(message, kInUse) << c.what;
      }
      CloseFamily(rt(), quiet);
      other.Release();
    }
  }
  // A reader is refused only by a writer.
  ASSERT_EQ(Other(LockMode::kExclusive), kOk);
  EXPECT_FALSE(CheckFamily(rt()).empty());
  other.Release();
  EXPECT_TRUE(CheckFamily(rt()).empty());
  EXPECT_EQ(env.ReadHost("B/CUST.DAT"), dat);
  EXPECT_EQ(env.ReadHost("B/CUST.CTL"), ctl);
}

TEST_F(DataFileLockTest, HoldsOfOneSessionShareTheLockUntilTheLastEnds) {
  ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
  EXPECT_TRUE(CheckFamily(rt()).empty());  // shared inside the session
  EXPECT_EQ(Other(LockMode::kShared), kOk);  // another reader too
  other.Release();
  {
    FamilyChange change;  // made exclusive for the change
    ASSERT_EQ(change.Begin(rt(), quiet), kIndexOk) << message;
    EXPECT_EQ(Other(LockMode::kShared), kFileInUse);
  }
  EXPECT_EQ(Other(LockMode::kShared), kFileInUse);  // still exclusive while open
  CloseFamily(rt(), quiet);
  EXPECT_EQ(Other(LockMode::kExclusive), kOk);  // all given up
}

TEST_F(DataFileLockTest, AnOpenFamilyIsLockedForAChange) {
  ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
  EXPECT_EQ(LockOpenFamilyForChange(rt(), quiet), kIndexOk) << message;
  EXPECT_EQ(Other(LockMode::kShared), kFileInUse);
  CloseFamily(rt(), quiet);
  EXPECT_EQ(Other(LockMode::kShared), kOk);
  other.Release();
  // While another session reads, the lock cannot be made exclusive.
  ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
  ASSERT_EQ(Other(LockMode::kShared), kOk);
  message.clear();
  EXPECT_EQ(LockOpenFamilyForChange(rt(), quiet), kFamilyInUse);
  EXPECT_EQ(message, kInUse);
  other.Release();
  EXPECT_EQ(LockOpenFamilyForChange(rt(), quiet), kIndexOk) << message;
  CloseFamily(rt(), quiet);
}

}  // namespace
}  // namespace orbit::testing::datafile_tests
