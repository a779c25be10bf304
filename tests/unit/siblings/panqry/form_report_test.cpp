// PANQRY's report through a form: choosing the form (the list of existing
// forms, a new name, a form of another screen), the report prompt's
// commands (run, view, headings, totals only) and the printer.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/admin_files.h"
#include "common/names.h"
#include "definition/form_file.h"
#include "siblings/panqry/form_report.h"
#include "tests/unit/program_rig.h"

namespace orbit {
namespace {

using testing::Outcome;
using testing::ProgramRig;

// `linked` is the number of the screen field whose values the item prints, or 0 for plain text.
ScreenFileEntry Item(int row, int col, int length, const std::string& title, int linked,
                     int section) {
  return FormItem(row, col, length, title, linked, section);
}

// Each test types keys at the form prompts over a three-field screen C:CUST and three records held
// in memory, then reads the screens shown and the printer files written. No data file is opened;
// the records come from a callback.
class FormReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommonBlock& c = cb();
    c.ScreenFileName = "C:CUST.SCR";
    c.DataDriveLetter = "C";
    c.AccessName = "ACME";
    // The open screen: 1 NAME (8), 2 CITY (6), 3 AMOUNT (5, numeric).
    const struct { int length, offset; const char* title; const char* spec; } fields[] = {
        {8, 1, "NAME:", ""}, {6, 9, "CITY:", ""}, {5, 15, "AMOUNT:", "9Q"}};
    c.FieldTotal = 3;
    for (int f = 1; f <= 3; ++f) {
      c.FieldTable(f, kDataLength) = static_cast<int16_t>(fields[f - 1].length);
      c.FieldTable(f, kRecordOffset) = static_cast<int16_t>(fields[f - 1].offset);
      c.FieldTitle(f) = fields[f - 1].title;
      c.FieldEditSpec(f) = fields[f - 1].spec;
    }
    // The report prompt takes its command letters and menu texts from these keyword rows, so the
    // keys typed in the tests depend on the symbols set here.
    const struct { int row; const char* symbol; const char* name; } keywords[] = {
        {16, "R", "RUN_REPORT     "}, {17, "V", "VIEW_REPORT    "},
        {21, "H", "HEADINGS       "}, {26, "O", "TOTALS_ONLY    "}};
    for (const auto& k : keywords) {
      c.KeywordTable(k.row, 1) = k.symbol;
      c.KeywordTable(k.row, 2) = k.name;
      c.KeywordTable(k.row, 3) = "Y";
    }
    FormFile list;
    list.base_screen = "C:CUST";
    // The total's title ALL: starts in column 2 and takes four columns, so its entry area of 5
    // covers columns 6 to 10. A sum of 123 therefore stands in columns 8 to 10, with the colon
    // printed as a blank.
    list.items = {Item(1, 2, 0, "AMOUNTS", 0, kSectionNone), Item(2, 2, 8, "", 1, kSectionColumn),
                  Item(2, 12, 5, "", 3, kSectionColumn), Item(3, 2, 5, "ALL:", 3, kSectionTotal)};
    rig.env.WriteHost("C/LIST.FRM", FormFileText(list));
    // The same items under another base screen give a form that exists but must be refused for
    // C:CUST.
    list.base_screen = "C:OTHER";
    rig.env.WriteHost("C/ELSE.FRM", FormFileText(list));
    AdminRecord reg{"C:CUST", "C:LIST", "ACME", "  ", "", "", ""};
    AdminRecord other{"C:OTHER", "C:ELSE", "ACME", "  ", "", "", ""};
    // Type ST marks a table rather than a form; it shares the base C:CUST, so the type alone must
    // keep it off the list.
    AdminRecord table{"C:CUST", "C:PICKED", "ACME", "ST", "", "", ""};
    // The drive letter of the registration file's name is also the host directory it lies in.
    rig.env.WriteHost(FormAdmName(c).substr(0, 1) + "/FORM.ADM",
                      reg.ToBytes() + other.ToBytes() + table.ToBytes());
    std::filesystem::create_directories(rig.env.dir.path() / "PRINTER");
  }
  CommonBlock& cb() { return rig.cb(); }
  // Runs FormReport on the keys with the records in the order 3, 1, 2, so that output in stored
  // order would show up as wrong. Record numbers count from 1, hence the n - 1. `chosen` is
  // written just when FormReport returns; if the keys run out first it keeps the caller's value.
  Outcome Report(const std::string& keys, bool* chosen = nullptr) {
    return rig.RunPart(keys, [&] {
      const bool c = FormReport(rig.rt(), {3, 1, 2}, [&](int n) { return records.at(n - 1); });
      if (chosen) *chosen = c;
    });
  }
  ProgramRig rig;
  std::vector<std::string> records = {"ADAMS   AVON  100  ", "BAKER   AVON  20   ",
                                      "CLARK   BATH  3    "};
};

