/*
 * Runs the report program RPTMAIN with scripted keys and checks the screens it waits on and the
 * bytes it leaves in the printer files. The fixture writes a small application to the rig's host
 * folder before each test. A test then replaces the procedure file or adds families, and this has
 * to happen before Run, because the program reads them while it runs. The last test needs no files
 * and checks only how an output option is taken apart.
 */
#include "siblings/rptmain/rptmain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/chain_codes.h"
#include "common/relation_file.h"
#include "common/screen_prims.h"
#include "definition/form_file.h"
#include "tests/unit/program_rig.h"
#include "tools/file_tool.h"

namespace orbit {
namespace {

using testing::Outcome;
using testing::ProgramRig;

// Cuts as well as pads: a string longer than n loses its end, so a fixed-width record keeps its
// width whatever is passed in.
std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// Builds one field of a screen file as two lines: the numbers with the title, then the spec with
// two empty strings. The title goes between quotes unchanged, so it must not hold a quote itself.
std::string Entry(int row, int col, int len, const std::string& title, const std::string& spec = "") {
  return std::to_string(row) + "," + std::to_string(col) + "," + std::to_string(len) +
         ",0,0,0,0,0,0,0,0,0,0,0,0,0,\"" + title + "\"\r\n\"" + spec + "\",\"\",\"\"\r\n";
}

// Lays out one 80-byte registration: two names of 10, the application in 4, the kind in 2 and 14
// blanks, so the description starts after 10 + 10 + 4 + 2 + 14 = 40 bytes and has 40 left. Names
// longer than ten characters would be cut.
std::string Adm(const std::string& first, const std::string& second, const std::string& kind,
                const std::string& description = "") {
  return Pad(Pad(first, 10) + Pad(second, 10) + "DEMO" + Pad(kind, 2) + std::string(14, ' ') + description, 80);
}

ScreenFileEntry Item(int row, int col, int length, const std::string& title, int linked, int section) {
  return FormItem(row, col, length, title, linked, section);
}

// An application DEMO on drive A: customers and orders, the relation
// ORDREL (orders with their customers) under the multi-file view
// ORDMULTI, the form ORDLIST of ORDERS, and the procedure MONTHLY.
class RptMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommonBlock& c = rig.cb();
    c.ChainCode = kChainReport;
    // The same application code that Adm writes into each registration.
    c.AccessName = "DEMO";
    c.DataDriveLetter = "A";
    c.LinesPerPage = 20;
    c.PrinterId = 1;
    c.HelpFieldCount = -1;
    std::filesystem::create_directories(rig.env.dir.path() / "PRINTER");
    Family("CUSTOMER", Entry(1, 2, 4, "CUST:") + Entry(2, 2, 10, "NAME:") + Entry(3, 2, 6, "CITY:"),
           "CUST,NAME,CITY\nC1,ADAMS,AVON\nC2,BAKER,BATH\nC3,CLARK,CORK\n");
    // O4 names C9, which is no customer, and customer C2 has no order, so matching the two files
    // meets unpaired records on both sides. The quantities add up to 5 + 7 + 2 + 1 = 15.
    Family("ORDERS", Entry(1, 2, 4, "ORDER:") + Entry(2, 2, 4, "CUST:") + Entry(3, 2, 5, "QTY:", "+Q"),
           "ORDER,CUST,QTY\nO1,C1,5\nO2,C3,7\nO3,C1,2\nO4,C9,1\n");
    // The two PC records are the procedures the program lists, numbered in this order. EMPTY is
    // registered without a file A/EMPTY.PRC, which the test of a missing procedure file relies on.
    rig.env.WriteHost("B/SCREEN.ADM",
                      Adm("A:CUSTOMER", "A:CUSTOMER", "SC") + Adm("A:ORDERS", "A:ORDERS", "SC") +
                          Adm("A:ORDREL", "A:ORDMULTI", "DB") +
                          Adm("A:MONTHLY", "A:MONTHLY", "PC", "MONTHLY FIGURES") +
                          Adm("A:EMPTY", "A:EMPTY", "PC", "NOTHING IN IT"));
    rig.env.WriteHost("B/FORM.ADM", Adm("A:ORDERS", "A:ORDLIST", "  "));
    FormFile form;
    form.base_screen = "A:ORDERS";
    // The number after the title is the linked field of ORDERS, counted from 1: 1 is ORDER and 3
    // is QTY. The heading is fixed text and has 0.
    form.items = {Item(1, 5, 0, "ORDERS BY FORM", 0, kSectionHeader), Item(3, 2, 4, "", 1, kSectionColumn),
                  Item(3, 8, 5, "", 3, kSectionColumn), Item(5, 2, 5, "TOTAL:", 3, kSectionTotal)};
    ASSERT_EQ(WriteFormFile(rig.rt(), "A:ORDLIST.FRM", form), kFormFileOk);
    std::vector<RelationRecord> lines(1);
    // Names in a relation cell are ten characters wide, hence the blanks after A:ORDERS.
    lines[0].slots[8] = {"A:ORDERS  ", "A:ORDERS  "};
    lines[0].slots[9] = {"A:CUSTOMER", "A:CUSTOMER"};
    lines[0].type = '1';
    ASSERT_EQ(WriteRelationFile(rig.env.files, 6, "A:ORDREL.CTR", lines), 0);
    // Each line gives the screen, a selection table or nothing, the output option and the
    // instruction. Tests that need other lines write this file again before they call Run.
    rig.env.WriteHost("A/MONTHLY.PRC", EncodeProcedure({{"A:CUSTOMER", "", "P", "M"},
                                                         {"A:ORDERS", "", "P-1;F", "M"},
                                                         {"A:ORDMULTI", "", "P", "B"}}));
  }
  // The screen file has to be there before ImportCsv, which takes the field layout from it to
  // store the records. The return type must stay void, because ASSERT_EQ returns without a value.
  void Family(const std::string& name, const std::string& screen, const std::string& csv) {
    rig.env.WriteHost("A/" + name + ".SCR", screen);
    rig.env.WriteHost(name + ".csv", csv);
    std::string error;
    ASSERT_EQ(ImportCsv(rig.env.Host("A/" + name + ".SCR"), rig.env.Host(name + ".csv"), &error), 0)
        << error;
  }
  // GoogleTest makes a new fixture object for each test, so files and common block changes do not
  // carry over from one test to the next.
  ProgramRig rig;
};

