/*
 * Drives the system parameters panel with key scripts and checks the parameters, the common block,
 * the files written and the screens displayed. ParamsEnv queues a script, runs
 * SystemParametersEditor and requires that the script is used up exactly. An accepted answer
 * usually has to reach both st.params and the common block, and leaving with E or F3 writes
 * PARM.SYS. Screens are collected at every wait for a key, so a count of waits showing a text
 * tells how often a prompt or message stood there. Loops over cases build a new ParamsEnv each
 * time, because changed parameters and collected screens would otherwise leak into the next case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/keyword_file.h"
#include "main/keywords.h"
#include "main/sysparams.h"
#include "platform/host_io.h"
#include "platform/password.h"
#include "tests/unit/main/keyword_fixture.h"

namespace orbit {
namespace {

using testing::Orbit1Env;
using testing::ShippedKeywords;

// Kept apart from the test fixture so that a test can create further independent panels as local
// objects.
struct ParamsEnv : Orbit1Env {
  // Runs the panel on a key script that must leave it.
  void Run(const std::string& script) {
    Keys(script);
    SystemParametersEditor(env.rt, st);
    // A leftover key means the panel ended earlier than the script intended, for example because
    // an answer was refused and the following keys were taken differently.
    EXPECT_EQ(env.con.KeysLeft(), 0u) << script;
  }
  const SystemParameters& p() const { return st.params; }
};

// The using declaration is required: ::testing::Test has a Run of its own, and with two base
// classes the plain name would be ambiguous.
struct SystemParametersPanel : ::testing::Test, ParamsEnv {
  using ParamsEnv::Run;
};

TEST_F(SystemParametersPanel, PanelShowsEveryLineWithItsValueInPlace) {
  st.params.DefaultAccessName = "DEMO";
  Run("E<Enter>");
  ASSERT_FALSE(waits.empty());
  const Screen& s = waits.front();
  EXPECT_EQ(At(s, 2, 29, 19), " SYSTEM PARAMETERS ");
  EXPECT_EQ(s.At(2, 29).attr, 0x09);
  // The coloured area is 63 columns wide, from 11 to 73, with a blank row above and below the
  // lines. Column 74 is checked to make sure the background stops there.
  EXPECT_EQ(At(s, 4, 11, 63), std::string(63, ' '));
  EXPECT_EQ(s.At(4, 11).attr, 0x4F);
  EXPECT_EQ(s.At(4, 73).attr, 0x4F);
  EXPECT_NE(s.At(4, 74).attr, 0x4F);
  EXPECT_EQ(At(s, 5, 11, 52), "  1. USER EXPERIENCE LEVEL ( 1 - 5 ).............: 1");
  EXPECT_EQ(At(s, 6, 12, 52), " 2. PROGRAM DISK DRIVE (A-B)....................: A:");
  EXPECT_EQ(At(s, 7, 12, 52), " 3. ADMINISTRATION & TUTORIAL DISK DRIVE (A-B)..: B:");
  EXPECT_EQ(At(s, 14, 62, 7), "1.1*.75");
  EXPECT_EQ(At(s, 15, 12, 54), "11. USER ACCESS NAME............................: DEMO");
  // The password line shows blanks although a password is set, so its value cannot be read from
  // the panel.
  EXPECT_EQ(At(s, 16, 12, 62), "12. SYSTEM PASSWORD (####) .....................:             ");
  EXPECT_EQ(At(s, 17, 12, 51), "13. REDEFINE SYSTEM KEYWORDS ...................:  ");
  EXPECT_EQ(At(s, 18, 11, 20), "  E. SAVE AND RETURN");
  EXPECT_EQ(At(s, 19, 11, 63), std::string(63, ' '));
  EXPECT_EQ(s.At(18, 40).attr, 0x4F);
  // The prompt text fills columns 3 to 11, so the two-character answer field begins in column 12.
  // It lies outside the panel and has the black background.
  EXPECT_EQ(At(s, 20, 3, 12), "OPTION =>__ ");
  EXPECT_EQ(s.At(20, 12).attr, 0x0F);
}

TEST_F(SystemParametersPanel, MonochromePanelHasABlackBackground) {
  // Offset 45 of ParmString holds the five characters of the display type, from which the panel
  // takes its background: 0x4F becomes 0x0F.
  cb().ParmString.replace(45, 5, "MONO ");
  Run("E<Enter>");
  EXPECT_EQ(waits.front().At(5, 20).attr, 0x0F);
}

// F1 leaves a value prompt without an answer. A one-digit option needs Enter, whereas two digits
// fill the field and are taken at once, which is why the scripts have no Enter after 12 and 13.
TEST_F(SystemParametersPanel, ValuePromptShowsTheLabelAndTheAnswerField) {
  Run("6<Enter><F1>E<Enter>");
  EXPECT_EQ(WaitsShowing(22, 2, "ENTER NEW LINES PER PAGE (PRINTER ONLY)...............:  =>___"),
            1);
  Run("12<F1>E<Enter>");
  EXPECT_EQ(WaitsShowing(22, 2, "ENTER CURRENT SYSTEM PASSWORD (####) .....................:  =>____"),
            1);
  Run("13<F1>E<Enter>");
  EXPECT_EQ(WaitsShowing(22, 2,
                         "ENTER SYSTEM PASSWORD, OR PRESS \x11\xC4\xD9 Key FOR CURRENT USER "
                         "ACCESS NAME =>____"),
            1);
}

// Each line's accepted and refused answers.
TEST_F(SystemParametersPanel, LinesTakeTheirAcceptedAnswersAndDropTheOthers) {
  // Scripts hold the option and the answer only; the loop adds the keys that save and leave. An
  // answer that fills its field needs no Enter, and short answers such as MON or LIN are stored as
  // the full padded value. Refused answers are recognised by the value the fixture began with,
  // such as 57 lines per page.
  struct Case {
    const char* script;
    std::function<void(ParamsEnv&)> check;
    const char* tail = "";  // keys after the save
  };
  const Case cases[] = {
      {"1<Enter>3", [](ParamsEnv& t) { EXPECT_EQ(t.p().ExperienceLevel, 3); }},
      {"1<Enter>7", [](ParamsEnv& t) { EXPECT_EQ(t.p().ExperienceLevel, 1); }},
      {"1<Enter>1", [](ParamsEnv& t) { EXPECT_EQ(t.p().ExperienceLevel, 1); }},
      {"2<Enter>b", [](ParamsEnv& t) {
         // The lowercase answer is stored as a capital with its colon, in the parameters and in
         // the common block alike.
         EXPECT_EQ(t.p().ProgramDrive, "B:");
         EXPECT_EQ(t.cb().ProgramDrive, "B:");
       }},
      // A drive beyond the last one asks again at once.
      {"2<Enter>CB", [](ParamsEnv& t) {
         // With B as the last drive, C is refused and the prompt is drawn a second time, where the
         // B that follows is accepted.
         EXPECT_EQ(t.p().ProgramDrive, "B:");
         EXPECT_EQ(t.WaitsShowing(22, 2, "ENTER NEW PROGRAM DISK DRIVE"), 2);
       }},
      {"3<Enter>A", [](ParamsEnv& t) { EXPECT_EQ(t.cb().AdminDrive, "A:"); }},
      {"4<Enter>MON", [](ParamsEnv& t) {
         EXPECT_EQ(t.p().DisplayType, "MONO ");
         EXPECT_EQ(t.cb().ParmString.substr(45, 5), "MONO ");
         // The new value stands on the background the panel was drawn on.
         EXPECT_EQ(At(t.waits.back(), 8, 62, 5), "MONO ");
         EXPECT_EQ(t.waits.back().At(8, 62).attr, 0x4F);
       }},
      {"4<Enter>XYZ", [](ParamsEnv& t) { EXPECT_EQ(t.cb().ParmString.substr(45, 5), "COLOR"); }},
      {"5<Enter>EPS", [](ParamsEnv& t) {
         // The block character is derived from the printer type, and the glyph file is drawn with
         // that character. A new printer must therefore also rewrite the file; the first 49 bytes
         // are one glyph of 7 by 7.
         EXPECT_EQ(t.p().PrinterType, "EPS");
         EXPECT_EQ(t.st.PrinterBlockChar, 223);
         // The glyph file follows the printer's block character.
         EXPECT_EQ(t.env.ReadHost("A/SYMBOLW.LOG").substr(0, 49), SymbolGlyph(1, 7, 7, 223));
       }},
      {"5<Enter>HPL", [](ParamsEnv& t) { EXPECT_EQ(t.p().PrinterType, "OKI"); }},
      {"6<Enter>66<Enter>", [](ParamsEnv& t) { EXPECT_EQ(t.cb().LinesPerPage, 66); }},
      {"6<Enter>1<Enter>", [](ParamsEnv& t) { EXPECT_EQ(t.p().LinesPerPage, 57); }},
      {"6<Enter>AB<Enter>", [](ParamsEnv& t) { EXPECT_EQ(t.p().LinesPerPage, 57); }},
      {"7<Enter>LIN", [](ParamsEnv& t) {
         EXPECT_EQ(t.p().DisplayFrame, "LINES    ");
         EXPECT_EQ(t.cb().FrameMode, 0);
         EXPECT_EQ(t.cb().FrameTopLeft, "\xC9");
       }},
      {"7<Enter>HIG", [](ParamsEnv& t) {
         EXPECT_EQ(t.p().DisplayFrame, "HIGHLIGHT");
         EXPECT_EQ(t.cb().FrameMode, 0);
         EXPECT_EQ(t.cb().FrameHorizontal, " ");
       }},
      {"7<Enter>XYZ", [](ParamsEnv& t) {
         EXPECT_EQ(t.p().DisplayFrame, "NONE     ");
         EXPECT_EQ(t.cb().FrameMode, 2);
       }},
      {"8<Enter>SIN", [](ParamsEnv& t) {
         // The data drive follows the disk setting: C for SINGLE and B for MULTI in these cases.
         EXPECT_EQ(t.p().ProgramDisks, "SINGLE");
         EXPECT_EQ(t.cb().DataDriveLetter, "C");
       }},
      {"8<Enter>MUL",
       [](ParamsEnv& t) {  // the save then asks for the diskettes
         EXPECT_EQ(t.cb().ProgramDisks, "MULTI ");
         EXPECT_EQ(t.cb().DataDriveLetter, "B");
         EXPECT_EQ(t.WaitsShowing(22, 2, "MAKE SURE THAT DISKETTES ARE INSERTED IN THE "
                                         "SPECIFIED DRIVES"),
                   1);
         EXPECT_EQ(t.WaitsShowing(23, 2, ", PRESS ANY KEY TO PROCEED"), 1);
       },
       "x"},
      {"9<Enter>D", [](ParamsEnv& t) {
         // The drive range in the labels comes from the last drive letter, so the panel has to be
         // redrawn with A-D.
         EXPECT_EQ(t.p().LastDriveLetter, "D");
         EXPECT_GE(t.WaitsShowing(6, 12, " 2. PROGRAM DISK DRIVE (A-D)"), 1);
       }},
      {"9<Enter>5", [](ParamsEnv& t) { EXPECT_EQ(t.p().LastDriveLetter, "B"); }},
      {"101.1", [](ParamsEnv& t) { EXPECT_EQ(t.p().SymbolSize, "1.1*.75"); }},
      {"11NDEMO", [](ParamsEnv& t) {
         // N declines the deletion of the keyword list, after which the four letters are taken as
         // the new name.
         EXPECT_EQ(t.p().DefaultAccessName, "DEMO");
         EXPECT_EQ(t.cb().ParmString.substr(50, 4), "DEMO");
         EXPECT_EQ(t.st.ListKind, 2);  // DEMO has no list: COMLIST stands in
       }},
      {"11N????", [](ParamsEnv& t) {
         // Four question marks are accepted as a value but load no keyword list, so entry 78 stays
         // empty.
         EXPECT_EQ(t.p().DefaultAccessName, "????");
         EXPECT_EQ(t.cb().KeywordTable(78, 1), "");  // nothing was loaded
       }},
      // Blanks are an answer on line 11.
      {"11N<Enter>", [](ParamsEnv& t) { EXPECT_EQ(t.p().DefaultAccessName, "    "); }},
  };
  for (const Case& c : cases) {
    // Every case starts from the fixture's values, which the expectations for refused answers
    // depend on.
    ParamsEnv t;
    t.Run(std::string(c.script) + "E<Enter>" + c.tail);
    SCOPED_TRACE(c.script);
    c.check(t);
  }
}

// The last drive may not fall below a drive in use. The answer A is raised to B because programs
// are on B, and the data drive C, now beyond the last one, becomes blank.
TEST_F(SystemParametersPanel, LastDriveIsRaisedToTheDrivesInUse) {
  st.params.ProgramDrive = cb().ProgramDrive = "B:";
  st.params.AdminDrive = cb().AdminDrive = "A:";
  st.params.LastDriveLetter = cb().LastDriveLetter = "C";
  cb().DataDriveLetter = "C";
  Run("9<Enter>AE<Enter>");
  EXPECT_EQ(p().LastDriveLetter, "B");
  EXPECT_EQ(cb().LastDriveLetter, "B");
  EXPECT_EQ(cb().DataDriveLetter, " ");
}

// Answering .75 selects .75*.5, drawn as 5 by 5. The file holds 36 glyphs of 25 bytes, 900 in all,
// one after the other without separators.
TEST_F(SystemParametersPanel, SymbolSizeChangeRebuildsTheGlyphFile) {
  Run("10.75E<Enter>");
  EXPECT_EQ(p().SymbolSize, ".75*.5");
  EXPECT_EQ(cb().SymbolWidth, 5);
  EXPECT_EQ(cb().SymbolHeight, 5);
  std::string glyphs = env.ReadHost("A/SYMBOLW.LOG");
  ASSERT_EQ(glyphs.size(), 36u * 25u);
  EXPECT_EQ(glyphs.substr(0, 25), SymbolGlyph(1, 5, 5, 191));
  EXPECT_GE(WaitsShowing(14, 62, ".75*.5 "), 1);
}

// 1.1 is the size already set, so no file is written; its absence is the proof, as the fixture did
// not create one.
TEST_F(SystemParametersPanel, SameSymbolSizeLeavesTheGlyphFileAlone) {
  Run("101.1E<Enter>");
  EXPECT_FALSE(env.files.Exists("A:SYMBOLW.LOG"));
}

TEST_F(SystemParametersPanel, GlyphFileThatCannotBeWrittenIsReportedAndTheSizeKept) {
  env.drives.SetReadOnly('A', true);
  // The first Enter after the size dismisses the glyph file message; the final blank dismisses the
  // one for PARM.SYS.
  Run("10.75<Enter>E<Enter> ");
  EXPECT_EQ(WaitsShowing(22, 2, "05-CANNOT STORE A:SYMBOLW IN DRIVE A: (WRITE-PROTECTED)"),
            1);
  EXPECT_EQ(p().SymbolSize, ".75*.5");
  // PARM.SYS could not be written either, and says so.
  EXPECT_FALSE(env.files.Exists("A:PARM.SYS"));
  EXPECT_EQ(WaitsShowing(22, 2, "05-CANNOT STORE A:PARM.SYS IN DRIVE A: (WRITE-PROTECTED)"), 1);
}

TEST_F(SystemParametersPanel, ParametersOrAPasswordThatCannotBeSavedAreReportedWithTheCause) {
  struct Case {
    const char* what;
    const char* keys;
    bool full;  // the disk is full; else write-protected
    const char* shown;
  } cases[] = {
      {"lines per page", "560<Enter>E<Enter> ", false,
       "05-CANNOT STORE A:PARM.SYS IN DRIVE A: (WRITE-PROTECTED)"},
      {"new password", "12QMZVWXYZ<Enter>E<Enter> ", true,
       "05-CANNOT STORE A:PARM.SYS IN DRIVE A: (DISK FULL)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParamsEnv e;
    // Wraps the real file access, and the plan makes writes fail as on a full disk.
    FaultyIo faulty(SystemIo());
    if (c.full) {
      faulty.SetPlan({1, FaultyIo::Fault::kDiskFull, true, OpBit(IoOp::kWrite)});
      e.env.files.SetIo(&faulty);
    } else {
      e.env.drives.SetReadOnly('A', true);
    }
    e.Run(c.keys);
    // The fault object is destroyed before the environment at the end of each pass, so it has to
    // be detached while it still exists.
    e.env.files.SetIo(nullptr);
    EXPECT_EQ(e.WaitsShowing(22, 2, c.shown), 1);
    // Neither cause may leave a partly written PARM.SYS behind.
    EXPECT_FALSE(e.env.files.Exists("A:PARM.SYS"));
  }
}

TEST_F(SystemParametersPanel, WrongCurrentPasswordOnLine12ReturnsWithoutAMessage) {
  Run("12ABCD<Enter>E<Enter>");
  EXPECT_TRUE(PasswordMatches("QMZV", p().SystemPassword));
  EXPECT_EQ(WaitsShowing("ENTER NEW SYSTEM PASSWORD"), 0);
  // At the option prompt after the refusal the message rows are empty.
  const Screen& after = waits[waits.size() - 2];
  // The last two waits are for E and for the Enter after it, so the one before last shows the
  // option prompt as it stood after the refusal.
  EXPECT_EQ(At(after, 22, 2, 76), std::string(76, ' '));
  EXPECT_EQ(At(after, 23, 2, 76), std::string(76, ' '));
}

// The parameters and the common block must both accept the new password, and PARM.SYS must contain
// the stored form but not the typed letters.
TEST_F(SystemParametersPanel, NewPasswordIsStoredOnlyInItsProtectedForm) {
  // Four blanks are refused and the new password is asked again.
  Run("12QMZV    <Enter>WXYZ<Enter>E<Enter>");
  EXPECT_TRUE(PasswordMatches("WXYZ", p().SystemPassword));
  EXPECT_TRUE(PasswordMatches("WXYZ", cb().SystemPassword));
  std::string parm = env.ReadHost("A/PARM.SYS");
  EXPECT_EQ(parm.find("WXYZ"), std::string::npos);
  EXPECT_NE(parm.find(p().SystemPassword), std::string::npos);
  // The typed password is never drawn visibly.
  int prompts = 0;
  for (const Screen& s : waits) {
    if (At(s, 22, 2, 35) != "ENTER NEW SYSTEM PASSWORD  (####)=>") continue;
    ++prompts;
    // The prompt text is 35 characters from column 2, so the four answer columns are 37 to 40. An
    // underscore is an unfilled position; any other character must have attribute 0x00, black on
    // black.
    for (int c = 37; c <= 40; ++c)
      if (s.At(22, c).ch != '_') {
        EXPECT_EQ(s.At(22, c).attr, 0x00) << c;
      }
  }
  // Without this check the loop would also pass if the prompt text never matched.
  EXPECT_GT(prompts, 0);
}

// The fifth letter is dropped because the field is full, and Backspace empties the whole field
// instead of removing one letter. The three letters typed next are padded with a blank to the
// fixed length of four.
TEST_F(SystemParametersPanel, FullPasswordFieldWaitsForEnterAndBackspaceStartsAgain) {
  Run("12QMZVABCDx<BS>WXY<Enter>E<Enter>");
  EXPECT_TRUE(PasswordMatches("WXY ", p().SystemPassword));
}

TEST_F(SystemParametersPanel, WrongPasswordOnLine13IsReported) {
  Run("13ABCD<Enter>E<Enter>");
  EXPECT_EQ(WaitsShowing(22, 2, "SYSTEM/USER PASSWORD IS INCORRECT, PRESS ANY KEY TO PROCEED"), 1);
  EXPECT_EQ(WaitsShowing("KEYWORD MENU"), 0);
}

// The system password opens the common list, while Enter alone opens the list of the default
// access name. Each variant has its own environment so that the counts of displayed titles do not
// mix.
TEST_F(SystemParametersPanel, Line13OpensTheSystemOrTheUsersList) {
  Run("13QMZV<F3>E<Enter>");
  EXPECT_EQ(WaitsShowing(3, 33, " KEYWORD MENU "), 1);

  ParamsEnv user;
  user.st.params.DefaultAccessName = "DEMO";
  user.Run("13<Enter><F3>E<Enter>");
  EXPECT_EQ(user.WaitsShowing(3, 33, "KEYWORD MENU FOR DEMO"), 1);

  // Without a default access name there is no list of one's own.
  ParamsEnv none;
  // The first Enter asks for the user's own list and the second dismisses the error message.
  none.Run("13<Enter><Enter>E<Enter>");
  EXPECT_EQ(none.WaitsShowing("KEYWORD MENU"), 0);
  EXPECT_EQ(none.WaitsShowing("SYSTEM/USER PASSWORD IS INCORRECT"), 1);
}

// After the deletion message is dismissed, F1 leaves the name prompt, so the default name remains
// although its list is gone.
TEST_F(SystemParametersPanel, Line11CanDeleteTheUsersList) {
  st.params.DefaultAccessName = "DEMO";
  const std::string list = "A:" + UserListFileName("DEMO");
  WriteList(list, ShippedKeywords());
  Run("11Y<Enter><F1>E<Enter>");
  EXPECT_FALSE(env.files.Exists(list));
  EXPECT_EQ(WaitsShowing(23, 2, "USER KEYWORD LIST - DELETED, PRESS ANY KEY TO PROCEED"), 1);
  EXPECT_EQ(p().DefaultAccessName, "DEMO");
}

// The two lists differ in one symbol, which shows which of them was loaded. Index 77 of the vector
// is row 78 of KeywordTable, as the table counts from 1. List kind 1 stands for the user's own
// list, in contrast to 2 when COMLIST stands in.
TEST_F(SystemParametersPanel, SavingWritesParmSysAndReloadsTheListOfANewDefaultName) {
  cb().WorkDirectory = "ORBIT\\";
  std::filesystem::create_directories(env.Host("A/ORBIT"));
  WriteList("A:ORBIT\\COMLIST.LST", ShippedKeywords());
  auto own = ShippedKeywords();
  own[77].Symbol = "Q";  // END under another symbol
  WriteList("A:ORBIT\\" + UserListFileName("DEMO"), own);
  Run("11NDEMO<F3>");
  std::string parm = env.ReadHost("A/ORBIT/PARM.SYS");
  EXPECT_NE(parm.find("\"DEMO\"\r\n"), std::string::npos);
  EXPECT_EQ(st.ListKind, 1);
  EXPECT_EQ(cb().KeywordTable(78, 1), "Q");
}

// The empty option field appears three times: at the start, after 0 and after 14. Both numbers are
// dropped without a message.
TEST_F(SystemParametersPanel, OptionPromptIgnoresNumbersOutsideTheLines) {
  Run("0<Enter>14E<Enter>");
  EXPECT_EQ(WaitsShowing(20, 3, "OPTION =>__ "), 3);
}

}  // namespace
}  // namespace orbit
