/*
 * Follows the keyword list through its whole life: the file name of a user's list, loading into
 * KeywordTable, the editor, printing, and the shipped source it is built from. The fixture puts
 * the shipped 80 rows into A:COMLIST.LST, LoadKeywordTable copies a list into the common block,
 * and KeywordListEditor works through a key script and saves. Tests then read the file back or
 * search the screens recorded at the waits. Rows are numbered from 1 in the table and in the
 * scripts, but from 0 in the vectors.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "common/keyword_file.h"
#include "main/keywords.h"
#include "main/sysparams.h"
#include "platform/drives.h"
#include "tests/unit/common/help_fixture.h"
#include "tests/unit/main/keyword_fixture.h"

namespace orbit {
namespace {

using testing::Orbit1Fixture;
using testing::ShippedKeywords;

// The codes of a character and its substitute add up to 155: D (68) gives W (87) and 0 (48) gives
// k (107).
TEST(UserKeywordListName, SubstitutesEachCharacter) {
  // Four question marks are kept as they stand, although ? in another name gives a backslash (92)
  // and so becomes "#".
  EXPECT_EQ(UserListFileName("????"), "????.LST");
  EXPECT_EQ(UserListFileName("DEMO"), "WVNL.LST");
  EXPECT_EQ(UserListFileName("AZ09"), "ZAkb.LST");
  // A blank produced, or a character no file name may hold, becomes "#".
  EXPECT_EQ(UserListFileName("{?@A"), "###Z.LST");
  // Letters and digits give characters valid in file names.
  const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
  for (char c : chars) {
    std::string name = UserListFileName(std::string(4, c));
    EXPECT_TRUE(ValidNameComponent(name)) << c << " -> " << name;
  }
}

// ---- loading --------------------------------------------------------------------

struct KeywordLoading : Orbit1Fixture {};

TEST_F(KeywordLoading, SystemListFillsTheTableAndEmptiesTheRest) {
  // At level 2 nothing is withheld, which is why row 4, one of the withheld rows, is expected to
  // be in use below.
  st.params.ExperienceLevel = 2;
  LoadKeywordTable(env.rt, st);
  EXPECT_EQ(st.ListKind, 0);
  EXPECT_EQ(cb().KeywordTable(78, 1), "E");
  EXPECT_EQ(cb().KeywordTable(78, 2), "END            ");
  EXPECT_EQ(cb().KeywordTable(4, 3), "Y");
  // Rows 7 and 80 are empty in the shipped list; they are loaded with the flag U.
  EXPECT_EQ(cb().KeywordTable(7, 3), "U");
  EXPECT_EQ(cb().KeywordTable(80, 3), "U");
  // A shorter list leaves nothing of the longer one.
  auto rows = ShippedKeywords();
  rows.resize(10);
  WriteList("A:COMLIST.LST", rows);
  LoadKeywordTable(env.rt, st);
  EXPECT_EQ(cb().KeywordTable(9, 1), "A");
  // Row 78 lies past the end of the short list, so even its flag is empty, not the U of an empty
  // row that was read.
  EXPECT_EQ(cb().KeywordTable(78, 1), "");
  EXPECT_EQ(cb().KeywordTable(78, 3), "");
}

TEST_F(KeywordLoading, LevelOneWithholdsKeywordsButTheFileKeepsThem) {
  LoadKeywordTable(env.rt, st);
  for (int w : st.WithheldKeywords) EXPECT_EQ(cb().KeywordTable(w, 3), "N") << w;
  EXPECT_EQ(cb().KeywordTable(3, 3), "Y");
  // Index 3 is row 4, one of the withheld rows: N is set in the table alone, so saving the file's
  // rows loses nothing.
  EXPECT_EQ(ReadList("A:COMLIST.LST")[3].UseFlag, "Y");
}

TEST_F(KeywordLoading, UserListWithFirstSequenceZeroIsDeletedAndComlistUsed) {
  st.params.DefaultAccessName = "DEMO";
  const std::string name = UserListFileName("DEMO");
  auto rows = ShippedKeywords();
  // A first sequence number of 0 marks the user's list as empty.
  rows[0].Sequence = 0;
  WriteList("A:" + name, rows);
  LoadKeywordTable(env.rt, st);
  EXPECT_FALSE(env.files.Exists("A:" + name));
  // Kind 2 means that COMLIST stands in for the user's list. The user's own file name is
  // remembered all the same, because saving needs it.
  EXPECT_EQ(st.ListKind, 2);
  EXPECT_EQ(st.UserListName, name);
  EXPECT_EQ(cb().KeywordTable(78, 1), "E");
  // Saving from the editor creates the user list under its own name.
  Keys("EN");
  KeywordListEditor(env.rt, st, false);
  EXPECT_EQ(ReadList("A:" + name).size(), 80u);
  EXPECT_EQ(st.ListKind, 1);
}

TEST_F(KeywordLoading, UsersOwnListIsLoaded) {
  st.params.DefaultAccessName = "DEMO";
  auto rows = ShippedKeywords();
  // The changed symbol tells this list from COMLIST, where row 78 has E.
  rows[77].Symbol = "Q";
  WriteList("A:" + UserListFileName("DEMO"), rows);
  LoadKeywordTable(env.rt, st);
  EXPECT_EQ(st.ListKind, 1);
  EXPECT_EQ(cb().KeywordTable(78, 1), "Q");
}

TEST_F(KeywordLoading, MissingComlistEndsASingleDisketteSession) {
  env.files.Kill("A:COMLIST.LST");
  // One key answers the message and one the end of session, so two waits use up the script.
  Keys("xy");
  EXPECT_THROW(LoadKeywordTable(env.rt, st), SessionEnd);
  EXPECT_EQ(WaitsShowing(22, 2, "21-KEYWORD FILE (COMLIST.LST) IS NOT FOUND ON PROGRAM DISKETTE"),
            1);
  EXPECT_EQ(WaitsShowing(23, 2, ", PRESS ANY KEY TO PROCEED"), 1);
  // Then the end of session of the main menu.
  EXPECT_EQ(waits.size(), 2u);
  EXPECT_EQ(WaitsShowing(12, 30, "SESSION COMPLETED"), 1);
  EXPECT_EQ(env.con.KeysLeft(), 0u);
}

TEST_F(KeywordLoading, MissingComlistAsksForDisketteOneOnAMultiDisketteSystem) {
  env.files.Kill("A:COMLIST.LST");
  // The blank fills the value up to the six characters of SINGLE.
  cb().ProgramDisks = st.params.ProgramDisks = "MULTI ";
  // x tries again with the file still missing, F3 at the second request gives up, and y answers
  // the end of session.
  Keys("x<F3>y");
  EXPECT_THROW(LoadKeywordTable(env.rt, st), SessionEnd);
  EXPECT_EQ(WaitsShowing(23, 2, "INSERT DISKETTE #1 IN DRIVE A: AND PRESS ANY KEY"), 2);
  EXPECT_EQ(WaitsShowing(22, 2, "21-KEYWORD FILE (COMLIST.LST) IS NOT FOUND ON PROGRAM DISKETTE"),
            2);
  EXPECT_EQ(WaitsShowing(12, 30, "SESSION COMPLETED"), 1);
  EXPECT_EQ(WaitsShowing(22, 2, "TO CONTINUE OPERATION, INSERT A DISKETTE CONTAINING  DOS  IN DRIVE A:"),
            1);
  EXPECT_EQ(env.con.KeysLeft(), 0u);
}

// ---- the editor -----------------------------------------------------------------

struct KeywordEditing : Orbit1Fixture {
  // Level 2 keeps the withheld keywords in use, so the editor starts from the list as shipped.
  KeywordEditing() {
    st.params.ExperienceLevel = 2;
    LoadKeywordTable(env.rt, st);
  }
  // Runs the editor on the system list with a key script that must leave it.
  void Run(const std::string& script, bool system = true) {
    Keys(script);
    KeywordListEditor(env.rt, st, system);
    // A key left over means that the editor ended earlier than the script expects. The recorded
    // waits add up over several runs in one test unless they are cleared.
    EXPECT_EQ(env.con.KeysLeft(), 0u) << script;
  }
  KeywordEntry Row(int n) { return ReadList("A:COMLIST.LST")[static_cast<size_t>(n - 1)]; }
};

TEST_F(KeywordEditing, KeywordMenuLayout) {
  Run("<F3>");
  const Screen& s = waits.front();
  EXPECT_EQ(At(s, 3, 33, 14), " KEYWORD MENU ");
  EXPECT_EQ(s.At(3, 33).attr, 0x09);
  EXPECT_EQ(At(s, 5, 17, 2), "\xDA\xC4");
  // The literal is split after B3 because the digit 1 would otherwise be read as part of the
  // hexadecimal escape.
  EXPECT_EQ(At(s, 6, 17, 47), "\xB3" "1. BUILD SCREEN/FORM MULTI FILE REPORT       \xB3");
  EXPECT_EQ(At(s, 15, 18, 45), "E. END                                       ");
  EXPECT_EQ(s.At(6, 20).attr, 0x4F);
  EXPECT_EQ(At(s, 16, 17, 1), "\xC0");
  EXPECT_EQ(At(s, 18, 6, 15), "OPTION(S) =>_  ");
}

TEST_F(KeywordEditing, SameGroupTwiceIsChosenOnce) {
  // Six groups chosen: a new list needs all seven, so the list is saved.
  Run("1123456~N");
  // The third wait comes after both 1 keys: the mark, character 16, stands beside group 1 alone,
  // so the repeated key did not move on to the next group.
  EXPECT_EQ(waits[2].At(6, 16).ch, 16);
  EXPECT_EQ(waits[2].At(7, 16).ch, ' ');
  EXPECT_EQ(WaitsShowing(3, 30, " KEYWORD LIST "), 0);
  EXPECT_EQ(WaitsShowing(12, 25, "KEYWORD LIST COMPLETED"), 1);
  // Seven groups open the list.
  Run("1234567~<F3>Y");
  // The run before never showed the list, as checked above, so any screen found here comes from
  // this one.
  EXPECT_GT(WaitsShowing(3, 30, " KEYWORD LIST "), 0);
}

TEST_F(KeywordEditing, ListScreenShowsTheChosenGroupsRows) {
  // 7 chooses the group, F2 opens its list, and F3 with Y abandons it.
  Run("7<F2><F3>Y");
  const Screen& s = FirstShowing(" KEYWORD LIST ");
  EXPECT_EQ(At(s, 6, 3, 3), "SEQ");
  EXPECT_EQ(At(s, 6, 9, 6), "SYMBOL");
  EXPECT_EQ(At(s, 6, 18, 7), "KEYWORD");
  EXPECT_EQ(At(s, 6, 32, 6), "USED ?");
  EXPECT_EQ(At(s, 6, 45, 11), "DESCRIPTION");
  EXPECT_EQ(At(s, 6, 76, 2), "FN");
  EXPECT_EQ(At(s, 8, 3, 19), "34    S      SELECT");
  EXPECT_EQ(At(s, 8, 33, 1), "Y");
  EXPECT_EQ(At(s, 8, 76, 1), "7");
  EXPECT_EQ(s.At(8, 3).attr, 0x4F);
  EXPECT_EQ(At(s, 11, 3, 2), "78");
  // Group 7 has four rows, 34, 60, 61 and 78, on screen rows 8 to 11; the next line must be blank.
  EXPECT_EQ(At(s, 12, 3, 2), "  ");
  EXPECT_EQ(At(s, 18, 3, 2), "1_");
  EXPECT_EQ(At(s, 18, 16, 15), std::string(15, '_'));
  EXPECT_EQ(At(s, 18, 76, 1), "_");
  EXPECT_EQ(At(s, 25, 2, 28), "USE PgUp/PgDn KEYS TO SCROLL");
  EXPECT_EQ(At(s, 21, 14, 51), "ENTER SEQUENCE NUMBER ( PRESS  End Key  WHEN DONE )");
}

TEST_F(KeywordEditing, SequenceNumbersOutsideTheListOrNotShownAreRefused) {
  // Group 7 shows rows 34, 60, 61 and 78.
  Run("7981<End>N");
  // The last wait is the print question, so the one before it shows the list as it stood when End
  // was pressed.
  const Screen& after81 = waits[waits.size() - 2];
  EXPECT_EQ(At(after81, 18, 9, 1), "_");  // no row taken
  // 79 is a valid sequence number, but its row is not among those shown for group 7; 81 was past
  // the end of the list.
  Run("79<BS><BS>79<End>N");
  EXPECT_EQ(At(waits[waits.size() - 2], 18, 9, 1), "_");
  Run("7934<F1><End>N");
  EXPECT_EQ(WaitsShowing(18, 9, "S"), 1);  // row 34 taken up for editing
}

TEST_F(KeywordEditing, EditingARowStoresItsFields) {
  // Row 3: symbol W, name, flag N, group 1 (the description is kept).
  Run("83<Enter>WROWS<Del><Del><Del><Del><Del><Enter>N1<End>N");
  KeywordEntry e = Row(3);
  EXPECT_EQ(e.Symbol, "W");
  EXPECT_EQ(e.Name, "ROWS" + std::string(11, ' '));
  EXPECT_EQ(e.UseFlag, "N");
  EXPECT_EQ(e.Description, ShippedKeywords()[2].Description);
  // Saving must also bring the table in the common block up to date, since programs read their
  // keywords there.
  EXPECT_EQ(cb().KeywordTable(3, 1), "W");
  EXPECT_EQ(cb().KeywordTable(3, 3), "N");
}

TEST_F(KeywordEditing, RefusedFieldValuesAreAskedAgain) {
  // Symbol "1", blank name, flag "U" (not a new list), group 9: each refused.
  std::string clear;
  for (int i = 0; i < 15; ++i) clear += "<Del>";
  // 1 is refused and R taken. The emptied name is refused at the first Enter and the old one put
  // back, which the second Enter accepts. Then U gives way to Y, and 9 to 2.
  Run("83<Enter>1R" + clear + "<Enter><Enter>UY92<End>N");
  KeywordEntry e = Row(3);
  EXPECT_EQ(e.Symbol, "R");
  EXPECT_EQ(e.Name, "ROW_ORDER      ");
  EXPECT_EQ(e.UseFlag, "Y");
  EXPECT_EQ(e.Group, "2");
}

TEST_F(KeywordEditing, UseFlagUEmptiesARowOnlyInANewList) {
  // All seven groups and the tilde start a new list. The three Enters take up row 3 and pass its
  // symbol and name, which leads to the flag.
  Run("1234567~3<Enter><Enter><Enter>U<End>N");
  EXPECT_EQ(Row(3).UseFlag, "U");
  EXPECT_EQ(Row(3).Symbol, " ");
  // An emptied row keeps its sequence number and so its place in the list.
  EXPECT_EQ(Row(3).Sequence, 3);
}

TEST_F(KeywordEditing, GroupMustBeAChosenOne) {
  // With group 1 alone chosen, the 2 is refused and the row stays in group 1; the second run
  // chooses both groups and may move it.
  Run("1<F2>3<Enter><Enter><Enter><Enter>2<End>N");
  EXPECT_EQ(Row(3).Group, "1");
  Run("12<F2>3<Enter><Enter><Enter><Enter>2<End>N");
  EXPECT_EQ(Row(3).Group, "2");
}

// A symbol clashes with a row of the same group or of the common group 7. The warning does not
// block it: the x answers the message and the symbol is stored. The script for F has no x, because
// no message is expected there.
TEST_F(KeywordEditing, SymbolAlreadyInUseIsWarnedAndStored) {
  // Row 3 (group 1) takes C of row 5 (group 1).
  Run("83<Enter>Cx<Enter><Enter><Enter><End>N");
  EXPECT_EQ(WaitsShowing(22, 2,
                         "89-WARNING: SYMBOL  C  ALREADY IN USE, SEQ= 5 , PRESS ANY KEY TO "
                         "PROCEED"),
            1);
  EXPECT_EQ(Row(3).Symbol, "C");
  // E is held by row 78 of the common group.
  Run("83<Enter>Ex<Enter><Enter><Enter><End>N");
  EXPECT_EQ(WaitsShowing(22, 2, "89-WARNING: SYMBOL  E  ALREADY IN USE, SEQ= 78 "), 1);
  // F belongs to row 59 of group 2 only: no warning for a row of group 1.
  Run("83<Enter>F<Enter><Enter><Enter><End>N");
  EXPECT_EQ(WaitsShowing("89-WARNING: SYMBOL  F"), 0);
}

TEST_F(KeywordEditing, AbortLeavesTheListAsItWas) {
  std::string before = env.ReadHost("A/COMLIST.LST");
  // The x after the first F3 declines to abort and editing goes on; the second F3 with Y abandons
  // the list, and the W typed before is lost with it.
  Run("83<Enter>W<F3>x<F3>Y");
  EXPECT_EQ(WaitsShowing(22, 2, "DO YOU WANT TO ABORT CURRENT LIST ? (Y/N)"), 2);
  EXPECT_EQ(env.ReadHost("A/COMLIST.LST"), before);
  EXPECT_EQ(WaitsShowing("KEYWORD LIST COMPLETED"), 0);
}

TEST_F(KeywordEditing, HelpAndNotesLeaveTheListScreenWhole) {
  testing::InstallHelp(env, {{"8.01", "KEYWORDS", "EDIT THE LIST"}});
  // Help from the abort question, then back to the row being edited.
  Run("7934<F3><F4>EN<End>N");
  const Screen& resumed = waits[waits.size() - 2];
  EXPECT_EQ(At(resumed, 18, 9, 1), "S");
  // The six letters of SELECT are followed by nine underscores that mark the rest of the
  // 15-character field.
  EXPECT_EQ(At(resumed, 18, 16, 15), "SELECT_________");
  EXPECT_EQ(At(resumed, 18, 33, 1), "Y");
  // The notes borrow the separator row; the hint comes back.
  waits.clear();
  Run("7<F2><A-F4><End><End>N");
  // The first End closes the notes and the second leaves the list, so the hint is seen once before
  // the notes and once after them.
  EXPECT_EQ(WaitsShowing(21, 14, "ENTER SEQUENCE NUMBER ( PRESS  End Key  WHEN DONE )"), 2);
}

TEST_F(KeywordEditing, PagesMoveByTenRows) {
  // All groups: 51 rows, pages starting at rows 1, 14, 33, 45, 56 and 78.
  Run("8<PgUp><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><End>N");
  std::vector<std::string> firsts;
  // The title is tested to pass over the keyword menu and the print question, which are recorded
  // too.
  for (const Screen& s : waits)
    if (At(s, 3, 30, 14) == " KEYWORD LIST ") firsts.push_back(At(s, 8, 3, 2));
  std::vector<std::string> expected = {" 1", " 1", "14", "33", "45", "56", "78", " 1", "14"};
  EXPECT_EQ(firsts, expected);
}

TEST_F(KeywordEditing, WriteProtectedProgramDiskDiscardsTheEditing) {
  std::string before = env.ReadHost("A/COMLIST.LST");
  env.drives.SetReadOnly('A', true);
  // The script has no N at the end: nothing was saved, so there is no completed list to offer for
  // printing.
  Run("83<Enter>W<Enter><Enter><Enter><End>");
  env.drives.SetReadOnly('A', false);
  EXPECT_EQ(env.ReadHost("A/COMLIST.LST"), before);
  EXPECT_EQ(WaitsShowing("KEYWORD LIST COMPLETED"), 0);
  EXPECT_FALSE(env.files.Exists("A:DUMMY.###"));
}

TEST_F(KeywordEditing, MissingComlistStartsANewListWithTilde) {
  env.files.Kill("A:COMLIST.LST");
  Run("x");
  EXPECT_EQ(WaitsShowing(22, 2, "21-KEYWORD FILE (COMLIST.LST) IS NOT FOUND"), 1);
  EXPECT_FALSE(env.files.Exists("A:COMLIST.LST"));
  // With COMLIST missing, the tilde starts a new list without any group being chosen. A row of a
  // new list is also asked for its description, which the editing of an existing row passes over.
  Run("~1<Enter>QQUIT<Enter>YGIVE UP<Enter>7<End>N");
  std::vector<KeywordEntry> rows = ReadList("A:COMLIST.LST");
  // All 80 records are written although one was filled in; the others carry the flag U.
  ASSERT_EQ(rows.size(), 80u);
  EXPECT_EQ(rows[0].Symbol, "Q");
  EXPECT_EQ(rows[0].Description, "GIVE UP" + std::string(28, ' '));
  EXPECT_EQ(rows[0].Group, "7");
  EXPECT_EQ(rows[1].UseFlag, "U");
}

TEST_F(KeywordEditing, UsersListIsSavedUnderItsOwnName) {
  st.params.DefaultAccessName = "DEMO";
  // With false the editor works on the user's list, and F3 at the print question declines like N.
  Run("E<F3>", false);
  EXPECT_EQ(WaitsShowing(12, 25, "KEYWORD LIST COMPLETED"), 1);
  EXPECT_EQ(WaitsShowing(13, 25, " FOR ACCESS NAME=DEMO"), 1);
  EXPECT_EQ(ReadList("A:" + UserListFileName("DEMO")).size(), 80u);
}

TEST_F(KeywordEditing, PrintsTheListToThePrinterChosen) {
  // The printer's output goes to a file in this folder, which has to exist before the run.
  std::filesystem::create_directories(env.Host("PRINTER"));
  st.params.DefaultAccessName = "DEMO";
  // E leaves the menu, Y asks for the printout and 2 chooses the second printer.
  Run("EY2", false);
  EXPECT_EQ(cb().PrinterId, 2);
  std::string out = env.ReadHost("PRINTER/LPT2.PRN");
  std::string expected = std::string(30, ' ') + "KEYWORD LIST\r\nFOR ACCESS NAME=DEMO\r\n" +
                         std::string(80, '=') + "\r\n" +
                         "  1  B  BEGIN_AGAIN      Y  CHOOSE THE FIELD ORDER AFRESH        1\r\n";
  EXPECT_EQ(out.substr(0, expected.size()), expected);
  EXPECT_EQ(out.back(), '\f');
  EXPECT_NE(out.find(" 78  E  END"), std::string::npos);
  EXPECT_EQ(out.find("  7  "), std::string::npos);  // empty rows are left out
  // Enter keeps the printer.
  Run("EY<Enter>", false);
  EXPECT_EQ(cb().PrinterId, 2);
  // A second printout is added to the file, so it grows instead of being replaced.
  EXPECT_GT(env.ReadHost("PRINTER/LPT2.PRN").size(), out.size());
}

TEST_F(KeywordEditing, UnavailablePrinterIsReportedAndThePrintQuestionAskedAgain) {
  env.printers.SetTarget(3, "none");
  // 3 chooses the printer without a target, x answers the message, and N declines when the
  // question returns.
  Run("EY3xN");
  EXPECT_EQ(WaitsShowing(22, 2, "51-PRINTER 3  IS NOT AVAILABLE, PRESS ANY KEY TO PROCEED"), 1);
  EXPECT_EQ(WaitsShowing(22, 2, "DO YOU WANT TO PRINT COMMAND LIST ? (Y/N)"), 2);
}

// The fields are edited in the prompt context: PgDn pages and End leaves,
// and the hand-over field ChainCode keeps the value it had.
TEST_F(KeywordEditing, FieldsAreEditedInThePromptContext) {
  const int16_t before = cb().ChainCode;
  Run("8<PgDn><End>N");
  EXPECT_EQ(cb().ChainCode, before);
  std::vector<std::string> firsts;
  for (const Screen& s : waits)
    if (At(s, 3, 30, 14) == " KEYWORD LIST ") firsts.push_back(At(s, 8, 3, 2));
  EXPECT_EQ(firsts, (std::vector<std::string>{" 1", "14"}));
}

// ---- the shipped list -------------------------------------------------------------

// The keyword rows each command prompt offers, in the order it lists them.
const std::vector<std::vector<int>> kPromptRows = {
    {60, 61, 34, 78},                  // help
    {3, 5, 4, 6},                      // field sequence
    {2, 72},                           // user-defined field sequence
    {1, 78},                           // its cancel mode
    {59, 60, 61, 34, 62, 78},          // look-up menu
    {9, 15, 10, 32, 25, 12, 38, 78},   // sort menu
    {23, 65, 66, 56, 78},              // report procedures
    {44, 45, 46, 60, 61, 47, 48, 49, 11, 52, 78},  // PANDATA's data-entry screen
    {44, 45, 46, 60, 61, 47, 48, 49, 11, 52, 40, 14, 78},  // PANUPDT's
    {53, 54, 55, 16, 57, 48, 49, 78},  // ad-hoc listing
};

TEST(ShippedKeywordList, EveryPromptRowIsInUseWithItsOwnSymbol) {
  auto rows = ShippedKeywords();
  ASSERT_EQ(rows.size(), 80u);
  for (const auto& prompt : kPromptRows) {
    std::set<std::string> symbols;
    for (int r : prompt) {
      const KeywordEntry& e = rows[static_cast<size_t>(r - 1)];
      EXPECT_EQ(e.UseFlag, "Y") << r;
      // Inserting a symbol that is already in the set fails. A fresh set for each prompt lets
      // different prompts reuse a letter, as long as one prompt doesn't offer it twice.
      EXPECT_TRUE(symbols.insert(e.Symbol).second) << "row " << r << " repeats " << e.Symbol;
    }
  }
  // Rows named elsewhere: descriptions shown by other programs, and the
  // keywords withheld from beginners.
  for (int r : {11, 14, 40, 4, 16, 17, 21, 26, 28, 33, 35, 36, 37, 42, 43, 51, 75})
    EXPECT_EQ(rows[static_cast<size_t>(r - 1)].UseFlag, "Y") << r;
}

TEST(ShippedKeywordList, SymbolsRaiseNoWarningWhenEdited) {
  // Unique within each group, and a common keyword's symbol nowhere else;
  // except for the data-entry commands, whose symbols are fixed (A add, C
  // change, D delete, F find, R report, S sort) and which no prompt shows
  // beside the sort menu's and look-up menu's rows of the same letters.
  const std::set<std::pair<int, int>> shared = {{9, 44},  {12, 45}, {15, 46},
                                                {47, 59}, {25, 52}, {34, 49}};
  auto rows = ShippedKeywords();
  for (const KeywordEntry& a : rows) {
    if (a.Empty()) continue;
    for (const KeywordEntry& b : rows) {
      if (b.Empty() || a.Sequence == b.Sequence || a.Symbol != b.Symbol) continue;
      // The loops meet each pair in both orders, so the lower number is put first to match the way
      // the set stores them.
      if (shared.count({std::min(a.Sequence, b.Sequence), std::max(a.Sequence, b.Sequence)}))
        continue;
      // This is the rule by which the editor warns: a symbol may not occur twice in one group, nor
      // in group 7 and elsewhere.
      EXPECT_FALSE(a.Group == b.Group || a.Group == "7" || b.Group == "7")
          << a.Sequence << " and " << b.Sequence << " share " << a.Symbol;
    }
  }
}

TEST(ShippedKeywordList, BuildWritesTheListAndTheGlyphFile) {
  testing::TempDir out;
  std::string error;
  ASSERT_EQ(BuildKeywords(std::string(ORBIT_SOURCE_DIR) + "/data", out.path(), &error), 0)
      << error;
  testing::TestEnv env;
  // Maps drive A to the folder just built, so that the list is read back through the ordinary file
  // layer.
  env.drives.SetFolder('A', out.path() / "A");
  std::vector<KeywordEntry> rows;
  EXPECT_EQ(ReadKeywordList(env.rt, "A:COMLIST.LST", rows), 80);
  EXPECT_EQ(rows[77].Name, "END            ");
  std::string glyphs;
  ASSERT_EQ(env.files.ReadWhole("A:SYMBOLW.LOG", glyphs), 0);
  // There are 36 glyphs of 7 by 7 characters, 49 to a record. Glyphs count from 1, so glyph 36
  // starts at offset 35 * 49 = 1715.
  ASSERT_EQ(glyphs.size(), 36u * 49u);
  EXPECT_EQ(glyphs.substr(35 * 49, 49), SymbolGlyph(36, 7, 7, 191));
}

TEST(ShippedKeywordList, FaultySourceIsReportedWithItsLine) {
  testing::TempDir dir;
  auto write = [&](const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is read.
    std::ofstream(dir.path() / "comlist.csv", std::ios::binary) << text;
  };
  const std::string header = "sequence,symbol,keyword,use,description,group\n";
  std::vector<KeywordEntry> rows;
  std::string error;
  // The faults in turn: a number above 80, a lower-case symbol, a filled row marked U, a group
  // above 7, a name of 17 characters where 15 fit, a missing column, and a sequence number used
  // twice.
  for (const char* bad : {"81,A,KEY,Y,WORDS,1\n", "1,a,KEY,Y,WORDS,1\n", "1,A,KEY,U,WORDS,1\n",
                          "1,A,KEY,Y,WORDS,8\n", "1,A,KEY_NAME_TOO_LONG,Y,WORDS,1\n",
                          "1,A,KEY,Y,WORDS\n", "1,A,KEY,Y,WORDS,1\n1,B,KEY,Y,WORDS,1\n"}) {
    write(header + bad);
    EXPECT_FALSE(ReadKeywordSource(dir.path() / "comlist.csv", rows, &error)) << bad;
    EXPECT_NE(error.find("comlist.csv:"), std::string::npos) << error;
  }
  write(header + "2,A,KEY,Y,WORDS,1\n");
  EXPECT_TRUE(ReadKeywordSource(dir.path() / "comlist.csv", rows, &error)) << error;
  // A row goes to the place its sequence number names, not to the next free one: 2 fills index 1
  // and leaves index 0 empty.
  EXPECT_EQ(rows[1].Symbol, "A");
  EXPECT_TRUE(rows[0].Empty());
}

// ---- glyphs -------------------------------------------------------------------------

TEST(LargeSymbolGlyphs, WrittenFileHasOneRecordPerGlyph) {
  testing::TestEnv env;
  testing::SetStartupDefaults(env.rt.cb);
  // The glyph size comes from the common block, and at 5 by 5 a record shrinks to 25 characters.
  env.rt.cb.SymbolWidth = env.rt.cb.SymbolHeight = 5;
  ASSERT_EQ(WriteSymbolFile(env.rt, 223), 0);
  std::string file = env.ReadHost("A/SYMBOLW.LOG");
  ASSERT_EQ(file.size(), 36u * 25u);
  // Glyph 27 starts after 26 records, at offset 26 * 25 = 650.
  EXPECT_EQ(file.substr(26 * 25, 25), SymbolGlyph(27, 5, 5, 223));  // the digit 1
}

}  // namespace
}  // namespace orbit
