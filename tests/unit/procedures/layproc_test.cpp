/*
 * Plays key scripts into LAYPROC through a ProgramRig and checks how the run ended, the hand-over
 * fields in the common block, the staged procedure file and the screens seen at each wait for a
 * key. SetUp prepares a new procedure with its administration files. A test of a stored procedure
 * then calls Existing or sets the same fields itself, before Run. The rig lives for a whole test,
 * so its files, common block and recorded waits carry over from one Run to the next.
 * CheckOutputOption is also tested directly, without a screen.
 */
#include "procedures/layproc.h"

#include <gtest/gtest.h>

#include <string>

#include "common/chain_codes.h"
#include "common/procedure_file.h"
#include "tests/unit/program_rig.h"

namespace orbit {
namespace {

using testing::Outcome;
using testing::ProgramRig;

// Screen rows: messages and prompts stand on row 22, and the fields of the line being entered on
// row 20.
constexpr int kMsg = 22;
constexpr int kEntryRow = kMsg - 2;
// The table field of a new line holds the drive only: no table.
#define NO_TABLE "<Enter>"

// Sets the exact width, so a longer text is cut as well as a shorter one filled with blanks.
std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// One administration record: names at offsets 0 and 10, access name at 20, kind at 24, blanks up
// to 80 bytes. The records are joined without separators, so a record of another length would
// shift every one after it.
std::string Adm(const std::string& first, const std::string& second, const std::string& access,
                const std::string& kind) {
  return Pad(Pad(first, 10) + Pad(second, 10) + Pad(access, 4) + Pad(kind, 2), 80);
}

// Header of a selection table file: the screen it belongs to stands between two bytes 255, the
// text is filled to 170 bytes, and 170 zero bytes follow, 340 in all. The screen name decides
// whether the table fits the view of a line.
std::string SelHeader(const std::string& screen) {
  const std::string ff(1, static_cast<char>(255));
  return Pad("         4#3 = \"X\"" + ff + screen + ff, 170) + std::string(170, '\0');
}

// Encodes a single line with the program's own encoder. Expected files of several lines are made
// by joining these, so the tests compare the content and order of lines rather than spell out the
// bytes.
std::string Line(const std::string& v, const std::string& t, const std::string& o, const std::string& i) {
  return EncodeProcedure({{v, t, o, i}});
}

// LAYPROC on the procedure A:MONTHLY of access name DEMO: screens
// CUSTOMER, ORDERS, PRODUCT; views CUSTBYNM (of CUSTOMER) and PRODUCT (also
// a view of STOCK); the multi-file view ORDMULTI; the selection table
// OVERDUE of CUSTOMER.
class LayprocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommonBlock& c = rig.cb();
    c.ChainCode = kChainDesign;
    c.ScreenFileName = "A:MONTHLY.SCR";
    c.DesignStatus = 0;
    c.HelpFieldCount = -1;
    c.AccessName = "DEMO";
    c.ApplicationAccessName = "DEMO";
    c.DataDriveLetter = "A";
    // The letters that the key scripts use as commands. Each row of the keyword table takes the
    // letter, the name filled to 15 characters and "Y".
    const struct {
      int row;
      const char* sym;
      const char* name;
    } keywords[] = {{23, "A", "ADD_LINE"}, {65, "D", "DELETE_LINE"}, {66, "C", "CHANGE_LINE"},
                    {56, "T", "DESCRIPTOR"}, {78, "E", "END"}};
    for (const auto& k : keywords) {
      c.KeywordTable(k.row, 1) = k.sym;
      c.KeywordTable(k.row, 2) = Pad(k.name, 15);
      c.KeywordTable(k.row, 3) = "Y";
    }
    // These pairs decide the class of a line. ORDERS occurs only under itself, CUSTBYNM only under
    // another master, and PRODUCT under both STOCK and itself, so its class has to be asked.
    const struct {
      const char* master;
      const char* entry;
    } files[] = {{"A:CUSTOMER", "A:CUSTOMER"}, {"A:ORDERS", "A:ORDERS"}, {"A:CUSTOMER", "A:CUSTBYNM"},
                 {"A:STOCK", "A:PRODUCT"},     {"A:PRODUCT", "A:PRODUCT"}};
    int i = 0;
    for (const auto& f : files) {
      // Counted up before use because the tables are filled from 1; after the loop i is also the
      // number of files, 5.
      ++i;
      c.AppFileNames[i] = Pad(f.master, 10);
      c.AppEntryNames[i] = Pad(f.entry, 10);
    }
    c.AppFileCount = static_cast<int16_t>(i);
    // Holds two records that must not be listed: OLDPROC, because its kind is a procedure, and
    // OTHER, because its access name is XXXX. The remaining five fill rows 3 to 7 of the list in
    // this order, by their second name.
    rig.env.WriteHost("B/SCREEN.ADM", Adm("A:CUSTOMER", "A:CUSTOMER", "DEMO", "SC") +
                                          Adm("A:ORDERS", "A:ORDERS", "DEMO", "SC") +
                                          Adm("A:CUSTOMER", "A:CUSTBYNM", "DEMO", "AV") +
                                          Adm("A:OLDPROC", "A:OLDPROC", "DEMO", "PC") +
                                          Adm("A:ORDREL", "A:ORDMULTI", "DEMO", "DB") +
                                          Adm("A:OTHER", "A:OTHER", "XXXX", "SC") +
                                          Adm("A:PRODUCT", "A:PRODUCT", "DEMO", "SC"));
    // Only OVERDUE, of kind TB, belongs in the list of tables; CUSTLIST has a blank kind and must
    // not appear.
    rig.env.WriteHost("B/FORM.ADM", Adm("A:CUSTOMER", "A:OVERDUE", "DEMO", "TB") +
                                        Adm("A:CUSTOMER", "A:CUSTLIST", "DEMO", "  "));
    // OVERDUE fits CUSTOMER and LATE fits ORDERS. LATE is not in FORM.ADM, so a test that accepts
    // it shows that the header counts and not the registration.
    rig.env.WriteHost("A/OVERDUE.SEL", SelHeader("A:CUSTOMER.SCR"));
    rig.env.WriteHost("A/LATE.SEL", SelHeader("A:ORDERS.SCR"));
  }
  Outcome Run(std::string_view keys) { return rig.Run("LAYPROC", keys); }
  // The procedure as LAYPROC hands it to DESIGN (which makes it the
  // procedure's file when it registers it).
  std::string Prc() { return rig.env.ReadHost("A/MONTHLY.$RC"); }
  static std::string At(const Screen& s, int row, int col, int len) {
    return ProgramRig::At(s, row, col, len);
  }
  void Existing(const std::string& content, const std::string& descriptor) {
    rig.cb().DesignStatus = 1;
    rig.cb().SharedStrings[30] = Pad(descriptor, 40);
    rig.env.WriteHost("A/MONTHLY.PRC", content);
  }
  ProgramRig rig;
};

