// A new user's road through report procedures on the DEMO application:
// a selection table kept from the ad-hoc report; a procedure of three
// lines written in DESIGN option 4; ORDERS related to CUSTOMER and PRODUCT
// in option 5 and the multi-file view over them named; the procedure
// changed to report that view; and later the short menu's REPORT
// PROCEDURES running it line by line: through a form on printer 2, on the
// screen, and the multi-file view in wide print.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/admin_files.h"
#include "common/procedure_file.h"
#include "common/relation_file.h"
#include "definition/form_file.h"
#include "tests/unit/siblings/entry_session.h"

namespace orbit::testing {
namespace {

using Chain = std::vector<std::string>;

ScreenFileEntry Item(int row, int col, int length, const std::string& title, int linked, int section) {
  return FormItem(row, col, length, title, linked, section);
}

std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// The registrations of SCREEN.ADM of one kind.
std::vector<AdminRecord> Registered(EntrySession& s, const std::string& kind) {
  std::vector<AdminRecord> out;
  for (const AdminRecord& r : ReadAdminList(s.rt(), "B:SCREEN.ADM"))
    if (r.type_code == kind) out.push_back(r);
  return out;
}

// The form CUSTLIST of CUSTOMER (NAME and CREDIT LIMIT), registered for it
// as DESIGN option 3 leaves a form.
void CustomerForm(EntrySession& s) {
  FormFile form;
  form.base_screen = "C:CUSTOMER";
  form.items = {Item(1, 2, 0, "CUSTOMERS BY FORM", 0, kSectionNone),
                Item(3, 2, 30, "", 3, kSectionColumn), Item(3, 34, 8, "", 10, kSectionColumn)};
  s.env.WriteHost("C/CUSTLIST.FRM", FormFileText(form));
  std::vector<AdminRecord> forms = ReadAdminList(s.rt(), "B:FORM.ADM");
  AdminRecord reg;
  reg.first_name = "C:CUSTOMER";
  reg.second_name = "C:CUSTLIST";
  reg.access_name = "DEMO";
  reg.type_code = "  ";
  forms.push_back(reg);
  ASSERT_EQ(WriteAdminList(s.rt(), "B:FORM.ADM", forms), 0);
}

TEST(ProcedureWalkthrough, ANewUserWritesAProcedureRelatesFilesAndRunsIt) {
  EntrySession s;
  CustomerForm(s);

  // The ad-hoc report keeps the customers of OAKFORD as the table OAKS;
  // then DESIGN from the main menu.
  ASSERT_TRUE(s.Follow("ORBIT1",
                       "DEMO<Enter>3CUSTOMER<Enter><Enter>#6=OAKFORD<Enter>TOAKS<Enter>xE"
                       "DEMO<Enter>1",
                       "DESIGN")
                  .Chained("DESIGN"));

  // Option 4: the procedure MONTHLY. Line 1 CUSTOMER with OAKS through its
  // form on printer 2 (a master: M without asking), line 2 PRODUCT on the
  // screen, line 3 ORDERS in wide print; the list scrolled; the
  // descriptor; End.
  Outcome proc = s.Follow("DESIGN",
                          "4MONTHLY<Enter>"
                          "CUSTOMER<Enter>OAKS<Enter>P-2;F<Enter>"
                          "A2PRODUCT<Enter><Enter>D<Enter>"  // the drive alone: no table
                          "A3ORDERS<Enter> <Enter>W<Enter>"  // a blank: no table
                          "<PgDn><PgUp>TMONTHLY FIGURES<Enter>E",
                          "DESIGN");
  ASSERT_TRUE(proc.Chained("DESIGN"));
  EXPECT_EQ(s.chained.back(), "DESIGN");
  EXPECT_EQ(s.cb().DesignExitOption, "7");
  const Screen& lines = s.FirstShowing("ENTER DESCRIPTOR:");
  EXPECT_EQ(ProgramRig::At(lines, 1, 10, 62), "LIST OF SCREEN/VIEWS IN THIS APPLICATION.  PROCEDURE=C:MONTHLY");
  EXPECT_EQ(ProgramRig::At(lines, 3, 24, 23), "C:CUSTOMER       C:OAKS");
  EXPECT_EQ(ProgramRig::At(lines, 4, 24, 10), "C:ORDERS  ");
  EXPECT_EQ(ProgramRig::At(lines, 14, 4, 55), " 1     C:CUSTOMER    C:OAKS         P-2;F             M");
  EXPECT_EQ(ProgramRig::At(lines, 15, 4, 55), " 2     C:PRODUCT                    D                 M");
  EXPECT_EQ(ProgramRig::At(lines, 16, 4, 55), " 3     C:ORDERS                     W                 M");
  // Handed to DESIGN under its staged name, to be stored with its
  // registration.
  EXPECT_EQ(s.env.ReadHost("C/MONTHLY.$RC"),
            "\"C:CUSTOMER\",\"C:OAKS    \",\"P-2;F \",\"M\"\r\n"
            "\"C:PRODUCT \",\"          \",\"D     \",\"M\"\r\n"
            "\"C:ORDERS  \",\"          \",\"W     \",\"M\"\r\n");

  // DESIGN registers it; option 5: ORDREL. The files are numbered
  // 1 CUSTOMER, 2 ORDERS, 3 CUSTORD (the orders by customer), 4 PRODUCT.
  // Line 1: ORDERS to CUSTOMER, type 2, no duplicates; line 2: ORDERS to
  // PRODUCT, type 4, duplicates.
  Outcome rel = s.Follow("DESIGN", "x5ORDREL<Enter>2<Enter>1<Enter>2N<Enter>2<Enter>4<Enter>4Y<End>x",
                         "DESIGN");
  ASSERT_TRUE(rel.Chained("DESIGN"));
  EXPECT_GE(s.WaitsShowing(22, 2, "PROCEDURE C:MONTHLY REGISTERED"), 1);
  std::vector<AdminRecord> pc = Registered(s, "PC");
  ASSERT_EQ(pc.size(), 1u);
  EXPECT_EQ(pc[0].second_name, "C:MONTHLY ");
  EXPECT_EQ(pc[0].access_name, "DEMO");
  EXPECT_EQ(pc[0].description, Pad("MONTHLY FIGURES", 40));
  const Screen& table = s.FirstShowing("RELATIONSHIPS SAVED IN C:ORDREL");
  EXPECT_EQ(ProgramRig::At(table, 3, 25, 29), " 1. CUSTOMER  by  CUSTOMER NO");
  EXPECT_EQ(ProgramRig::At(table, 5, 25, 27), " 3. ORDERS  by  CUSTOMER NO");
  EXPECT_EQ(ProgramRig::At(table, 12, 38, 39), "RELATE 2_,  TO  1_   TYPE=2  DUP? Y/N=N");
  EXPECT_EQ(ProgramRig::At(table, 13, 33, 44), "RELATE __,  2_,  TO  4_   TYPE=4  DUP? Y/N=Y");
  for (int row = 12; row <= 19; ++row) {  // the lines stay inside the frame
    EXPECT_EQ(table.At(row, 1).ch, 186) << row;
    EXPECT_EQ(table.At(row, 80).ch, 186) << row;
  }
  // NAME.CTR byte for byte: two 510-byte records (handed to DESIGN under
  // the staged name, stored with the view's registration).
  const std::string ctr = s.env.ReadHost("C/ORDREL.$TR");
  ASSERT_EQ(ctr.size(), 2u * 510);
  const std::string r1 = ctr.substr(0, 510), r2 = ctr.substr(510);
  EXPECT_EQ(r1.substr(0, 12), std::string(10, '\0') + std::string("\x02\x00", 2));
  EXPECT_EQ(r1.substr(12, 140), std::string(140, ' '));
  EXPECT_EQ(r1.substr(152, 40), "C:ORDERS  C:ORDERS  C:CUSTOMERC:CUSTOMER");
  EXPECT_EQ(r1.substr(192, 6), "     2");
  EXPECT_EQ(r1.substr(198), std::string(312, ' '));
  EXPECT_EQ(r2.substr(0, 152), std::string(152, ' '));
  EXPECT_EQ(r2.substr(152, 40), "C:ORDERS  C:ORDERS  C:PRODUCT C:PRODUCT ");
  EXPECT_EQ(r2.substr(192, 6), "DUP  4");
  EXPECT_EQ(r2.substr(198), std::string(312, ' '));

  // The multi-file view ORDMULTI named on the relation (after a look at
  // the prompt's help page); option 4 again: line 3 changed to ORDMULTI,
  // built from the relation file ("B").
  // The name is typed from the field's first column, its drive kept.
  ASSERT_TRUE(s.Follow("DESIGN", "<F4>EORDMULTI<Enter>x4MONTHLY<Enter>C3ORDMULTI<Enter><Enter><Enter>BE",
                       "DESIGN")
                  .Chained("DESIGN"));
  EXPECT_EQ(s.WaitsShowing(1, 3, "THE MULTI-FILE VIEW OF A RELATION"), 1);
  // Asked again on a cleared screen.
  const Screen& named = s.FirstShowing("ENTER MULTI-FILE VIEW NAME FOR C:ORDREL =>ORDMULT_");
  EXPECT_EQ(ProgramRig::At(named, 22, 2, 50), "ENTER MULTI-FILE VIEW NAME FOR C:ORDREL =>ORDMULT_");
  EXPECT_EQ(ProgramRig::At(named, 12, 2, 78), std::string(78, ' '));
  std::vector<AdminRecord> db = Registered(s, "DB");
  ASSERT_EQ(db.size(), 1u);
  EXPECT_EQ(s.env.ReadHost("C/ORDREL.CTR"), ctr);
  EXPECT_EQ(db[0].first_name, "C:ORDREL  ");
  EXPECT_EQ(db[0].second_name, "C:ORDMULTI");
  EXPECT_EQ(s.cb().DesignExitOption, "E");
  EXPECT_EQ(s.env.ReadHost("C/MONTHLY.$RC").substr(2 * 40),
            "\"C:ORDMULTI\",\"          \",\"W     \",\"B\"\r\n");
  ASSERT_EQ(s.Follow("DESIGN", "E").kind, Outcome::kKeysOut);  // at the main menu
  EXPECT_EQ(s.env.ReadHost("C/MONTHLY.PRC").substr(2 * 40),
            "\"C:ORDMULTI\",\"          \",\"W     \",\"B\"\r\n");
  EXPECT_FALSE(s.env.files.Exists("C:MONTHLY.$RC"));
  EXPECT_EQ(s.chained.back(), "ORBIT1");

  // Later: a new session, the short menu's REPORT PROCEDURES, procedure 1;
  // a key after each report; the screen report paged through and ended.
  s.chained.clear();
  s.waits.clear();
  Outcome run = s.Follow("STARTUP", "B1<Enter>x<PgDn><PgDn><End>xx<F3>", "ORBIT1");
  ASSERT_TRUE(run.Chained("ORBIT1")) << ProgramRig::Text(s.Last());
  EXPECT_EQ(s.chained, (Chain{"ORBIT1", "PANMAIN", "RPTMAIN", "ORBIT1"}));
  EXPECT_EQ(ProgramRig::At(s.FirstShowing("ENTER NUMBER"), 5, 8, 32), "  1  MONTHLY     MONTHLY FIGURES");
  // Line 1: the five customers of OAKS through CUSTLIST on printer 2.
  const Screen& first = s.FirstShowing("REPORT 1 DONE, NEXT C:PRODUCT");
  EXPECT_EQ(ProgramRig::At(first, 3, 25, 32), "REPORT 1 OF 3: C:CUSTOMER  P-2;F");
  EXPECT_EQ(ProgramRig::At(first, 5, 5, 27), "53- 5 RECORDS SENT TO LPT2:");
  EXPECT_EQ(s.env.ReadHost("PRINTER/LPT2.PRN"),
            " CUSTOMERS BY FORM\r\n"
            "\r\n"
            " CALDWELL TRADING POST CO        500\r\n"
            " RIVERRIDGE SUPPLY CO            1000\r\n"
            " FERNBROOK KITCHEN SHOP LTD      1000\r\n"
            " STONEDALE OUTFITTERS CO         7500\r\n"
            " JESSUP & NORCROSS               7500\r\n"
            " GRAND TOTAL                        17500\r\n"
            "\f");
  // Line 2: the 40 products on the screen, three pages.
  const Screen& page = s.FirstShowing("PAGE 1 OF 3");
  EXPECT_EQ(ProgramRig::At(page, 1, 1, 2), "\xC9\xCD");  // inside the installation's frame
  EXPECT_EQ(ProgramRig::At(page, 2, 1, 20), "\xBAREPORT OF C:PRODUCT");
  EXPECT_EQ(ProgramRig::At(page, 4, 2, 31), "ITEM NO DESCRIPTION            ");
  EXPECT_EQ(s.WaitsShowing("PAGE 3 OF 3 - END OF REPORT"), 1);
  EXPECT_EQ(s.WaitsShowing("REPORT 2 DONE, NEXT C:ORDMULTI"), 1);
  // Line 3: the 900 orders with their customers and products in wide
  // print (condensed on the OKI printer), every field of the three files
  // on three lines a record.
  const Screen& last = s.FirstShowing("PROCEDURE MONTHLY COMPLETED");
  EXPECT_EQ(ProgramRig::At(last, 5, 5, 29), "53- 900 RECORDS SENT TO LPT1:");
  const std::string wide = s.env.ReadHost("PRINTER/LPT1.PRN");
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(wide.front(), '\x1D');
  EXPECT_EQ(wide.back(), '\x1E');
  EXPECT_EQ(wide.substr(1, 22), "REPORT OF C:ORDMULTI\r\n");
  EXPECT_NE(wide.find("\r\nREMARKS                                  ITEM NO DESCRIPTION                    "
                      "CATEGORY     UNIT PRICE UNIT ON HAND REORDER AT\r\n"
                      "500003   05/20/86   104974      TL1060  WOOD CHISEL SET                6        "
                      "19.90      119.40     OPEN     104974      SILVERWOOD GARDEN CENTER BROS\r\n"
                      "MARTIN THORNE            1056 MAIN ST                   RIVERGATE            "
                      "IL    61935 309-555-0118 1500         03/03/81\r\n"
                      "                                         TL1060  WOOD CHISEL SET                "
                      "TOOLS        19.90      SET  382     50\r\n"),
            std::string::npos);
  // Every order once, each matched with its customer (type 2 keeps the
  // orders, no duplicates).
  size_t orders = 0;
  for (size_t at = wide.find("\r\n5"); at != std::string::npos; at = wide.find("\r\n5", at + 2)) ++orders;
  EXPECT_EQ(orders, 900u);
}

}  // namespace
}  // namespace orbit::testing