TEST_F(RptMainTest, ListsTheProceduresAndRunsThreeLinesToThePrinter) {
  // 1 picks MONTHLY from the list, one x answers the pause after each of its three reports, and
  // <F3> leaves the list for ORBIT1.
  Outcome o = rig.Run("RPTMAIN", "1<Enter>xxx<F3>");
  ASSERT_TRUE(o.Chained("ORBIT1")) << ProgramRig::Text(rig.Last());
  // The first screen the program waited on, so the list as it stood before any key was taken.
  const Screen& list = rig.waits.front();
  EXPECT_EQ(ProgramRig::At(list, 5, 8, 32), "  1  MONTHLY     MONTHLY FIGURES");
  EXPECT_EQ(ProgramRig::At(list, 6, 8, 30), "  2  EMPTY       NOTHING IN IT");
  EXPECT_EQ(rig.WaitsShowing("REPORT 1 DONE, NEXT A:ORDERS"), 1);
  EXPECT_EQ(rig.WaitsShowing("PROCEDURE MONTHLY COMPLETED"), 1);
  // All three lines print to LPT1, so the one file holds the three reports one after the other.
  testing::ExpectGolden("tests/unit/siblings/rptmain/golden/monthly.prn",
                        rig.env.ReadHost("PRINTER/LPT1.PRN"));
}

TEST_F(RptMainTest, ALineThatCannotRunIsToldAndTheNextOneRuns) {
  rig.env.WriteHost("A/MONTHLY.PRC", EncodeProcedure({{"A:GONE", "", "P", "M"}, {"A:CUSTOMER", "", "P", "M"}}));
  Outcome o = rig.Run("RPTMAIN", "1<Enter>xxx");
  // The script has no <F3>, so the run ends when the program asks for a key that is not there. It
  // was therefore still running after the refusal.
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(rig.WaitsShowing("01-A:GONE.SCR IS A NEW NAME IN THE SPECIFIED DRIVE"), 1);
  // ADAMS stands only in CUSTOMER, the second line, so finding it shows that this line was
  // printed.
  EXPECT_NE(rig.env.ReadHost("PRINTER/LPT1.PRN").find("ADAMS"), std::string::npos);
}

TEST_F(RptMainTest, AProcedureWithoutAFileIsTold) {
  Outcome o = rig.Run("RPTMAIN", "2<Enter>x");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(rig.WaitsShowing("06-CANNOT READ A:EMPTY.PRC FROM DRIVE A:"), 1);
}

