#include <gtest/gtest.h>

#include "common/chain_codes.h"
#include "common/prologue.h"
#include "siblings/stand_in.h"
#include "tests/unit/program_rig.h"

namespace orbit {
namespace {

using testing::Outcome;
using testing::ProgramRig;
using testing::TestEnv;

TEST(StandIn, ShowsWhatItWasHandedAndChainsBack) {
  ProgramRig rig;
  auto& cb = rig.cb();
  cb.ChainCode = 0;
  cb.DesignExitOption = "E";
  cb.AccessName = "DEMO";
  cb.WorkDirectory = "WORK\\";
  std::filesystem::create_directories(rig.env.dir.path() / "A" / "WORK");
  // DESIGN is a working program; its stand-in is still what a family
  // without it would run.
  Outcome o = rig.RunPart("x", [&] {
    // The prologue runs first because its result is an argument of StandInMain, and it also
    // rewrites the drive fields checked at the end.
    const PrologueResult pro = Prologue(rig.rt());
    StandInMain(rig.rt(), pro, "DESIGN", false);
  });
  ASSERT_EQ(o.kind, Outcome::kChain) << "no chain";
  EXPECT_EQ(o.program, "ORBIT1");
  std::string screen;
  // The text of all waits is joined, so the checks below do not depend on which screen showed
  // what.
  for (const Screen& s : o.waits) screen += ProgramRig::Text(s);
  EXPECT_NE(screen.find("DESIGN (STAND-IN)"), std::string::npos);
  EXPECT_NE(screen.find("DESIGN ABANDONED"), std::string::npos);
  EXPECT_NE(screen.find("DEMO"), std::string::npos);
  // The prologue made the drive fields path prefixes.
  EXPECT_EQ(cb.ProgramDrive, "A:WORK\\");
  EXPECT_NE(screen.find("B:WORK\\"), std::string::npos);
}

TEST(StandIn, KeepsChannelsOpenAcrossTheChainUntilItCloses) {
  ProgramRig rig;
  rig.cb().ChainCode = 109;
  // Channels 1 and 3 leave a gap at 2, so the list "1 3" shows that just the open ones are named.
  ASSERT_EQ(rig.env.files.OpenRandom(1, "C:X.IND", 510), 0);
  ASSERT_EQ(rig.env.files.OpenRandom(3, "C:X.DAT", 10), 0);
  Outcome o = rig.Run("PANUTIL", "x");
  EXPECT_EQ(o.kind, Outcome::kChain);
  ASSERT_FALSE(o.waits.empty());
  std::string screen = o.waits.back().RowText(18) + o.waits.back().RowText(17);
  EXPECT_NE(screen.find("1 3"), std::string::npos);
  EXPECT_FALSE(rig.env.files.IsOpen(1));
}

TEST(StandIn, SaysFirstThatTheFunctionIsNotInstalled) {
  ProgramRig rig;
  rig.cb().ChainCode = kChainReshape;
  Outcome o = rig.Run("RESHAPE", "x");
  EXPECT_TRUE(o.Chained("ORBIT1"));
  ASSERT_EQ(o.waits.size(), 1u);
  // The sentence is 50 characters long and starts at column 16, so it ends at column 65 with 15
  // columns free on either side.
  EXPECT_EQ(ProgramRig::At(o.waits[0], 2, 16, 50),
            "THIS FUNCTION IS NOT PART OF THIS INSTALLATION YET");
  EXPECT_NE(o.waits[0].RowText(3).find("RESHAPE (STAND-IN)"), std::string::npos);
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
  // This run comes first because the second one changes AdminDrive. Without the prologue the entry
  // still receives the chain code, but restart stays false and the drive stays "B:".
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
