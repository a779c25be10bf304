// Scenario tests of PANMAIN on the DEMO application, reached from PANUPDT's
// data-entry screen: the look-up visit's refusals, the selection list, the
// find by key in a window, and the sort set-up's part of a field.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/admin_files.h"
#include "tests/unit/siblings/entry_session.h"

namespace orbit::testing {
namespace {

// From the short menu to PANUPDT on CUSTOMER, then `keys`.
Outcome FromDataEntry(EntrySession& s, const std::string& keys) {
  return s.Follow("STARTUP", "ACUSTOMER<Enter><Enter><Enter>" + keys, "ORBIT1");
}

TEST(Panmain, LookUpRefusalsTheSelectionListAndFindByKey) {
  EntrySession s;
  // OTHER is registered only for another access name.
  AdminRecord other{.first_name = "C:OTHER", .second_name = "C:OTHER", .access_name = "ZZZZ",
                    .type_code = "SC"};
  ASSERT_EQ(AppendAdminRecord(s.rt(), "B:SCREEN.ADM", other), 0);
  Outcome o = FromDataEntry(s,
                            "LNOSUCH<Enter><Enter>x"       // 03, back to the prompt
                            "OTHER<Enter><Enter>x"         // 02
                            "S<Enter><Down><Down><Enter>"  // ORDERS by CUSTOMER NO:
                            "S104974<Enter>"               // find by key in the window
                            "S999999<Enter>"               // not found: the menu again
                            "<F3>");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(s.chained.back(), "PANUPDT");
  EXPECT_EQ(s.WaitsShowing(22, 2, "03-NOSUCH HAS NO REFERENCE IN ADMINISTRATION FILE"), 1);
  EXPECT_EQ(s.WaitsShowing(22, 2, "02-OTHER IS USED BY OTHER ACCESS NAMES"), 1);
  // The list shows one eligible registration at a time, with its key field.
  const Screen& list = s.FirstShowing("USE ARROWS");
  EXPECT_EQ(ProgramRig::At(list, 22, 5, 27), "CUSTOMER  by  CUSTOMER NO: ");
  EXPECT_EQ(s.WaitsShowing(22, 5, "ORDERS  by  CUSTOMER NO: "), 1);
  // ORDERS opened through the view's alternate index: its sort field is
  // CUSTOMER NO, and the first order of customer 104974 is shown.
  const Screen& prompt = s.FirstShowing("ENTER SELECTION: CUSTOMER NO:=>");
  EXPECT_EQ(ProgramRig::At(prompt, 22, 5, 31), "ENTER SELECTION: CUSTOMER NO:=>");
  const Screen& found = s.FirstShowing("CUSTOMER NO:104974");
  EXPECT_EQ(ProgramRig::At(found, 1, 17, 10), "ORDERS    ");
  EXPECT_EQ(ProgramRig::At(found, 2, 2, 15), "ORDER NO:500003");
  EXPECT_EQ(ProgramRig::At(found, 4, 2, 18), "CUSTOMER NO:104974");
  // Back in the home file.
  EXPECT_EQ(s.cb().ScreenFileName, "C:CUSTOMER.SCR");
  EXPECT_EQ(s.cb().AlternateIndexName, "");
}

TEST(Panmain, TheSelectionListOpensAnEmptyFileAsTypingItsNameDoes) {
  // PRODUCT holds no records yet: only its screen file is there.
  for (const char* name : {"typed", "listed"}) {
    SCOPED_TRACE(name);
    EntrySession s;
    for (const char* ext : {".DAT", ".IND", ".CTL"})
      std::filesystem::remove(s.env.Host(std::string("C/PRODUCT") + ext));
    const std::string choose = std::string(name) == "typed"
                                   ? "APRODUCT<Enter><Enter>"
                                   : "AS<Enter><Down><Down><Down><Enter>";  // PRODUCT by ITEM NO:
    // The query prompt follows the file's opening; Enter leaves it empty.
    Outcome o = s.Follow("STARTUP", choose + "<Enter>", "ORBIT1");
    ASSERT_EQ(o.kind, Outcome::kKeysOut);
    EXPECT_EQ(s.chained.back(), "PANUPDT");
    EXPECT_EQ(s.WaitsShowing(22, 2, "04-NOTE"), 0);
    EXPECT_EQ(s.WaitsShowing(22, 2, "56-"), 0);
    EXPECT_EQ(s.cb().ScreenFileName, "C:PRODUCT.SCR");
    EXPECT_EQ(s.cb().AccessRights, "AL");  // records may be added
    EXPECT_EQ(s.cb().HomeFieldName, "");
  }
}

TEST(Panmain, AChangedScreensCommitCutShortIsFinishedBeforeTheScreenIsRead) {
  // DESIGN's change of CUSTOMER was killed after its commit record: the new
  // screen file still stands under its staged name.
  EntrySession s;
  std::string screen = s.env.ReadHost("C/CUSTOMER.SCR");
  const size_t at = screen.find("HARBOR LANE TRADING - CUSTOMERS");
  ASSERT_NE(at, std::string::npos);
  screen.replace(at, 31, "HARBOR LANE TRADING - CLIENTELE");
  s.env.WriteHost("C/CUSTOMER.$CR", screen);
  s.env.WriteHost("C/CUSTOMER.$CM", "ORBIT FAMILY COMMIT\r\nCUSTOMER.SCR\r\nEND\r\n");
  Outcome o = FromDataEntry(s, "");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(ProgramRig::At(s.Last(), 2, 24, 31), "HARBOR LANE TRADING - CLIENTELE");
  EXPECT_EQ(s.env.ReadHost("C/CUSTOMER.SCR"), screen);
  EXPECT_FALSE(std::filesystem::exists(s.env.Host("C/CUSTOMER.$CM")));
}

TEST(Panmain, SortOnAPartOfAFieldRefusesAWrongStartAndALengthPastTheEnd) {
  EntrySession s;
  // NAME (entry 3) is 30 characters long.
  Outcome o = FromDataEntry(s,
                            "S3<Enter>R"  // the 2-character fields end when full
                            "40x"         // 39: start past the field
                            "3005x"       // start 30 and length 5: 41, then asked again
                            "0505"        // start 5, length 5
                            "Ox"          // the sorting order
                            "E");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(s.WaitsShowing(24, 2, "39-40 IS INCORRECT"), 1);
  EXPECT_EQ(s.WaitsShowing(23, 2, "41-FIELD LENGTH CANNOT EXCEED 1 "), 1);
  EXPECT_EQ(s.WaitsShowing(22, 2, "SORTING ORDER:  # 3 , 5 , 5 ,A  "), 1);
  EXPECT_EQ(s.cb().SortFieldList(1), 3);
  EXPECT_EQ(s.cb().SortStart(1), 5);
  EXPECT_EQ(s.cb().SortLength(1), 5);
  EXPECT_EQ(s.cb().SortKeyLength, 30);  // the whole field counts
  EXPECT_EQ(s.chained.back(), "PANUPDT");
}

}  // namespace
}  // namespace orbit::testing