TEST_F(FormReportTest, TheFormIsChosenByNameWithTheListOfExistingForms) {
  std::string name;
  // L shows the list, NONE and ELSE are each refused with a message that x clears, and LIST is
  // accepted. One prompt loop has to survive both refusals.
  Outcome o = rig.RunPart("L<Enter>NONE<Enter>xELSE<Enter>xLIST<Enter>",
                          [&] { ASSERT_TRUE(ChooseForm(rig.rt(), &name)); });
  EXPECT_EQ(name, "C:LIST.FRM");
  const Screen& prompt = o.waits.front();
  EXPECT_EQ(ProgramRig::At(prompt, cb().MessageRow, cb().LeftMargin + 8, 18), "ENTER FORM NAME =>");
  EXPECT_EQ(ProgramRig::At(prompt, cb().MessageRow, 44, 30), "( L - LIST OF EXISTING NAMES )");
  const Screen& list = rig.FirstShowing("(FORM OF CUST)");
  EXPECT_EQ(ProgramRig::At(list, 6, 5, 25), "LIST     - (FORM OF CUST)");
  // The list is filled across, the second form beside the first in row 6, and forms of other
  // screens are listed too, though choosing one is refused.
  EXPECT_EQ(ProgramRig::At(list, 6, 45, 26), "ELSE     - (FORM OF OTHER)");
  EXPECT_EQ(ProgramRig::Text(list).find("PICKED"), std::string::npos);  // a table, not a form
  EXPECT_EQ(rig.WaitsShowing("01-C:NONE.FRM IS A NEW NAME IN THE SPECIFIED DRIVE"), 1);
  EXPECT_EQ(rig.WaitsShowing("88-C:ELSE.FRM IS A FORM OF C:OTHER, NOT OF C:CUST"), 1);
  // The name is asked again under the list, with no key wait of its own.
  EXPECT_EQ(ProgramRig::At(list, cb().MessageRow, cb().LeftMargin + 8, 18), "ENTER FORM NAME =>");
  EXPECT_EQ(rig.WaitsShowing("PRESS ANY KEY"), 2);  // the messages 01 and 88
  // A blank name leaves: the listing serves.
  bool chosen = true;
  Report("<Enter>", &chosen);
  EXPECT_FALSE(chosen);
}

TEST_F(FormReportTest, AListOfMoreFormsThanAScreenHoldsSaysThatMoreFollow) {
  std::string adm;
  // One more than a screen holds: rows 6 to 20 with two forms each make 30, so F31 has to wait for
  // the next screen. No form files are written for these names, so the list must come from the
  // registration records alone.
  for (int i = 1; i <= 31; ++i)
    adm += AdminRecord{"C:CUST", "C:F" + std::to_string(i), "ACME", "  ", "", "", ""}.ToBytes();
  rig.env.WriteHost(FormAdmName(cb()).substr(0, 1) + "/FORM.ADM", adm);
  rig.RunPart("L<Enter>x<F3>", [&] {
    std::string name;
    ChooseForm(rig.rt(), &name);
  });
  const Screen& full = rig.FirstShowing("MORE FORMS FOLLOW");
  EXPECT_EQ(ProgramRig::At(full, cb().MessageRow, cb().LeftMargin, 43),
            "MORE FORMS FOLLOW, PRESS ANY KEY TO PROCEED");
  EXPECT_EQ(ProgramRig::At(full, 20, 45, 22), "F30      - (FORM OF CU");
  EXPECT_EQ(rig.WaitsShowing("F31      - (FORM OF CUST)"), 1);
}

TEST_F(FormReportTest, RunPrintsTheRecordsThroughTheFormOnTheChosenPrinter) {
  bool chosen = false;
  // R2 prints on printer 2 and x clears message 53. O switches to totals only, and the second R
  // with a bare Enter keeps printer 2. F3 leaves the prompt.
  Outcome o = Report("LIST<Enter>R2xOR<Enter>x<F3>", &chosen);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(o.kind, Outcome::kReturned);
  EXPECT_EQ(rig.WaitsShowing("53- 3 RECORDS SENT TO LPT2:"), 2);
  // Both runs are in one file: a plain printer file is added to, each report ending with its form
  // feed.
  const std::string printed = rig.env.ReadHost("PRINTER/LPT2.PRN");
  // The records in the order given (values as stored), the sum at the end
  // of its entry area; then, totals only, the total alone.
  EXPECT_EQ(printed,
            " AMOUNTS\r\n CLARK     3\r\n ADAMS     100\r\n BAKER     20\r\n ALL   123\r\n\f"
            " AMOUNTS\r\n ALL   123\r\n\f");
  EXPECT_EQ(cb().PrinterId, 2);
  const Screen& menu = rig.FirstShowing("TOTALS ONLY");
  EXPECT_NE(ProgramRig::Text(menu).find("R-RUN_REPORT"), std::string::npos);
  EXPECT_NE(ProgramRig::Text(menu).find("O-TOTALS_ONLY"), std::string::npos);
  // The bare Enter in the next run again means printer 2, which now has no target, so message 51
  // names it.
  rig.env.printers.SetTarget(2, "none");
  Report("LIST<Enter>R<Enter>x<F3>");
  EXPECT_EQ(rig.WaitsShowing("51-PRINTER 2  IS NOT AVAILABLE"), 1);
}

