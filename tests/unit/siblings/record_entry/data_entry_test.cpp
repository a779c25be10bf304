// Data entry end to end on the DEMO application: from the main menu
// through PANMAIN (the home file, the query) to PANQRY and PANUPDT, and
// back.
#include <gtest/gtest.h>

#include <sstream>

#include "common/admin_files.h"
#include "datafile/selection_table.h"
#include "platform/host_io.h"
#include "tools/file_tool.h"
#include "tests/unit/siblings/entry_session.h"

namespace orbit::testing {
namespace {

using Chain = std::vector<std::string>;

// The first wait whose prompt row starts with `text` at column `col`.
const Screen* Prompt(const Outcome& o, int col, const std::string& text) {
  for (const Screen& s : o.waits)
    if (ProgramRig::At(s, 22, col, static_cast<int>(text.size())) == text) return &s;
  return nullptr;
}

TEST(DataEntry, FromTheMenuTheHomeFileIsChosenAndTheFirstRecordShown) {
  struct Case {
    const char* first;
    const char* keys;  // up to the file-name prompt
  } cases[] = {
      {"STARTUP", "A"},               // short menu, default access name
      {"ORBIT1", "DEMO<Enter>2"},     // long menu, option 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    EntrySession s;
    Outcome o = s.Follow(c.first, std::string(c.keys) + "CUSTOMER<Enter><Enter><Enter>");
    ASSERT_EQ(o.kind, Outcome::kKeysOut);
    EXPECT_EQ(s.chained.back(), "PANUPDT");
    // No home file: the file-name dialogue first.
    const Screen* name = Prompt(o, 5, "ENTER FILE NAME =>");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(ProgramRig::At(*name, 22, 38, 27), "( S - FILE NAME SELECTION )");
    // The CUSTOMER screen painted under the query prompt.
    const Screen* query = Prompt(o, 2, "ENTER QUERY=>");
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(ProgramRig::At(*query, 2, 24, 31), "HARBOR LANE TRADING - CUSTOMERS");
    EXPECT_EQ(ProgramRig::At(*query, 4, 3, 18), "CUSTOMER NO:______");
    EXPECT_EQ(ProgramRig::At(*query, 21, 32, 17), " UPDATE & BROWSE ");
    // An empty query: the first record in key order in its entry areas.
    const Screen& shown = o.waits.back();
    EXPECT_EQ(ProgramRig::At(shown, 4, 3, 18), "CUSTOMER NO:100031");
    EXPECT_EQ(ProgramRig::At(shown, 6, 3, 35), "NAME:STONEFORD TRADING POST BROS___");
    EXPECT_EQ(ProgramRig::At(shown, 1, 62, 17), " RECORD 1 OF 300 ");
    EXPECT_EQ(s.cb().HomeScreenFileName, "C:CUSTOMER.SCR");
  }
}

// The family of CUSTOMER agrees with itself (orbit file check).
void ExpectConsistent(EntrySession& s) {
  std::vector<std::string> faults;
  std::string error;
  EXPECT_EQ(CheckFamilyFiles(s.env.Host("C/CUSTOMER.SCR"), &faults, &error), 0) << error;
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// The records of CUSTOMER as orbit file export gives them.
std::string Exported(EntrySession& s) {
  std::ostringstream out;
  std::string error;
  EXPECT_EQ(ExportCsv(s.env.Host("C/CUSTOMER.SCR"), out, &error), 0) << error;
  return out.str();
}

TEST(DataEntry, AChangeThatCannotBeWrittenLeavesTheFileAsItWasAndSaysSo) {
  struct Case {
    const char* what;
    const char* keys;  // on PANUPDT's screen, the first record shown
  } cases[] = {
      {"add", "A123456NEW CUSTOMER<End>"},
      {"new key", "C999999<End>"},
      {"new name", "C<Enter>NEW NAME<End>"},
      {"delete", "DY"},
      {"existing key", "A100031<End>"},
  };
  for (const Case& c : cases) {
    // The Nth write fails, for every write that the change makes.
    for (long nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(c.what) + ", write " + std::to_string(nth));
      FaultyIo faulty(SystemIo());  // outlives the session's files
      EntrySession s;
      const std::string before = Exported(s);
      ASSERT_EQ(s.Follow("STARTUP", "ACUSTOMER<Enter><Enter><Enter>").kind, Outcome::kKeysOut);
      faulty.SetPlan({nth, FaultyIo::Fault::kDiskFull, false, OpBit(IoOp::kWrite)});
      s.env.files.SetIo(&faulty);
      s.Follow("PANUPDT", std::string(c.keys) + "x");
      s.env.files.SetIo(nullptr);
      const bool refused = std::string(c.what) == "existing key";
      if (refused) { EXPECT_EQ(s.WaitsShowing(22, 2, "26-KEY 100031 ALREADY EXISTS IN C:CUSTOMER"), 1); }
      const bool struck = faulty.struck();
      if (struck) {  // with the file and the cause
        EXPECT_EQ(s.WaitsShowing(22, 2, "27-RECORD CANNOT BE WRITTEN, THE FILE IS UNCHANGED (C:CUSTOMER: DISK FULL)"), 1);
      }
      s.Follow("PANUPDT", "E");
      ExpectConsistent(s);
      // The records as before the change, or changed when nothing failed.
      EXPECT_EQ(Exported(s) == before, struck || refused);
      if (!struck) break;  // the change made every write without a fault
    }
  }
}

TEST(DataEntry, AQueryBrowsesItsSelectionAndAnAddIsCheckedAndStored) {
  EntrySession s;
  // CITY is entry 6 and CREDIT LIMIT entry 10: the title counts as entry 1.
  Outcome o = s.Follow("STARTUP",
                       "ACUSTOMER<Enter><Enter>#6=OAKFORD AND #10>1000<Enter>"
                       "A12345X<Enter>199999NEW CUSTOMER<End>E");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(s.chained, (Chain{"ORBIT1", "PANMAIN", "PANQRY", "PANUPDT", "ORBIT1"}));
  const Screen& selected = s.FirstShowing("RECORD 1 OF 2 SELECTED");
  EXPECT_EQ(ProgramRig::At(selected, 4, 3, 18), "CUSTOMER NO:103443");
  EXPECT_EQ(ProgramRig::At(selected, 21, 2, 16), " QUERY IS ACTIVE");
  // A letter in a field of digits is refused with its position.
  EXPECT_EQ(s.WaitsShowing(22, 2, "24-POSITION 6 OF CUSTOMER NO: TAKES DIGITS ONLY"), 1);
  // The new record is stored, shown, and joins the selection after the one shown.
  const Screen& added = s.FirstShowing("RECORD 2 OF 3 SELECTED");
  EXPECT_EQ(ProgramRig::At(added, 4, 3, 18), "CUSTOMER NO:199999");
  EXPECT_EQ(ProgramRig::At(added, 6, 3, 17), "NAME:NEW CUSTOMER");
  ExpectConsistent(s);
  std::ostringstream out;
  std::string error;
  ASSERT_EQ(ExportCsv(s.env.Host("C/CUSTOMER.SCR"), out, &error), 0) << error;
  EXPECT_NE(out.str().find("199999,NEW CUSTOMER,"), std::string::npos);
}


TEST(DataEntry, KeysTypedAheadOfTheFieldsAreKeptAndAQuestionDropsThem) {
  const char* kCountry =
      "screen COUNTRY\naccess DEMO\ndescription COUNTRIES\n"
      "field 3 3 2 \"CODE:\"\nfield 4 3 20 \"NAME:\"\nfield 5 3 3 \"ISO3:\"\n"
      "field 6 3 3 \"NUMBER:\" type=N\n";
  const std::string before = "CODE,NAME,ISO3,NUMBER\r\nNO,NORWAY,NOR,578\r\n";
  const std::string added = before + "SE,SWEDEN,SWE,752\r\n";
  struct Case {
    const char* setting;  // [keys] type-ahead
    const char* burst;    // typed ahead on PANUPDT's prompt
    std::string stored;   // the records after it
  } cases[] = {
      // Every character of the burst reaches its field.
      {"", "ASESweden<Enter>SWE752", added},
      {"keep", "ASESweden<Enter>SWE752", added},
      // The strict rule: dropped at the first field start.
      {"discard", "ASESweden<Enter>SWE752", before},
      // A yes/no question drops a stray answer whatever the setting.
      {"keep", "DY", before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.burst);
    EntrySession s;
    s.AddScreen("COUNTRY", kCountry, before);
    if (*c.setting) s.env.settings.Set("keys", "type-ahead", c.setting);
    ASSERT_EQ(s.Follow("STARTUP", "ACOUNTRY<Enter><Enter><Enter>").kind, Outcome::kKeysOut);
    ASSERT_EQ(s.chained.back(), "PANUPDT");
    ASSERT_TRUE(s.env.con.AddTypeAhead(c.burst));
    s.Follow("PANUPDT", "");
    s.env.rt.files.CloseAll();
    std::ostringstream out;
    std::string error;
    ASSERT_EQ(ExportCsv(s.env.Host("C/COUNTRY.SCR"), out, &error), 0) << error;
    EXPECT_EQ(out.str(), c.stored);
  }
}

TEST(DataEntry, F4ShowsTheHelpPageOfEveryPromptAndComesBackToIt) {
  struct Case {
    const char* keys;  // on PANUPDT's screen (with a query), up to the prompt
    const char* id;    // the page F4 shows there
    const char* back;  // the prompt again after E leaves help
  } cases[] = {
      {"", "2.01  ", "ENTER =>"},
      {"A", "2.02  ", "TYPE THE VALUES"},
      {"D", "2.01.1", "DO YOU WANT TO DELETE THIS RECORD ? (Y/N)"},
      {"F", "2.03  ", "ENTER KEY CUSTOMER NO:=>"},
      {"U", "2.07  ", "TYPE THE CHANGES"},
      {"X", "2.07.1", "DO YOU WANT TO DELETE THE 5 SELECTED RECORDS ? (Y/N)"},
      {"Q", "2.04  ", "ENTER QUERY=>"},
      {"S", "2.05  ", "FIELD_NUMBER"},
      {"S3<Enter>R", "2.05  ", "FIELD_NUMBER"},  // the sort is finished first
      {"L", "2.09.2", "ENTER FILE NAME =>"},
      {"R", "2.06  ", "V-VIEW_LIST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EntrySession s;
    Outcome o = s.Follow("STARTUP", std::string("ACUSTOMER<Enter><Enter>#6=OAKFORD<Enter>") + c.keys +
                                        "<F4>E");
    ASSERT_EQ(o.kind, Outcome::kKeysOut);
    const Screen& help = s.FirstShowing(std::string(c.id).substr(0, 4));
    EXPECT_EQ(ProgramRig::At(help, 1, 73, 6), c.id) << ProgramRig::Text(help);
    EXPECT_NE(ProgramRig::Text(s.Last()).find(c.back), std::string::npos) << ProgramRig::Text(s.Last());
  }
}

TEST(DataEntry, TheLookUpVisitShowsAnotherFileInWindowsAndRemembersItOnF7) {
  EntrySession s;
  // L from PANUPDT: PRODUCT, its first record in corner 1, kept on F7, the
  // next record in corner 4, black on white; F3 goes back to the home file.
  Outcome o = s.Follow("STARTUP",
                       "ACUSTOMER<Enter><Enter><Enter>LPRODUCT<Enter><Enter>NK<F7>4N<A-8><F3>",
                       "ORBIT1");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(s.chained, (Chain{"ORBIT1", "PANMAIN", "PANQRY", "PANUPDT", "PANMAIN", "PANUPDT"}));
  const Screen& first = s.FirstShowing("ITEM NO:GD1010");
  EXPECT_EQ(ProgramRig::At(first, 1, 17, 10), "PRODUCT   ");
  EXPECT_EQ(ProgramRig::At(first, 2, 2, 14), "ITEM NO:GD1010");
  EXPECT_EQ(ProgramRig::At(first, 3, 2, 23), "DESCRIPTION:GARDEN HOSE");
  // The home screen stays beneath the window.
  EXPECT_EQ(ProgramRig::At(first, 9, 3, 7), "STREET:");
  const Screen& kept = s.FirstShowing("F7-C:PRODUCT");
  EXPECT_EQ(ProgramRig::At(kept, 24, 5, 12), "F7-C:PRODUCT");
  const Screen& corner4 = s.FirstShowing("ITEM NO:GD1020");
  EXPECT_EQ(ProgramRig::At(corner4, 12, 55, 7), "PRODUCT");
  EXPECT_EQ(ProgramRig::At(corner4, 13, 40, 16), "\xBA ITEM NO:GD1020");
  EXPECT_EQ(s.cb().FileKeyTable(1).ScreenFile, "C:PRODUCT.SCR");
  // Back in the home file, in multi-record mode (F3), on the record shown before.
  EXPECT_EQ(s.cb().WorkMode, 7);
  EXPECT_EQ(s.cb().ScreenFileName, "C:CUSTOMER.SCR");
  EXPECT_EQ(ProgramRig::At(s.Last(), 4, 3, 18), "CUSTOMER NO:100031");
  EXPECT_EQ(ProgramRig::At(s.Last(), 21, 32, 18), "  MULTI UPDATE    ");
}

TEST(DataEntry, TheSortMenuRefusesAWrongFieldAndSortsByNameDescending) {
  EntrySession s;
  Outcome o = s.Follow("STARTUP", "ACUSTOMER<Enter><Enter><Enter>S99<Enter>3<Enter>DOxE",
                       "ORBIT1");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(s.chained, (Chain{"ORBIT1", "PANMAIN", "PANQRY", "PANUPDT", "PANMAIN", "PANQRY",
                              "PANUPDT"}));
  EXPECT_EQ(s.WaitsShowing(23, 2, "39-FIELD NUMBER WAS NOT SPECIFIED"), 1);
  EXPECT_GT(s.WaitsShowing(21, 2, " 3 IS ACTIVE  (D)"), 0);
  EXPECT_EQ(s.WaitsShowing(22, 2, "SORTING ORDER:  # 3 , 1 , 30 ,D  "), 1);
  EXPECT_EQ(s.cb().SortFieldList(1), -3);
  EXPECT_EQ(s.cb().SortKeyLength, 30);
  EXPECT_EQ(ProgramRig::At(s.Last(), 21, 32, 20), "   SORT IS ACTIVE   ");
  EXPECT_EQ(ProgramRig::At(s.Last(), 6, 3, 24), "NAME:YARDLEY SUPPLY BROS");
  EXPECT_EQ(ProgramRig::At(s.Last(), 1, 53, 26), " RECORD 1 OF 300 SELECTED ");
}

TEST(DataEntry, QueryRefusalsShowTheirMessageAndTheExampleAndKeepTheText) {
  EntrySession s;
  // A query whose conditions are each in parentheses is taken as it is.
  Outcome o = s.Follow("STARTUP",
                       "ACUSTOMER<Enter><Enter>#6=OAKFORD AND (#10>1000<Enter>x"
                       "<F1>(#6=OAKFORD) AND (#10>1000)<Enter>",
                       "ORBIT1");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  const Screen& refused = s.FirstShowing("43-PARENTHESIS INEQUALITY");
  EXPECT_EQ(ProgramRig::At(refused, 23, 2, 48), "43-PARENTHESIS INEQUALITY, OR MORE THAN  5  SETS");
  EXPECT_EQ(ProgramRig::At(refused, 24, 2, 42), "EXAMPLE: ( #2=ABC  OR  #3<>#4 ) AND #6<200");
  EXPECT_EQ(s.cb().QueryText, "(#6=OAKFORD) AND (#10>1000)");
  EXPECT_EQ(s.chained.back(), "PANUPDT");
  EXPECT_EQ(ProgramRig::At(s.Last(), 1, 55, 24), " RECORD 1 OF 2 SELECTED ");
}

TEST(DataEntry, TheShortMenusReportProceduresGoOnToTheReportProgram) {
  EntrySession s;
  Outcome o = s.Follow("STARTUP", "B", "RPTMAIN");
  EXPECT_TRUE(o.Chained("RPTMAIN"));
  EXPECT_EQ(s.chained, (Chain{"ORBIT1", "PANMAIN", "RPTMAIN"}));
  EXPECT_EQ(s.cb().ChainCode, 6);
  EXPECT_EQ(s.cb().MenuStyle, 1);
}

TEST(DataEntry, TheAdHocReportListsPrintsAndKeepsTheSelection) {
  EntrySession s;
  // Short-menu C: the query, then the listing on the screen, on LPT1, and
  // kept as the selection table OAKS.
  Outcome o = s.Follow("STARTUP", "CCUSTOMER<Enter><Enter>#6=OAKFORD<Enter>V<PgDn>H1<Enter>xTOAKS<Enter>xE",
                       "ORBIT1");
  EXPECT_TRUE(o.Chained("ORBIT1"));
  EXPECT_EQ(s.chained, (Chain{"ORBIT1", "PANMAIN", "PANQRY", "ORBIT1"}));
  const Screen& page = s.FirstShowing("PAGE 1 OF 1");
  EXPECT_EQ(ProgramRig::At(page, 2, 3, 27), "AD_HOC REPORT OF C:CUSTOMER");
  EXPECT_EQ(ProgramRig::At(page, 4, 2, 16), "CUSTOMER NO NAME");
  EXPECT_EQ(ProgramRig::At(page, 6, 2, 36), "102206      CALDWELL TRADING POST CO");
  EXPECT_EQ(ProgramRig::At(page, 10, 2, 29), "105318      JESSUP & NORCROSS");
  const std::string printed = s.env.ReadHost("PRINTER/LPT1.PRN");
  EXPECT_EQ(printed.substr(0, 40), "AD_HOC REPORT OF C:CUSTOMER   12-22-2026");
  EXPECT_NE(printed.find("103443      STONEDALE OUTFITTERS CO"), std::string::npos);
  EXPECT_EQ(s.WaitsShowing(22, 2, "54-TABLE C:OAKS KEPT WITH 5 RECORDS"), 1);
  SelectionTable table;
  ASSERT_EQ(ReadSelectionTable(s.rt(), "C:OAKS.SEL", table), 0);
  EXPECT_EQ(table.screen, "C:CUSTOMER.SCR");
  EXPECT_EQ(table.query, "#6=OAKFORD");
  EXPECT_EQ(table.records.size(), 5u);
  bool registered = false;
  for (const AdminRecord& r : ReadAdminList(s.rt(), "B:FORM.ADM"))
    registered = registered || (r.type_code == "TB" && r.second_name.substr(0, 6) == "C:OAKS" &&
                                r.access_name == "DEMO");
  EXPECT_TRUE(registered);
}

TEST(DataEntry, PanmainHandsOnByItsExitTables) {
  struct Case {
    const char* what;
    int chain_code, work_mode, multi_pending;
    const char* keys;  // at the query prompt
    const char* program;
    int chain_after, work_after, query_sort_after;
  } cases[] = {
      {"restart, single record", -1, 0, 0, "", "PANDATA", 107, 0, 0},
      {"restart, multi-record work", -1, 7, 0, "", "PANUTIL", -1, 7, 0},
      {"query left with F2", 0, 0, 0, "<F2>", "PANDATA", 107, 0, 0},
      {"query left with F3", 0, 0, 0, "<F3>", "PANUPDT", 105, 7, 0},
      {"F2 in multi-record work", 0, 7, 0, "<F2>", "PANQRY", 0, 7, 106},
      {"F3 in multi-record work", 0, 1, 1, "<F3>", "PANUPDT", 103, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntrySession s;
    ASSERT_TRUE(s.Follow("STARTUP", "ACUSTOMER<Enter><Enter><Enter>E", "ORBIT1").Chained("ORBIT1"));
    s.cb().ChainCode = static_cast<int16_t>(c.chain_code);
    s.cb().WorkMode = static_cast<int16_t>(c.work_mode);
    s.cb().MultiPending = static_cast<int16_t>(c.multi_pending);
    Outcome o = s.Run("PANMAIN", c.keys);
    EXPECT_TRUE(o.Chained(c.program)) << o.program;
    EXPECT_EQ(s.cb().ChainCode, c.chain_after);
    EXPECT_EQ(s.cb().WorkMode, c.work_after);
    EXPECT_EQ(s.cb().QuerySortEntry, c.query_sort_after);
    EXPECT_EQ(s.cb().MultiPending, 0);
  }
}

TEST(DataEntry, AFileOnADriveThatIsNotReadyOrBehindALinkSaysSo) {
  // The data drive's folder is missing, or the screen file is a link that
  // leads out of its drive: neither is a new name.
  struct Case {
    const char* what;
    const char* shown;
  } cases[] = {
      {"missing", "06-CANNOT READ C:CUSTOMER FROM DRIVE C: (DISK NOT READY)"},
      {"link", "06-CANNOT READ C:CUSTOMER FROM DRIVE C: (SYMBOLIC LINK OUT OF DRIVE C:)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntrySession s;
    namespace fs = std::filesystem;
    if (std::string(c.what) == "missing") {
      fs::rename(s.env.Host("C"), s.env.Host("C-away"));
    } else {
      fs::rename(s.env.Host("C/CUSTOMER.SCR"), s.env.Host("CUSTOMER.SCR"));
      fs::create_symlink(s.env.Host("CUSTOMER.SCR"), s.env.Host("C/CUSTOMER.SCR"));
    }
    s.Follow("STARTUP", "ACUSTOMER<Enter><Enter> ");
    EXPECT_EQ(s.WaitsShowing(22, 2, c.shown), 1);
    EXPECT_EQ(s.WaitsShowing(22, 2, "01-"), 0);
  }
}

TEST(DataEntry, TheHomeFileIsLockedForOtherSessionsWhileItIsBeingChanged) {
  EntrySession s;
  ASSERT_EQ(s.Follow("STARTUP", "ACUSTOMER<Enter><Enter><Enter>").kind, Outcome::kKeysOut);
  ASSERT_EQ(s.chained.back(), "PANUPDT");
  // Another session (the file tool) cannot read the family meanwhile ...
  std::vector<std::string> faults;
  std::string error;
  EXPECT_EQ(CheckFamilyFiles(s.env.Host("C/CUSTOMER.SCR"), &faults, &error), 1);
  EXPECT_TRUE(faults.empty());
  EXPECT_EQ(error, "33-FILE " + s.env.Host("C/CUSTOMER").string() +
                       " IS IN USE BY ANOTHER SESSION");  // named by its path
  // ... and can once PANUPDT has ended.
  s.Follow("PANUPDT", "E");
  EXPECT_EQ(s.chained.back(), "ORBIT1");
  ExpectConsistent(s);
}

}  // namespace
}  // namespace orbit::testing
