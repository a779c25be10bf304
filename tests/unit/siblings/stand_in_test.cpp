#include <gtest/gtest.h>

#include "common/chain_codes.h"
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
    RunProgram(env.rt, *FindProgram("DESIGN"));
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
  EXPECT_THROW(RunProgram(env.rt, *FindProgram("PANUPDT")), ChainTransfer);
  EXPECT_NE(screen.find("1 3"), std::string::npos);
  EXPECT_FALSE(env.files.IsOpen(1));
}

TEST(StandIn, SaysFirstThatTheFunctionIsNotInstalled) {
  TestEnv env;
  testing::SetStartupDefaults(env.rt.cb);
  env.rt.cb.ChainCode = kChainHelp;
  RegisterAllPrograms();
  std::vector<std::string> rows;
  env.con.SetWaitHook([&](const Screen& s) { rows = {s.RowText(2), s.RowText(3)}; });
  env.Keys("x");
  EXPECT_THROW(RunProgram(env.rt, *FindProgram("HELP")), ChainTransfer);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(15, 50), "THIS FUNCTION IS NOT PART OF THIS INSTALLATION YET");
  EXPECT_NE(rows[1].find("HELP (STAND-IN)"), std::string::npos);
}

TEST(StandIn, ARealProgramReplacesItsStandInInEitherOrder) {
  auto real = [](Runtime&, const PrologueResult&) {};
  auto stand_in = [](Runtime&, const PrologueResult&) {};
  RegisterProgram({.name = "ZZFIRST", .entry = real});
  RegisterProgram({.name = "ZZFIRST", .entry = stand_in, .stand_in = true});
  RegisterProgram({.name = "ZZLATER", .entry = stand_in, .stand_in = true});
  RegisterProgram({.name = "ZZLATER", .entry = real});
  ASSERT_NE(FindProgram("ZZFIRST"), nullptr);
  EXPECT_FALSE(FindProgram("ZZFIRST")->stand_in);
  EXPECT_FALSE(FindProgram("ZZLATER")->stand_in);
  EXPECT_EQ(FindProgram("ZZNONE"), nullptr);
}

TEST(StandIn, HostRunsThePrologueOnlyWhenTheDescriptorAsks) {
  TestEnv env;
  testing::SetStartupDefaults(env.rt.cb);
  auto& cb = env.rt.cb;
  cb.WorkDirectory = "WORK\\";
  cb.ChainCode = kChainRestart;
  PrologueResult seen;
  auto entry = [&](Runtime&, const PrologueResult& pro) { seen = pro; };
  RunProgram(env.rt, {.name = "ZZPLAIN", .entry = entry, .runs_prologue = false});
  EXPECT_FALSE(seen.restart);
  EXPECT_EQ(seen.chain_code, kChainRestart);
  EXPECT_EQ(cb.AdminDrive, "B:");
  RunProgram(env.rt, {.name = "ZZCHAINED", .entry = entry});
  EXPECT_TRUE(seen.restart);
  EXPECT_EQ(seen.chain_code, 0);
  EXPECT_EQ(cb.AdminDrive, "B:WORK\\");
  EXPECT_EQ(env.rt.program, "ZZCHAINED");
}

}  // namespace
}  // namespace orbit
