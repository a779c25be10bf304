/*
 * Runs the main menu on key scripts and checks how the access name is entered, verified, changed
 * and renamed, and how the data drive is chosen. MenuRig records the screen at every wait, and a
 * run ends by chaining, by ending the session or when the keys run out. A name typed at the prompt
 * is taken as it is and looked up in SCREEN.ADM when an option needs it, so a rejection shows up
 * later in the script than the name. A rename reaches further, into both administration files, the
 * user's keyword list and the default name in PARM.SYS.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main/access.h"
#include "main/keywords.h"
#include "common/system_parameters.h"
#include "tests/unit/main/menu_rig.h"

namespace orbit {
namespace {

using menutest::AdmRecord;
using menutest::MenuRig;
using menutest::Outcome;
namespace fs = std::filesystem;

TEST(AccessName, PromptIsHiddenAndTheSeparatorComesBack) {
  MenuRig m;
  Outcome o = m.Run("ac");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  // One wait before each of the two keys and one more when the keys have run out.
  ASSERT_EQ(m.waits.size(), 3u);
  const Screen& s = m.Last();
  // The three odd characters draw the Enter key in the PC character set.
  EXPECT_EQ(s.RowText(21, 2, 55), "NOTE: ACCESS NAME IS HIDDEN, PRESS \x11\xC4\xD9 Key  WHEN DONE ");
  EXPECT_EQ(s.At(21, 2).attr, 0x70);
  EXPECT_EQ(s.RowText(22, 2, 27), "ENTER ACCESS NAME (####)=>");
  EXPECT_EQ(s.At(22, 2).attr, 0x4F);
  EXPECT_EQ(s.RowText(22, 44, 66), "MEMORIZE FOR FUTURE USE");
  EXPECT_EQ(s.At(22, 44).attr, 0x4F);
  EXPECT_EQ(s.RowText(22, 28, 29), "ac");
  // Attribute 0 is black on black: the letters are in the screen buffer but can't be seen.
  EXPECT_EQ(s.At(22, 28).attr, 0x00);
  EXPECT_EQ(s.At(22, 29).attr, 0x00);
  EXPECT_EQ(s.cursor_col, 30);

  MenuRig mono;
  // The five characters from offset 45 of ParmString select the display; a monochrome one gets
  // attribute 07 for the prompt instead of the colour 4F.
  mono.cb().ParmString.replace(45, 5, "MONO ");
  mono.Run("ACME<Enter>");
  EXPECT_EQ(mono.waits[0].At(22, 2).attr, 0x07);
  // After the name is accepted the separator row is drawn again.
  const Screen& after = mono.Last();
  EXPECT_EQ(after.RowText(21, 2, 79), std::string(78, ' '));
  EXPECT_EQ(after.At(21, 2).attr, 0x70);
  EXPECT_EQ(after.At(21, 79).attr, 0x70);
}

TEST(AccessName, EntryKeys) {
  struct Case {
    const char* keys;
    const char* name;
  } cases[] = {
      {"ACME<Enter>", "ACME"},
      {"acme<Enter>", "ACME"},            // upper-cased as a whole
      {"ac<Left><Left><Enter>", "AC  "},  // even before the cursor
      {"ACMEx/<Enter>", "ACME"},          // a full field waits for Enter
      {"ABCD<BS>ACME<Enter>", "ACME"},    // Backspace starts again
      {"ABCD<Left>ACME<Enter>", "ACME"},  // so does an extended key
      {"AB<A-F4>ACME<Enter>", "ACME"},    // Alt+F4 empties the field
      {"A/C<F5>ME<Enter>", "ACME"},       // "/" is ignored, F5 too
      {"B<Enter>", "B   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuRig m;
    Outcome o = m.Run(c.keys);
    EXPECT_EQ(o.kind, Outcome::kKeysOut);
    // The name is stored at four characters, filled up with blanks, as "B   " shows.
    EXPECT_EQ(m.cb().AccessName, c.name);
    EXPECT_EQ(m.Last().RowText(13, 15, 24), "OPTION =>_");
  }
}

// The blank after each function key answers the wait under SESSION COMPLETED, so the run can reach
// its end instead of running out of keys.
TEST(AccessName, FunctionKeysAtThePromptEndTheSession) {
  for (const char* key : {"<F1> ", "<F2> ", "AC<F3> "}) {
    SCOPED_TRACE(key);
    MenuRig m;
    Outcome o = m.Run(key);
    ASSERT_EQ(o.kind, Outcome::kEnd);
    EXPECT_EQ(m.Last().RowText(12, 30, 46), "SESSION COMPLETED");
  }
  MenuRig m;
  EXPECT_EQ(m.RunOrbit1("<F3> ").kind, Outcome::kEnd);
}

TEST(AccessName, UnknownNameIsRejectedAndThePreviousOneRestored) {
  MenuRig m;
  // U asks for another name and ZZZZ is taken unchecked; the first 2 rejects it, the blank answers
  // the message, and the second 2 chains under the restored ACME.
  Outcome o = m.Run("ACME<Enter>UZZZZ<Enter>2 2");
  ASSERT_EQ(o.kind, Outcome::kChain);
  EXPECT_EQ(o.program, "PANMAIN");
  EXPECT_EQ(m.cb().AccessName, "ACME");
  EXPECT_EQ(m.WaitsShowing(23, 2, "20-ZZZZ IS INVALID, PRESS ANY KEY TO PROCEED"), 1);
  EXPECT_EQ(m.AccessPrompts(), 2);
}

TEST(AccessName, UnknownNameAtTheMenuIsCheckedAtTheFirstOption) {
  MenuRig m;
  // No name has been accepted in this run, so the rejection falls back to this one.
  m.cb().AccessName = "BETA";  // what the start-up left
  Outcome o = m.Run("QQQQ<Enter>2 ");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(m.WaitsShowing(23, 2, "20-QQQQ IS INVALID"), 1);
  EXPECT_EQ(m.cb().AccessName, "BETA");
  // The message area is cleared after the message.
  EXPECT_EQ(m.Last().RowText(23, 2, 40), std::string(39, ' '));
}

TEST(AccessName, MissingAdministrationFileMakesEveryNameInvalid) {
  MenuRig m;
  // ACME is in the rig's file; without the file the lookup has nothing to find it in.
  fs::remove(m.env.Host("B/SCREEN.ADM"));
  Outcome o = m.Run("ACME<Enter>1 ");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(m.WaitsShowing(23, 2, "20-ACME IS INVALID"), 1);
}

TEST(AccessName, RenameToTheSameNameNeedsNoVerification) {
  MenuRig m;
  Outcome o = m.Run("ACME<Enter>RYACME<Enter>2");
  ASSERT_EQ(o.kind, Outcome::kChain);
  EXPECT_EQ(m.cb().AccessName, "ACME");
  EXPECT_EQ(m.WaitsShowing(
                22, 2, "YOU ARE ABOUT TO RENAME CURRENT ACCESS NAME, ARE YOU SURE ? (Y/N)"),
            1);
  EXPECT_GE(m.WaitsShowing(22, 2, "ENTER NEW ACCESS NAME (####)=>"), 1);
  EXPECT_EQ(m.WaitsShowing(23, 2, "20-"), 0);
  // Administration records are 80 characters long with the access name at offset 20, so later
  // records have theirs at 100 and 180.
  EXPECT_EQ(m.env.ReadHost("B/SCREEN.ADM").substr(20, 4), "ACME");
}

// The rename lets QQQQ through because nothing changes, but that does not count as a check: option
// 2 still looks the name up and refuses to chain.
TEST(AccessName, RenameToTheSameNameDoesNotVerifyAnUnknownName) {
  MenuRig m;
  Outcome o = m.Run("QQQQ<Enter>RYQQQQ<Enter>2");
  EXPECT_NE(o.kind, Outcome::kChain);
  EXPECT_EQ(m.WaitsShowing(23, 2, "20-QQQQ IS INVALID"), 1);
}

TEST(AccessName, RenameNotConfirmedBuildsTheMenuAgain) {
  MenuRig m;
  Outcome o = m.Run("ACME<Enter>RN");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  // Declining goes back as far as the access name prompt, not just to the option.
  EXPECT_EQ(m.AccessPrompts(), 2);
  EXPECT_EQ(m.Last().RowText(22, 2, 27), "ENTER ACCESS NAME (####)=>");
}

TEST(AccessName, RenameIsIgnoredInTheShortMenu) {
  MenuRig m;
  m.cb().MenuStyle = 1;
  Outcome o = m.Run("ACME<Enter>R");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  // Six keys and the final wait make seven: R is consumed without a question and the option is
  // asked again.
  EXPECT_EQ(m.waits.size(), 7u);
}

// A list record has 55 characters: the sequence number as a 16-bit integer at offset 0, then the
// symbol at offset 2.
std::string ListRecord(int seq) {
  std::string r(55, ' ');
  PutInt16(r, 0, static_cast<int16_t>(seq));
  r[2] = 'Q';
  return r;
}

// Writes a user keyword list of one record through the file layer, so that
// its name is resolved as the programs resolve it.
void WriteList(MenuRig& m, const std::string& access, int seq) {
  std::string name = "A:" + UserListFileName(access);
  ASSERT_EQ(m.env.files.OpenRandom(9, name, 55), 0);
  ASSERT_EQ(m.env.files.PutRecord(9, 1, ListRecord(seq)), 0);
  m.env.files.Close(9);
}

// Sequence number of the list's first record, or -99 when there is none.
int ListSeq(MenuRig& m, const std::string& access) {
  std::string name = "A:" + UserListFileName(access);
  if (!m.env.files.Exists(name)) return -99;
  std::string content;
  m.env.files.ReadWhole(name, content);
  return GetInt16(content, 0);
}

TEST(AccessName, RenameChangesBothAdministrationFilesTheListAndTheDefault) {
  MenuRig m;
  m.env.WriteHost("B/FORM.ADM", AdmRecord("FORM1", "ACME") + AdmRecord("FORM2", "BETA"));
  m.SetDefaultAccessName("ACME");
  // The sequence number 7 serves as a marker: finding it under NEWN later shows that the old list
  // itself was carried over.
  WriteList(m, "ACME", 7);
  Outcome o = m.Run("ACME<Enter>RYnewn<Enter>2");
  ASSERT_EQ(o.kind, Outcome::kChain);
  EXPECT_EQ(m.cb().AccessName, "NEWN");
  std::string adm = m.env.ReadHost("B/SCREEN.ADM");
  // The first and third records belonged to ACME and both change; the second, of BETA, must not.
  EXPECT_EQ(adm.substr(20, 4), "NEWN");
  EXPECT_EQ(adm.substr(100, 4), "BETA");
  EXPECT_EQ(adm.substr(180, 4), "NEWN");
  std::string form = m.env.ReadHost("B/FORM.ADM");
  EXPECT_EQ(form.substr(20, 4), "NEWN");
  EXPECT_EQ(form.substr(100, 4), "BETA");
  EXPECT_EQ(ListSeq(m, "NEWN"), 7);
  EXPECT_EQ(ListSeq(m, "ACME"), -99);
  EXPECT_EQ(m.st.params.DefaultAccessName, "NEWN");
  // The running session has to see the new default too, so it is checked in ParmString as well as
  // in the file.
  EXPECT_EQ(m.cb().ParmString.substr(50, 4), "NEWN");
  SystemParameters p;
  EXPECT_EQ(ReadParmSys(m.env.rt, "A:PARM.SYS", p), 15);
  EXPECT_EQ(p.DefaultAccessName, "NEWN");
  EXPECT_EQ(m.WaitsShowing(23, 2, "20-"), 0);
}

// Removing SCREEN.ADM after the rename would make any further lookup fail, so reaching PANMAIN
// shows that none took place.
TEST(AccessName, NameRenamedIsNotCheckedAgainBeforeTheNextOption) {
  MenuRig m;
  bool renamed = false;
  m.env.con.SetWaitHook([&](const Screen& s) {
    // WaitsShowing searches this list, so the hook has to go on filling it.
    m.waits.push_back(s);
    if (s.RowText(22, 2, 31) == "ENTER NEW ACCESS NAME (####)=>") renamed = true;
    // Once the rename is done, the administration file goes away.
    if (renamed && s.RowText(13, 15, 24) == "OPTION =>_") fs::remove(m.env.Host("B/SCREEN.ADM"));
  });
  Outcome o = m.Run("ACME<Enter>RYNEWN<Enter>2");
  ASSERT_EQ(o.kind, Outcome::kChain);
  EXPECT_EQ(o.program, "PANMAIN");
  EXPECT_EQ(m.cb().AccessName, "NEWN");
  EXPECT_EQ(m.WaitsShowing(23, 2, "20-"), 0);
}

// QQQQ is missing from SCREEN.ADM, so the rename fails as a whole: the old name comes back,
// FORM.ADM keeps its record although it does hold QQQQ, and PARM.SYS is not written.
TEST(AccessName, RenameOfAnUnknownNameReportsTheNewName) {
  MenuRig m;
  m.env.WriteHost("B/FORM.ADM", AdmRecord("FORM1", "QQQQ"));
  Outcome o = m.Run("QQQQ<Enter>RYNEWN<Enter> ");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(m.WaitsShowing(23, 2, "20-NEWN IS INVALID"), 1);
  EXPECT_EQ(m.cb().AccessName, "QQQQ");
  EXPECT_EQ(m.env.ReadHost("B/FORM.ADM").substr(20, 4), "QQQQ");
  EXPECT_FALSE(fs::exists(m.env.Host("A/PARM.SYS")));
}

// A name entered through U is looked up before R may ask its question; the rejected ZZZZ therefore
// never reaches the rename.
TEST(AccessName, AnotherNameIsCheckedBeforeARename) {
  MenuRig m;
  Outcome o = m.Run("ACME<Enter>UZZZZ<Enter>R ");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(m.WaitsShowing(23, 2, "20-ZZZZ IS INVALID"), 1);
  EXPECT_EQ(m.cb().AccessName, "ACME");
  EXPECT_EQ(m.WaitsShowing(22, 2, "YOU ARE ABOUT TO RENAME"), 0);
  EXPECT_EQ(m.Last().RowText(13, 15, 24), "OPTION =>_");
}

// Calls the carry-over directly, without the menu. A list whose first record has sequence number 0
// counts as empty, and the old name is left without a list in every case.
TEST(AccessName, KeywordListCarriedOverOnRename) {
  struct Case {
    int new_seq, old_seq;  // -99: no file
    int new_after, old_after;
  } cases[] = {
      {-99, 5, 5, -99},   // the old list takes the new name
      {3, 5, 3, -99},     // a list of the new name wins
      {0, 5, 5, -99},     // an empty list of the new name is dropped
      {-99, 0, -99, -99}, // an empty old list is dropped
      {-99, -99, -99, -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.new_seq << " " << c.old_seq);
    MenuRig m;
    if (c.new_seq != -99) WriteList(m, "NEWN", c.new_seq);
    if (c.old_seq != -99) WriteList(m, "ACME", c.old_seq);
    CarryUserKeywordList(m.env.rt, m.st, "ACME", "NEWN");
    EXPECT_EQ(ListSeq(m, "NEWN"), c.new_after);
    EXPECT_EQ(ListSeq(m, "ACME"), c.old_after);
    // The default access name was another one: PARM.SYS is left alone.
    EXPECT_FALSE(fs::exists(m.env.Host("A/PARM.SYS")));
  }
}

TEST(AccessName, DataDriveKeys) {
  // A lower-case letter is accepted, and a key outside A and B brings the question up again: in
  // "DCA" the C is refused, so two waits show it. Enter and the space bar store a blank, while F3
  // keeps the letter set before the run.
  struct Case {
    const char* keys;
    const char* drive;
    int questions;
  } cases[] = {
      {"D<Enter>", " ", 1}, {"D ", " ", 1},    {"Db", "B", 1},
      {"DA", "A", 1},       {"DCA", "A", 2},   {"D1<F5>B", "B", 3},
      {"D<F3>", "B", 1},    {"D<F4>A", "A", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuRig m;
    m.cb().DataDriveLetter = "B";
    Outcome o = m.Run(std::string("ACME<Enter>") + c.keys);
    EXPECT_EQ(o.kind, Outcome::kKeysOut);
    EXPECT_EQ(m.cb().DataDriveLetter, c.drive);
    EXPECT_EQ(m.WaitsShowing(22, 10, "ENTER DATA DISKETTE DRIVE (A - B) =>"), c.questions);
    EXPECT_EQ(m.Last().RowText(13, 15, 24), "OPTION =>_");
    EXPECT_EQ(m.Last().RowText(22, 2, 77), std::string(76, ' '));
  }
}

TEST(AccessName, DataDriveHelpRedrawsTheMenuAndAsksAgain) {
  MenuRig m;
  m.cb().HelpFieldCount = 1;
  Outcome o = m.Run("ACME<Enter>D<F4>C");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  ASSERT_GE(m.waits.size(), 2u);
  const Screen& again = m.Last();
  EXPECT_EQ(again.RowText(22, 10, 45), "ENTER DATA DISKETTE DRIVE (A - B) =>");
  EXPECT_EQ(again.RowText(3, 35, 43), "MAIN MENU");
  EXPECT_EQ(again.RowText(13, 15, 24), "OPTION =>_");
  // Redrawing the menu after help must not ask for the access name again.
  EXPECT_EQ(m.AccessPrompts(), 1);
}

}  // namespace
}  // namespace orbit