TEST_F(LayprocTest, NewProcedureOfThreeLinesIsSavedWithItsDescriptor) {
  Outcome o = Run(
      "CUSTOMER<Enter>OVERDUE<Enter>P-2;F<Enter>"  // class M: the instruction is set
      "A2ORDMULTI<Enter>" NO_TABLE "W<Enter>B<Enter>"    // a multi-file view
      "A3PRODUCT<Enter>" NO_TABLE "D;F<Enter>A<Enter>"  // both a master and a view: asked
      "TMONTHLY REPORTS<Enter>E");
  ASSERT_TRUE(o.Chained("DESIGN")) << ProgramRig::Text(rig.Last());
  // The exit option tells DESIGN what to do: "7" here for a new procedure, "8" in the test that
  // changes a descriptor, "E" where only lines changed or the work was aborted.
  EXPECT_EQ(rig.cb().DesignExitOption, "7");
  EXPECT_EQ(rig.cb().SharedStrings[30], Pad("MONTHLY REPORTS", 40));
  EXPECT_EQ(Prc(), Line("A:CUSTOMER", "A:OVERDUE", "P-2;F", "M") + Line("A:ORDMULTI", "", "W", "B") +
                       Line("A:PRODUCT", "", "D;F", "A"));
  // The first screen: the empty table, and line 1 asked at once.
  const Screen& first = rig.waits.front();
  EXPECT_EQ(At(first, 1, 10, 62), "LIST OF SCREEN/VIEWS IN THIS APPLICATION.  PROCEDURE=A:MONTHLY");
  EXPECT_EQ(At(first, 3, 24, 27), "A:CUSTOMER       A:OVERDUE ");
  EXPECT_EQ(At(first, 4, 24, 10), "A:ORDERS  ");  // CUSTOMER is listed once
  EXPECT_EQ(At(first, 4, 41, 10), std::string(10, ' '));
  EXPECT_EQ(At(first, 6, 24, 10), "A:ORDMULTI");  // the procedure is left out
  EXPECT_EQ(At(first, 7, 24, 10), "A:PRODUCT ");  // another access name is left out
  EXPECT_EQ(first.At(3, 23).attr, 0x2F);
  EXPECT_EQ(At(first, 14, 5, 1), " ");
  // The four fields of an entry: view from column 11, table from 25, output option from 40 and
  // class at 58.
  EXPECT_EQ(At(first, kEntryRow, 11, 48), "A:________    A:________     ______            _");
  // The table with three lines, before the descriptor.
  const Screen& s = rig.FirstShowing("ENTER DESCRIPTOR:");
  EXPECT_EQ(At(s, 14, 5, 54), "1     A:CUSTOMER    A:OVERDUE      P-2;F             M");
  EXPECT_EQ(At(s, 16, 5, 54), "3     A:PRODUCT                    D;F               A");
  EXPECT_EQ(s.At(14, 5).attr, 0x2F);
  // The procedure's own name is offered as descriptor in a field of 40 characters; the script
  // types over it.
  EXPECT_EQ(At(s, kMsg, 2, 57), "ENTER DESCRIPTOR:MONTHLY_________________________________");
}

