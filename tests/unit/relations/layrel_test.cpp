/*
 * Runs the LAYREL program on typed key strings and checks the screens it shows, the relation file
 * it writes and the program it chains to. The fixture puts a list of five files in the common
 * block; Run feeds the keys, and the rig records the screen at each wait for later inspection.
 * Saved relations are read back from A:ORDREL.$TR, while a test that needs existing relations must
 * write A:ORDREL.CTR before Run. The expected bytes are checked at fixed offsets in records of 510
 * bytes, one for each relation line.
 */
#include "relations/layrel.h"

#include <gtest/gtest.h>

#include <string>

#include "common/chain_codes.h"
#include "common/relation_file.h"
#include "tests/unit/program_rig.h"

namespace orbit {
namespace {

using testing::Outcome;
using testing::ProgramRig;

// Screen row on which messages and the type legend begin; their further lines use the rows below
// it.
constexpr int kMsg = 22;

// Fills with blanks to n characters, but also cuts a longer text. The relation file holds names in
// fields of 10, so "A:ORDERS" gets two blanks and "A:CUSTOMER" just fits.
std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// LAYREL over the relation file A:ORDREL.CTR of an application of five
// files: ORDERS, CUSTOMER, PRODUCT, CUSTOMER by NAME (view CUSTBYNM) and
// INVOICE.
class LayrelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommonBlock& c = rig.cb();
    c.ChainCode = kChainDesign;
    c.ControlFileName = "A:ORDREL.CTL";
    c.DesignStatus = 0;
    c.HelpFieldCount = -1;
    struct {
      const char* master;
      const char* entry;
      const char* note;
    } files[] = {{"A:ORDERS", "A:ORDERS", "ORDER-NO"},
                 {"A:CUSTOMER", "A:CUSTOMER", "CUST-NO"},
                 {"A:PRODUCT", "A:PRODUCT", "PROD-NO"},
                 {"A:CUSTOMER", "A:CUSTBYNM", "NAME"},
                 {"A:INVOICE", "A:INVOICE", "INV-NO"}};
    int i = 0;
    for (const auto& f : files) {
      // Counted up before use, so the list runs from 1 to 5, the same numbers the tests type into
      // the cells. File 4 shares its master with file 2 and differs in the entry name.
      ++i;
      c.AppFileNames[i] = Pad(f.master, 10);
      c.AppEntryNames[i] = Pad(f.entry, 10);
      c.AppFileNotes[i] = f.note;
    }
    c.AppFileCount = static_cast<int16_t>(i);
  }
  Outcome Run(std::string_view keys) { return rig.Run("LAYREL", keys); }
  // The relation file as LAYREL hands it to DESIGN (which makes it the
  // relation's file with its view's registration).
  std::string Ctr() { return rig.env.ReadHost("A/ORDREL.$TR"); }
  static std::string At(const Screen& s, int row, int col, int len) {
    return ProgramRig::At(s, row, col, len);
  }
  // Builds the master and entry pair of file i in the list, as a record slot stores it. Cell(4)
  // gives A:CUSTOMER with A:CUSTBYNM.
  RelationCell Cell(int i) { return {rig.cb().AppFileNames[i], rig.cb().AppEntryNames[i]}; }
  ProgramRig rig;
};

TEST_F(LayrelTest, NewFileShowsTheTableAndEndWithNothingGivesMessage104) {
  Outcome o = Run("<End>");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  // The first recorded wait is the opening screen, before a key has taken effect.
  const Screen& first = rig.waits.front();
  EXPECT_EQ(At(first, 1, 10, 58), "LIST OF FILES IN THIS APPLICATION.  RELATION FILE=A:ORDREL");
  EXPECT_EQ(At(first, 3, 25, 22), " 1. ORDERS  by  ORDER-");
  EXPECT_EQ(At(first, 6, 25, 24), " 4. CUSTOMER  by  NAME  ");
  EXPECT_EQ(first.At(3, 24).attr, 0x2F);
  EXPECT_EQ(At(first, 7, 25, 21), " 5. INVOICE  by  INV-");
  EXPECT_EQ(At(first, 11, 3, 46), "RELATIONAL FILE WITH COMBINED DATA ======> A  ");
  // Line 1: RELATE ending two columns before the A cell at 45.
  EXPECT_EQ(At(first, 12, 37, 11), " RELATE __,");
  EXPECT_EQ(At(first, 12, 49, 7), " TO  __");
  EXPECT_EQ(At(first, 12, 59, 6), "TYPE=0");
  EXPECT_EQ(At(first, 12, 67, 10), "DUP? Y/N=N");
  EXPECT_EQ(first.At(12, 37).attr, 0x2F);
  EXPECT_EQ(first.At(12, 45).attr, 0x0F);
  // Line 8: eight A cells from column 10.
  EXPECT_EQ(At(first, 19, 3, 9), "RELATE __");
  EXPECT_EQ(At(first, 19, 40, 9), "__,  __, ");
  // The type legend.
  EXPECT_EQ(At(first, kMsg, 2, 10), "1.  A + B.");
  EXPECT_EQ(At(first, kMsg, 59, 21), "2.  A + MATCH from B.");
  EXPECT_EQ(At(first, kMsg + 1, 49, 31), "4. MATCH from A + MATCH from B.");
  EXPECT_EQ(At(first, kMsg + 2, 40, 40), "6. NO_MATCH from A.  7. NO_MATCH from B.");
  EXPECT_EQ(first.At(kMsg, 2).attr, 0x2F);
  EXPECT_EQ(At(first, kMsg - 1, 3, 24), "PRESS  F3  Key TO ABORT,");
  EXPECT_EQ(rig.WaitsShowing(kMsg, 2, "104- MISSING DATA IN LINE  1 "), 1);
  EXPECT_FALSE(rig.env.files.Exists("A:ORDREL.$TR"));
}