TEST_F(RptMainTest, ASelectionTablePicksTheRecordsInItsOrder) {
  // Records 3 and 1 of CUSTOMER, selected by a query.
  const std::string ff(1, static_cast<char>(255));
  // The first 170 bytes hold the query text and the screen name, each ended by a byte 255, and
  // then blanks. The record numbers follow in a second block of 170 bytes, two bytes each.
  std::string header = "         2#3 = A" + ff + "A:CUSTOMER.SCR" + ff;
  header.resize(170, ' ');
  std::string numbers(170, '\0');
  PutInt16(numbers, 0, 3);
  PutInt16(numbers, 2, 1);
  rig.env.WriteHost("A/PICKED.SEL", header + numbers);
  rig.env.WriteHost("A/MONTHLY.PRC", EncodeProcedure({{"A:CUSTOMER", "A:PICKED", "P", "M"}}));
  rig.Run("RPTMAIN", "1<Enter>x");
  const std::string text = rig.env.ReadHost("PRINTER/LPT1.PRN");
  const size_t clark = text.find("CLARK"), adams = text.find("ADAMS");
  ASSERT_NE(clark, std::string::npos);
  ASSERT_NE(adams, std::string::npos);
  // CLARK is record 3 and ADAMS record 1. Both the data file and the key order would put ADAMS
  // first, so this order can only come from the table.
  EXPECT_LT(clark, adams);
  EXPECT_EQ(text.find("BAKER"), std::string::npos);
}

TEST_F(RptMainTest, PrinterLinesWrapAtEightyColumnsAndWidePrintIsCondensed) {
  // With a blank between columns the fields start at columns 1, 32 and 63, and the third ends at
  // 92: too far for a line of 80, but within one of 160.
  Family("WIDE", Entry(1, 2, 30, "A:") + Entry(2, 2, 30, "B:") + Entry(3, 2, 30, "C:"), "A,B,C\nX1,Y1,Z1\n");
  rig.env.WriteHost("A/MONTHLY.PRC", EncodeProcedure({{"A:WIDE", "", "P", "M"}, {"A:WIDE", "", "W-2", "M"}}));
  // The control bytes expected around the wide report depend on the printer type, so a changed
  // default should fail here and not in the comparison below.
  ASSERT_EQ(rig.cb().PrinterType.substr(0, 3), "OKI");
  rig.Run("RPTMAIN", "1<Enter>xx");
  // On the printer the third field goes on to a second line, its title too.
  EXPECT_EQ(rig.env.ReadHost("PRINTER/LPT1.PRN"),
            "REPORT OF A:WIDE\r\n\r\n"
            "A                              B\r\nC\r\n"
            "X1                             Y1\r\nZ1\r\n\f");
  // Wide print: 160 columns a line in the printer's condensed print.
  EXPECT_EQ(rig.env.ReadHost("PRINTER/LPT2.PRN"),
            "\x1DREPORT OF A:WIDE\r\n\r\n"
            "A                              B                              C\r\n"
            "X1                             Y1                             Z1\r\n\f\x1E");
  EXPECT_EQ(rig.WaitsShowing(5, 5, "53- 1 RECORDS SENT TO LPT2:"), 1);
}

TEST_F(RptMainTest, WidePrintOnAPrinterSetToHtmlIsAPageOfCondensedPrint) {
  Family("WIDE", Entry(1, 2, 30, "A:") + Entry(2, 2, 30, "B:") + Entry(3, 2, 30, "C:"), "A,B,C\nX1,Y1,Z1\n");
  rig.env.WriteHost("A/MONTHLY.PRC", EncodeProcedure({{"A:WIDE", "", "W-2", "M"}, {"A:WIDE", "", "P-3", "M"}}));
  rig.env.printers.SetTarget(2, "html");
  // The folder GONE does not exist, so the page for LPT3 cannot be stored and the program has to
  // say so.
  rig.env.printers.SetTarget(3, "html:GONE/LPT3.HTML");
  rig.Run("RPTMAIN", "1<Enter>xxx");
  const std::string page = rig.env.ReadHost("PRINTER/LPT2-0001.HTML");
  EXPECT_NE(page.find("<span class=\"c\">X1                             Y1                             Z1</span>"),
            std::string::npos);
  EXPECT_EQ(rig.WaitsShowing(5, 5, "53- 1 RECORDS SENT TO LPT2:"), 1);
  EXPECT_EQ(rig.WaitsShowing("05-CANNOT STORE GONE/LPT3-0001.HTML: path not found"), 1);
}