// The class is set without a question where the files allow one answer only. Otherwise a key is
// asked for, and any key but the offered letter, here X, gives the other class: "M" for PRODUCT, a
// blank for ORDMULTI.
TEST_F(LayprocTest, ViewClassesAndTheirInstructions) {
  struct Case {
    const char* keys;  // after the view name
    const char* view;
    const char* instruction;
  } cases[] = {
      {"CUSTBYNM<Enter>" NO_TABLE "D<Enter>", "A:CUSTBYNM", "A"},    // only an alternate view
      {"ORDERS<Enter>" NO_TABLE "D<Enter>", "A:ORDERS", "M"},        // only its own master
      {"PRODUCT<Enter>" NO_TABLE "D<Enter>X<Enter>", "A:PRODUCT", "M"},  // both: not "A"
      {"ORDMULTI<Enter>" NO_TABLE "D<Enter>X<Enter>", "A:ORDMULTI", " "},  // "DB": not "B"
  };
  for (const Case& c : cases) {
    // The rig is shared by all the cases, so the stored file and the status are put back before
    // each run.
    rig.env.WriteHost("A/MONTHLY.PRC", "");
    rig.cb().DesignStatus = 0;
    Outcome o = Run(std::string(c.keys) + "E");
    ASSERT_TRUE(o.Chained("DESIGN")) << c.view;
    EXPECT_EQ(Prc(), Line(c.view, "", "D", c.instruction)) << c.view;
  }
}

