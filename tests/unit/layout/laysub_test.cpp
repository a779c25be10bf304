/*
 * Drives the layout editor with scripted keys on the headless console, then checks the common
 * block it leaves and the screens recorded at its key waits. The definition must be in the block
 * before Run, which ends when the editor chains another program or the keys run out. When the keys
 * run out during editing, FieldTotal also counts a scratch slot behind the real entries; a
 * hand-over to DESIGN drops it. Scripts must answer the prompts in order, including the key that
 * dismisses a message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/unit/layout/laysub_rig.h"

namespace orbit::layouttest {
namespace {

TEST(Laysub, StartsOnTheLastDesignRowWithTheModeLines) {
  LaysubRig rig;
  // Without keys the run ends at the first wait, so the last screen is the opening one.
  rig.Run("");
  const Screen& s = rig.Last();
  EXPECT_EQ(s.cursor_row, 20);
  EXPECT_EQ(s.cursor_col, 2);
  EXPECT_EQ(rig.Text(22, 2, 74),
            " CURSOR MOVEMENT MODE ([ INSERT, ! DELETE, > MOVE, / UP, \\ DOWN, # LOOKUP)");
  EXPECT_EQ(s.At(22, 2).attr, 0x1F);  // bright white on blue
  EXPECT_EQ(rig.Text(21, 27, 23), "PRESS End Key WHEN DONE");
  // The status shows row and column, right-aligned in five places each.
  EXPECT_EQ(rig.Text(25, 68, 10), "   20    2");
  EXPECT_EQ(rig.Text(1, 1, 1), "1");  // the row ruler
  // The ruler marks row 10 with X and starts again at 1 in row 11.
  EXPECT_EQ(rig.Text(10, 1, 1), "X");
  EXPECT_EQ(rig.Text(11, 1, 1), "1");
  EXPECT_EQ(s.At(5, 1).attr, 0x70);
}

TEST(Laysub, WithoutTheLookUpTheModeLineEndsEarlier) {
  LaysubRig rig;
  // The rig sets level 3, at which the mode line offers the look-up.
  rig.cb().ExperienceLevel = 2;
  rig.Run("#");
  EXPECT_EQ(rig.Text(22, 2, 74),
            " CURSOR MOVEMENT MODE ([ INSERT, ! DELETE, > MOVE, / UP, \\ DOWN )         ");
  EXPECT_EQ(rig.env.con.beeps(), 1);  // "#" is just another character then
}

TEST(Laysub, CursorKeysWrapAround) {
  LaysubRig rig;
  // The cursor runs through the design rows 1 to 20, so Down from the start at row 20 goes to row
  // 1 and not to the message rows below.
  rig.Run("<Down>");
  EXPECT_EQ(rig.Last().cursor_row, 1);
  EXPECT_EQ(rig.Text(25, 68, 10), "    1    2");
  LaysubRig left;
  left.Run("<Left><Left>");
  EXPECT_EQ(left.Last().cursor_col, 80);
  LaysubRig right;
  // The cursor starts in column 2: 78 steps reach column 80, and one more wraps to column 1.
  right.Run(Rights(78) + "<Right>");
  EXPECT_EQ(right.Last().cursor_col, 1);
  LaysubRig up;
  // Nineteen steps reach row 1; the twentieth wraps to row 20.
  up.Run(Ups(20));
  EXPECT_EQ(up.Last().cursor_row, 20);
}

TEST(Laysub, InsertedFieldsAreAcceptedAndHandedToDesign) {
  LaysubRig rig;
  // To() counts from row 20, column 2, so a second To() works only because the cursor returns
  // there after an insertion. After End, K keeps the field sequence and Y accepts the screen.
  const std::string keys = To(4, 3) + "[CUSTOMER NO:______]" + To(6, 3) +
                           "[name:__________  city:______]" + "<End>" + "K" + "Y";
  EXPECT_EQ(rig.Run(keys), "DESIGN");
  CommonBlock& cb = rig.cb();
  EXPECT_EQ(cb.DesignExitOption, "1");
  ASSERT_EQ(cb.FieldTotal, 3);
  EXPECT_EQ(cb.FieldTitle(1), "CUSTOMER NO:");
  EXPECT_EQ(cb.FieldTable(1, kRow), 4);
  EXPECT_EQ(cb.FieldTable(1, kColumn), 3);
  EXPECT_EQ(cb.FieldTable(1, kDataLength), 6);
  EXPECT_EQ(cb.FieldTable(1, kTitleLength), 12);
  EXPECT_EQ(cb.FieldTitle(2), "NAME:");
  EXPECT_EQ(cb.FieldTable(2, kColumn), 3);
  EXPECT_EQ(cb.FieldTitle(3), "CITY:");
  // CITY: stands at 20 because NAME: starts at 3 and takes 5 + 10 columns, followed by two blanks.
  EXPECT_EQ(cb.FieldTable(3, kColumn), 20);
  EXPECT_EQ(cb.FieldTable(3, kDataLength), 6);
  // New entries come from nowhere: no records to carry.
  EXPECT_EQ(cb.FieldOrigin(1), 61);
  // A new entry's origin is 60 plus its number, which keeps it apart from the numbers of entries
  // that were there before.
  EXPECT_EQ(cb.FieldOrigin(3), 63);
  EXPECT_TRUE(rig.Shown(22, 2, "IS CURRENT SCREEN O.K. ? (Y/N) "));
  EXPECT_TRUE(rig.Shown(21, 30, "FIELD SEQUENCE"));
  // The fields were shown bright as they were made.
  EXPECT_TRUE(rig.Shown(4, 3, "CUSTOMER NO:______"));
}

TEST(Laysub, ATitleErrorShowsMessages73And74) {
  LaysubRig rig;
  // A:___ is valid and stays; 1ST: starts with a digit and is refused. The final x answers the
  // message's wait.
  rig.Run(To(5, 3) + "[A:___ 1ST:__]" + "x");
  EXPECT_TRUE(rig.Shown(23, 2, "73-EITHER COLON (:) IS MISSING, OR FIELD STARTS WITH INVALID CHARACTER"));
  EXPECT_TRUE(rig.Shown(22, 2, "74-ERROR IN LINE  5 , PRESS ANY KEY TO PROCEED"));
  EXPECT_EQ(rig.cb().FieldTotal, 2);  // A: and the scratch slot
  EXPECT_EQ(rig.cb().FieldTitle(1), "A:");
}

TEST(Laysub, AnEmptyTextShowsMessage74) {
  LaysubRig rig;
  rig.Run(To(7, 3) + "[]" + "x");
  EXPECT_TRUE(rig.Shown(22, 2, "74-ERROR IN LINE  7 "));
  // The empty text added nothing: the one entry counted is the scratch slot.
  EXPECT_EQ(rig.cb().FieldTotal, 1);
}

TEST(Laysub, DeleteRemovesTheItemUnderTheCursor) {
  LaysubRig rig;
  rig.Put(1, 3, 5, 4, "NAME:");
  rig.Put(2, 5, 5, 0, "TEXT:");
  // NAME: and its data cover columns 5 to 13, so column 8 is inside the item; the cursor need not
  // stand on its start.
  rig.Run(To(3, 8) + "!" + "x");
  EXPECT_TRUE(rig.Shown(22, 2, "THE FIELD IN LINE  3 WAS DELETED"));
  // TEXT: closes up to entry 1, and the scratch slot makes two.
  EXPECT_EQ(rig.cb().FieldTotal, 2);
  EXPECT_EQ(rig.cb().FieldTitle(1), "TEXT:");
  // Title and data are both wiped: 5 + 4 = 9 columns.
  EXPECT_EQ(rig.Text(3, 5, 9), std::string(9, ' '));
  // Nothing under the cursor: no message, nothing removed.
  LaysubRig none;
  none.Put(1, 3, 5, 4, "NAME:");
  none.Run(To(4, 8) + "!");
  EXPECT_EQ(none.cb().FieldTotal, 2);
  EXPECT_FALSE(none.Shown(22, 2, "THE FIELD"));
}

TEST(Laysub, RecordsInTheFileProtectTheDataFields) {
  LaysubRig rig;
  rig.cb().DataPresent = 1;
  rig.Put(1, 3, 5, 4, "NAME:", 1);
  rig.Put(2, 5, 5, 0, "TEXT:");
  // Two deletions in one run: the data field is refused, while the text item, which holds no data,
  // may go. The x after each "!" dismisses its message, and the second To() starts from row 20
  // again.
  rig.Run(To(3, 6) + "!" + "x" + To(5, 6) + "!" + "x");
  EXPECT_TRUE(rig.Shown(22, 2, "76-DATA FIELDS CANNOT BE ADDED, DELETED, OR MOVED WITHOUT RISK"));
  EXPECT_TRUE(rig.Shown(23, 2, "   ERROR IN LINE 3 "));
  EXPECT_EQ(rig.cb().FieldTotal, 2);  // the text item went, the field stayed
  EXPECT_EQ(rig.cb().FieldTitle(1), "NAME:");
  // Nor can a field be inserted.
  LaysubRig add;
  add.cb().DataPresent = 1;
  add.Put(1, 3, 5, 4, "NAME:", 1);
  add.Run(To(8, 3) + "[X:__]" + "x");
  EXPECT_TRUE(add.Shown(22, 2, "76-DATA FIELDS"));
  // The refused X: leaves no entry behind; NAME: and the scratch slot are counted.
  EXPECT_EQ(add.cb().FieldTotal, 2);
}

TEST(Laysub, KeyFieldsStayWhileTheRecordLengthIsKept) {
  LaysubRig rig;
  rig.cb().DataPresent = 1;
  // With the record length kept, deleting a key gives message 78 instead of 76. A data field that
  // is no key can still be deleted in this state, as the record length test below does.
  rig.cb().KeepRecordLength = 1;
  rig.Put(1, 3, 5, 4, "NAME:", 1);
  rig.Run(To(3, 6) + "!" + "x");
  EXPECT_TRUE(rig.Shown(22, 2, "78-NOTE: TO DELETE KEY FIELD # 1 ,DELETE INDEX (UTILITY)"));
  EXPECT_EQ(rig.cb().FieldTotal, 2);
}

TEST(Laysub, MoveTakesTheItemToItsNewPlace) {
  LaysubRig rig;
  rig.Put(1, 3, 5, 4, "NAME:");
  rig.Put(2, 5, 5, 2, "AGE:");
  rig.cb().FieldRule(1) = "A/B";
  // The item is picked up at row 3, column 6 and dropped three rows down and ten columns right, at
  // row 6, column 16. Its first character lands on the cursor, even though it was picked up at its
  // second.
  rig.Run(To(3, 6) + ">" + "<Down><Down><Down>" + Rights(10) + ">" + "<End>K" + "N");
  CommonBlock& cb = rig.cb();
  // The moved entry is appended as the last one, with its texts.
  EXPECT_EQ(cb.FieldTitle(1), "AGE:");
  EXPECT_EQ(cb.FieldTitle(2), "NAME:");
  EXPECT_EQ(cb.FieldTable(2, kRow), 6);
  EXPECT_EQ(cb.FieldTable(2, kColumn), 16);
  EXPECT_EQ(cb.FieldRule(2), "A/B");
  // The entry still knows its former number 1, by which references to it can be renumbered.
  EXPECT_EQ(cb.SequenceOrigin(2), 1);
  EXPECT_TRUE(rig.Shown(22, 2, " FIELD MOVEMENT MODE (>)"));
}

TEST(Laysub, MoveMessages75And77) {
  LaysubRig rig;
  rig.Put(1, 3, 5, 4, "NAME:");
  rig.Run(To(4, 6) + ">" + "x");
  EXPECT_TRUE(rig.Shown(22, 2, "75-FIELD IN LINE  4  DOES NOT EXIST, OR CANNOT BE PROCESSED"));
  EXPECT_TRUE(rig.Shown(23, 5, ", PRESS ANY KEY TO PROCEED"));

  LaysubRig wide;
  wide.Put(1, 3, 5, 10, "NAME:");
  // The cursor reaches column 76. Title and data take 5 + 10 columns and would end in column 90,
  // which is 10 past the screen's 80, so the item stays in column 5.
  wide.Run(To(3, 6) + ">" + Rights(70) + ">" + "x");
  EXPECT_TRUE(wide.Shown(22, 2, "77-FIELD FROM LINE  3  EXCEEDS SCREEN WIDTH, IN LINE  3  BY  10 "));
  EXPECT_EQ(wide.cb().FieldTable(1, kColumn), 5);
}

TEST(Laysub, PullAndPushMoveTheLowerRows) {
  LaysubRig rig;
  rig.Put(1, 5, 5, 4, "A:");
  rig.Put(2, 12, 5, 4, "B:");
  // Pulls the rows from the cursor down by two: B: goes from 12 to 10, while A: lies above the
  // cursor and stays.
  rig.Run(To(10, 3) + "/2<Enter>");
  EXPECT_EQ(rig.cb().FieldTable(2, kRow), 10);
  EXPECT_EQ(rig.cb().FieldTable(1, kRow), 5);
  EXPECT_TRUE(rig.Shown(22, 2, "PULL_SCREEN_UPWARD MODE (/__)    Example:  /2"));

  LaysubRig refused;
  refused.Put(1, 5, 5, 4, "A:");
  refused.Put(2, 12, 5, 4, "B:");
  // Seven rows up would put B: on row 5, which A: occupies. The refusal changes nothing.
  refused.Run(To(10, 3) + "/7<Enter>" + "x");
  EXPECT_TRUE(refused.Shown(22, 2, "72-PULLING OR PUSHING CANNOT BE PERFORMED"));
  EXPECT_EQ(refused.cb().FieldTable(2, kRow), 12);

  LaysubRig push;
  push.Put(1, 5, 5, 4, "A:");
  push.Put(2, 12, 5, 4, "B:");
  // The first push starts at row 5 and takes both fields along, to 8 and 15. The second one, from
  // row 15, is refused.
  push.Run(To(5, 3) + "\\3<Enter>" + To(15, 3) + "\\9<Enter>" + "x");
  EXPECT_EQ(push.cb().FieldTable(1, kRow), 8);
  EXPECT_EQ(push.cb().FieldTable(2, kRow), 15);  // 15 + 9 passes row 20
  EXPECT_TRUE(push.Shown(22, 2, "72-PULLING"));

  LaysubRig bad;
  bad.Put(1, 5, 5, 4, "A:");
  // A distance of 0 counts as an input error, not as a move by nothing.
  bad.Run(To(5, 3) + "/0<Enter>" + "x");
  EXPECT_TRUE(bad.Shown(22, 2, "74-ERROR IN LINE  5 "));
}

TEST(Laysub, TheRecordLengthMustStayWhenItIsKept) {
  LaysubRig rig;
  rig.cb().DataPresent = 1;
  rig.cb().KeepRecordLength = 1;
  // The 12 are the 10 characters of NAME: and the 2 of AGE:. Deleting AGE: is accepted at first;
  // the length is compared at End, where 10 against 12 keeps the editor from chaining.
  rig.cb().ScreenRecordLength = 12;
  rig.Put(1, 3, 5, 10, "NAME:", 1);
  rig.Put(2, 5, 5, 2, "AGE:");
  rig.Run(To(5, 6) + "!x" + "<End>" + "x");
  EXPECT_TRUE(rig.Shown(22, 2, "71-NOTE: RECORD LENGTH CANNOT BE ALTERED; ORIGINAL= 12 , CURRENT= 10 "));
  EXPECT_EQ(rig.chained, "");
}

TEST(Laysub, AnEmptyDesignIsIncorrectAndAbandoned) {
  LaysubRig rig;
  // The x dismisses message 69 and Y confirms giving up the design, which is handed back with the
  // exit option E and no fields.
  EXPECT_EQ(rig.Run("<End>" + std::string("x") + "Y"), "DESIGN");
  EXPECT_TRUE(rig.Shown(22, 2, "69-C:CUST IS INCORRECT, PRESS ANY KEY TO PROCEED"));
  EXPECT_TRUE(rig.Shown(22, 2, "DO YOU WANT TO ABORT CURRENT DESIGN ? (Y/N)"));
  EXPECT_EQ(rig.cb().DesignExitOption, "E");
  EXPECT_EQ(rig.cb().FieldTotal, 0);
}

TEST(Laysub, F3AsksBeforeTheDesignIsAbandoned) {
  LaysubRig rig;
  rig.Put(1, 3, 5, 4, "NAME:");
  EXPECT_EQ(rig.Run("<F3>N" "<Down>" "<F3>y"), "DESIGN");
  const std::vector<std::string> rows = rig.AtWaits(22, 2, 43);
  // The waits are the opening screen, the question, editing again after N, editing after Down, and
  // the second question. Its lowercase y is accepted too.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1], "DO YOU WANT TO ABORT CURRENT DESIGN ? (Y/N)");
  EXPECT_EQ(rows[2].substr(0, 21), " CURSOR MOVEMENT MODE");  // N: back to editing
  EXPECT_EQ(rig.waits[3].cursor_row, 1);  // from the last row, Down wrapped
  EXPECT_EQ(rig.cb().DesignExitOption, "E");
  EXPECT_EQ(rig.cb().FieldTotal, 1);  // the scratch slot is not handed on
}

TEST(Laysub, TheRestartPathChainsDesignAtOnce) {
  LaysubRig rig;
  // With this chain code the editor chains before it waits for a key, and leaves the exit option
  // as it found it.
  rig.cb().ChainCode = -1;
  rig.cb().DesignExitOption = "X";
  EXPECT_EQ(rig.Run(""), "DESIGN");
  EXPECT_EQ(rig.cb().DesignExitOption, "X");
}

TEST(Laysub, RowOrderAtTheFieldSequence) {
  LaysubRig rig;
  rig.Put(1, 5, 40, 4, "A:");
  rig.Put(2, 5, 10, 4, "B:");
  rig.Put(3, 3, 60, 4, "C:");
  rig.cb().FieldRule(1) = "COMPUTE #2+#3";
  EXPECT_EQ(rig.Run("<End>RY"), "DESIGN");
  EXPECT_EQ(rig.cb().FieldTitle(1), "C:");
  EXPECT_EQ(rig.cb().FieldTitle(2), "B:");
  EXPECT_EQ(rig.cb().FieldTitle(3), "A:");
  EXPECT_EQ(rig.cb().FieldOrigin(1), 3);
  // A: is now entry 3 and its rule still names B: and C:, which have moved to 2 and 1.
  EXPECT_EQ(rig.cb().FieldRule(3), "COMPUTE #2+#1");
}

TEST(Laysub, UserDefinedOrderWithCancelAndDone) {
  LaysubRig rig;
  for (int i = 1; i <= 4; ++i) rig.Put(i, 2 * i, 10, 3, std::string(1, static_cast<char>('A' + i - 1)) + ":");
  // 3, then cancel it, then 4, then DONE: 4, 1, 2, 3.
  EXPECT_EQ(rig.Run("<End>U" "3<Enter>" "X" "1<Enter>" "E" "4<Enter>" "D" "Y"), "DESIGN");
  // In cancel mode the typed 1 is the highlighted sequence number, not entry 1: it takes back
  // entry 3, which had been chosen first. E leaves that mode, 4 is chosen, and DONE appends the
  // entries not chosen in table order.
  EXPECT_EQ(rig.cb().FieldTitle(1), "D:");
  EXPECT_EQ(rig.cb().FieldTitle(2), "A:");
  EXPECT_EQ(rig.cb().FieldTitle(4), "C:");
  EXPECT_TRUE(rig.Shown(21, 12, "USER_DEFINED FIELD SEQUENCE ( NON_HIGHLIGHTED NUMBERS )"));
  EXPECT_TRUE(rig.Shown(21, 12, "CANCEL USER_DEFINED FIELD SEQUENCE ( HIGHLIGHTED NUMBERS )"));
}

TEST(Laysub, TheKeyMustHaveATitle) {
  LaysubRig rig;
  rig.Put(1, 3, 5, 4, "");
  rig.Put(2, 5, 5, 4, "B:");
  // K keeps the untitled field first, which makes it the key, so the editor shows its note instead
  // of chaining.
  rig.Run("<End>K" "x");
  EXPECT_TRUE(rig.Shown(22, 2, " NOTE:  FIELD  1  (KEY) MUST HAVE A TITLE,  such as  NAME:_____..."));
  EXPECT_EQ(rig.chained, "");
}

TEST(Laysub, LookUpCopiesAFieldOfAnotherScreen) {
  LaysubRig rig;
  // The other screen's file.
  rig.Put(1, 2, 2, 6, "CODE:", 1);
  rig.Put(2, 3, 2, 20, "DESCRIPTION:");
  rig.cb().FieldRule(2) = "TALLY #1+#2";
  rig.Put(3, 4, 2, 1, "GRADE:");
  rig.cb().FieldRule(3) = "A-Z";
  ASSERT_EQ(WriteScreenFile(rig.env.rt, "C:ITEMS.SCR"), 0);
  // The block first served to write the other screen's file. Put only raises FieldTotal, so it has
  // to be reset for the editor to start empty.
  rig.cb().FieldTotal = 0;
  rig.cb().AppFileCount = 2;
  rig.cb().AppFileNames(1) = "C:MISSING  ";
  rig.cb().AppFileNotes(1) = "CODE:";
  rig.cb().AppFileNames(2) = "C:ITEMS    ";
  rig.cb().AppFileNotes(2) = "CODE:";
  // The look-up first picks file 1, which does not exist; x dismisses the message and 2 loads
  // C:ITEMS. Entries 2 and 3 are then copied to rows 6 and 8, while [#9] names none of the three
  // entries and gives message 74.
  rig.Run("#" "1" "x" "2" + To(6, 3) + "[#2]" + To(8, 3) + "[#3]" + To(9, 3) + "[#9]" + "x");
  EXPECT_TRUE(rig.Shown(3, 25, "LIST OF FILES IN THIS APPLICATION"));
  EXPECT_TRUE(rig.Shown(5, 25, " 1. MISSING  by  CODE:"));
  EXPECT_TRUE(rig.Shown(7, 25, " E. END"));
  EXPECT_TRUE(rig.Shown(9, 5, "ENTER YOUR CHOICE =>"));
  EXPECT_TRUE(rig.Shown(22, 2, "87-C:MISSING IS NOT FOUND OR INCORRECT"));
  EXPECT_TRUE(rig.Shown(11, 66, " 1. CODE:     "));
  EXPECT_TRUE(rig.Shown(25, 2, " USE PgUp/PgDn KEYS TO SCROLL; PRESS F5 TO CLEAR LOOKUP_LIST"));
  EXPECT_TRUE(rig.Shown(22, 2, "74-ERROR IN LINE  9 "));
  CommonBlock& cb = rig.cb();
  // Two copied fields and the scratch slot.
  ASSERT_EQ(cb.FieldTotal, 3);
  EXPECT_EQ(cb.FieldTitle(1), "DESCRIPTION:");
  EXPECT_EQ(cb.FieldTable(1, kDataLength), 20);
  EXPECT_EQ(cb.FieldTable(1, kKeyPosition), 0);
  EXPECT_EQ(cb.FieldRule(1), "");       // a computation is not copied
  EXPECT_EQ(cb.FieldRule(2), "A-Z");    // a value list is
  EXPECT_EQ(cb.FieldTable(2, kRow), 8);
  EXPECT_EQ(cb.ChainCode, 0);  // the program's context is kept
}

TEST(Laysub, NothingToLookUp) {
  LaysubRig rig;
  rig.cb().AppFileCount = 0;
  rig.Run("#x");
  EXPECT_TRUE(rig.Shown(22, 2, "86-NOTHING TO LOOK UP, USING CURRENT ACCESS NAME"));
}

TEST(Laysub, TheFileListTurnsItsPages) {
  LaysubRig rig;
  rig.cb().AppFileCount = 23;
  for (int k = 1; k <= 23; ++k) rig.cb().AppFileNames(k) = "C:F" + std::to_string(k);
  rig.Run("#<PgDn><PgDn><PgDn><PgUp>");
  const std::vector<std::string> first = rig.AtWaits(5, 25, 7);
  // The first wait precedes the "#" and is skipped. The list shows ten files to a page, wraps from
  // the last page to the first, and PgUp from the first page shows the last ten files, 14 to 23.
  EXPECT_EQ(std::vector<std::string>(first.begin() + 1, first.end()),
            (std::vector<std::string>{" 1. F1 ", "11. F11", "21. F21", " 1. F1 ", "14. F14"}));
  EXPECT_EQ(rig.Last().cursor_col, 25);  // a two-column answer from column 25
  LaysubRig nine;
  nine.cb().AppFileCount = 9;
  for (int k = 1; k <= 9; ++k) nine.cb().AppFileNames(k) = "C:F" + std::to_string(k);
  nine.Run("#1");  // one column: "1" is the whole answer
  EXPECT_TRUE(nine.Shown(22, 2, "87-C:F1 IS NOT FOUND OR INCORRECT"));
  // The prompt moves down with the list: row 9 for two files, row 16 for nine.
  EXPECT_TRUE(nine.Shown(16, 5, "ENTER YOUR CHOICE =>"));
}

TEST(Laysub, TheLookUpBoxTurnsItsEntriesAndF5HidesIt) {
  LaysubRig rig;
  // A screen of twelve fields F1: .. F12: to look up.
  for (int i = 1; i <= 12; ++i) rig.Put(i, i, 2, 3, "F" + std::to_string(i) + ":");
  ASSERT_EQ(WriteScreenFile(rig.env.rt, "C:TWELVE.SCR"), 0);
  rig.cb().FieldTotal = 0;
  rig.cb().AppFileCount = 1;
  rig.cb().AppFileNames(1) = "C:TWELVE   ";
  // A single field leaves no sequence to choose, so Y directly follows End.
  rig.Run("#1" "<PgDn>" "<PgDn>" "<PgDn>" "<PgUp>" "<F5>" + To(3, 5) + "[#12]" + "<End>Y");
  // The box's first row at each wait: 1-5, then 6-10, 11-12, back to 1,
  // and from 1 back to the last five (8-12).
  const std::vector<std::string> first = rig.AtWaits(11, 66, 6);
  std::vector<std::string> shown;
  // Blank rows and repeats are dropped, leaving one element per change of the box's first row.
  for (const std::string& t : first)
    if (t != "      " && (shown.empty() || shown.back() != t)) shown.push_back(t);
  const std::vector<std::string> expected = {" 1. F1", " 6. F6", "11. F1", " 1. F1", " 8. F8"};
  // Looks for the five pages as an unbroken run, so what the box showed before or after them does
  // not matter.
  EXPECT_NE(std::search(shown.begin(), shown.end(), expected.begin(), expected.end()), shown.end())
      << ::testing::PrintToString(shown);
  EXPECT_TRUE(rig.Shown(12, 65, "\xBA" "12. F12:      "));
  EXPECT_TRUE(rig.Shown(13, 65, "\xBA" + std::string(14, ' ')));  // after 12: blank rows
  // F5 hid the box and kept the list: [#12] still inserts entry 12 and
  // the insertion's mode line still offers it.
  const Screen& inserting = rig.FirstShowing("FIELD INSERTION MODE");
  EXPECT_EQ(testing::ProgramRig::At(inserting, 22, 2, 70),
            "FIELD INSERTION MODE ([..:__])      Example: NAME:_________]  or  [#2]");
  EXPECT_EQ(testing::ProgramRig::At(inserting, 10, 65, 15), std::string(15, ' '));
  EXPECT_EQ(rig.chained, "DESIGN");
  ASSERT_EQ(rig.cb().FieldTotal, 1);
  EXPECT_EQ(rig.cb().FieldTitle(1), "F12:");
  EXPECT_EQ(rig.cb().FieldTable(1, kRow), 3);
}

TEST(Laysub, AFormMovesItsWindow) {
  LaysubRig rig;
  rig.cb().DesignKind = 4;
  rig.cb().DesignPages = 3;
  rig.cb().DesignLeftColumn = rig.cb().LeftMargin + 4;
  rig.Put(1, 21, 45, 4, "TOTAL:");
  // Key 5 selects the middle window of the second row of three. It starts 20 rows down and 40
  // columns right, so the cursor goes from (20, 6) to (40, 46). A form chains LAYFORM, not DESIGN.
  EXPECT_EQ(rig.Run("5" + Ups(19) + "<Left><Left><Left><Left>" + "<End>Y"), "LAYFORM");
  const Screen& start = rig.waits[0];
  EXPECT_EQ(start.RowText(22, 2, 5), std::string("\x04") + "23 ");
  EXPECT_EQ(start.RowText(23, 2, 5), "456 ");
  EXPECT_EQ(start.RowText(23, 6, 50), "   FORM MOVEMENT MODE ( ENTER WINDOW NUMBER )");
  EXPECT_EQ(start.RowText(25, 68, 77), "   20    6");
  const Screen& moved = rig.waits[1];
  EXPECT_EQ(moved.RowText(23, 2, 5), std::string("4\x04") + "6 ");
  EXPECT_EQ(moved.RowText(1, 1, 2), "41");
  // TOTAL: at row 21, column 45 of the form appears at row 1, column 5 of a window that starts at
  // (21, 41).
  EXPECT_EQ(moved.RowText(1, 5, 14), "TOTAL:____");
  EXPECT_EQ(moved.RowText(25, 68, 77), "   40   46");
  // Wait 0 precedes the 5 and wait 1 follows it; 19 steps up and 4 left lead to wait 24, at row 40
  // - 19 = 21 and column 46 - 4 = 42.
  EXPECT_EQ(rig.waits[24].RowText(25, 68, 77), "   21   42");
  EXPECT_EQ(rig.cb().WindowRowOffset, 21);
  EXPECT_EQ(rig.cb().WindowColumnOffset, 41);
}

}  // namespace
}  // namespace orbit::layouttest

namespace orbit::layouttest {
namespace {

TEST(Laysub, ADerivedScreenIsMatchedAndInspected) {
  LaysubRig rig;
  rig.Put(1, 2, 2, 10, "NAME:", 1);
  rig.Put(2, 3, 2, 15, "CITY:", 11);
  rig.Put(3, 4, 2, 5, "ZIP:");
  // Puts the fields at 1, 11 and 26 of the record, the places the derived screen must find again.
  NumberKeysAndOffsets(rig.cb());
  ASSERT_EQ(WriteScreenFile(rig.env.rt, "C:CUST.SCR"), 0);
  // Without the reset ZIP: would remain as a third field, because the two Put calls below never
  // lower the total.
  rig.cb().FieldTotal = 0;
  rig.cb().DesignKind = 3;
  rig.cb().BaseScreenFileName = "C:CUST.SCR";
  rig.cb().ScreenFileName = "C:BYCITY.SCR";
  rig.Put(1, 5, 3, 20, "CITY:");
  rig.Put(2, 7, 3, 10, "NAME:");
  // K keeps the sequence, the first Y accepts the screen and the second one answers the inspection
  // that follows the match. CITY: may lead because it is a key of the base.
  EXPECT_EQ(rig.Run("<End>KY" "Y"), "DESIGN");
  EXPECT_TRUE(rig.Shown(22, 2, "INSPECT THE SCREEN - IS IT O.K. ? (Y/N) "));
  CommonBlock& cb = rig.cb();
  EXPECT_EQ(cb.DesignExitOption, "2");
  EXPECT_EQ(cb.FieldTable(1, kDataLength), 15);  // the base field's length
  EXPECT_EQ(cb.FieldTable(1, kRecordOffset), 11);
  EXPECT_EQ(cb.FieldTable(2, kRecordOffset), 1);
  EXPECT_EQ(cb.ControlFileName, "C:BYCITY.CTS");
  EXPECT_EQ(cb.IndexFileName, "C:BYCITY.INS");
  // The inspected screen shows the lengths taken over.
  EXPECT_TRUE(rig.Shown(5, 3, "CITY:_______________ "));
}

}  // namespace
}  // namespace orbit::layouttest
