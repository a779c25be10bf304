// A new user on the shipped installation: from the main menu through
// ADMINISTRATION, DESIGN and LAYSUB to the stored files, as the programs
// chain one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/other_indexes.h"
#include "definition/definition.h"
#include "tests/unit/layout/laysub_rig.h"
#include "tests/unit/siblings/entry_session.h"
#include "tools/file_tool.h"

namespace orbit::testing {
namespace {

using layouttest::Rights;
using layouttest::To;
using layouttest::Ups;

// The shipped installation at experience level 5 (ADMINISTRATION offered).
// A name for record n in letters only: NAME is a field of letters.
std::string NameLetter(int n) { return std::string(1, static_cast<char>('A' + (n - 1) % 26)); }

struct NewUser : EntrySession {
  NewUser() {
    std::string parm = env.ReadHost("A/PARM.SYS");
    const size_t at = parm.find(",3,\"DEMO\"");
    EXPECT_NE(at, std::string::npos) << parm;
    parm.replace(at, 3, ",5,");
    env.WriteHost("A/PARM.SYS", parm);
  }

  bool Seen(const Outcome& o, const std::string& text) const {
    for (const Screen& w : o.waits)
      if (ProgramRig::Text(w).find(text) != std::string::npos) return true;
    return false;
  }

  // The full menu (~), the access name DEMO, ADMINISTRATION: the access
  // name NEWA registered, and End back to the main program.
  void RegisterNewAccessName() {
    Outcome o = Follow("STARTUP", "~DEMO<Enter>6" "ANEWAY" "<End>", "ORBIT1");
    ASSERT_TRUE(o.Chained("ORBIT1"));
    EXPECT_TRUE(Seen(o, "REGISTER THE ACCESS NAME NEWA ? (Y/N)"));
    EXPECT_GT(FindAccessName(rt(), "NEWA"), 0);
  }

  // DESIGN on the new application, its option 1 and the screen CUST.
  Outcome DesignScreen(const std::string& name, const std::string& more = "") {
    return Follow("ORBIT1", "NEWA<Enter>1" "1" + name + "<Enter>" + more, "LAYSUB");
  }

  // The new user's first screen: items typed where they are to stand,
  // one deleted, one moved, one pulled and pushed; row order; the field
  // details of four fields given and the fifth's kept (F2); saved.
  void DesignFirstScreen() {
    ASSERT_NO_FATAL_FAILURE(RegisterNewAccessName());
    Outcome o = DesignScreen("CUST");
    ASSERT_TRUE(o.Chained("LAYSUB"));
    EXPECT_EQ(cb().ScreenFileName, "C:CUST.SCR");  // the data drive of PARM.SYS
    const std::string layout =
        To(1, 30) + "[CUSTOMER FILE:]" + To(2, 2) + "[CUSTOMER NO:______]" +
        To(4, 2) + "[NAME:__________________]" + To(6, 2) + "[CITY:____________]" +
        To(8, 2) + "[PHONE:__________]" + To(10, 2) + "[ZIP:_____]" + To(12, 2) + "[REMARK:____]" +
        To(12, 2) + "!" + "x" +                        // REMARK deleted
        To(10, 2) + ">" + Ups(4) + Rights(28) + ">" +  // ZIP beside CITY
        To(8, 2) + "/1<Enter>" +                       // PHONE pulled up to row 7
        To(7, 2) + "\\3<Enter>" +                      // and pushed down to row 10
        "<End>" "R" "Y";                               // row order, accepted
    o = Run("LAYSUB", layout);
    ASSERT_TRUE(o.Chained("DESIGN")) << o.kind << ProgramRig::Text(o.waits.back());
    // LAYSUB started on design row 20 at the left margin.
    EXPECT_EQ(o.waits.front().cursor_row, 20);
    EXPECT_EQ(o.waits.front().cursor_col, 2);
    EXPECT_TRUE(Seen(o, "THE FIELD IN LINE  12 WAS DELETED"));
    EXPECT_TRUE(Seen(o, "FIELD SEQUENCE"));
    // One-letter answers are taken as they are typed (the field is full).
    const std::string details =
        std::string("N<Enter>" "<Enter>" "<Enter>" "<Enter>" "<Enter>") +  // CUSTOMER NO
        "A<Enter>" "<Enter>" "W" "B" "<Enter>" "<Enter>" "<Enter>" +        // NAME
        "<Enter>" "Y" "<Enter>" "3" "<Enter>" "<Enter>" +                   // CITY, a key
        "N<Enter>" "<Enter>" "<Enter>" "<Enter>" "<Enter>" "<Enter>" "10000-99999<Enter>" +  // ZIP
        "<F2>";                                                             // PHONE as it is
    o = Run("DESIGN", details + "x" "E");
    ASSERT_TRUE(o.Chained("ORBIT1"));
    EXPECT_TRUE(Seen(o, "FIELD 2 CUSTOMER NO:  LENGTH 6  KEY"));
    EXPECT_TRUE(Seen(o, "SCREEN C:CUST SAVED"));
  }