TEST_F(LayprocTest, UnknownViewAndIncompatibleTableAreEditedAgain) {
  // Each x answers a message, after which the same field is edited again from its first column.
  // The second names are longer than the refused ones and so cover them completely.
  Outcome o = Run("NOSUCH<Enter>xCUSTOMER<Enter>LATE<Enter>xOVERDUE<Enter>D<Enter>E");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(rig.WaitsShowing(kMsg, 2, "03- A:NOSUCH   HAS NO REFERENCE IN THE ADMINSTRATION FILE"), 1);
  EXPECT_EQ(rig.WaitsShowing(kMsg, 2, "58- A:LATE     TABLE IS INCOMPATIBLE WITH DATA FILE"), 1);
  EXPECT_EQ(Prc(), Line("A:CUSTOMER", "A:OVERDUE", "D", "M"));
}

TEST_F(LayprocTest, MissingTableGivesMessage58) {
  Outcome o = Run("CUSTOMER<Enter>GONE<Enter>x");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(rig.WaitsShowing(kMsg, 2, "58- A:GONE     TABLE IS INCOMPATIBLE WITH DATA FILE"), 1);
  // Looking for a table that does not exist must not create its file.
  EXPECT_FALSE(rig.env.files.Exists("A:GONE.SEL"));
}

TEST(LayprocOutputOption, Rules) {
  struct Case {
    const char* typed;
    bool ok;
    const char* result;
  } cases[] = {
      {"P-2;F ", true, "P-2;F "}, {"P;F   ", true, "P;F   "}, {"P-0   ", true, "P     "},
      {"DX;F  ", true, "D ;F  "}, {"P-2;X ", false, "P-2;  "}, {"DP    ", false, "DP    "},
      {"D     ", true, "D     "}, {"W     ", true, "W     "}, {"W-3   ", true, "W-3   "},
      {"W-0;F ", true, "W  ;F "}, {"P--1  ", false, "P--1  "}, {"      ", false, "      "},
      {"X;F   ", false, "X;F   "}, {";D    ", true, "D     "},
  };
  // The function edits the text in place and keeps its width of 6: "W-0;F " becomes "W  ;F ", the
  // printer number 0 blanked, while ";D    " moves up to "D     ".
  for (const Case& c : cases) {
    std::string t = c.typed;
    EXPECT_EQ(CheckOutputOption(&t), c.ok) << c.typed;
    // For a refused entry expected to stay as typed, only the verdict is checked. "P-2;X " is
    // compared although refused, because its form part must be blanked.
    if (c.ok || std::string(c.result) != c.typed) {
      EXPECT_EQ(t, c.result) << c.typed;
    }
  }
}

TEST_F(LayprocTest, RefusedOptionIsEditedAgainWithItsFormPartBlanked) {
  // The refused option comes back as "P-2;  " with the cursor on its first column. Four steps
  // right pass "P-2;", so F lands in the fifth position.
  Outcome o = Run("CUSTOMER<Enter>" NO_TABLE "P-2;X<Enter><Right><Right><Right><Right>F<Enter>E");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(Prc(), Line("A:CUSTOMER", "", "P-2;F", "M"));
}

TEST_F(LayprocTest, SixthLineGivesMessage120) {
  std::string five;
  for (int i = 0; i < 5; ++i) five += Line("A:ORDERS", "", "D", "M");
  Existing(five, "ORDERS");
  Outcome o = Run("A6x");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(rig.WaitsShowing(kMsg, 2,
                             "120- MAXIMUM NUMBER OF REPORTS IN THIS PROCEDURE WAS REACHED MAX.= 5 "),
            1);
}

TEST_F(LayprocTest, InsertingAtLineTwoMovesTheLaterLinesDown) {
  Existing(Line("A:ORDERS", "", "D", "M") + Line("A:CUSTOMER", "", "P", "M") +
               Line("A:CUSTBYNM", "", "W", "A"),
           "THREE LINES");
  Outcome o = Run("A9A2PRODUCT<Enter>" NO_TABLE "D<Enter>A<Enter>E");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(rig.cb().DesignExitOption, "E");
  EXPECT_EQ(Prc(), Line("A:ORDERS", "", "D", "M") + Line("A:PRODUCT", "", "D", "A") +
                       Line("A:CUSTOMER", "", "P", "M") + Line("A:CUSTBYNM", "", "W", "A"));
}

