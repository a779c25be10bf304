#include <gtest/gtest.h>

#include "siblings/stand_in.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

using testing::TestEnv;

TEST(StandIn, ShowsWhatItWasHandedAndChainsBack) {
  TestEnv env;
  testing::SetStartupDefaults(env.rt.cb);
  auto& cb = env.rt.cb;
  cb.ChainCode = 0;
  cb.DesignExitOption = "E";
  cb.AccessName = "DEMO";
  cb.WorkDirectory = "WORK\\";
  std::filesystem::create_directories(env.dir.path() / "A" / "WORK");
  RegisterAllPrograms();
  env.Keys("x");
  std::string screen;
  env.con.SetWaitHook([&](const Screen& s) {
    for (int r = 1; r <= 25; ++r) screen += s.RowText(r) + "\n";
  });
  try {
    StandInMain(env.rt, "DESIGN", false);
    FAIL() << "no chain";
  } catch (const ChainTransfer& t) {
    EXPECT_EQ(t.program, "ORBIT1");
  }
  EXPECT_NE(screen.find("DESIGN (STAND-IN)"), std::string::npos);
  EXPECT_NE(screen.find("DESIGN ABANDONED"), std::string::npos);
  EXPECT_NE(screen.find("DEMO"), std::string::npos);
  // The prologue made the drive fields path prefixes.
  EXPECT_EQ(cb.ProgramDrive, "A:WORK\\");
  EXPECT_NE(screen.find("B:WORK\\"), std::string::npos);
}

TEST(StandIn, KeepsChannelsOpenAcrossTheChainUntilItCloses) {
  TestEnv env;
  testing::SetStartupDefaults(env.rt.cb);
  env.rt.cb.ChainCode = 109;
  RegisterAllPrograms();
  ASSERT_EQ(env.files.OpenRandom(1, "C:X.IND", 510), 0);
  ASSERT_EQ(env.files.OpenRandom(3, "C:X.DAT", 10), 0);
  std::string screen;
  env.con.SetWaitHook([&](const Screen& s) { screen = s.RowText(18) + s.RowText(17); });
  env.Keys("x");
  EXPECT_THROW(StandInMain(env.rt, "PANUPDT", false), ChainTransfer);
  EXPECT_NE(screen.find("1 3"), std::string::npos);
  EXPECT_FALSE(env.files.IsOpen(1));
}

}  // namespace
}  // namespace orbit