  // The records of a CSV text added to C:CUST through the file tool.
  void AddRecords(const std::string& csv) {
    rt().files.CloseAll();
    env.WriteHost("C/CUST.csv", csv);
    std::string error;
    ASSERT_EQ(ImportCsv(env.Host("C/CUST.SCR"), env.Host("C/CUST.csv"), &error), 0) << error;
  }
  std::string Export(const std::string& screen) {
    rt().files.CloseAll();
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(ExportCsv(env.Host("C/" + screen + ".SCR"), out, &error), 0) << error;
    return out.str();
  }
  void ExpectWhole(const std::string& screen) {
    rt().files.CloseAll();
    std::vector<std::string> faults;
    std::string error;
    EXPECT_EQ(CheckFamilyFiles(env.Host("C/" + screen + ".SCR"), &faults, &error), 0) << error;
    for (const std::string& f : faults) ADD_FAILURE() << f;
  }
  // The entries of a stored screen file, as LoadEntries reads them.
  CommonBlock Loaded(const std::string& name) {
    CommonBlock saved = cb();
    SetFamilyNames(cb(), name);
    cb().ChainCode = kChainDesign;
    EXPECT_GT(LoadScreen(rt(), kLoadWhole, nullptr), 0) << name;
    CommonBlock loaded = cb();
    cb() = saved;
    return loaded;
  }
};

TEST(NewUser, DesignsAScreenFromTheMainMenuToItsFilesAndRegistration) {
  NewUser s;
  ASSERT_NO_FATAL_FAILURE(s.DesignFirstScreen());
  // The family of the screen, empty, on the data drive.
  for (const char* ext : {".SCR", ".DAT", ".IND", ".CTL"})
    EXPECT_TRUE(std::filesystem::exists(s.env.Host(std::string("C/CUST") + ext))) << ext;
  s.ExpectWhole("CUST");
  // Its registration took the place of the access name's.
  std::vector<AdminRecord> mine;
  for (const AdminRecord& rec : ReadAdminList(s.rt(), ScreenAdmName(s.cb())))
    if (rec.access_name == "NEWA") mine.push_back(rec);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0].first_name, "C:CUST    ");
  EXPECT_EQ(mine[0].second_name, "C:CUST    ");
  EXPECT_EQ(mine[0].type_code, "SC");
  EXPECT_EQ(mine[0].key_field, "CUSTOMER NO:");
  EXPECT_GT(FindAccessName(s.rt(), "NEWA"), 0);

