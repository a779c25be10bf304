/*
 * Checks what ORBIT1 has in place before its menu: values derived from the system parameters, the
 * diskette prompts, the welcome screen, and the hand-over between programs. Most tests build a
 * TestEnv with a headless console, put defaults in the common block, queue keys and then call one
 * start-up step. A wait hook captures the screen whenever the program waits for a key, so prompts
 * are judged by what was displayed at that moment. The StepsRunInOrder test runs the whole
 * start-up at once, while the session, Prologue and Chain tests cover what carries over from one
 * program to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/prologue.h"
#include "common/screen_prims.h"
#include "main/orbit1.h"
#include "main/sysparams.h"
#include "platform/files.h"
#include "platform/password.h"
#include "tests/unit/program_rig.h"

namespace orbit {
namespace {

using testing::TestEnv;

// HIGHLIGHT and LINES share mode 0 and differ only in the characters drawn, so the mode alone does
// not tell them apart. The values are matched with their padding to nine characters.
TEST(Startup, FramesFromTheDisplayFrameParameter) {
  struct Case { const char* frame; int mode; const char* horizontal; } cases[] = {
      {"HIGHLIGHT", 0, " "}, {"NONE     ", 2, " "}, {"LINES    ", 0, "\xCD"}};
  for (const auto& c : cases) {
    CommonBlock cb;
    SetCommonDefaults(cb);
    Orbit1State st;
    st.params.DisplayFrame = c.frame;
    ApplySystemParameters(cb, st);
    EXPECT_EQ(cb.FrameMode, c.mode) << c.frame;
    EXPECT_EQ(cb.FrameHorizontal, c.horizontal) << c.frame;
  }
}

TEST(Startup, PrinterBlockCharacter) {
  EXPECT_EQ(PrinterBlockCharFor("OKIDATA", 0), 191);
  EXPECT_EQ(PrinterBlockCharFor("EPS", 0), 223);
  EXPECT_EQ(PrinterBlockCharFor("IBM", 0), 0);
}

TEST(Startup, SizeRuleAndDefaults) {
  CommonBlock cb;
  SetCommonDefaults(cb);
  EXPECT_EQ(cb.MaxIndexKeys, 360);
  EXPECT_EQ(cb.IndexRecordWords, 255);
  EXPECT_EQ(cb.IndexBlockSize, 256);
  EXPECT_EQ(cb.MaxInputCharCode, 126);
  EXPECT_EQ(cb.MessageRow, 22);
  EXPECT_EQ(cb.KeyLineRow, 25);
  EXPECT_EQ(cb.RightMargin, 78);
  EXPECT_EQ(cb.UserNotes(2), std::string(76, '_'));
  EXPECT_EQ(cb.ProgramDiskTable(4, 1), 2);
  EXPECT_EQ(cb.ProgramDiskTable(4, 2), 6);
}

// The string is 45 characters of colour names, 5 of display type, 4 of access name and 8 of time,
// 62 in all, so the time starts at offset 54. During the whole of hour zero the time is eight
// blanks; at 14:05:09 it is written out.
TEST(Startup, ParmStringTimeIsBlankAtHourZero) {
  TestEnv env;
  SetCommonDefaults(env.rt.cb);
  SystemParameters p;
  p.DisplayType = "COLOR";
  p.DefaultAccessName = "DEMO";
  env.clock.Fix("2026-12-22 00:59:00");
  CompleteParmString(env.rt, p);
  EXPECT_EQ(env.rt.cb.ParmString.size(), 62u);
  EXPECT_EQ(env.rt.cb.ParmString.substr(45), "COLORDEMO        ");
  env.clock.Fix("2026-12-22 14:05:09");
  CompleteParmString(env.rt, p);
  EXPECT_EQ(env.rt.cb.ParmString.substr(54), "14:05:09");
}

// Only drive A is ready. A last drive of C therefore prompts for B and then C, while A leaves
// nothing to ask for, and X and * give no prompt either.
TEST(Startup, DiskettePresenceCheckPromptsForMissingDrives) {
  struct Case { const char* last; std::vector<int> prompt_drives; } cases[] = {
      {"C", {'B', 'C'}}, {"X", {}}, {"*", {}}, {"A", {}}};
  for (const auto& c : cases) {
    TestEnv env("A");
    testing::SetStartupDefaults(env.rt.cb);
    env.rt.cb.LastDriveLetter = c.last;
    std::vector<int> seen;
    env.con.SetWaitHook([&](const Screen& s) {
      std::string row = s.RowText(22, 2, 40);
      // The fixed text is 25 characters long, so index 25 of the row is the drive letter.
      if (row.rfind("INSERT DISKETTE IN DRIVE ", 0) == 0) seen.push_back(row[25]);
      EXPECT_EQ(s.RowText(23, 2, 78),
                "IF DISKETTE IS NOT INSERTED, YOU MAY PROCEED TO CHANGE SYSTEM PARAMETERS ONLY");
    });
    // The longest case uses two of these keys; the test does not look at the ones left over.
    env.Keys("xxxx");
    DiskettePresenceCheck(env.rt);
    EXPECT_EQ(seen, c.prompt_drives) << c.last;
  }
}

TEST(Startup, WelcomeScreen) {
  TestEnv env;
  testing::SetStartupDefaults(env.rt.cb);
  ClearScreenWithFrame(env.rt, Context::kDataEntry);
  ShowWelcomeScreen(env.rt);
  EXPECT_EQ(env.Text(4, 30, 19), "W E L C O M E   T O");
  EXPECT_EQ(env.Attr(4, 30), 0x07);
  EXPECT_EQ(env.Text(7, 28, 23), "O R B I T   S Y S T E M");
  EXPECT_EQ(env.Attr(7, 28), 0x09);
  // ORBIT ends in column 36 and SYSTEM starts in column 40, so column 38 is in the gap. It keeps
  // 0x07, which shows that the highlight covers the words and not the whole row.
  EXPECT_EQ(env.Attr(7, 38), 0x07);
  EXPECT_EQ(env.Attr(10, 40), 0x0F);
}

// The common block is filled beforehand with values that start-up must either replace or leave
// alone. The chain code and the administration drive are replaced; the tutorial mark, the menu
// style and the user note must survive.
TEST(Startup, StepsRunInOrder) {
  TestEnv env("AB");  // drive C holds no diskette
  auto& cb = env.rt.cb;
  env.rt.program = "ORBIT1";
  env.rt.edit_filter = EditFilter::kNoSlash;
  cb.HelpFieldCount = -1;  // an earlier start found no tutorial
  cb.MenuStyle = 1;
  cb.ChainCode = 6;
  cb.AdminDrive = "B:WORK\\";  // left by the prologue of a sibling
  cb.UserNotes(1) = "NOTE";
  // The last drive letter C in this record causes the diskette prompt, since only A and B are
  // ready. LINES gives the double-line frame that is already visible at the first wait, so the
  // parameters must be read before anything is drawn.
  env.WriteHost("A/PARM.SYS",
                "\"A:\",\"B:\",\"COLOR\",\"EPSON\",60,\"LINES    \",\"MULTI \",\"1.1*.75\","
                "\"C\",7,7,\"ABCD\",\"\",3,\"DEMO\"\r\n");
  std::string keyword(55, ' ');
  PutInt16(keyword, 0, 1);
  env.WriteHost("A/COMLIST.LST", keyword);
  std::vector<Screen> waits;
  env.con.SetWaitHook([&](const Screen& s) { waits.push_back(s); });
  // One key is enough for the welcome pause and the diskette prompt together.
  env.Keys("x");
  Orbit1State st;
  Orbit1Startup(env.rt, st);
  // The welcome pause, then the diskette prompt for drive C over it.
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits[0].RowText(1, 1, 2), "\xC9\xCD");  // frame from PARM.SYS
  EXPECT_EQ(waits[0].RowText(4, 30, 48), "W E L C O M E   T O");
  EXPECT_EQ(waits[1].RowText(4, 30, 48), "W E L C O M E   T O");
  EXPECT_EQ(waits[1].RowText(22, 2, 40), "INSERT DISKETTE IN DRIVE C AND PRESS AN");
  EXPECT_EQ(cb.ChainCode, -1);
  EXPECT_EQ(cb.AdminDrive, "B:");
  EXPECT_EQ(cb.PrinterType, "EPSON");
  EXPECT_EQ(st.PrinterBlockChar, 223);
  EXPECT_EQ(cb.LinesPerPage, 60);
  EXPECT_EQ(cb.FrameMode, 0);
  EXPECT_EQ(cb.DataDriveLetter, "B");
  EXPECT_EQ(cb.ExperienceLevel, 3);
  EXPECT_EQ(cb.MenuStyle, 1);
  EXPECT_EQ(cb.HelpFieldCount, -1);
  EXPECT_EQ(cb.UserNotes(1), "NOTE");
  EXPECT_TRUE(PasswordMatches("ABCD", cb.SystemPassword));
  // No time is set in this test, so 10:30:00 is the time the environment's clock starts with.
  EXPECT_EQ(cb.ParmString, "BLACKBLUE GREENCYAN RED  MAGENBROWNWHITELINESCOLORDEMO10:30:00");
  EXPECT_EQ(st.StartupAccessName, "DEMO");
}

// Only "first", in either case, limits the welcome screen to one start; an unset or unknown value
// acts like "always". All runs of a case share one rig because the session must outlive each
// program, and STARTUP is what begins a new session.
TEST(Startup, TheWelcomeScreenIsShownAtEveryStartOrAtTheFirstOfTheSession) {
  struct Case {
    const char* setting;  // [session] welcome, "" for none
    int shown;            // of three starts of ORBIT1 in a session
  } cases[] = {{"", 3}, {"always", 3}, {"first", 1}, {"FIRST", 1}, {"sometimes", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    testing::ProgramRig rig;
    if (*c.setting) rig.env.settings.Set("session", "welcome", c.setting);
    // The starts of ORBIT1 after STARTUP that showed the welcome screen.
    auto starts = [&](int n) {
      int shown = 0;
      for (int i = 0; i < n; ++i)
        for (const Screen& w : rig.Run("ORBIT1", "").waits)
          if (testing::ProgramRig::At(w, 4, 30, 19) == "W E L C O M E   T O") {
            // Starts are counted, not waits: the welcome screen can still be visible at a later
            // wait of the same start, so the search stops at the first match.
            ++shown;
            break;
          }
      return shown;
    };
    EXPECT_TRUE(rig.Run("STARTUP", "").Chained("ORBIT1"));
    EXPECT_EQ(starts(3), c.shown);
    // A new session shows it again.
    EXPECT_TRUE(rig.Run("STARTUP", "").Chained("ORBIT1"));
    EXPECT_EQ(starts(1), 1);
  }
}

// Prologue runs once with chain code -1, which reports a restart and turns the code into 0, and
// once with 7, which is passed on unchanged. The drives must end up with the directory a single
// time although both calls see the same common block.
TEST(Prologue, DirectoryAppendedOnce) {
  TestEnv env;
  auto& cb = env.rt.cb;
  cb.AdminDrive = "B:";
  cb.ProgramDrive = "A:";
  cb.WorkDirectory = "ORBIT\\";
  cb.ChainCode = -1;
  PrologueResult r = Prologue(env.rt);
  EXPECT_TRUE(r.restart);
  EXPECT_EQ(r.chain_code, 0);
  cb.ChainCode = 7;
  r = Prologue(env.rt);
  EXPECT_FALSE(r.restart);
  EXPECT_EQ(r.chain_code, 7);
  EXPECT_EQ(cb.AdminDrive, "B:ORBIT\\");
  EXPECT_EQ(cb.ProgramDrive, "A:ORBIT\\");
  EXPECT_EQ(r.screen_adm, "B:ORBIT\\SCREEN.ADM");
  // Without a work directory the drive stays as bare as it was set.
  cb.WorkDirectory.clear();
  cb.AdminDrive = "B:";
  Prologue(env.rt);
  EXPECT_EQ(cb.AdminDrive, "B:");
}

// A drive that is not ready gives 71 and an unknown program on a ready drive gives 53, both as
// return values. A successful chain does not return, so CatchEnd is needed to observe it; the
// program name arrives without drive, directory and extension.
TEST(Chain, FailsWhenTheProgramDriveIsNotReady) {
  RegisterAllPrograms();
  TestEnv env("A");
  EXPECT_EQ(env.rt.Chain("B:DESIGN"), 71);
  EXPECT_EQ(env.rt.Chain("A:NOSUCH"), 53);
  testing::Outcome o = testing::CatchEnd([&] { env.rt.Chain("A:ORBIT\\DESIGN.EXE"); });
  ASSERT_EQ(o.kind, testing::Outcome::kChain) << "chain returned";
  EXPECT_EQ(o.program, "DESIGN");
}

// With no drive ready, the failed chain must end STARTUP with exit code 1 and a message instead of
// going on.
TEST(Chain, StartupEndsWhenOrbit1CannotBeReached) {
  RegisterAllPrograms();
  TestEnv env("");
  EXPECT_EQ(RunFamily(env.rt, "STARTUP"), 1);
  EXPECT_NE(env.rt.exit_message.find("not ready"), std::string::npos);
}

}  // namespace
}  // namespace orbit