TEST_F(LayrelTest, RelatesOrdersToCustomerAndProductAndWritesTheRecords) {
  // Line 1: A 1, B 2, type 2, N. Line 2: A cells "__" and 1, B 3, type 6.
  Outcome o = Run("1<Enter>2<Enter>2N<Enter>1<Enter>3<Enter>6<End>x");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(rig.cb().DesignExitOption, "E");
  EXPECT_GE(rig.WaitsShowing(kMsg, 2, "RELATIONSHIPS SAVED IN A:ORDREL"), 1);
  // Type 6 set the duplicates flag and moved on to line 3.
  const Screen& s = rig.FirstShowing("RELATIONSHIPS SAVED");
  EXPECT_EQ(At(s, 13, 76, 1), "Y");
  const std::string b = Ctr();
  ASSERT_EQ(b.size(), 2u * 510);
  // Bytes 10 and 11 of the first record hold the number of lines, low byte first.
  EXPECT_EQ(b.substr(0, 12), std::string(10, '\0') + "\x02" + std::string(1, '\0'));
  EXPECT_EQ(b.substr(12, 140), std::string(140, ' '));
  // Slots are 20 bytes, master then entry, and slot k begins at 12 + 20 * (k - 1). The last A file
  // is slot 8 at 152, the B file slot 9 at 172. The type digit is at 197, with DUP from 192 when
  // duplicates are allowed.
  EXPECT_EQ(b.substr(152, 40), "A:ORDERS  A:ORDERS  A:CUSTOMERA:CUSTOMER");
  EXPECT_EQ(b.substr(192, 6), "     2");
  EXPECT_EQ(b.substr(198, 312), std::string(312, ' '));
  const std::string r2 = b.substr(510);
  EXPECT_EQ(r2.substr(0, 152), std::string(152, ' '));  // A slot 7 packed away
  EXPECT_EQ(r2.substr(152, 40), "A:ORDERS  A:ORDERS  A:PRODUCT A:PRODUCT ");
  EXPECT_EQ(r2.substr(192, 6), "DUP  6");
}

TEST_F(LayrelTest, BackspaceAtTheFirstPositionGoesBackACellOrALine) {
  // Line 1: A 1, B 2; Backspace on the type cell goes back to B, which
  // becomes 3; type 1, N. On line 2's first A cell Backspace goes back to
  // line 1's A cell, which becomes 4; B kept, type 1 again, N.
  Outcome o = Run("1<Enter>2<Enter><BS>3<Enter>1N<BS>4<Enter><Enter>1N<End>x");
  ASSERT_TRUE(o.Chained("DESIGN")) << ProgramRig::Text(rig.Last());
  const std::string b = Ctr();
  ASSERT_EQ(b.size(), 510u);
  EXPECT_EQ(b.substr(152, 40), "A:CUSTOMERA:CUSTBYNMA:PRODUCT A:PRODUCT ");
  EXPECT_EQ(b.substr(192, 6), "     1");
}

TEST_F(LayrelTest, RelationsThatCannotBeWrittenAreToldAndKept) {
  // Must be set before Run, so that the save itself fails. The x after End answers the message,
  // and then the keys run out with the program still in the editor.
  rig.env.drives.SetReadOnly('A', true);
  Outcome o = Run("1<Enter>2<Enter>1N<End>x");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);  // still editing, the line kept
  const Screen& told = rig.FirstShowing("05-CANNOT STORE");
  EXPECT_EQ(At(told, kMsg, 2, 54), "05-CANNOT STORE A:ORDREL IN DRIVE A: (WRITE-PROTECTED)");
  EXPECT_EQ(At(rig.Last(), 12, 45, 11), "1_,  TO  2_");
  rig.env.drives.SetReadOnly('A', false);
  EXPECT_FALSE(rig.env.files.Exists("A:ORDREL.$TR"));
}