  // The screen file as LoadEntries reads it: the entries in row order with
  // the details given, and written again it is the same text.
  const CommonBlock cb = s.Loaded("C:CUST");
  struct Entry {
    int row, col, len;
    const char* title;
    int key, access, video, fg;
    const char* spec;
    const char* rule;
  } want[] = {
      {1, 30, 0, "CUSTOMER FILE:", 0, 0, 0, 0, "", ""},
      {2, 2, 6, "CUSTOMER NO:", 1, 2, 0, 0, ")N", ""},
      {4, 2, 18, "NAME:", 0, 2, 2, 0, "5A", ""},
      {6, 2, 12, "CITY:", 7, 2, 0, 3, "", ""},
      {6, 30, 5, "ZIP:", 0, 0, 0, 0, "(N", "10000-99999"},
      {10, 2, 10, "PHONE:", 0, 0, 0, 0, "", ""},
  };
  ASSERT_EQ(cb.FieldTotal, 6);
  for (int i = 1; i <= 6; ++i) {
    const Entry& e = want[i - 1];
    SCOPED_TRACE(e.title);
    EXPECT_EQ(cb.FieldTable(i, kRow), e.row);
    EXPECT_EQ(cb.FieldTable(i, kColumn), e.col);
    EXPECT_EQ(cb.FieldTable(i, kDataLength), e.len);
    EXPECT_EQ(cb.FieldTitle(i), e.title);
    EXPECT_EQ(cb.FieldTable(i, kKeyPosition), e.key);
    EXPECT_EQ(cb.FieldTable(i, kAccessMode), e.access);
    EXPECT_EQ(cb.FieldTable(i, kVideoAttribute), e.video);
    EXPECT_EQ(cb.FieldTable(i, kForeground), e.fg);
    EXPECT_EQ(cb.FieldEditSpec(i), e.spec);
    EXPECT_EQ(cb.FieldRule(i), e.rule);
  }
  EXPECT_EQ(ScreenFileText(cb), s.env.ReadHost("C/CUST.SCR"));
}

TEST(NewUser, ChangesTheScreenHoldingRecordsWithoutLosingOne) {
  NewUser s;
  ASSERT_NO_FATAL_FAILURE(s.DesignFirstScreen());
  std::string csv = "CUSTOMER NO,NAME,CITY,ZIP,PHONE\n";
  for (int n = 1; n <= 25; ++n)
    csv += std::to_string(100 + n) + ",NAME " + NameLetter(n) + ",CITY " +
           std::to_string(n % 4) + "," + std::to_string(10000 + n) + ",555-01" +
           std::to_string(10 + n) + "\n";
  ASSERT_NO_FATAL_FAILURE(s.AddRecords(csv));
  // The record length kept: ZIP deleted, STREET of the same length added
  // below, PHONE moved down a row; row order.
  Outcome o = s.DesignScreen("CUST", "Y");
  ASSERT_TRUE(o.Chained("LAYSUB"));
  EXPECT_TRUE(s.Seen(o, "RECORDS EXIST - KEEP THE RECORD LENGTH ? (Y/N)"));
  EXPECT_EQ(s.cb().DataPresent, 1);
  EXPECT_EQ(s.cb().KeepRecordLength, 1);
  const std::string layout = To(6, 31) + "!" + "x" + To(12, 2) + "[STREET:_____]" +
                             To(10, 2) + ">" + "<Down>" + ">" + "<End>" "R" "Y";
  o = s.Run("LAYSUB", layout);
  ASSERT_TRUE(o.Chained("DESIGN"));
  o = s.Run("DESIGN", "<F2>" "x" "E");
  EXPECT_TRUE(s.Seen(o, "SCREEN C:CUST SAVED - 25 RECORDS CARRIED OVER"));
  // Every record, its values where the fields now are; ZIP's values went
  // with ZIP, STREET is empty.
  std::string expected = "CUSTOMER NO,NAME,CITY,PHONE,STREET\r\n";
  for (int n = 1; n <= 25; ++n)
    expected += std::to_string(100 + n) + ",NAME " + NameLetter(n) + ",CITY " +
                std::to_string(n % 4) + ",555-01" + std::to_string(10 + n) + ",\r\n";
  EXPECT_EQ(s.Export("CUST"), expected);
  s.ExpectWhole("CUST");
}

