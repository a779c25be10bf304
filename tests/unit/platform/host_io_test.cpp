// The host-I/O seam: faults injected at the Nth operation, files in
// memory, advisory locks, durable replaces and error texts.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <utility>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/host_io.h"
#include "platform/settings.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

using testing::TestEnv;
using Fault = FaultyIo::Fault;

// A fault to inject and the error number the caller should see for it.
struct FaultCase {
  Fault fault;
  int error;
};

// Gives the cases readable names; the last return serves any value the switch does not list.
std::string FaultName(Fault f) {
  switch (f) {
    case Fault::kNotReady: return "NotReady";
    case Fault::kWriteProtected: return "WriteProtected";
    case Fault::kDiskFull: return "DiskFull";
    case Fault::kTornWrite: return "TornWrite";
  }
  return "Other";
}

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

// Three records mean three writes, and the second one fails. The plan holds the number of the
// operation to hit, the fault, whether it goes on from there, and a mask of the operations that
// count. With only writes in the mask, the open before them does not shift the number.
TEST_P(FaultTest, TheNthWriteFailsOnceWithItsError) {
  TestEnv env;
  FaultyIo faulty(SystemIo());
  env.files.SetIo(&faulty);
  faulty.SetPlan({2, GetParam().fault, false, OpBit(IoOp::kWrite)});
  ASSERT_EQ(env.files.OpenRandom(1, "A:R.DAT", 4), kOk);
  EXPECT_EQ(env.files.PutRecord(1, 1, "aaaa"), kOk);
  int expected = GetParam().fault == Fault::kTornWrite ? kDiskFull : GetParam().error;
  EXPECT_EQ(env.files.PutRecord(1, 2, "bbbb"), expected);
  EXPECT_TRUE(faulty.struck());
  EXPECT_EQ(env.files.last_error().file, "A:R.DAT");
  EXPECT_EQ(env.files.PutRecord(1, 3, "cccc"), kOk);  // once only
  // Closed by hand because faulty is declared after env and so is destroyed first; a channel still
  // open would then be closed through a dead object.
  env.files.Close(1);
  // A torn write leaves its first half, "bb", while the other faults write nothing. In both cases
  // record 3 is written beyond the gap, and the bytes skipped read as NUL.
  std::string torn = GetParam().fault == Fault::kTornWrite ? "bb\0\0" : std::string(4, '\0');
  // The literal turns into a string only up to its first NUL, so "bb" has to be brought back to
  // the record length of 4.
  torn.resize(4, '\0');
  EXPECT_EQ(env.ReadHost("A/R.DAT"), "aaaa" + torn + "cccc");
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest,
                         ::testing::Values(FaultCase{Fault::kNotReady, kDiskNotReady},
                                           FaultCase{Fault::kWriteProtected, kWriteProtected},
                                           FaultCase{Fault::kDiskFull, kDiskFull},
                                           FaultCase{Fault::kTornWrite, kDiskFull}),
    [](const ::testing::TestParamInfo<FaultCase>& c) { return testing::CaseName(c.index, FaultName(c.param.fault)); });