TEST_F(LayprocTest, ChangingALineAndItsDescriptor) {
  Existing(Line("A:ORDERS", "", "D", "M") + Line("A:CUSTOMER", "", "P", "M"), "TWO LINES");
  Outcome o = Run("C2<Enter>A:OVERDUE<Enter>W-2;F<Enter>TNEW<Del><Del><Del><Del><Del><Del><Enter>E");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(rig.cb().DesignExitOption, "8");
  EXPECT_EQ(rig.cb().SharedStrings[30], Pad("NEW", 40));
  EXPECT_EQ(Prc(), Line("A:ORDERS", "", "D", "M") + Line("A:CUSTOMER", "A:OVERDUE", "W-2;F", "M"));
}

TEST_F(LayprocTest, DeletingTheOnlyLineAndSavingDeletesTheFile) {
  Existing(Line("A:ORDERS", "", "D", "M"), "ONE LINE");
  // Y confirms the deletion and F2 saves; a procedure without lines is saved by removing its file.
  Outcome o = Run("D1Y<F2>");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(rig.WaitsShowing(kMsg, 2, "DELETION REQUESTED, ARE YOU SURE ? (Y/N)"), 1);
  EXPECT_EQ(rig.cb().DesignExitOption, "E");
  EXPECT_FALSE(rig.env.files.Exists("A:MONTHLY.PRC"));
}

TEST_F(LayprocTest, EmptyExistingFileIsDeletedAtStart) {
  Existing("", "EMPTY");
  // With no keys at all the run stops at its first wait, so the file must be gone before anything
  // is asked.
  Outcome o = Run("");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_FALSE(rig.env.files.Exists("A:MONTHLY.PRC"));
}

TEST_F(LayprocTest, AbortLeavesTheFileAsItWas) {
  const std::string before = Line("A:ORDERS", "", "D", "M");
  Existing(before, "ONE LINE");
  // The deletion is confirmed first, so there is a change to lose when F3 and its Y abandon the
  // work.
  Outcome o = Run("D1Y<F3>Y");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(rig.cb().DesignExitOption, "E");
  EXPECT_EQ(rig.env.ReadHost("A/MONTHLY.PRC"), before);
  EXPECT_FALSE(rig.env.files.Exists("A:MONTHLY.$RC"));  // nothing for DESIGN to store
}

TEST_F(LayprocTest, AProcedureThatCannotBeWrittenIsToldAndKept) {
  rig.env.drives.SetReadOnly('A', true);
  Outcome o = Run("CUSTOMER<Enter>" NO_TABLE "D<Enter>Ex");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);  // still in LAYPROC, with the line
  const Screen& told = rig.FirstShowing("05-CANNOT STORE");
  EXPECT_EQ(At(told, kMsg, 2, 55), "05-CANNOT STORE A:MONTHLY IN DRIVE A: (WRITE-PROTECTED)");
  // After the message is answered the line still stands in the table, so the user can try again.
  EXPECT_EQ(At(rig.Last(), 14, 11, 10), "A:CUSTOMER");
  rig.env.drives.SetReadOnly('A', false);
  EXPECT_FALSE(rig.env.files.Exists("A:MONTHLY.PRC"));
}

