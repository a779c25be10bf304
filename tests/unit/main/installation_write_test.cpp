// ORBIT1 writes the installation's shared files only while it holds the
// installation's lock; a second writer waits briefly, is told, and writes
// nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "main/installation_write.h"
#include "common/keyword_file.h"
#include "main/keywords.h"
#include "main/sysparams.h"
#include "common/system_parameters.h"
#include "platform/errors.h"
#include "tests/unit/main/keyword_fixture.h"

namespace orbit {
namespace {

using testing::Orbit1Env;
using testing::ShippedKeywords;

struct InstallationWriteTest : ::testing::Test, Orbit1Env {
  InstallationWriteTest() {
    env.files.SetLockWait(20);
    other.SetLockWait(20);
  }
  // Another session on the same home holding the installation's lock.
  Files other{env.drives};
  FileLock other_lock;
  void OtherSessionWrites() {
    ASSERT_EQ(other.LockInstallation(LockMode::kExclusive, other_lock), kOk);
  }
};

TEST_F(InstallationWriteTest, ASecondWriterOfParmSysIsToldAndWritesNothing) {
  env.WriteHost("A/PARM.SYS", "\"A:\",\"B:\"\r\n");
  OtherSessionWrites();
  Keys("E<Enter><Enter>");
  SystemParametersEditor(env.rt, st);
  EXPECT_EQ(WaitsShowing(22, 2, "33-FILE A:PARM.SYS IS IN USE BY ANOTHER SESSION"), 1);
  EXPECT_EQ(env.ReadHost("A/PARM.SYS"), "\"A:\",\"B:\"\r\n");
  other_lock.Release();
  Keys("E<Enter>");
  SystemParametersEditor(env.rt, st);
  EXPECT_NE(env.ReadHost("A/PARM.SYS").find("\"SINGLE\""), std::string::npos);
  EXPECT_FALSE(env.files.HoldsInstallation());
}

TEST_F(InstallationWriteTest, KeywordListsAndTheGlyphFileWaitForTheLockToo) {
  const std::string before = env.ReadHost("A/COMLIST.LST");
  OtherSessionWrites();
  Keys("<Enter><Enter>");
  EXPECT_EQ(WriteKeywordList(env.rt, "A:COMLIST.LST", {}), kFileInUse);
  EXPECT_EQ(env.ReadHost("A/COMLIST.LST"), before);
  EXPECT_EQ(WriteSymbolFile(env.rt, 191), kFileInUse);
  EXPECT_FALSE(env.files.Exists("A:SYMBOLW.LOG"));
  EXPECT_EQ(WaitsShowing("33-FILE A:COMLIST.LST IS IN USE BY ANOTHER SESSION"), 1);
  EXPECT_EQ(WaitsShowing("33-FILE A:SYMBOLW.LOG IS IN USE BY ANOTHER SESSION"), 1);
  other_lock.Release();
  EXPECT_EQ(WriteSymbolFile(env.rt, 191), kOk);
}

TEST_F(InstallationWriteTest, TheHoldIsReentrantWithinOneSession) {
  {
    InstallationWrite outer(env.rt, "A:SCREEN.ADM");
    ASSERT_TRUE(outer.held());
    InstallationWrite inner(env.rt, "A:PARM.SYS");
    EXPECT_TRUE(inner.held());
    EXPECT_EQ(other.LockInstallation(LockMode::kExclusive, other_lock), kFileInUse);
  }
  EXPECT_FALSE(env.files.HoldsInstallation());
  EXPECT_EQ(other.LockInstallation(LockMode::kExclusive, other_lock), kOk);
}

// Sessions in several processes save PARM.SYS at once: every save is
// done whole, one after the other, and the file is always one of them.
TEST_F(InstallationWriteTest, ConcurrentSessionsNeverInterleaveTheirWrites) {
  constexpr int kSessions = 4, kSaves = 20;
  std::vector<pid_t> children;
  for (int c = 0; c < kSessions; ++c) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Files files(env.drives);
      files.SetLockWait(10000);
      files.SetDurable(false);  // the turns are what is tested here
      Runtime rt(env.con, env.drives, files, env.clock, env.printers, env.settings);
      SystemParameters p;
      p.PrinterType = "S" + std::to_string(c) + std::string(2000, 'x');  // a long item
      int failures = 0;
      for (int i = 0; i < kSaves; ++i)
        if (WriteParmSys(rt, "A:PARM.SYS", p) != kOk) ++failures;
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (int i = 0; i < 200; ++i) {
    std::string text = env.ReadHost("A/PARM.SYS");
    if (!text.empty()) {
      SystemParameters q;
      ASSERT_EQ(text.size(), ParmSysText(q).size() + 1999) << "a part of a save";
    }
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

}  // namespace
}  // namespace orbit
