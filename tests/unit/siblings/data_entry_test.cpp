// Data entry end to end on the DEMO application: from the main menu
// through PANMAIN (the home file, the query) to PANQRY and PANUPDT, and
// back.
#include <gtest/gtest.h>

#include <sstream>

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

}  // namespace
}  // namespace orbit::testing