TEST(NewUser, KeepsTheDataFieldsAndMakesAnotherKeyOverTheRecords) {
  NewUser s;
  ASSERT_NO_FATAL_FAILURE(s.DesignFirstScreen());
  std::string csv = "CUSTOMER NO,NAME,CITY,ZIP,PHONE\n";
  for (int n = 1; n <= 10; ++n)
    csv += std::to_string(300 - n) + ",NAME " + NameLetter(n) + ",CITY,1000" +
           std::to_string(n % 10) + ",\n";
  ASSERT_NO_FATAL_FAILURE(s.AddRecords(csv));
  const std::string before = s.Export("CUST");
  // N: the data fields stay as they are (a data field typed is refused
  // with 76); in the details NAME becomes a key field.
  Outcome o = s.DesignScreen("CUST", "N");
  ASSERT_TRUE(o.Chained("LAYSUB"));
  EXPECT_EQ(s.cb().KeepRecordLength, 0);
  o = s.Run("LAYSUB", To(14, 2) + "[AGE:__]" + "x" + "<End>" "Y");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_TRUE(s.Seen(o, "76-DATA FIELDS CANNOT BE ADDED, DELETED, OR MOVED WITHOUT RISK"));
  o = s.Run("DESIGN", std::string("<Enter><Enter><Enter><Enter><Enter>") +  // CUSTOMER NO as it is
                          "<Enter>" "Y" "<F2>" "x" "E");                     // NAME a key
  EXPECT_TRUE(s.Seen(o, "SCREEN C:CUST SAVED - 10 RECORDS CARRIED OVER"));
  const CommonBlock cb = s.Loaded("C:CUST");
  EXPECT_EQ(cb.FieldTable(3, kKeyPosition), 7);  // NAME after CUSTOMER NO in the key
  // The same records, each once; the index and control file agree.
  EXPECT_EQ(s.Export("CUST"), before);
  s.ExpectWhole("CUST");
}

TEST(NewUser, BuildsADerivedScreenInAnotherKeyOrderWithItsAlternateIndex) {
  NewUser s;
  ASSERT_NO_FATAL_FAILURE(s.DesignFirstScreen());
  std::string csv = "CUSTOMER NO,NAME,CITY,ZIP,PHONE\n";
  for (int n = 1; n <= 12; ++n)
    csv += std::to_string(200 - n) + ",NAME " + NameLetter(n) + ",CITY " +
           std::to_string(n % 5) + "," + std::to_string(10000 + n) + ",\n";
  ASSERT_NO_FATAL_FAILURE(s.AddRecords(csv));
  Outcome o = s.Follow("ORBIT1", "NEWA<Enter>1" "2CUST<Enter>BYCITY<Enter>", "LAYSUB");
  ASSERT_TRUE(o.Chained("LAYSUB"));
  EXPECT_TRUE(s.Seen(o, "ENTER BASE SCREEN NAME =>"));
  EXPECT_TRUE(s.Seen(o, "ENTER DERIVED SCREEN NAME =>"));
  EXPECT_EQ(s.cb().DataPresent, 0);
  // CITY first: another key order than the base's.
  o = s.Run("LAYSUB",
               To(2, 2) + "[CITY:____]" + To(4, 2) + "[CUSTOMER NO:______]" + To(6, 2) +
                   "[NAME:_______]" + "<End>" "R" "Y" "Y");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_TRUE(s.Seen(o, "INSPECT THE SCREEN - IS IT O.K. ? (Y/N) "));
  o = s.Run("DESIGN", "<F2>" "x" "E");
  EXPECT_TRUE(s.Seen(o, "SCREEN C:BYCITY SAVED"));
  EXPECT_TRUE(std::filesystem::exists(s.env.Host("C/BYCITY.CTS")));
  EXPECT_TRUE(std::filesystem::exists(s.env.Host("C/BYCITY.INS")));
  EXPECT_FALSE(std::filesystem::exists(s.env.Host("C/BYCITY.DAT")));
  // Registered under its base with CITY as its key field.
  bool registered = false;
  for (const AdminRecord& rec : ReadAdminList(s.rt(), ScreenAdmName(s.cb())))
    if (rec.second_name == "C:BYCITY  ")
      registered = rec.first_name == "C:CUST    " && rec.key_field.substr(0, 5) == "CITY:";
  EXPECT_TRUE(registered);
  // The derived fields have the base's lengths and places.
  const CommonBlock cb = s.Loaded("C:BYCITY");
  EXPECT_EQ(cb.FieldTable(1, kDataLength), 12);
  EXPECT_EQ(cb.FieldTable(1, kRecordOffset), 25);
  EXPECT_EQ(cb.FieldTable(3, kDataLength), 18);
  // The alternate index holds every record, in CITY order.
  s.rt().files.CloseAll();
  SetFamilyNames(s.cb(), "C:CUST");
  s.cb().ChainCode = kChainDesign;
  ASSERT_GT(LoadScreen(s.rt(), kLoadWhole, nullptr), 0);
  NumberKeysAndOffsets(s.cb());
  ComputeLengths(s.rt());
  ASSERT_EQ(ReadControlFile(s.rt()), kIndexOk);
  EXPECT_EQ(s.cb().RecordCount, 12);
  for (const std::string& f : CheckOtherIndex(s.rt(), {"C:BYCITY.CTS", "C:BYCITY.INS", 4}))
    ADD_FAILURE() << f;
}