TEST_F(LayrelTest, FinishingMessages) {
  struct Case {
    const char* name;
    const char* keys;
    std::vector<std::string> messages;  // in order
  } cases[] = {
      {"line 1 without B", "2<Enter><End>xxxx",
       {" 103- RELATE  2   TO   0   IS INCORRECT", "104- MISSING DATA IN LINE  1 "}},
      // File 3 (PRODUCT) is neither line 1's A (ORDERS) nor its B (CUSTOMER).
      {"broken chain", "1<Enter>2<Enter>1N3<Enter><Enter>4<Enter><End>xxxx",
       {" 103- RELATE  3   TO   4   IS INCORRECT"}},
      {"duplicate in line 3",
       "1<Enter>2<Enter>1N<Enter>1<Enter>3<Enter>1N2<Enter>1<Enter>2<Enter>5<Enter><End>xxxx",
       {"129-DUPLICATE ENTRY IN LINE  3  POSITION  3 "}},
      {"missing line 2",
       "1<Enter>2<Enter>1N<Enter><Enter><Enter>0N2<Enter>1<Enter>1<Enter>3<Enter><End>xxxx",
       {"130-BASIC RELATIONSHIP IN LINE 2  IS MISSING"}},
  };
  for (const Case& c : cases) {
    ProgramRig& r = rig;
    // The cases share one rig, so screens left from the case before could satisfy this one's
    // search.
    r.waits.clear();
    Outcome o = Run(c.keys);
    EXPECT_EQ(o.kind, Outcome::kKeysOut) << c.name;
    int last = -1;
    for (const std::string& m : c.messages) {
      int at = -1;
      for (size_t w = 0; w < r.waits.size(); ++w)
        if (At(r.waits[w], kMsg, 2, static_cast<int>(m.size())) == m) {
          at = static_cast<int>(w);
          break;
        }
      // Finds the first screen showing the message and requires it to come later than the one
      // before. A message not found leaves -1, which is not greater than the starting -1 either,
      // so it fails as well.
      EXPECT_GT(at, last) << c.name << ": " << m << "\n" << ProgramRig::Text(r.Last());
      last = at;
    }
    EXPECT_FALSE(rig.env.files.Exists("A:ORDREL.$TR")) << c.name;
    // Searched for anywhere in the text, because message 103 begins with a blank.
    if (c.messages[0].find("103-") != std::string::npos) {
      EXPECT_GE(r.WaitsShowing(kMsg + 1, 2, " FILE CHAINING WAS BROKEN"), 1) << c.name;
    }
  }
}

TEST_F(LayrelTest, EmptyLineMovesUpWhenTheLaterLineFits) {
  // Lines 1 and 3 filled, line 2 empty; line 3 has its one A file on the
  // right and moves up to line 2.
  Outcome o = Run("1<Enter>2<Enter>1N<Enter><Enter><Enter>0N<Enter><Enter>1<Enter>3<Enter>4N<End>x");
  ASSERT_TRUE(o.Chained("DESIGN"));
  const std::string b = Ctr();
  ASSERT_EQ(b.size(), 2u * 510);
  EXPECT_EQ(b[10], '\x02');
  EXPECT_EQ(b.substr(510 + 152, 40), "A:ORDERS  A:ORDERS  A:PRODUCT A:PRODUCT ");
  EXPECT_EQ(b[510 + 197], '4');
}

TEST_F(LayrelTest, ExistingFileLoadsAndTypeChangeAloneIsWritten) {
  std::vector<RelationRecord> lines(2);
  lines[0].slots[8] = Cell(1);
  lines[0].slots[9] = Cell(4);
  lines[0].type = '0';  // reads back as 2
  // A file missing from the list is shown as an empty cell, and its slot is written back blank.
  lines[1].slots[7] = {"A:GONE    ", "A:GONE    "};  // no longer in the list
  lines[1].slots[8] = Cell(4);
  lines[1].slots[9] = Cell(3);
  lines[1].type = '9';
  ASSERT_EQ(WriteRelationFile(rig.env.files, 6, "A:ORDREL.CTR", lines), 0);
  Outcome o = Run("<Right><Right><Right><Right>3<End>x");
  ASSERT_TRUE(o.Chained("DESIGN"));
  const Screen& first = rig.waits.front();
  EXPECT_EQ(At(first, 12, 45, 20), "1_,  TO  4_   TYPE=2");
  EXPECT_EQ(At(first, 13, 40, 16), "__,  4_,  TO  3_");
  EXPECT_EQ(At(first, 13, 64, 1), "2");
  const std::string b = Ctr();
  EXPECT_EQ(b[197], '3');
  EXPECT_EQ(b.substr(172, 20), "A:CUSTOMERA:CUSTBYNM");
  EXPECT_EQ(b[510 + 197], '2');
  EXPECT_EQ(b.substr(510 + 132, 20), std::string(20, ' '));
}