// A whole-file replace is first run without faults to count its operations, then repeated once per
// operation with the fault starting there. This covers each point at which a replace can break
// off.
TEST(FaultyIo, FromThenOnEveryOperationOfTheMaskFails) {
  TestEnv env;
  FaultyIo faulty(SystemIo());
  env.files.SetIo(&faulty);
  // Count the operations of a whole-file replace first.
  ASSERT_EQ(env.files.ReplaceWhole("A:W.TXT", "old"), kOk);
  // Counting goes on without a plan, and setting a plan starts it again, so n below is counted
  // within a single replace.
  const long ops = faulty.count();
  EXPECT_GE(ops, 6);  // kind, open, write, sync, close, rename, sync folder
  for (long n = 1; n <= ops; ++n) {
    SCOPED_TRACE(n);
    // With true the fault stays on, so whatever the replace tries after the first failure,
    // clearing up included, fails as well.
    faulty.SetPlan({n, Fault::kDiskFull, true});
    EXPECT_NE(env.files.ReplaceWhole("A:W.TXT", "new"), kOk);
    // An empty plan ends the faults; without it the read back and the reset below would fail too.
    faulty.SetPlan({});
    std::string c;
    ASSERT_EQ(env.files.ReadWhole("A:W.TXT", c), kOk);
    // Old or new, never a part; the last step (the folder's sync) fails
    // after the new content is in place.
    EXPECT_TRUE(c == "old" || (c == "new" && n == ops)) << c;
    // The pass with n == ops can leave "new" behind, so each pass puts "old" back for the next
    // one. This replace must also cope with a temporary file left by the failed one.
    ASSERT_EQ(env.files.ReplaceWhole("A:W.TXT", "old"), kOk);
  }
  EXPECT_FALSE(std::filesystem::exists(env.Host("A/W.TXT.$$$")));
}

// The mask counts opens only, so operation 1 is the open itself. Opening channel 1 again then
// succeeds, which shows that a failed open does not leave the channel taken.
TEST(FaultyIo, ReadsAndOpensFailToo) {
  TestEnv env;
  env.WriteHost("A/P.SYS", "1,2\r\n");
  FaultyIo faulty(SystemIo());
  env.files.SetIo(&faulty);
  faulty.SetPlan({1, Fault::kNotReady, false, OpBit(IoOp::kOpen)});
  EXPECT_EQ(env.files.OpenInput(1, "A:P.SYS"), kDiskNotReady);
  EXPECT_EQ(env.files.LastErrorText(), "A:P.SYS: disk not ready (injected fault at operation 1)");
  EXPECT_EQ(env.files.OpenInput(1, "A:P.SYS"), kOk);
}

// The same calls as on disk, with the store swapped below them. Both channels are closed before
// the end because mem is destroyed before env.
TEST(MemoryIo, FilesLiveInMemory) {
  TestEnv env;
  MemoryIo mem{env.dir.path() / "A"};
  env.files.SetIo(&mem);
  ASSERT_EQ(env.files.OpenRandom(1, "A:M.DAT", 3), kOk);
  EXPECT_EQ(env.files.PutRecord(1, 2, "xyz"), kOk);
  EXPECT_EQ(env.files.RecordCount(1), 2);
  EXPECT_EQ(env.files.Truncate(1, 1), kOk);
  env.files.Close(1);
  // Record 2 was written first, so record 1 is a gap of three NUL bytes, and cutting to one record
  // leaves just those. Files are kept under their full host path.
  EXPECT_EQ(mem.files()[env.dir.path() / "A" / "M.DAT"], std::string(3, '\0'));
  EXPECT_EQ(env.files.ReplaceWhole("A:T.TXT", "a,b"), kOk);
  EXPECT_EQ(env.files.Rename("A:T.TXT", "A:U.TXT"), kOk);
  ASSERT_EQ(env.files.OpenInput(2, "A:U.TXT"), kOk);
  std::string item;
  EXPECT_EQ(env.files.ReadItem(2, item), kOk);
  EXPECT_EQ(item, "a");
  env.files.Close(2);
  EXPECT_EQ(env.files.Kill("A:U.TXT"), kOk);
  EXPECT_FALSE(env.files.Exists("A:U.TXT"));
  EXPECT_FALSE(std::filesystem::exists(env.Host("A/M.DAT")));  // nothing on disk
}

