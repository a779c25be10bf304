// The report through a form from the main menu on the DEMO data: the short
// menu's single-file report, the CUSTOMER file, a query, PANQRY's report
// command, a form of CUSTOMER, printed on the installation's printer.
#include <gtest/gtest.h>

#include "definition/form_file.h"
#include "tests/unit/siblings/entry_session.h"

namespace orbit::testing {
namespace {

ScreenFileEntry Item(int row, int col, int length, const std::string& title, int linked,
                     int section) {
  return FormItem(row, col, length, title, linked, section);
}

TEST(FormReportDemo, TheShortMenusReportPrintsTheQuerysRecordsThroughAForm) {
  EntrySession s;
  FormFile form;
  form.base_screen = "C:CUSTOMER";
  // CUSTOMER: entry 3 NAME (30), 6 CITY (20), 10 CREDIT LIMIT (8).
  form.items = {Item(1, 2, 0, "CUSTOMERS IN OAKFORD:", 0, kSectionNone),
                Item(3, 2, 30, "", 3, kSectionColumn), Item(3, 34, 8, "", 10, kSectionColumn),
                Item(5, 22, 12, "ALL:", 10, kSectionTotal)};
  s.env.WriteHost("C/CUSTLIST.FRM", FormFileText(form));
  // C: the single-file report; the file, the query, then PANQRY's R (run a
  // report through a form), the form, R (print) on printer 1, V (view).
  Outcome o = s.Follow("STARTUP", "CCUSTOMER<Enter><Enter>#6=OAKFORD<Enter>"
                                  "RCUSTLIST<Enter>R<Enter>xV");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(s.chained, (std::vector<std::string>{"ORBIT1", "PANMAIN", "PANQRY"}));
  EXPECT_EQ(s.WaitsShowing(22, 2, "53- 5 RECORDS SENT TO LPT1:"), 1);
  EXPECT_EQ(s.env.ReadHost("PRINTER/LPT1.PRN"),
            " CUSTOMERS IN OAKFORD\r\n"
            "\r\n"
            " CALDWELL TRADING POST CO        500\r\n"
            " RIVERRIDGE SUPPLY CO            1000\r\n"
            " FERNBROOK KITCHEN SHOP LTD      1000\r\n"
            " STONEDALE OUTFITTERS CO         7500\r\n"
            " JESSUP & NORCROSS               7500\r\n"
            "\r\n"
            "                     ALL        17500\r\n"
            "\f");
  const Screen& view = o.waits.back();
  EXPECT_EQ(ProgramRig::At(view, 22, 2, 27), "PAGE 1 OF 1 - END OF REPORT");
  EXPECT_NE(ProgramRig::Text(view).find("ALL        17500"), std::string::npos);
}

}  // namespace
}  // namespace orbit::testing