TEST_F(RptMainTest, AMultiFileViewWithoutInstructionIsBuiltAsWithB) {
  rig.env.WriteHost("A/MONTHLY.PRC", EncodeProcedure({{"A:ORDMULTI", "", "P", " "}}));
  rig.Run("RPTMAIN", "1<Enter>x");
  const std::string text = rig.env.ReadHost("PRINTER/LPT1.PRN");
  // The title is 20 characters and the line end 2, which makes the 22 compared.
  EXPECT_EQ(text.substr(0, 22), "REPORT OF A:ORDMULTI\r\n");
  // A column is as wide as its field or its title, whichever is longer, plus one blank. ORDER has
  // a field of 4 and a title of 5, so CUST starts at column 7.
  EXPECT_NE(text.find("O2    C3   7     C3   CLARK      CORK\r\n"), std::string::npos);
}

TEST_F(RptMainTest, TheDisplayOfAMultiFileViewStandsInsideTheFrame) {
  rig.cb().FrameMode = kFrameDrawn;
  rig.env.WriteHost("A/MONTHLY.PRC", EncodeProcedure({{"A:ORDMULTI", "", "D", "B"}}));
  rig.Run("RPTMAIN", "1<Enter><End>x");
  const Screen& view = rig.FirstShowing("PAGE 1 OF 1");
  // The frame's top line and both sides, the report from row 2, column 2.
  for (int col : {1, 2, 40, 80}) EXPECT_EQ(view.At(1, col).attr, 0x70) << col;
  for (int row : {2, 10, 20}) {
    EXPECT_EQ(view.At(row, 1).attr, 0x70) << row;
    EXPECT_EQ(view.At(row, 80).attr, 0x70) << row;
  }
  EXPECT_EQ(ProgramRig::At(view, 2, 2, 20), "REPORT OF A:ORDMULTI");
  // The title is on row 2, a blank line on row 3 and the headings on row 4, so the first record is
  // on row 5.
  EXPECT_EQ(ProgramRig::At(view, 5, 2, 37), "O1    C1   5     C1   ADAMS      AVON");
}

TEST_F(RptMainTest, AnAlternateViewReportsItsFieldsFromItsMastersRecords) {
  // ORDQTY, a derived screen over ORDERS in the same key order (no index of
  // its own): ORDER: and QTY: where the match placed them in ORDERS's
  // records (offsets 1 and 9).
  rig.env.WriteHost("A/ORDQTY.SCR",
                    "1,2,4,1,0,0,0,0,0,0,1,0,0,0,0,0,\"ORDER:\"\r\n\"\",\"\",\"\"\r\n"
                    "3,2,5,9,0,0,0,0,0,0,0,0,0,0,0,0,\"QTY:\"\r\n\"+Q\",\"\",\"\"\r\n");
  // The old content is written back in front of the new record, because the list still needs the
  // registration of MONTHLY.
  rig.env.WriteHost("B/SCREEN.ADM", rig.env.ReadHost("B/SCREEN.ADM") + Adm("A:ORDERS", "A:ORDQTY", "VW"));
  rig.env.WriteHost("A/MONTHLY.PRC", EncodeProcedure({{"A:ORDQTY", "", "P", "A"}}));
  rig.Run("RPTMAIN", "1<Enter>x");
  // The spec +Q brings the grand total, which the WIDE reports without a spec do not have. Values
  // are flush left, but the total is flush right in columns 7 to 11 of QTY.
  EXPECT_EQ(rig.env.ReadHost("PRINTER/LPT1.PRN"),
            "REPORT OF A:ORDQTY\r\n\r\n"
            "ORDER QTY\r\n"
            "O1    5\r\nO2    7\r\nO3    2\r\nO4    1\r\n"
            "GRAND TOTAL\r\n         15\r\n\f");
}

TEST(RptMainOutput, OptionsOfALine) {
  struct Case {
    const char* option;
    char device;
    // 0 means that no usable printer was named: 2 and 3 are taken, while 4 and the two-digit 12
    // give 0 without changing the device or the form flag.
    int printer;
    bool form;
  } cases[] = {{"D     ", 'D', 0, false}, {"P-2;F ", 'P', 2, true}, {"P;F   ", 'P', 0, true},
               {"W-3   ", 'W', 3, false}, {"D ;F  ", 'D', 0, true}, {"P     ", 'P', 0, false},
               {"P-12  ", 'P', 0, false}, {"W-4;F ", 'W', 0, true}};
  for (const Case& c : cases) {
    const OutputChoice o = OutputOf(c.option);
    EXPECT_EQ(o.device, c.device) << c.option;
    EXPECT_EQ(o.printer, c.printer) << c.option;
    EXPECT_EQ(o.form, c.form) << c.option;
  }
}

}  // namespace
}  // namespace orbit