// The brackets appear only when there is a cause to add: a missing file has none, while the
// disk-full text carries the host's own words. The file is named as the caller wrote it, backslash
// included, and a number without words of its own falls back to "error" and the number.
TEST(Files, ErrorTextsNameTheFileAndTheCause) {
  TestEnv env;
  EXPECT_EQ(env.files.OpenInput(1, "A:NONE.TXT"), kFileNotFound);
  EXPECT_EQ(env.files.LastErrorText(), "A:NONE.TXT: file not found");
  EXPECT_EQ(env.files.OpenOutput(1, "A:NOFOLDER\\X.TXT"), kPathNotFound);
  EXPECT_EQ(env.files.last_error().file, "A:NOFOLDER\\X.TXT");
  EXPECT_EQ(FileErrorText(kDiskFull, "B:CUST.DAT", "No space left on device"),
            "B:CUST.DAT: disk full (No space left on device)");
  EXPECT_EQ(FileInUseMessage("B:CUST.DAT"), "33-FILE B:CUST.DAT IS IN USE BY ANOTHER SESSION");
  EXPECT_EQ(ErrorWords(999), "error 999");
}

// The second argument is the answer for a host error that has no number here, so 12345 gives 57.
// EWOULDBLOCK is what a lock attempt that does not wait reports when another holder is in the way.
TEST(Files, HostErrorsMapToTheFamilysNumbers) {
  EXPECT_EQ(HostErrorNumber(ENOSPC, 0), kDiskFull);
  EXPECT_EQ(HostErrorNumber(EROFS, 0), kWriteProtected);
  EXPECT_EQ(HostErrorNumber(ENOENT, 0), kPathNotFound);
  EXPECT_EQ(HostErrorNumber(EACCES, 0), kPathFileAccessError);
  EXPECT_EQ(HostErrorNumber(EWOULDBLOCK, 0), kFileInUse);
  EXPECT_EQ(HostErrorNumber(12345, 57), 57);
}

// Being durable means syncing, so the test counts syncs with the setting off and then on.
TEST(Files, DurableSettingAndSyncs) {
  FaultyIo faulty(SystemIo());  // outlives the files, which close through it
  TestEnv env;
  Settings s;
  EXPECT_TRUE(env.files.durable());
  s.Set("files", "durable", "no");
  s.Set("files", "lock-wait", "150");
  env.files.ApplySettings(s);
  EXPECT_FALSE(env.files.durable());
  EXPECT_EQ(env.files.lock_wait(), 150);
  env.files.SetIo(&faulty);
  // Operations count from 1, so a plan for number 0 never strikes; it only narrows the count to
  // the two kinds of sync.
  faulty.SetPlan({0, Fault::kDiskFull, false, OpBit(IoOp::kSync) | OpBit(IoOp::kSyncFolder)});
  ASSERT_EQ(env.files.ReplaceWhole("A:W.TXT", "x"), kOk);
  ASSERT_EQ(env.files.OpenRandom(1, "A:R.DAT", 2), kOk);
  ASSERT_EQ(env.files.Sync(1), kOk);
  EXPECT_EQ(faulty.count(), 0);  // no sync when not durable
  env.files.SetDurable(true);
  ASSERT_EQ(env.files.ReplaceWhole("A:W.TXT", "y"), kOk);
  EXPECT_EQ(faulty.count(), 2);  // the file, then its folder
  ASSERT_EQ(env.files.PutRecord(1, 1, "ab"), kOk);
  ASSERT_EQ(env.files.Sync(1), kOk);
  ASSERT_EQ(env.files.SyncFolderOf("A:R.DAT"), kOk);
  // Two from the replace, one from Sync and one from SyncFolderOf. PutRecord adds none: records
  // reach the disk for certain only when the caller asks for a sync.
  EXPECT_EQ(faulty.count(), 4);
  EXPECT_EQ(env.files.Sync(9), kBadFileNumber);
}

// Two writes, one of them 10000 bytes long, must arrive complete and in order. The file is
// compared only after Close, since output may be held back until then. Appending keeps the 10003
// bytes already there and adds after them.
TEST(Files, SequentialOutputIsWrittenAtClose) {
  TestEnv env;
  ASSERT_EQ(env.files.OpenOutput(1, "A:O.TXT"), kOk);
  std::string big(10000, 'x');
  ASSERT_EQ(env.files.Write(1, big), kOk);
  ASSERT_EQ(env.files.Write(1, "end"), kOk);
  ASSERT_EQ(env.files.Close(1), kOk);
  EXPECT_EQ(env.ReadHost("A/O.TXT"), big + "end");
  ASSERT_EQ(env.files.OpenAppend(1, "A:O.TXT"), kOk);
  ASSERT_EQ(env.files.Write(1, "+"), kOk);
  ASSERT_EQ(env.files.Close(1), kOk);
  EXPECT_EQ(env.ReadHost("A/O.TXT"), big + "end+");
}

