/*
 * Checks how one program hands over to another and what happens when it cannot. Each case builds a
 * fresh ProgramRig, sets the program drive where it matters and makes the call through RunPart,
 * which reports as an Outcome whether it chained, ended the session or ran out of keys. Drive Q:
 * serves as the drive that is not ready.
 */
#include <gtest/gtest.h>

#include "common/chain_codes.h"
#include "common/program.h"
#include "tests/unit/program_rig.h"

namespace orbit {
namespace {

using testing::Outcome;
using testing::ProgramRig;

TEST(Program, ChainOrEndChainsOrEndsTheSessionWithTheReason) {
  struct Case {
    const char* program_drive;
    const char* name;
    Outcome::Kind kind;
    const char* message;
  } cases[] = {
      {"A:", "PANQRY", Outcome::kChain, ""},
      {"A:", "NOSUCH", Outcome::kEnd, "cannot start NOSUCH: file not found"},
      {"Q:", "PANQRY", Outcome::kEnd, "cannot start PANQRY: disk not ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRig rig;
    rig.cb().ProgramDrive = c.program_drive;
    Outcome o = rig.RunPart("", [&] { ChainOrEnd(rig.rt(), c.name); });
    EXPECT_EQ(o.kind, c.kind);
    if (c.kind == Outcome::kEnd) { EXPECT_EQ(o.status, 1); }
    EXPECT_EQ(rig.rt().exit_message, c.message);
  }
}

TEST(Program, BackToTheMainProgramClosesTheFilesAndTakesTheCurrentDriveIfNeeded) {
  for (const char* drive : {"A:", "Q:"}) {
    SCOPED_TRACE(drive);
    ProgramRig rig;
    rig.cb().ProgramDrive = drive;
    // An open file is needed to see that going back to the main program closes it, whichever drive
    // is used.
    ASSERT_EQ(rig.env.files.OpenRandom(1, "C:X.IND", 510), 0);
    Outcome o = rig.RunPart("", [&] { ChainBackToMain(rig.rt()); });
    EXPECT_TRUE(o.Chained("ORBIT1"));
    EXPECT_EQ(rig.cb().ChainCode, kChainRestart);
    EXPECT_FALSE(rig.env.files.IsOpen(1));
  }
}

TEST(Program, AProgramDriveThatIsNotReadyIsAskedForAfterEveryTry) {
  ProgramRig rig;
  rig.cb().ProgramDrive = "Q:";  // no folder: not ready
  // Two keys answer the first two prompts and the third wait finds none, so the run stops there
  // with three prompts counted.
  Outcome o = rig.RunPart("xy", [&] {
    ChainAskingForDiskette(rig.rt(), "PANQRY", "INSERT DISKETTE #1 IN DRIVE Q:");
  });
  EXPECT_EQ(o.kind, Outcome::kKeysOut);  // asked a third time
  EXPECT_EQ(rig.WaitsShowing(rig.cb().MessageRow, rig.cb().LeftMargin,
                             "INSERT DISKETTE #1 IN DRIVE Q:, PRESS ANY KEY TO PROCEED"),
            3);
}

TEST(Program, AProgramThatIsNotThereEndsTheSessionInsteadOfAskingForEver) {
  ProgramRig rig;
  // No keys are queued, so a prompt would give kKeysOut. The outcome kEnd therefore shows that a
  // missing program is not asked for.
  Outcome o = rig.RunPart("", [&] { ChainAskingForDiskette(rig.rt(), "NOSUCH", "INSERT"); });
  EXPECT_EQ(o.kind, Outcome::kEnd);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(rig.rt().exit_message, "cannot start NOSUCH: file not found");
}

}  // namespace
}  // namespace orbit