TEST_F(FormReportTest, APrinterSetToPdfGetsAFileForEachRunOrMessage05) {
  rig.env.printers.SetTarget(2, "pdf");
  // Unlike the plain printer file, a PDF target gets a new numbered file for each run, here 0001
  // and 0002.
  Report("LIST<Enter>R2xR<Enter>x<F3>");
  EXPECT_EQ(rig.WaitsShowing("53- 3 RECORDS SENT TO LPT2:"), 2);
  EXPECT_EQ(rig.env.ReadHost("PRINTER/LPT2-0001.PDF").rfind("%PDF-", 0), 0u);
  EXPECT_EQ(rig.env.ReadHost("PRINTER/LPT2-0002.PDF").rfind("%PDF-", 0), 0u);
  // A file that cannot be written is told, with the file and the cause.
  rig.env.printers.SetTarget(2, "pdf:GONE/LPT2.PDF");
  Report("LIST<Enter>R<Enter>x<F3>");
  EXPECT_EQ(rig.WaitsShowing("05-CANNOT STORE GONE/LPT2-0001.PDF: path not found"), 1);
  EXPECT_FALSE(std::filesystem::exists(rig.env.Host("GONE")));
}

TEST_F(FormReportTest, APrinterFileLinkedOutsideTheHomeIsRefusedWithItsCause) {
  testing::TempDir outside;
  std::filesystem::create_directories(rig.env.Host("PRINTER"));
  // The link's target does not exist yet, so if the printer file were opened through the link, a
  // new file would appear outside; the last check looks for it.
  std::filesystem::create_symlink(outside.path() / "LPT2.PRN", rig.env.Host("PRINTER/LPT2.PRN"));
  Report("LIST<Enter>R2x<F3>");
  EXPECT_EQ(rig.WaitsShowing("51-PRINTER 2  IS NOT AVAILABLE (A SYMBOLIC LINK LEADS OUTSIDE THE HOME)"), 1);
  EXPECT_FALSE(std::filesystem::exists(outside.path() / "LPT2.PRN"));
}

TEST_F(FormReportTest, ViewShowsTheReportOnTheScreen) {
  // End closes the view and returns to the report prompt, which F3 then leaves.
  Outcome o = Report("LIST<Enter>V<End><F3>");
  EXPECT_EQ(o.kind, Outcome::kReturned);
  const Screen& page = rig.FirstShowing("PAGE 1 OF 1");
  EXPECT_EQ(ProgramRig::At(page, 3, 3, 11), "CLARK     3");  // inside the frame
}

TEST_F(FormReportTest, PanqrysCallGivesTheNumberOfTheMessageShown) {
  int result = -1;
  // The x clears the message; the result is the number that message begins with, 1 for 01 and 88
  // for the form of another screen.
  rig.RunPart("x", [&] { result = ReportThroughForm(rig.rt(), "C:NONE.FRM", {1}); });
  EXPECT_EQ(result, 1);
  rig.RunPart("x", [&] { result = ReportThroughForm(rig.rt(), "C:ELSE.FRM", {1}); });
  EXPECT_EQ(result, 88);
  rig.RunPart("<Enter>", [&] { result = ReportThroughForm(rig.rt(), "", {1}); });
  EXPECT_EQ(result, 0);  // no form named: nothing shown
}

TEST_F(FormReportTest, HeadingsOnTheFirstPageOnlyWhenSwitchedOff) {
  // The report has four lines: the header, two records short of the third, and more than one page
  // of 3 can take, so each run breaks after ADAMS.
  cb().LinesPerPage = 3;
  // H between the two runs switches the headings off after the first page; the bare Enters keep
  // the printer already set, which is 1 here.
  Report("LIST<Enter>R<Enter>xHR<Enter>x<F3>");
  EXPECT_GE(rig.WaitsShowing(9, 22, "ON EVERY PAGE"), 1);
  EXPECT_GE(rig.WaitsShowing(9, 22, "ON THE FIRST PAGE ONLY"), 1);
  const std::string printed = rig.env.ReadHost("PRINTER/LPT1.PRN");
  // Pages of three lines: the header on each page, then on the first only.
  EXPECT_EQ(printed,
            " AMOUNTS\r\n CLARK     3\r\n ADAMS     100\r\n\f"
            " AMOUNTS\r\n BAKER     20\r\n ALL   123\r\n\f"
            " AMOUNTS\r\n CLARK     3\r\n ADAMS     100\r\n\f"
            " BAKER     20\r\n ALL   123\r\n\f");
}

}  // namespace
}  // namespace orbit