// Permission bits do not stop root, so the test would prove nothing there. For other users the
// open falls back to reading: records can still be fetched, and the error comes only with the
// first write.
TEST(Files, AFileTheHostWillNotLetUsWriteOpensAsWriteProtected) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TestEnv env;
  env.WriteHost("A/RO.DAT", "abcd");
  std::filesystem::permissions(env.Host("A/RO.DAT"), std::filesystem::perms::owner_read);
  ASSERT_EQ(env.files.OpenRandom(1, "A:RO.DAT", 4), kOk);
  std::string r;
  EXPECT_EQ(env.files.GetRecord(1, 1, r), kOk);
  EXPECT_EQ(r, "abcd");
  EXPECT_EQ(env.files.PutRecord(1, 1, "x"), kWriteProtected);
}

// The highest record number is 2147483647 and one more is refused. With records of 32767 bytes
// that last one starts about 7.0e13 bytes into the file, so offsets must be worked out in 64 bits.
TEST(Files, RecordNumbersOutOfRangeAreRefused) {
  TestEnv env;
  ASSERT_EQ(env.files.OpenRandom(1, "A:R.DAT", 32767), kOk);
  std::string r;
  EXPECT_EQ(env.files.GetRecord(1, 2147483648L, r), kBadRecordNumber);
  EXPECT_EQ(env.files.PutRecord(1, -5, "x"), kBadRecordNumber);
  EXPECT_EQ(env.files.GetRecord(1, 2147483647L, r), kOk);  // far past the end: NUL
  EXPECT_EQ(r, std::string(32767, '\0'));
}

// --- the decimal item reader ------------------------------------------

struct NumberCase {
  // Written to the file as it stands, followed by a line end.
  const char* text;
  double value;
};

class DecimalItemTest : public ::testing::TestWithParam<NumberCase> {};

// v starts at -1, a value no row expects, so a 0 must come from the read itself. An item that is
// no number still returns kOk, with 0 as its value.
TEST_P(DecimalItemTest, OnlyDecimalNumbersReadAsNumbers) {
  TestEnv env;
  env.WriteHost("A/N.TXT", std::string(GetParam().text) + "\r\n");
  ASSERT_EQ(env.files.OpenInput(1, "A:N.TXT"), kOk);
  double v = -1;
  ASSERT_EQ(env.files.ReadNumber(1, v), kOk);
  EXPECT_EQ(v, GetParam().value);
}

// An item counts as a whole or not at all: "12abc" and "1.2.3" give 0, not 12 or 1.2. Blanks after
// the sign are skipped, D marks an exponent like E (2.5d-1 is 0.25), and a number too large
// becomes the largest finite double with its sign. Words such as NAN and INF and hexadecimal forms
// are refused, although strtod would take several of them.
INSTANTIATE_TEST_SUITE_P(
    Items, DecimalItemTest,
    ::testing::Values(NumberCase{"57", 57}, NumberCase{" - 12 ", -12}, NumberCase{"+3.5", 3.5},
                      NumberCase{".5", 0.5}, NumberCase{"5.", 5}, NumberCase{"1E3", 1000},
                      NumberCase{"2.5d-1", 0.25}, NumberCase{"1e999", 1.7976931348623157e308},
                      NumberCase{"-1e999", -1.7976931348623157e308}, NumberCase{"NAN", 0},
                      NumberCase{"nan", 0}, NumberCase{"INF", 0}, NumberCase{"-Infinity", 0},
                      NumberCase{"0x1F", 0}, NumberCase{"&H1F", 0}, NumberCase{"1e", 0},
                      NumberCase{".", 0}, NumberCase{"-", 0}, NumberCase{"1.2.3", 0},
                      NumberCase{"12abc", 0}, NumberCase{"\"\"", 0}),
    [](const ::testing::TestParamInfo<NumberCase>& c) { return testing::CaseName(c.index, c.param.text); });

