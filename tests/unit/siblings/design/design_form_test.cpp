// Report forms through DESIGN: option 3 names the base screen and the form,
// LAYSUB draws the layout, LAYFORM links the items, and DESIGN stores the
// form file and its registration; the stored form comes back unchanged.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "common/prologue.h"
#include "definition/form_file.h"
#include "tests/unit/layout/laysub_rig.h"
#include "tests/unit/program_rig.h"

namespace orbit {
namespace {

using layouttest::To;
using testing::Outcome;
using testing::ProgramRig;

// Builds one entry of a screen file as two lines: row, column, length, a run of zeros and the
// quoted title, then the quoted spec and two empty strings. Entry(3, 2, 6, "NO:") starts with
// 3,2,6 and leaves its spec empty. Title and spec go in unescaped, so neither may hold a quote.
std::string Entry(int row, int col, int len, const std::string& title, const std::string& spec = "") {
  return std::to_string(row) + "," + std::to_string(col) + "," + std::to_string(len) +
         ",0,0,0,0,0,0,0,0,0,0,0,0,0,\"" + title + "\"\r\n\"" + spec + "\",\"\",\"\"\r\n";
}

// Sets the common block up as DESIGN expects to find it and writes the base screen to drive B. The
// order of the entries in CUST.SCR matters: the tests check links by entry number, and the text
// CUSTOMERS counts as entry 1.
struct FormRig : ProgramRig {
  FormRig() {
    CommonBlock& c = cb();
    c.ChainCode = kChainDesign;
    c.AccessName = "ACME";
    c.HelpFieldCount = -1;
    for (const auto& k : layouttest::kEditorKeywords) {
      c.KeywordTable(k.row, 1) = k.symbol;
      std::string name = k.name;
      // Column 2 of the keyword table takes names of exactly 15 characters, so shorter ones are
      // filled with blanks and longer ones cut.
      name.resize(15, ' ');
      c.KeywordTable(k.row, 2) = name;
      c.KeywordTable(k.row, 3) = "Y";
    }
    // The base screen: a text, NO, NAME, CITY, CREDIT LIMIT.
    env.WriteHost("B/CUST.SCR", Entry(1, 20, 0, "CUSTOMERS") + Entry(3, 2, 6, "NO:") +
                                    Entry(4, 2, 20, "NAME:") + Entry(5, 2, 10, "CITY:") +
                                    Entry(6, 2, 8, "CREDIT LIMIT:", "+Q"));
  }
  // Looks through each screen at which this one run waited for a key, not just the last, because a
  // message may have been replaced by the time the run ends.
  bool Seen(const Outcome& o, const std::string& text) const {
    for (const auto& s : o.waits)
      if (ProgramRig::Text(s).find(text) != std::string::npos) return true;
    return false;
  }
};

// The layout of a new form: a header line, a band of three entry areas
// and a total line.
const std::string kLayout = To(2, 3) + "[CUSTOMER LIST:]" + To(4, 3) +
                            "[__________ ________ ________]" + To(6, 30) + "[TOTAL:________]" +
                            "<End>Y";
// LAYFORM: the header DOUBL; the band linked by name, by a name's start
// and by number, as COLUMN items; the total linked to CREDIT LIMIT.
const std::string kItems =
    "<Enter>D<Enter>"
    "<Enter>NA<Enter><Enter>C<Enter>"
    "<Enter>CITY<Enter><Enter>C<Enter>"
    "<Enter>5<Enter><Enter>C<Enter>"
    "<Enter>CR<Enter><Enter>T<Enter>"
    "<End>Y";

// The runs share one rig and must stay in this order: each program picks up what the one before it
// left in the common block.
TEST(DesignForm, ANewFormIsDrawnLinkedStoredAndRegistered) {
  FormRig rig;
  // Option 3, base name CUST, drive B, then the form name LIST. No drive is typed for the form,
  // yet it ends up as B:LIST.FRM.
  Outcome menu = rig.Run("DESIGN", "3CUST<Enter>BLIST<Enter>");
  ASSERT_TRUE(menu.Chained("LAYSUB"));
  EXPECT_GE(rig.WaitsShowing(22, 10, "ENTER BASE SCREEN NAME =>"), 1);
  EXPECT_EQ(ProgramRig::At(menu.waits.back(), 22, 10, 18), "ENTER FORM NAME =>");
  // A reference, not a copy, so the checks after later runs see the block as those runs left it.
  const CommonBlock& cb = rig.cb();
  EXPECT_EQ(cb.DesignKind, kDesignForm);
  EXPECT_EQ(cb.DesignPages, 3);
  EXPECT_EQ(cb.BaseScreenFileName, "B:CUST.SCR");
  EXPECT_EQ(cb.ScreenFileName, "B:LIST.FRM");
  EXPECT_EQ(cb.FieldTotal, 0);
  EXPECT_NE(cb.IndexPosition, 0);  // LAYFORM asks for the name
  EXPECT_EQ(cb.SaveAsNewFlag, 0);

  ASSERT_TRUE(rig.Run("LAYSUB", kLayout).Chained("LAYFORM"));
  Outcome form = rig.Run("LAYFORM", kItems + "<Enter>");
  ASSERT_TRUE(form.Chained("DESIGN"));
  EXPECT_EQ(cb.DesignExitOption, kExitDerivedOrFormAccepted);
  // The form is stored in this run, after LAYFORM has chained back, so the message and the file
  // can't be checked any earlier.
  Outcome back = rig.Run("DESIGN", "x");
  EXPECT_TRUE(rig.Seen(back, "FORM B:LIST SAVED"));

  FormFile stored;
  ASSERT_EQ(ReadFormFile(rig.rt(), "B:LIST.FRM", stored), kFormFileOk);
  EXPECT_EQ(stored.base_screen, "B:CUST");
  // Must stop the test on failure, since the loop below reads items 1 to 5 without asking again.
  ASSERT_EQ(stored.ItemCount(), 5);
  // The linked number is the entry's place in CUST.SCR: NAME: is 3, CITY: 4 and CREDIT LIMIT: 5.
  // The last one appears twice, as a column and as the total beneath it. The header is linked to
  // nothing and has 0.
  const struct { int linked, size, section; const char* title; const char* link; } expected[] = {
      {0, kSizeDouble, kSectionNone, "CUSTOMER LIST:", ""},
      {3, kSizeNormal, kSectionColumn, "", "NAME:"},
      {4, kSizeNormal, kSectionColumn, "", "CITY:"},
      {5, kSizeNormal, kSectionColumn, "", "CREDIT LIMIT:"},
      {5, kSizeNormal, kSectionTotal, "TOTAL:", "CREDIT LIMIT:"},
  };
  // Items count from 1 and the array from 0, hence i - 1. The item number is printed with a
  // failure, as the lines are the same for each item.
  for (int i = 1; i <= 5; ++i) {
    const auto& e = expected[i - 1];
    EXPECT_EQ(stored.Attribute(i, kLinkedField), e.linked) << i;
    EXPECT_EQ(stored.Attribute(i, kSizeCode), e.size) << i;
    EXPECT_EQ(stored.Attribute(i, kSectionCode), e.section) << i;
    EXPECT_EQ(stored.Title(i), e.title) << i;
    EXPECT_EQ(stored.LinkText(i), e.link) << i;
  }
  const std::vector<AdminRecord> list = ReadAdminList(rig.rt(), FormAdmName(cb));
  ASSERT_EQ(list.size(), 1u);
  // Names in the registration are ten characters wide, drive included, so B:CUST is followed by
  // four blanks.
  EXPECT_EQ(list[0].first_name, "B:CUST    ");
  EXPECT_EQ(list[0].second_name, "B:LIST    ");
  EXPECT_EQ(list[0].access_name, "ACME");
  EXPECT_EQ(list[0].type_code, "  ");
}

TEST(DesignForm, AFormWhoseRegistrationCannotBeWrittenIsNotStored) {
  // FORM.ADM cannot be written (a folder took its name): the new form is
  // not stored either, and the user is told why.
  FormRig rig;
  ASSERT_TRUE(rig.Run("DESIGN", "3CUST<Enter>BLIST<Enter>").Chained("LAYSUB"));
  ASSERT_TRUE(rig.Run("LAYSUB", kLayout).Chained("LAYFORM"));
  ASSERT_TRUE(rig.Run("LAYFORM", kItems + "<Enter>").Chained("DESIGN"));
  std::filesystem::create_directories(rig.env.Host("B/FORM.ADM"));
  Outcome back = rig.Run("DESIGN", "x");
  EXPECT_TRUE(rig.Seen(back, "05-CANNOT STORE B:FORM.ADM IN DRIVE B: (PATH/FILE ACCESS ERROR)"));
  EXPECT_FALSE(rig.Seen(back, "SAVED"));
  EXPECT_FALSE(rig.rt().files.Exists("B:LIST.FRM"));
  EXPECT_FALSE(rig.rt().files.Exists("B:LIST.$RM"));
}

// Stores a form, loads it again and saves it untouched under a second name, so that whatever gets
// lost on the way in or out shows as a difference between the two files.
TEST(DesignForm, AStoredFormComesBackAndIsSavedUnderANewNameBesideTheOld) {
  FormRig rig;
  ASSERT_TRUE(rig.Run("DESIGN", "3CUST<Enter>BLIST<Enter>").Chained("LAYSUB"));
  ASSERT_TRUE(rig.Run("LAYSUB", kLayout).Chained("LAYFORM"));
  ASSERT_TRUE(rig.Run("LAYFORM", kItems + "<Enter>").Chained("DESIGN"));

  // Stored, then option 3 again: "L" at the form name lists the forms of
  // the application.
  Outcome again = rig.Run("DESIGN", "x3CUST<Enter>BL<Enter>LIST<Enter>");
  ASSERT_TRUE(again.Chained("LAYSUB"));
  // Read after the second DESIGN run, since that run stores the first form before it takes option
  // 3. The bytes are kept for the two comparisons at the end.
  const std::string first = rig.env.ReadHost("B/LIST.FRM");
  ASSERT_FALSE(first.empty());
  EXPECT_GE(rig.WaitsShowing(6, 5, "LIST     - (FORM OF CUST)"), 1);
  // The stored items are back in the tables, with the title of the linked field as the edit spec:
  // item 4 is the column linked to CREDIT LIMIT.
  EXPECT_EQ(rig.cb().FieldTotal, 5);
  EXPECT_EQ(rig.cb().FieldEditSpec(4), "CREDIT LIMIT:");
  // Nothing is drawn or moved here; End and Y accept the layout as loaded.
  ASSERT_TRUE(rig.Run("LAYSUB", "<End>Y").Chained("LAYFORM"));
  // Saved as LIST2 on drive B.
  ASSERT_TRUE(rig.Run("LAYFORM", "<End>YLIST2<Enter>B").Chained("DESIGN"));
  EXPECT_EQ(rig.cb().ScreenFileName, "B:LIST2.FRM");
  EXPECT_EQ(rig.cb().SaveAsNewFlag, 1);
  Outcome back = rig.Run("DESIGN", "x");
  EXPECT_TRUE(rig.Seen(back, "FORM B:LIST2 SAVED"));
  // LAYFORM set the flag for the new name and DESIGN clears it after saving, so it does not carry
  // over into the next design.
  EXPECT_EQ(rig.cb().SaveAsNewFlag, 0);
  EXPECT_EQ(rig.env.ReadHost("B/LIST.FRM"), first);   // the old form stays
  EXPECT_EQ(rig.env.ReadHost("B/LIST2.FRM"), first);  // every attribute came back
  const std::vector<AdminRecord> list = ReadAdminList(rig.rt(), FormAdmName(rig.cb()));
  // The new name gets a registration of its own behind that of LIST, which stays.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].second_name, "B:LIST2   ");
}

TEST(DesignForm, RefusedNamesAndAnAbandonedDesignWriteNothing) {
  FormRig rig;
  rig.env.WriteHost("B/OTHER.SCR", Entry(1, 2, 5, "CODE:"));
  rig.env.WriteHost("B/ELSE.FRM", "\"FORM\",1,\"B:OTHER\",0\r\n");
  // BAD.FRM names the right base screen, so it is refused for its contents and not for its base,
  // as ELSE.FRM is.
  rig.env.WriteHost("B/BAD.FRM", "\"FORM\",1,\"B:CUST\",3\r\n1,2\r\n");
  const struct { const char* keys; const char* message; } cases[] = {
      {"3NONE<Enter>Bx", "01-B:NONE.SCR IS A NEW NAME IN THE SPECIFIED DRIVE"},
      {"3CUST<Enter>BELSE<Enter>x", "88-B:ELSE.FRM IS A FORM OF B:OTHER, NOT OF B:CUST"},
      {"3CUST<Enter>BBAD<Enter>x", "87-B:BAD.FRM IS NOT A FORM FILE OR IS DAMAGED"},
  };
  for (const auto& c : cases) {
    Outcome o = rig.Run("DESIGN", c.keys);
    // The run ends for want of keys, which shows that DESIGN kept asking instead of chaining to
    // LAYSUB with a refused name.
    EXPECT_EQ(o.kind, Outcome::kKeysOut) << c.keys;
    EXPECT_TRUE(rig.Seen(o, c.message)) << c.keys;
  }
  ASSERT_TRUE(rig.Run("DESIGN", "3CUST<Enter>BLIST<Enter>").Chained("LAYSUB"));
  ASSERT_TRUE(rig.Run("LAYSUB", kLayout).Chained("LAYFORM"));
  // The design is given up as late as LAYFORM, with the layout already drawn and accepted.
  ASSERT_TRUE(rig.Run("LAYFORM", "<F3>Y").Chained("DESIGN"));
  EXPECT_TRUE(rig.Seen(rig.Run("DESIGN", "x"), "DESIGN ABANDONED"));
  // Checked after the DESIGN run above, as that is the run that would have stored and registered
  // the form.
  EXPECT_FALSE(rig.rt().files.Exists("B:LIST.FRM"));
  EXPECT_TRUE(ReadAdminList(rig.rt(), FormAdmName(rig.cb())).empty());
}

}  // namespace
}  // namespace orbit