TEST_F(LayrelTest, SavingClearsTheMarkOfTheMultiRecordRun) {
  std::vector<RelationRecord> lines(1);
  lines[0].slots[8] = Cell(1);
  lines[0].slots[9] = Cell(2);
  lines[0].type = '1';
  ASSERT_EQ(WriteRelationFile(rig.env.files, 6, "A:ORDREL.CTR", lines), 0);
  std::string bytes = rig.env.ReadHost("A/ORDREL.CTR");
  std::string r1 = bytes.substr(0, 510);
  // The mark is put into the finished record by hand. The keys then change nothing but the type,
  // so the cleared bytes 0 to 9 and 20 to 29 come from saving.
  SetRelationMark(r1, "A:ORDERS");
  PutInt16(r1, 8, 1);
  rig.env.WriteHost("A/ORDREL.CTR", r1);
  Outcome o = Run("<Right><Right><Right><Right>4N<End>x");
  ASSERT_TRUE(o.Chained("DESIGN"));
  bytes = Ctr();
  EXPECT_EQ(bytes.substr(0, 10), std::string(10, '\0'));
  EXPECT_EQ(bytes.substr(20, 10), std::string(10, ' '));
  EXPECT_EQ(bytes[197], '4');
}

TEST_F(LayrelTest, InvalidFileIsDeletedAndAbortLeavesNothing) {
  // A record of blanks holds no valid line count, so the file is refused and removed. The first F3
  // is answered N and editing goes on, the second Y, hence the question is seen twice.
  rig.env.WriteHost("A/ORDREL.CTR", std::string(510, ' '));
  Outcome o = Run("1<F3>N2<F3>Y");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(rig.cb().DesignExitOption, "E");
  EXPECT_EQ(rig.WaitsShowing(kMsg, 2, "DO YOU WANT TO ABORT CURRENT DESIGN ? (Y/N)"), 2);
  EXPECT_FALSE(rig.env.files.Exists("A:ORDREL.CTR"));
}

TEST_F(LayrelTest, ViewsStillBuiltOnTheRelationsOnlyDisplay) {
  std::vector<RelationRecord> lines(1);
  lines[0].slots[8] = Cell(1);
  lines[0].slots[9] = Cell(2);
  lines[0].type = '1';
  ASSERT_EQ(WriteRelationFile(rig.env.files, 6, "A:ORDREL.CTR", lines), 0);
  const std::string before = rig.env.ReadHost("A/ORDREL.CTR");
  // With status 1 the relations are shown but not edited: the typed 3 must change nothing. The
  // status becomes 2 on the way out, the file keeps its bytes and no $TR file appears.
  rig.cb().DesignStatus = 1;
  Outcome o = Run("3<Enter><F2>");
  ASSERT_TRUE(o.Chained("DESIGN"));
  const Screen& s = rig.waits.front();
  EXPECT_EQ(At(s, kMsg, 2, 23), "102- CURRENT RELATIONSH");
  EXPECT_EQ(At(s, kMsg + 1, 2, 34), "HAVE BEEN DELETED (ADMINISTRATION)");
  EXPECT_EQ(At(s, 12, 45, 11), "1_,  TO  2_");
  EXPECT_EQ(rig.cb().DesignStatus, 2);
  EXPECT_EQ(rig.env.ReadHost("A/ORDREL.CTR"), before);
  EXPECT_FALSE(rig.env.files.Exists("A:ORDREL.$TR"));
}

TEST_F(LayrelTest, EmptyListWithAValidFileGivesMessage101) {
  std::vector<RelationRecord> lines(1);
  lines[0].slots[8] = Cell(1);
  lines[0].slots[9] = Cell(2);
  ASSERT_EQ(WriteRelationFile(rig.env.files, 6, "A:ORDREL.CTR", lines), 0);
  // Set after Cell has read the names, leaving a valid relation file but no files to choose from.
  // The x answers the message and LAYREL returns to DESIGN.
  rig.cb().AppFileCount = 0;
  Outcome o = Run("x");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(rig.WaitsShowing(kMsg, 2, " 101- NOTHING TO RELATE, USING CURRENT ACCESS NAME"), 1);
}

TEST_F(LayrelTest, RestartGoesToTheCommandMenu) {
  // Replaces the chain code from SetUp. No keys are supplied, so the program must chain on before
  // it waits for input.
  rig.cb().ChainCode = kChainRestart;
  EXPECT_TRUE(Run("").Chained("CMDMENU"));
}

}  // namespace
}  // namespace orbit