// Halves round away from zero, 2.5 to 3 and -2.5 to -3. Values too large stop at the limits, and
// the lower limit is -2147483647, one above the smallest int.
TEST(Files, IntegersFromHugeOrOddItemsStayInRange) {
  TestEnv env;
  env.WriteHost("A/N.TXT", "1e999,-1e999,NAN,2.5,-2.5\r\n");
  ASSERT_EQ(env.files.OpenInput(1, "A:N.TXT"), kOk);
  int v = 0;
  for (int expected : {2147483647, -2147483647, 0, 3, -3}) {
    ASSERT_EQ(env.files.ReadInt(1, v), kOk);
    EXPECT_EQ(v, expected);
  }
}

// --- locks ------------------------------------------------------------

TEST(FileLock, ExclusiveExcludesAndSharedShares) {
  // Two Files objects over the same drives stand for two sessions. Their waits are short because
  // the refusals expected here come only after the wait has run out.
  TestEnv env;
  env.files.SetLockWait(30);
  Files other(env.drives);
  other.SetLockWait(30);
  FileLock a, b;
  ASSERT_EQ(env.files.Lock("B:CUST.LCK", LockMode::kShared, a), kOk);
  EXPECT_EQ(other.Lock("B:CUST.LCK", LockMode::kShared, b), kOk);
  b.Release();
  EXPECT_EQ(other.Lock("B:CUST.LCK", LockMode::kExclusive, b), kFileInUse);
  EXPECT_EQ(other.LastErrorText(), "B:CUST.LCK: in use by another session");
  EXPECT_FALSE(b.held());
  a.Release();
  EXPECT_EQ(other.Lock("B:CUST.LCK", LockMode::kExclusive, b), kOk);
  EXPECT_EQ(env.files.Lock("B:CUST.LCK", LockMode::kShared, a), kFileInUse);
  // Moving hands the hold over. Releasing moved is enough to free the file, as the next Lock
  // shows, so b must not keep a hold of its own.
  FileLock moved = std::move(b);
  EXPECT_TRUE(moved.held());
  moved.Release();
  EXPECT_EQ(env.files.Lock("B:CUST.LCK", LockMode::kShared, a), kOk);
  EXPECT_EQ(env.files.Lock("Q:X.LCK", LockMode::kShared, a), kDiskNotReady);
}

// The lock is taken in a real second process, which is then killed without any chance to release
// it. No stale lock may be left for the next session.
TEST(FileLock, TheKernelReleasesTheLockOfADeadProcess) {
  TestEnv env;
  env.files.SetLockWait(2000);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child makes its own Files, so the waits set on env.files do not apply to it. It ends by
    // a signal or by _exit, so the copies of the parent's objects that fork gave it are never
    // destroyed.
    Files files(env.drives);
    FileLock lock;
    // A gtest check in the child would not reach the parent, so the outcome goes through the pipe
    // as one character.
    char ok = files.LockInstallation(LockMode::kExclusive, lock) == kOk ? '1' : '0';
    (void)!::write(ready[1], &ok, 1);
    ::pause();  // killed while holding the lock
    ::_exit(0);
  }
  char ok = 0;
  // Blocks until the child has tried for the lock; testing earlier could find it still free.
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  FileLock mine;
  // A short wait, as the child will not let go by itself.
  env.files.SetLockWait(20);
  EXPECT_EQ(env.files.LockInstallation(LockMode::kShared, mine), kFileInUse);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The child has been waited for by now, so it is gone and its descriptors are closed; the longer
  // wait only leaves room to spare.
  env.files.SetLockWait(2000);
  EXPECT_EQ(env.files.LockInstallation(LockMode::kExclusive, mine), kOk);
  ::close(ready[0]);
  ::close(ready[1]);
}