TEST(NewUser, CopiesFieldsOfAnotherScreenWithTheLookUp) {
  NewUser s;
  ASSERT_NO_FATAL_FAILURE(s.DesignFirstScreen());
  Outcome o = s.DesignScreen("VISIT");
  ASSERT_TRUE(o.Chained("LAYSUB"));
  EXPECT_EQ(s.cb().AppFileCount, 1);
  // The look-up of CUST, its CUSTOMER NO and ZIP copied, a field of its own.
  o = s.Run("LAYSUB",
               std::string("#") + "1" + To(2, 2) + "[#2]" + To(4, 2) + "[#5]" + To(6, 2) +
                   "[VISITED:________]" + "<End>" "R" "Y");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_TRUE(s.Seen(o, "LIST OF FILES IN THIS APPLICATION"));
  EXPECT_TRUE(s.Seen(o, " 1. CUST  by  CUSTOMER NO:"));
  o = s.Run("DESIGN", "<F2>" "x" "E");
  EXPECT_TRUE(s.Seen(o, "SCREEN C:VISIT SAVED"));
  const CommonBlock cb = s.Loaded("C:VISIT");
  ASSERT_EQ(cb.FieldTotal, 3);
  EXPECT_EQ(cb.FieldTitle(1), "CUSTOMER NO:");
  EXPECT_EQ(cb.FieldEditSpec(1), ")N");  // the looked-up field's details came along
  EXPECT_EQ(cb.FieldTable(1, kKeyPosition), 1);
  EXPECT_EQ(cb.FieldTitle(2), "ZIP:");
  EXPECT_EQ(cb.FieldRule(2), "10000-99999");
  EXPECT_EQ(cb.FieldTable(2, kKeyPosition), 0);
  EXPECT_EQ(cb.FieldTitle(3), "VISITED:");
}

TEST(NewUser, OpensTheTutorialFromTheMainMenuAndComesBack) {
  NewUser s;
  // Option 5: the table of contents with the help prompt's keys; NEXT
  // turns to its second part, E goes back to the main program.
  Outcome o = s.Follow("STARTUP", "~DEMO<Enter>5" "N" "E", "ORBIT1");
  ASSERT_TRUE(o.Chained("ORBIT1"));
  EXPECT_EQ(s.chained, (std::vector<std::string>{"ORBIT1", "HELP", "ORBIT1"}));
  const Screen& contents = s.FirstShowing("TABLE OF CONTENTS (PART 1 OF 4)");
  EXPECT_EQ(ProgramRig::At(contents, 1, 73, 6), "0.00.1");
  EXPECT_NE(ProgramRig::Text(contents).find("N-NEXT"), std::string::npos);
  EXPECT_NE(ProgramRig::Text(contents).find("E-END"), std::string::npos);
  EXPECT_EQ(s.WaitsShowing(1, 73, "0.00.2"), 1);
  EXPECT_EQ(s.cb().ChainCode, kChainRestart);
}

