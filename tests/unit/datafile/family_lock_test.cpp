// The family lock: another session's lock makes a change wait and then
// give message 33 with nothing changed; the holds of one session never
// wait for each other and end with the last of them.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "platform/errors.h"
#include "platform/host_io.h"
#include "tests/unit/datafile/datafile_fixture.h"

namespace orbit::testing::datafile_tests {
namespace {

namespace fs = std::filesystem;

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

// Another session on the same home: files (so locks) and a common block
// of its own.
struct OtherSession {
  explicit OtherSession(TestEnv& env, const CommonBlock& cb)
      : files(env.drives), rt(env.con, env.drives, files, env.clock, env.printers, env.settings) {
    files.SetLockWait(1);
    rt.cb = cb;
    quiet.message = &message;
  }
  Files files;
  Runtime rt;
  std::string message;
  FileAccess quiet;
};

TEST_F(DataFileLockTest, AReaderNeitherUndoesNorReadsAnotherSessionsRunningChange) {
  // This session adds a record at a commit point (the copies and the undo
  // record beside the family) and is not done yet, when another session
  // reads the family in each of the ways a reader can.
  enum What { kControl, kOpen, kLockToRead, kCheck };
  for (What what : {kControl, kOpen, kLockToRead, kCheck}) {
    SCOPED_TRACE(what);
    FamilyChange change;
    ASSERT_EQ(change.BeginInPlace(rt(), quiet), kIndexOk) << message;
    ASSERT_EQ(OpenFamilyForUpdate(rt(), quiet), kIndexOk) << message;
    const int n = Add("CCC");
    ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk) << message;
    const std::string dat = env.ReadHost("B/CUST.DAT"), ctl = env.ReadHost("B/CUST.CTL");
    ASSERT_TRUE(fs::exists(env.Host("B/CUST.$UN")));
    {
      OtherSession reader(env, cb());
      FamilyLock lock;
      int r = -1;
      switch (what) {
        case kControl: r = ReadControlFile(reader.rt, reader.quiet); break;
        case kOpen: r = OpenFamily(reader.rt, reader.quiet); break;
        case kLockToRead: r = LockFamilyForReading(reader.rt, lock, reader.quiet); break;
        case kCheck: {
          std::vector<std::string> faults = CheckFamily(reader.rt);
          r = faults.size() == 1 && faults[0] == std::string("family: ") + kInUse ? kFamilyInUse : 0;
          reader.message = kInUse;
          break;
        }
      }
      EXPECT_EQ(r, kFamilyInUse);
      EXPECT_EQ(reader.message, kInUse);
      CloseFamily(reader.rt, reader.quiet);
    }
    // The running change is untouched, and commits.
    EXPECT_TRUE(fs::exists(env.Host("B/CUST.$UN")));
    EXPECT_EQ(env.ReadHost("B/CUST.DAT"), dat);
    EXPECT_EQ(env.ReadHost("B/CUST.CTL"), ctl);
    CloseFamily(rt(), quiet);
    ASSERT_EQ(change.Commit(), kIndexOk) << message;
    EXPECT_TRUE(CheckFamily(rt()).empty());
    ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
    EXPECT_EQ(cb().RecordCount, n);
    CloseFamily(rt(), quiet);
  }
}

TEST_F(DataFileLockTest, AChangeWhoseWriterIsGoneIsUndoneByTheNextReader) {
  // The undo record and copies of a change in place whose session died
  // (its lock went with it): the next reader of either kind puts the
  // family back as it was, also while a third session reads it.
  const std::string dat = env.ReadHost("B/CUST.DAT"), ctl = env.ReadHost("B/CUST.CTL"),
                    ind = env.ReadHost("B/CUST.IND");
  for (bool other_reader : {true, false}) {
    SCOPED_TRACE(other_reader);
    env.WriteHost("B/CUST.$AT", dat);
    env.WriteHost("B/CUST.$ND", ind);
    env.WriteHost("B/CUST.$TL", ctl);
    env.WriteHost("B/CUST.$UN", "ORBIT FAMILY UNDO\r\nCUST.DAT\r\nCUST.IND\r\nCUST.CTL\r\nEND\r\n");
    env.WriteHost("B/CUST.DAT", dat + "half-written record");
    env.WriteHost("B/CUST.IND", "damaged");
    env.WriteHost("B/CUST.CTL", "damaged");
    if (other_reader) { ASSERT_EQ(Other(LockMode::kShared), kOk); }
    OtherSession reader(env, cb());
    reader.files.SetLockWait(other_reader ? 30 : 1);
    // With another reader holding the lock shared, nobody may undo the
    // change: the reader waits, then reports message 33.
    EXPECT_EQ(OpenFamily(reader.rt, reader.quiet), other_reader ? kFamilyInUse : kIndexOk)
        << reader.message;
    CloseFamily(reader.rt, reader.quiet);
    other.Release();
    if (other_reader) {
      EXPECT_TRUE(fs::exists(env.Host("B/CUST.$UN")));
      continue;
    }
    EXPECT_FALSE(fs::exists(env.Host("B/CUST.$UN")));
    EXPECT_EQ(env.ReadHost("B/CUST.DAT"), dat);
    EXPECT_EQ(env.ReadHost("B/CUST.IND"), ind);
    EXPECT_EQ(env.ReadHost("B/CUST.CTL"), ctl);
  }
}

}  // namespace
}  // namespace orbit::testing::datafile_tests