// The lock is held before the thread starts, so the second session really has to wait. Its limit
// of 5000 is far above the 50 milliseconds until the release, which keeps a slow machine from
// failing the test.
TEST(FileLock, AWaitingWriterGetsTheLockWhenItIsReleasedInTime) {
  TestEnv env;
  Files other(env.drives);
  FileLock a, b;
  ASSERT_EQ(env.files.LockInstallation(LockMode::kExclusive, a), kOk);
  other.SetLockWait(5000);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    a.Release();
  });
  EXPECT_EQ(other.LockInstallation(LockMode::kExclusive, b), kOk);
  // A thread that is still joinable when destroyed ends the program, and the thread uses a, so it
  // must finish before the test returns.
  release.join();
}

TEST(FileLock, ASharedHoldMadeExclusiveIsNeverGivenUpMeanwhile) {
  // This session holds the lock shared, as a reader, and makes it
  // exclusive; just then the other reader goes and a writer tries to come
  // in. It must not: this session has held the lock all along.
  struct Hooked : FaultyIo {
    using FaultyIo::FaultyIo;
    // Runs just before the session asks the host for the exclusive lock, the one moment at which a
    // hold given up too early would show.
    std::function<void()> before_exclusive;
    int Lock(int fd, LockMode mode) override {
      // The exchange empties the hook before calling it, so it runs once even if the session asks
      // again while it waits.
      if (mode == LockMode::kExclusive && before_exclusive) std::exchange(before_exclusive, {})();
      return FaultyIo::Lock(fd, mode);
    }
  } hooked(SystemIo());  // outlives the session's locks
  TestEnv env;
  env.files.SetIo(&hooked);
  Files reader(env.drives), writer(env.drives);
  // Only env.files goes through the hook. The writer is called from inside it, so its wait is kept
  // tiny to let the session's own request continue.
  writer.SetLockWait(1);
  FileLock read, write;
  // Stays -1 if the hook is never called, which the check below would catch.
  int writer_got = -1;
  hooked.before_exclusive = [&] {
    // The reader has to go first, or it and not the session would be what keeps the writer out.
    read.Release();
    writer_got = writer.Lock("B:CUST.LCK", LockMode::kExclusive, write);
  };
  ASSERT_EQ(env.files.AcquireLock("B:CUST.LCK", LockMode::kShared), kOk);
  ASSERT_EQ(reader.Lock("B:CUST.LCK", LockMode::kShared, read), kOk);
  env.files.SetLockWait(30);
  EXPECT_EQ(env.files.AcquireLock("B:CUST.LCK", LockMode::kExclusive), kOk);
  EXPECT_EQ(writer_got, kFileInUse);
  // Refused while another reader stays: still held shared.
  env.files.ReleaseLock("B:CUST.LCK");
  // Holds are counted: the shared and the exclusive AcquireLock each need a release of their own.
  env.files.ReleaseLock("B:CUST.LCK");
  ASSERT_EQ(env.files.AcquireLock("B:CUST.LCK", LockMode::kShared), kOk);
  ASSERT_EQ(reader.Lock("B:CUST.LCK", LockMode::kShared, read), kOk);
  EXPECT_EQ(env.files.AcquireLock("B:CUST.LCK", LockMode::kExclusive), kFileInUse);
  read.Release();
  // The reader is gone, so only the session's shared hold can refuse the writer. The failed
  // AcquireLock added no hold, which is why a single release below lets the writer in.
  EXPECT_EQ(writer.Lock("B:CUST.LCK", LockMode::kExclusive, write), kFileInUse);
  LockMode mode;
  EXPECT_TRUE(env.files.HoldsLock("B:CUST.LCK", &mode));
  EXPECT_EQ(mode, LockMode::kShared);
  env.files.ReleaseLock("B:CUST.LCK");
  EXPECT_EQ(writer.Lock("B:CUST.LCK", LockMode::kExclusive, write), kOk);
}

}  // namespace
}  // namespace orbit