TEST_F(LayprocTest, ListScrollsByFive) {
  CommonBlock& c = rig.cb();
  std::string adm;
  for (int i = 1; i <= 12; ++i) adm += Adm("A:S" + std::to_string(i), "A:S" + std::to_string(i), "DEMO", "SC");
  rig.env.WriteHost("B/SCREEN.ADM", adm);
  rig.env.WriteHost("B/FORM.ADM", "");
  // A stored procedure with one line starts at the commands, where the paging keys move the list.
  c.DesignStatus = 1;
  rig.env.WriteHost("A/MONTHLY.PRC", Line("A:S1", "", "D", "M"));
  Outcome o = Run("<PgDn><PgDn><PgDn><PgUp>");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  // One wait at the start and one after each of the four keys. The list shows five of its 12
  // names, so it starts at 1, 6, 11, back at 1 past the end, and then 12 - 4 = 8.
  ASSERT_EQ(rig.waits.size(), 5u);
  EXPECT_EQ(At(rig.waits[1], 3, 24, 5), "A:S6 ");
  EXPECT_EQ(At(rig.waits[2], 3, 24, 5), "A:S11");
  EXPECT_EQ(At(rig.waits[2], 5, 24, 5), "     ");
  EXPECT_EQ(At(rig.waits[3], 3, 24, 5), "A:S1 ");
  EXPECT_EQ(At(rig.waits[4], 3, 24, 5), "A:S8 ");  // from 1 back: count - 4
}

TEST_F(LayprocTest, NamesAreTypedFromTheFirstColumnAndADriveAloneIsNoTable) {
  // Line 1: the name without its drive keeps the field's drive; Enter on
  // the table field that shows only its drive means no table. Line 2: a
  // blank typed there too. Line 3: the drives typed with the names.
  Outcome o = Run("CUSTOMER<Enter><Enter>D<Enter>"
                  "A2ORDERS<Enter> <Enter>P<Enter>"
                  "A3A:ORDERS<Enter>A:LATE<Enter>W<Enter>E");
  ASSERT_TRUE(o.Chained("DESIGN")) << ProgramRig::Text(rig.Last());
  EXPECT_EQ(Prc(), Line("A:CUSTOMER", "", "D", "M") + Line("A:ORDERS", "", "P", "M") +
                       Line("A:ORDERS", "A:LATE", "W", "M"));
  // Each name field is edited from its first column, the drive shown.
  const Screen& view = rig.waits.front();
  EXPECT_EQ(At(view, kEntryRow, 11, 10), "A:________");
  EXPECT_EQ(view.cursor_row, kEntryRow);
  EXPECT_EQ(view.cursor_col, 11);
  // The position of this wait in the run is not fixed, so every wait is searched for the table
  // field, at column 25, still showing its drive only.
  bool table_from_its_first_column = false;
  for (const Screen& w : rig.waits)
    if (w.cursor_row == kEntryRow && w.cursor_col == 25 && At(w, kEntryRow, 25, 10) == "A:________")
      table_from_its_first_column = true;
  EXPECT_TRUE(table_from_its_first_column);
}

TEST_F(LayprocTest, ALineLeftUnfinishedByF2IsToldAndNotSaved) {
  const std::string before = Line("A:ORDERS", "", "D", "M");
  Existing(before, "ONE LINE");
  Outcome o = Run("A2CUSTOMER<Enter><F2>x");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(rig.WaitsShowing(kMsg, 2, "LINE 2 IS NOT COMPLETE AND IS NOT SAVED"), 1);
  EXPECT_EQ(Prc(), before);
  // A change left so keeps the line as it was.
  o = Run("C1<Enter><F2>x");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(rig.WaitsShowing(kMsg, 2, "THE CHANGE OF LINE 1 IS NOT COMPLETE AND IS NOT SAVED"), 1);
  EXPECT_EQ(Prc(), before);
  // Nothing typed yet: nothing to tell.
  const size_t seen = rig.waits.size();
  o = Run("A2<F2>");
  ASSERT_TRUE(o.Chained("DESIGN"));
  for (size_t i = seen; i < rig.waits.size(); ++i)
    EXPECT_EQ(ProgramRig::Text(rig.waits[i]).find("NOT COMPLETE"), std::string::npos);
  EXPECT_EQ(Prc(), before);
}

TEST_F(LayprocTest, RestartGoesToTheCommandMenu) {
  rig.cb().ChainCode = kChainRestart;
  // The empty script shows that a restart chains before any key is asked for.
  EXPECT_TRUE(Run("").Chained("CMDMENU"));
}

}  // namespace
}  // namespace orbit