TEST(NewUser, HelpAtTheNamePromptAsksForTheNameAgain) {
  NewUser s;
  Outcome o = s.Follow("STARTUP", "~DEMO<Enter>1" "1<F4>" "E" "CUST<Enter>", "LAYSUB");
  ASSERT_TRUE(o.Chained("LAYSUB")) << o.kind << ProgramRig::Text(o.waits.back());
  EXPECT_GE(s.WaitsShowing(1, 73, "1.01.1"), 1);
  // The help page of the name, then the question again over the menu.
  EXPECT_EQ(s.WaitsShowing(1, 73, "1.01.1"), 1);
  size_t k = 0;
  while (k < s.waits.size() && ProgramRig::At(s.waits[k], 1, 73, 6) != "1.01.1") ++k;
  ASSERT_LT(k + 1, s.waits.size());
  const Screen& again = s.waits[k + 1];
  EXPECT_EQ(ProgramRig::At(again, 3, 34, 11), "DESIGN MENU");
  EXPECT_EQ(ProgramRig::At(again, 22, 10, 28), "ENTER SCREEN NAME =>________");
}

TEST(NewUser, ChangesTheShippedDerivedScreenAndItsIndexIsBuiltAgain) {
  NewUser s;
  // DEMO's CUSTORD, the orders by customer over ORDERS, loaded as it was
  // shipped, accepted again and stored with its alternate index.
  Outcome o = s.Follow("STARTUP", "~DEMO<Enter>1" "2ORDERS<Enter>CUSTORD<Enter>", "LAYSUB");
  ASSERT_TRUE(o.Chained("LAYSUB"));
  EXPECT_EQ(s.cb().DesignKind, kDesignDerived);
  EXPECT_EQ(s.cb().BaseScreenFileName, "C:ORDERS.SCR");
  EXPECT_EQ(s.cb().FieldTotal, 9);
  o = s.Run("LAYSUB", "<End>" "R" "Y" "Y");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(s.cb().ControlFileName, "C:CUSTORD.CTS");
  o = s.Run("DESIGN", "<F2>" "x" "E");
  EXPECT_TRUE(s.Seen(o, "SCREEN C:CUSTORD SAVED"));
  s.rt().files.CloseAll();
  SetFamilyNames(s.cb(), "C:ORDERS");
  s.cb().ChainCode = kChainDesign;
  ASSERT_GT(LoadScreen(s.rt(), kLoadWhole, nullptr), 0);
  NumberKeysAndOffsets(s.cb());
  ComputeLengths(s.rt());
  ASSERT_EQ(ReadControlFile(s.rt()), kIndexOk);
  EXPECT_EQ(s.cb().RecordCount, 900);
  for (const std::string& f : CheckOtherIndex(s.rt(), {"C:CUSTORD.CTS", "C:CUSTORD.INS", 4}))
    ADD_FAILURE() << f;
  s.ExpectWhole("ORDERS");
}

TEST(NewUser, CannotTurnADerivedScreenIntoAScreenOfItsOwn) {
  NewUser s;
  const std::string scr = s.env.ReadHost("C/CUSTORD.SCR");
  // Neither as a screen (option 1) nor as the base of another derived
  // screen (option 2).
  Outcome o = s.Follow("STARTUP", "~DEMO<Enter>1" "1CUSTORD<Enter>" "x" "2CUSTORD<Enter>" "x" "E",
                       "ORBIT1");
  ASSERT_TRUE(o.Chained("ORBIT1"));
  EXPECT_EQ(s.WaitsShowing(22, 2, "65-C:CUSTORD IS A DERIVED SCREEN OF C:ORDERS - USE OPTION 2"), 1);
  EXPECT_EQ(s.WaitsShowing(22, 2, "65-C:CUSTORD IS A DERIVED SCREEN OF C:ORDERS - NAME ITS BASE"), 1);
  EXPECT_EQ(std::count(s.chained.begin(), s.chained.end(), "LAYSUB"), 0);
  EXPECT_EQ(s.env.ReadHost("C/CUSTORD.SCR"), scr);
  EXPECT_FALSE(std::filesystem::exists(s.env.Host("C/CUSTORD.DAT")));
}

}  // namespace
}  // namespace orbit::testing
