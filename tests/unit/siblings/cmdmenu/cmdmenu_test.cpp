/*
 * Starts CMDMENU with a restart code, leaves it by each of three ways and checks the program
 * chained and the hand-over fields, then shows that two designers started with the same code lead
 * to it.
 */
#include "siblings/cmdmenu/cmdmenu.h"

#include <gtest/gtest.h>

#include "common/chain_codes.h"
#include "tests/unit/program_rig.h"

namespace orbit {
namespace {

using testing::Outcome;
using testing::ProgramRig;

TEST(CmdMenu, LeadsBackToTheDesignMenuOrTheMainProgram) {
  struct Case {
    const char* keys;
    const char* program;
    int chain_code;
  } cases[] = {{"x1", "DESIGN", kChainDesign}, {"e", "ORBIT1", kChainRestart}, {"<F3>", "ORBIT1", kChainRestart}};
  // In the first script x is no choice and is passed over before 1 is taken.
  for (const Case& c : cases) {
    // A new rig for each case, so waits.front() is this run's menu.
    ProgramRig rig;
    rig.cb().ChainCode = kChainRestart;
    rig.cb().DesignExitOption = "E";
    Outcome o = rig.Run("CMDMENU", c.keys);
    EXPECT_TRUE(o.Chained(c.program)) << c.keys;
    EXPECT_EQ(rig.cb().ChainCode, c.chain_code) << c.keys;
    EXPECT_EQ(rig.cb().DesignExitOption, "");
    EXPECT_EQ(ProgramRig::At(rig.waits.front(), 8, 26, 27), "1 - BACK TO THE DESIGN MENU");
  }
}

TEST(CmdMenu, ReachedFromTheDesignersRestartPath) {
  for (const char* designer : {"LAYPROC", "LAYREL"}) {
    ProgramRig rig;
    rig.cb().ChainCode = kChainRestart;
    EXPECT_TRUE(rig.Run(designer, "").Chained("CMDMENU")) << designer;
  }
}

}  // namespace
}  // namespace orbit
