/*
 * Drives the main menu with scripted keys and checks the screens it shows, the values it leaves in
 * the common block and how the run ends: by a chain, by the end of the session or by running out
 * of keys. A typical test builds a fresh MenuRig, changes its state before the run, passes the
 * keys to Run and then reads the screens recorded in waits, one for each time the program waited
 * for a key. Further tests follow the symbol glyphs, which are held in memory while the program
 * diskette is changed and are then written to the new one. The last two go through start-up
 * instead of calling the menu directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/menu.h"
#include "common/system_parameters.h"
#include "tests/unit/main/menu_rig.h"
#include "tests/unit/siblings/entry_session.h"

namespace orbit {
namespace {

using menutest::MenuRig;
using menutest::Outcome;
namespace fs = std::filesystem;

// Each text is padded to the 32 columns inside the full menu's box, because the tests compare
// whole screen ranges, blanks included. Entry n stands at index n - 1.
const char* const kFull[] = {
    "1. DESIGN                       ", "2. DATA ENTRY AND AD_HOC REPORT ",
    "3. SINGLE FILE REPORT           ", "4. MULTI FILE REPORT            ",
    "5. HELP                         ", "6. ADMINISTRATION               ",
    "7. UTILITIES                    ", "8. SYSTEM PARAMETERS            ",
    "9. END OF SESSION               "};
// Padded to 21 columns, the inner width of the short menu's box. The letters go from C straight to
// E.
const char* const kShort[] = {"A. DATA ENTRY        ", "B. REPORT PROCEDURES ",
                              "C. AD_HOC REPORTS    ", "E. END OF SESSION    "};

// This and the next three hints fill 39 characters, which is screen columns 27 to 65.
const std::string kU = "( U - USE ANOTHER ACCESS NAME         )";
const std::string kR = "( R - RENAME CURRENT ACCESS NAME      )";
const std::string kD = "( D - REDEFINE DRIVE OF DATA DISKETTE )";
const std::string kTilde = "( ~ - FULL MENU: DESIGN AND MORE      )";

// The full menu grows with the experience level, while the short one is the same at levels 1 and
// 3. A key whose entry is not shown must be ignored: at level 3 entries 4 and 6 are missing, so
// both digits are among the ignored keys. R is ignored on the short menu, which does not offer
// that hint.
TEST(MainMenu, EntriesAndIgnoredOptionsByStyleAndLevel) {
  struct Case {
    int style, level;
    std::vector<int> entries;  // indexes into kFull (full style)
    const char* ignored;
  } cases[] = {
      {0, 1, {1, 2, 3, 8, 9}, "4567ABCEZ"},
      {0, 3, {1, 2, 3, 5, 7, 8, 9}, "46ABCE"},
      {1, 1, {}, "123456789RZ"},
      {1, 3, {}, "123456789RZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style << " level " << c.level);
    MenuRig m;
    m.cb().MenuStyle = static_cast<int16_t>(c.style);
    m.st.params.ExperienceLevel = c.level;
    // ACME and Enter account for five waits, one for each key. For "4567ABCEZ" the total is 5 + 9
    // + 1 = 15, so a key that opened another prompt or redrew the menu with an extra wait would
    // show up in the count.
    Outcome o = m.Run(std::string("ACME<Enter>") + c.ignored);
    ASSERT_EQ(o.kind, Outcome::kKeysOut);
    // One option prompt per ignored key, and one more for the last wait.
    EXPECT_EQ(m.waits.size(), 5 + 1 + std::string(c.ignored).size());
    const Screen& s = m.Last();
    EXPECT_EQ(s.RowText(3, 35, 43), "MAIN MENU");
    EXPECT_EQ(s.At(3, 35).attr, 0x09);
    // The left border stands at col, the text from col + 1 to col + width and the right border at
    // col + width + 1. For the full menu that is 23, 24 to 55, and 56.
    int col = c.style == 0 ? 23 : 29, width = c.style == 0 ? 32 : 21;
    std::vector<std::string> texts;
    if (c.style == 0)
      for (int i : c.entries) texts.push_back(kFull[i - 1]);
    else
      texts.assign(std::begin(kShort), std::end(kShort));
    EXPECT_EQ(s.At(5, col).ch, 218);
    EXPECT_EQ(s.At(5, col + 1).ch, 196);
    EXPECT_EQ(s.At(5, col + width + 1).ch, 191);
    EXPECT_EQ(s.At(5, col).attr, 0x1F);
    int row = 6;
    // After this loop row is the box's bottom border. Five entries fill rows 6 to 10 and leave row
    // at 11.
    for (const std::string& t : texts) {
      EXPECT_EQ(s.At(row, col).ch, 179);
      EXPECT_EQ(s.RowText(row, col + 1, col + width), t);
      EXPECT_EQ(s.At(row, col + 1).attr, 0x1F);
      EXPECT_EQ(s.At(row, col + width + 1).ch, 179);
      ++row;
    }
    EXPECT_EQ(s.At(row, col).ch, 192);
    EXPECT_EQ(s.At(row, col + width + 1).ch, 217);
    EXPECT_EQ(s.RowText(row + 1, col, col + width + 1), std::string(width + 2, ' '));
    // One blank row separates the box from the option prompt, so the prompt moves with the number
    // of entries: row 13 for five entries, row 12 for the four of the short menu. Later tests use
    // these rows as plain numbers.
    int menu_row = row + 2;
    EXPECT_EQ(s.RowText(menu_row, 15, 26), "OPTION =>_  ");
    EXPECT_EQ(s.At(menu_row, 15).attr, 0x0F);
    EXPECT_EQ(s.RowText(menu_row, 27, 65), kU);
    if (c.style == 0) {
      EXPECT_EQ(s.RowText(menu_row + 1, 27, 65), kR);
      EXPECT_EQ(s.RowText(menu_row + 2, 27, 65), kD);
      EXPECT_EQ(s.RowText(menu_row + 3, 27, 65), std::string(39, ' '));
    } else {
      EXPECT_EQ(s.RowText(menu_row + 1, 27, 65), kD);
      EXPECT_EQ(s.RowText(menu_row + 2, 27, 65), kTilde);  // how to reach the full menu
    }
    EXPECT_EQ(s.cursor_row, menu_row);
    EXPECT_EQ(s.cursor_col, 24);
    EXPECT_EQ(s.RowText(25, 2, 79),
              "KEYS: F1 - RESTART, F2 - INTERRUPT AND PROCEED, F3 - RETURN TO MENU, F4 - HELP");
    EXPECT_EQ(s.At(25, 2).attr, 0x70);
    // The ignored keys must not have started a chain, so the value set by the rig is still there.
    EXPECT_EQ(m.cb().ChainCode, -1);
  }
}

TEST(MainMenu, FullMenuAtTheHighestLevelShowsEveryEntry) {
  MenuRig m;
  m.st.params.ExperienceLevel = 5;
  // Five characters replace five, so the fields behind them keep their places, such as the default
  // access name at offset 50.
  m.cb().ParmString.replace(45, 5, "MONO ");
  m.Run("ACME<Enter>");
  const Screen& s = m.Last();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(s.RowText(6 + i, 24, 55), kFull[i]);
  EXPECT_EQ(s.At(6, 24).attr, 0x0F);  // monochrome box colours
  // Nine entries fill rows 6 to 14, the bottom border is on row 15 and the prompt on row 17.
  EXPECT_EQ(s.RowText(17, 15, 24), "OPTION =>_");
  EXPECT_EQ(s.RowText(19, 27, 65), kD);
}

// Several options chain to the same program and differ only in what the common block carries.
// Options 2 and 3 both go to PANMAIN and are told apart by ReportEntry, 0 or 1. The short menu's
// A, B and C also put 11, 13 and 12 into MenuStyle, so B and C do not follow the order of the
// letters.
TEST(MainMenu, DispatchChainsTheProgramOfTheOption) {
  struct Case {
    int style;
    const char* key;
    const char* program;
    int chain_code, report_entry, menu_style;
  } cases[] = {
      {0, "1", "DESIGN", 2, 0, 0},  {0, "2", "PANMAIN", 0, 0, 0}, {0, "3", "PANMAIN", 0, 1, 0},
      {0, "4", "RPTMAIN", 6, 0, 0}, {0, "5", "HELP", 1, 0, 0},    {0, "6", "ADMIN", 4, 0, 0},
      {0, "7", "RESHAPE", 3, 0, 0}, {1, "A", "PANMAIN", 0, 0, 11}, {1, "B", "PANMAIN", 0, 1, 13},
      {1, "C", "PANMAIN", 0, 1, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    MenuRig m;
    m.cb().MenuStyle = static_cast<int16_t>(c.style);
    m.st.params.ExperienceLevel = 5;
    // Differs from the level in the parameters on purpose: the 5 expected below proves that the
    // menu copies the parameter into the common block before it chains.
    m.cb().ExperienceLevel = 1;
    m.cb().ReportEntry = 1;  // set back to 0 by the menu
    // Left open so that the test can see the menu close it before the chain.
    ASSERT_TRUE(m.env.files.OpenRandom(4, "B:OPEN.DAT", 10) == 0);
    Outcome o = m.Run(std::string("ACME<Enter>") + c.key);
    ASSERT_EQ(o.kind, Outcome::kChain);
    EXPECT_EQ(o.program, c.program);
    EXPECT_EQ(m.cb().ChainCode, c.chain_code);
    EXPECT_EQ(m.cb().ReportEntry, c.report_entry);
    EXPECT_EQ(m.cb().MenuStyle, c.menu_style);
    EXPECT_EQ(m.cb().ExperienceLevel, 5);
    EXPECT_EQ(m.cb().AccessName, "ACME");
    EXPECT_FALSE(m.env.files.IsOpen(4));
    // The function-key information screen is what the user sees meanwhile.
    const Screen& s = m.env.con.screen();
    // Read from the live console, not from Last(), because no key is awaited on this screen and so
    // no wait has recorded it.
    EXPECT_EQ(s.RowText(3, 21, 57), " FUNCTION KEYS (for information only)");
    EXPECT_EQ(s.At(3, 21).attr, 0x09);
    EXPECT_EQ(s.RowText(5, 21, 54), "F1 - RESTART CURRENT FUNCTION STEP");
    EXPECT_EQ(s.RowText(11, 21, 57), "F4 - HELP  ( Alt + F4  - USER NOTES )");
    EXPECT_EQ(s.RowText(13, 21, 63), "End Key - COMPLETE CURRENT STEP AND PROCEED");
    EXPECT_EQ(s.At(13, 21).attr, 0x0F);
    EXPECT_EQ(s.RowText(16, 6, 73),
              "**FUNCTION KEYS (F1-F4) ARE ACTIVE WHEN USER RESPONSE IS REQUESTED**");
    EXPECT_EQ(s.At(16, 6).attr, 0x8F);
    EXPECT_EQ(s.At(16, 8).attr, 0x0F);
    EXPECT_EQ(s.At(16, 72).attr, 0x8F);
    EXPECT_EQ(s.RowText(18, 13, 67), "**DO NOT REMOVE DISKETTES, UNLESS REQUESTED BY SYSTEM**");
    EXPECT_EQ(s.At(18, 15).attr, 0x09);
    EXPECT_EQ(s.RowText(19, 22, 56), "**OR UNTIL MAIN MENU IS DISPLAYED**");
    EXPECT_EQ(s.At(19, 22).attr, 0x8F);
    EXPECT_EQ(s.RowText(23, 27, 52), "COMMAND  and  MESSAGE AREA");
    EXPECT_EQ(s.At(23, 27).attr, 0x0F);
    EXPECT_FALSE(s.cursor_visible);
  }
}

TEST(MainMenu, ShortMenuWithDefaultAccessNameAsksNothingAndIgnoresU) {
  MenuRig m;
  m.cb().MenuStyle = 1;
  m.SetDefaultAccessName("ACME");
  Outcome o = m.Run("UA");
  ASSERT_EQ(o.kind, Outcome::kChain);
  EXPECT_EQ(o.program, "PANMAIN");
  EXPECT_EQ(m.cb().AccessName, "ACME");
  EXPECT_EQ(m.cb().MenuStyle, 11);
  EXPECT_EQ(m.AccessPrompts(), 0);
  ASSERT_EQ(m.waits.size(), 2u);  // the prompt before U, and before A
  // The screen after U was pressed. The option prompt is simply waiting again, and the U hint is
  // not offered, so the other hints start one row higher.
  const Screen& s = m.waits[1];
  EXPECT_EQ(s.RowText(12, 27, 65), kD);  // on the prompt row itself
  EXPECT_EQ(s.RowText(13, 27, 65), kTilde);
  EXPECT_EQ(s.RowText(14, 27, 65), std::string(39, ' '));
}

// A default name skips the access prompt, so a wrong one is only noticed here. ZZZZ is in none of
// the rig's SCREEN.ADM records, which hold ACME and BETA.
TEST(MainMenu, DefaultAccessNameIsCheckedWhenTheFirstEntryIsChosen) {
  MenuRig m;
  m.cb().MenuStyle = 1;
  m.SetDefaultAccessName("ZZZZ");
  // Three waits follow: the option prompt for A, the error message that the blank acknowledges,
  // and the option prompt again.
  Outcome o = m.Run("A ");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(m.WaitsShowing(23, 2, "20-ZZZZ IS INVALID, PRESS ANY KEY TO PROCEED"), 1);
  const Screen& s = m.waits[1];
  EXPECT_EQ(s.At(23, 2).attr, 0x4F);
  EXPECT_EQ(m.Last().RowText(12, 15, 24), "OPTION =>_");
}

// Without a default access name each change of style asks for the name again, hence three prompts
// for two toggles.
TEST(MainMenu, StyleToggledTwiceReturnsToTheFirstStyle) {
  MenuRig m;
  Outcome o = m.Run("ACME<Enter>~BETA<Enter>~ACME<Enter>");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(m.AccessPrompts(), 3);
  EXPECT_EQ(m.cb().MenuStyle, 0);
  EXPECT_EQ(m.cb().AccessName, "ACME");
  // The second access prompt was asked over the short menu.
  int prompts = 0;
  // AtAccessPrompt matches only the first wait of a prompt, with the cursor still at column 28, so
  // the waits for the remaining letters are not counted again.
  for (const Screen& s : m.waits) {
    if (!MenuRig::AtAccessPrompt(s)) continue;
    ++prompts;
    EXPECT_EQ(s.At(5, prompts == 2 ? 29 : 23).ch, 218) << prompts;
  }
  EXPECT_EQ(prompts, 3);
  EXPECT_EQ(m.Last().At(5, 23).ch, 218);
}

// The default name spares the prompt on the short menu only. The change to the full menu asks for
// a name even so, and the change back does not.
TEST(MainMenu, StyleToggleFromShortMenuWithDefaultAsksOnlyOverTheFullMenu) {
  MenuRig m;
  m.cb().MenuStyle = 1;
  m.SetDefaultAccessName("ACME");
  Outcome o = m.Run("~ACME<Enter>~");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(m.AccessPrompts(), 1);
  EXPECT_EQ(m.cb().MenuStyle, 1);
  EXPECT_EQ(m.Last().At(5, 29).ch, 218);
}

TEST(MainMenu, FailedChainTwiceReturnsToTheMenuWithoutTheAccessPrompt) {
  struct Case {
    const char* option;
    const char* prompt;
  } cases[] = {
      {"1", "INSERT DISKETTE # 1  IN DRIVE A:, PRESS ANY KEY TO PROCEED"},
      {"2", "INSERT DISKETTE # 2  IN DRIVE A:, PRESS ANY KEY TO PROCEED"},
      {"7", "INSERT DISKETTE # 4  IN DRIVE A:, PRESS ANY KEY TO PROCEED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    MenuRig m;
    // Entry 7 is not offered at the rig's level 1.
    m.st.params.ExperienceLevel = 3;
    // Without the folder behind drive A the chain fails. The blank after the option answers the
    // diskette prompt, the second attempt fails too, and the menu comes back.
    fs::remove_all(m.env.Host("A"));
    Outcome o = m.Run(std::string("ACME<Enter>") + c.option + " ");
    ASSERT_EQ(o.kind, Outcome::kKeysOut);
    EXPECT_EQ(m.WaitsShowing(22, 2, c.prompt), 1);
    EXPECT_EQ(m.AccessPrompts(), 1);
    const Screen& s = m.Last();
    EXPECT_EQ(s.RowText(3, 35, 43), "MAIN MENU");
    EXPECT_EQ(s.cursor_col, 24);
    EXPECT_EQ(m.cb().ChainCode, -1);
    EXPECT_EQ(m.cb().ReportEntry, 0);
    // The glyph file could not be read from the missing drive.
    EXPECT_EQ(m.cb().SymbolsState, c.option[0] == '1' ? 0 : 2);
  }
}

// The first 2 uses up two attempts with one diskette prompt between them and returns to the menu.
// The second 2 fails once more, prompts again, and succeeds after the folder has been created
// during that prompt.
TEST(MainMenu, ThirdAttemptStartsTheDiskettePromptAfresh) {
  MenuRig m;
  fs::remove_all(m.env.Host("A"));
  int prompts = 0;
  m.env.con.SetWaitHook([&](const Screen& s) {
    // This hook has to record the screens itself, since AccessPrompts counts over waits.
    m.waits.push_back(s);
    if (s.RowText(22, 2, 16) == "INSERT DISKETTE" && ++prompts == 2)
      fs::create_directories(m.env.Host("A"));  // the right diskette goes in
  });
  Outcome o = m.Run("ACME<Enter>2 2 ");
  ASSERT_EQ(o.kind, Outcome::kChain);
  EXPECT_EQ(o.program, "PANMAIN");
  EXPECT_EQ(prompts, 2);
  EXPECT_EQ(m.AccessPrompts(), 1);
  EXPECT_EQ(m.cb().ChainCode, 0);
}

// One 49-byte record of a single letter that changes with i: 1 gives B, 2 gives C and 36 gives K.
// Neighbouring records differ, so a shift by one record is noticed.
std::string Glyph(int i) { return std::string(49, static_cast<char>('A' + i % 26)); }

// State 1 means the glyphs are held in memory, and both runs end in state 2. On a writable
// diskette they go to the file and the memory is emptied; on a protected one no file appears and
// the glyphs stay in memory.
TEST(MainMenu, GlyphsTravelToTheNewProgramDisketteUnlessItIsWriteProtected) {
  for (bool protect : {true, false}) {
    SCOPED_TRACE(protect ? "write-protected" : "writable");
    MenuRig m;
    // The first chain has to fail, or the diskette prompt that triggers the exchange would not
    // appear.
    fs::remove_all(m.env.Host("A"));
    fs::create_directories(m.env.Host("DISK2"));
    m.cb().SymbolsState = 1;
    for (int i = 1; i <= 36; ++i) m.cb().SymbolGlyphs(i) = Glyph(i);
    m.env.con.SetWaitHook([&](const Screen& s) {
      m.waits.push_back(s);
      if (s.RowText(22, 2, 16) == "INSERT DISKETTE") {
        // Pointing the drive at another folder stands for the exchange of diskettes, so the glyphs
        // can only have come from memory.
        m.env.drives.SetFolder('A', m.env.Host("DISK2"));
        m.env.drives.SetReadOnly('A', protect);
      }
    });
    Outcome o = m.Run("ACME<Enter>2 ");
    ASSERT_EQ(o.kind, Outcome::kChain);
    EXPECT_EQ(m.cb().SymbolsState, 2);
    EXPECT_FALSE(fs::exists(m.env.Host("DISK2/DUMMY.###")));
    std::string file = m.env.ReadHost("DISK2/SYMBOLW.LOG");
    if (protect) {
      EXPECT_FALSE(fs::exists(m.env.Host("DISK2/SYMBOLW.LOG")));
      EXPECT_EQ(m.cb().SymbolGlyphs(36), Glyph(36));
    } else {
      // 36 records of 49 bytes make 1764. Glyph i starts at (i - 1) * 49, so the last one begins
      // at 1715.
      ASSERT_EQ(file.size(), 36u * 49u);
      for (int i = 1; i <= 36; ++i) {
        EXPECT_EQ(file.substr((i - 1) * 49, 49), Glyph(i));
        EXPECT_TRUE(m.cb().SymbolGlyphs(i).empty());
      }
    }
  }
}

void WriteGlyphFile(MenuRig& m, const std::string& host, int records) {
  std::string content;
  for (int i = 1; i <= records; ++i) content += Glyph(i);
  m.env.WriteHost(host, content);
}

// With 40 records the first 36 are taken and the rest is left alone. With 10 the state is 2 and
// even glyph 1 stays empty, so a partial read is not kept. An empty file and a missing one (-1)
// end the same way.
TEST(SymbolGlyphs, ReadWholeFileOrNothing) {
  struct Case {
    int records;
    int state;
  } cases[] = {{36, 1}, {40, 1}, {10, 2}, {0, 2}, {-1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    MenuRig m;
    m.cb().WorkDirectory = "ORB\\";
    if (c.records >= 0) WriteGlyphFile(m, "A/ORB/SYMBOLW.LOG", c.records);
    ReadSymbolGlyphs(m.env.rt);
    EXPECT_EQ(m.cb().SymbolsState, c.state);
    EXPECT_EQ(m.cb().SymbolGlyphs(36), c.state == 1 ? Glyph(36) : "");
    EXPECT_EQ(m.cb().SymbolGlyphs(1), c.state == 1 ? Glyph(1) : "");
  }
}

// In the third case the drive already ends with the directory, which must not be added a second
// time.
TEST(SymbolGlyphs, FileNameTakesTheDirectoryOnce) {
  struct Case {
    const char* drive;
    const char* dir;
    const char* name;
  } cases[] = {{"A:", "", "A:SYMBOLW.LOG"},
               {"A:", "ORB\\", "A:ORB\\SYMBOLW.LOG"},
               {"A:ORB\\", "ORB\\", "A:ORB\\SYMBOLW.LOG"}};
  for (const Case& c : cases) {
    CommonBlock cb;
    cb.ProgramDrive = c.drive;
    cb.WorkDirectory = c.dir;
    EXPECT_EQ(SymbolFileName(cb), c.name);
  }
}

TEST(SymbolGlyphs, WrittenOverAnOldFileOfAnotherSize) {
  MenuRig m;
  // 907 bytes, which is no whole number of 49-byte records. Record 2 lies within this old content,
  // so any x that survived would show in the comparison below.
  m.env.WriteHost("A/SYMBOLW.LOG", std::string(36 * 25 + 7, 'x'));
  m.cb().SymbolsState = 1;
  // Shorter than a record, so the writer has to pad each glyph with nine blanks to keep the
  // 49-byte spacing.
  for (int i = 1; i <= 36; ++i) m.cb().SymbolGlyphs(i) = Glyph(i).substr(0, 40);
  WriteCarriedGlyphs(m.env.rt);
  std::string file = m.env.ReadHost("A/SYMBOLW.LOG");
  ASSERT_EQ(file.size(), 36u * 49u);
  EXPECT_EQ(file.substr(49, 49), Glyph(2).substr(0, 40) + std::string(9, ' '));
  EXPECT_EQ(m.cb().SymbolsState, 2);
  EXPECT_FALSE(fs::exists(m.env.Host("A/DUMMY.###")));
}

// The closing message depends on ProgramDisks: with MULTI the user is asked for a DOS diskette,
// with SINGLE only for a key. The blank after the option is that key.
TEST(MainMenu, EndOfSession) {
  struct Case {
    int style;
    const char* keys;
    const char* disks;
  } cases[] = {{0, "ACME<Enter>9 ", "MULTI "},
               {1, "ACME<Enter>E ", "MULTI "},
               {0, "ACME<Enter>9 ", "SINGLE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuRig m;
    m.cb().MenuStyle = static_cast<int16_t>(c.style);
    m.cb().ProgramDisks = c.disks;
    ASSERT_EQ(m.env.files.OpenRandom(4, "B:OPEN.DAT", 10), 0);
    Outcome o = m.Run(c.keys);
    ASSERT_EQ(o.kind, Outcome::kEnd);
    const Screen& s = m.Last();
    EXPECT_EQ(s.RowText(12, 30, 46), "SESSION COMPLETED");
    if (std::string(c.disks) == "MULTI ") {
      EXPECT_EQ(s.RowText(22, 2, 70),
                "TO CONTINUE OPERATION, INSERT A DISKETTE CONTAINING  DOS  IN DRIVE A:");
      EXPECT_EQ(s.RowText(23, 2, 27), ", PRESS ANY KEY TO PROCEED");
    } else {
      EXPECT_EQ(s.RowText(22, 2, 47), "ALL FILES ARE CLOSED, PRESS ANY KEY TO PROCEED");
    }
    EXPECT_FALSE(m.env.files.IsOpen(4));
    // The screen is cleared after the last key, so the message can be found only in the recorded
    // wait.
    EXPECT_EQ(m.env.con.screen().RowText(12), std::string(80, ' '));
  }
}

TEST(MainMenu, SystemParametersReturnToTheMenuWithoutTheAccessPrompt) {
  MenuRig m;
  Outcome o = m.Run("ACME<Enter>8E<Enter> ");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(m.AccessPrompts(), 1);
  // Row 13 is where the five entries of level 1 put the prompt, so the whole menu has been
  // rebuilt.
  EXPECT_EQ(m.Last().RowText(13, 15, 24), "OPTION =>_");
  EXPECT_EQ(m.Last().RowText(3, 35, 43), "MAIN MENU");
}

TEST(MainMenu, HelpAtTheOptionPromptRebuildsTheMenuWithoutTheAccessPrompt) {
  MenuRig m;
  m.cb().HelpFieldCount = 1;  // offered; no tutorial file to show
  Outcome o = m.Run("ACME<Enter><F4>2");
  ASSERT_EQ(o.kind, Outcome::kChain);
  EXPECT_EQ(m.AccessPrompts(), 1);
  EXPECT_EQ(m.cb().AccessName, "ACME");
}

// Help ends the first prompt before a letter is typed, and the prompt then starts anew, so its
// first wait is seen twice.
TEST(MainMenu, HelpAtTheAccessPromptAsksAgain) {
  MenuRig m;
  m.cb().HelpFieldCount = 1;
  Outcome o = m.Run("<F4>ACME<Enter>2");
  ASSERT_EQ(o.kind, Outcome::kChain);
  EXPECT_EQ(m.AccessPrompts(), 2);
}

// HelpFieldCount keeps the rig's -1 here, so the notes open and close without help being offered,
// and the option prompt still takes the 2 afterwards.
TEST(MainMenu, UserNotesAtTheOptionPrompt) {
  MenuRig m;
  Outcome o = m.Run("ACME<Enter><A-F4><End>2");
  ASSERT_EQ(o.kind, Outcome::kChain);
  EXPECT_EQ(o.program, "PANMAIN");
}

TEST(MainMenu, TheHelpOfBothMenusTellsHowToReachAdministration) {
  // The shipped installation with its tutorial: F4 on the short menu, then
  // ~ and F4 on the full one.
  testing::EntrySession s;
  // The E after the first F4 is taken by the help page and not as the menu's end of session, since
  // the session goes on. DEMO answers the access prompt that comes with the full menu.
  s.Follow("STARTUP", "<F4>E~DEMO<Enter><F4>", "");
  const std::string short_page = testing::ProgramRig::Text(s.FirstShowing("THE SHORT MAIN MENU"));
  const std::string full_page = testing::ProgramRig::Text(s.FirstShowing("THE MAIN MENU "));
  for (const std::string& page : {short_page, full_page}) {
    EXPECT_NE(page.find("~"), std::string::npos) << page;
    EXPECT_NE(page.find("level 5"), std::string::npos) << page;
    EXPECT_NE(page.find("ships at"), std::string::npos) << page;
  }
}

TEST(Orbit1, StartsAtTheShortMenuWithTheDefaultAccessName) {
  MenuRig m;
  SystemParameters p;
  p.DefaultAccessName = "ACME";
  p.DisplayType = "COLOR";
  // RunOrbit1 does not use the rig's own st, so the default access name has to reach the program
  // through the parameter file.
  m.env.WriteHost("A/PARM.SYS", ParmSysText(p));
  m.cb().MenuStyle = 1;
  // A single key is enough to chain, which shows that start-up went to the short menu without an
  // access prompt.
  Outcome o = m.RunOrbit1("A");
  ASSERT_EQ(o.kind, Outcome::kChain);
  EXPECT_EQ(o.program, "PANMAIN");
  EXPECT_EQ(m.cb().AccessName, "ACME");
  EXPECT_EQ(m.cb().MenuStyle, 11);
  EXPECT_EQ(m.cb().ChainCode, 0);
}

}  // namespace
}  // namespace orbit