namespace orbit::testing {
namespace {

// Each prompt clears what it overwrites: nothing of an earlier prompt is
// left on the rows of the next one.
TEST(Panmain, APromptLeavesNothingOfTheOneBeforeIt) {
  EntrySession s;
  // The selection list over the file-name prompt; a query refused.
  Outcome o = FromDataEntry(s, "LS<Enter><F3>Q#1=A=B<Enter>x");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  const Screen& list = s.FirstShowing("USE ARROWS");
  EXPECT_EQ(ProgramRig::At(list, 22, 2, 76),
            "   CUSTOMER  by  CUSTOMER NO: " + std::string(46, ' '));
  const Screen& refused = s.FirstShowing("46-QUERY CONSTRUCTION ERROR");
  EXPECT_EQ(ProgramRig::At(refused, 22, 2, 78), std::string(78, ' '));
}

TEST(Panmain, TheListsStatusTextGoesWithTheList) {
  EntrySession s;
  Outcome o = FromDataEntry(s, "LS<Enter><Enter>");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(s.WaitsShowing("USE ARROWS (\x19) TO SCROLL NAMES"), 1);
  EXPECT_EQ(ProgramRig::At(s.Last(), 21, 30, 22), "PRESS  F1  Key TO EXIT");
}

}  // namespace
}  // namespace orbit::testing
