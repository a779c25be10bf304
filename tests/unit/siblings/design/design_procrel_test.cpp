// DESIGN options 4 and 5: through LAYPROC and LAYREL and back to the
// registrations in SCREEN.ADM.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "common/procedure_file.h"
#include "common/prologue.h"
#include "tests/unit/program_rig.h"

namespace orbit {
namespace {

using testing::Outcome;
using testing::ProgramRig;

// Drives DESIGN with scripted keys into a layout program and back, then checks the files and
// SCREEN.ADM records left on drive B. A round is three runs in fixed order: DESIGN fills the
// common block and chains to LAYPROC or LAYREL, that program chains back, and a second DESIGN run
// brings the registration up to date. One rig keeps the block and the drive between runs, so each
// run depends on those before it. Two tests block SCREEN.ADM before the last run to show that a
// definition is not stored without its registration.
std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// A record is 80 characters with no separator: the names at offsets 0 and 10, the access name at
// 20, the kind at 24 and the key text from 26. "B:CUSTOMER" fills its ten exactly; Pad would
// silently cut a longer name.
std::string Adm(const std::string& first, const std::string& second, const std::string& kind,
                const std::string& key = "") {
  return Pad(Pad(first, 10) + Pad(second, 10) + "ACME" + Pad(kind, 2) + key, 80);
}

struct DesignRig : ProgramRig {
  DesignRig() {
    cb().ChainCode = kChainDesign;
    cb().AccessName = "ACME";
    cb().HelpFieldCount = -1;
    const struct {
      int row;
      const char* sym;
    } keywords[] = {{23, "A"}, {65, "D"}, {66, "C"}, {56, "T"}, {78, "E"}};
    // The key scripts for LAYPROC pick its commands by these letters (T, E, D, A), so changing a
    // symbol breaks them.
    for (const auto& k : keywords) {
      cb().KeywordTable(k.row, 1) = k.sym;
      cb().KeywordTable(k.row, 2) = "COMMAND        ";
      cb().KeywordTable(k.row, 3) = "Y";
    }
    // The order matters: tests address these entries by number, expecting entry 2 to carry the key
    // CUST NO and entry 3 to be CUSTBYNM over the file CUSTOMER.
    env.WriteHost("B/SCREEN.ADM", Adm("B:ORDERS", "B:ORDERS", "SC", "ORDER NO") +
                                      Adm("B:CUSTOMER", "B:CUSTOMER", "SC", "CUST NO") +
                                      Adm("B:CUSTOMER", "B:CUSTBYNM", "AV", "NAME"));
  }
  std::vector<AdminRecord> Registered(const std::string& kind) {
    std::vector<AdminRecord> out;
    for (const AdminRecord& r : ReadAdminList(rt(), ScreenAdmName(cb())))
      if (r.type_code == kind) out.push_back(r);
    return out;
  }
};

TEST(DesignProcedure, NewProcedureIsRegisteredWithItsDescriptorAndComesBackAsExisting) {
  DesignRig rig;
  ASSERT_TRUE(rig.Run("DESIGN", "4MONTHLY<Enter>B").Chained("LAYPROC"));
  EXPECT_EQ(rig.cb().DesignKind, kDesignProcedure);
  EXPECT_EQ(rig.cb().DesignStatus, 0);
  EXPECT_EQ(rig.cb().ScreenFileName, "B:MONTHLY.SCR");
  EXPECT_EQ(rig.cb().AppFileCount, 3);
  EXPECT_EQ(rig.cb().AppEntryNames(3), "B:CUSTBYNM");
  EXPECT_EQ(rig.cb().AppFileNames(3), "B:CUSTOMER");

  Outcome lay = rig.Run("LAYPROC", "CUSTBYNM<Enter><BS><BS>  <Enter>P-2<Enter>TMONTH END<Enter>E");
  ASSERT_TRUE(lay.Chained("DESIGN"));
  // The exit option tells the outcomes apart: 7 after a new procedure, 8 after a changed one, E
  // once the last line is deleted.
  EXPECT_EQ(rig.cb().DesignExitOption, "7");
  rig.Run("DESIGN", "x");
  std::vector<AdminRecord> pc = rig.Registered("PC");
  ASSERT_EQ(pc.size(), 1u);
  EXPECT_EQ(pc[0].first_name, "B:MONTHLY ");
  EXPECT_EQ(pc[0].second_name, "B:MONTHLY ");
  EXPECT_EQ(pc[0].access_name, "ACME");
  EXPECT_EQ(pc[0].description, Pad("MONTH END", 40));
  std::string text;
  ASSERT_EQ(rig.rt().files.ReadWhole("B:MONTHLY.PRC", text), 0);
  EXPECT_EQ(text, EncodeProcedure({{"B:CUSTBYNM", "", "P-2", "A"}}));

  // Again: an existing procedure with its description; a new descriptor
  // changes the registration.
  ASSERT_TRUE(rig.Run("DESIGN", "4MONTHLY<Enter>B").Chained("LAYPROC"));
  EXPECT_EQ(rig.cb().DesignStatus, 1);
  EXPECT_EQ(rig.cb().SharedStrings(30), Pad("MONTH END", 40));
  // The old description is typed over, not cleared: YEAR END has eight characters and MONTH END
  // nine, so a final D is left for Del to remove. The further Del keys meet only blanks.
  ASSERT_TRUE(rig.Run("LAYPROC", "TYEAR END<Del><Del><Del><Enter>E").Chained("DESIGN"));
  EXPECT_EQ(rig.cb().DesignExitOption, "8");
  rig.Run("DESIGN", "x");
  pc = rig.Registered("PC");
  ASSERT_EQ(pc.size(), 1u);
  EXPECT_EQ(pc[0].description, Pad("YEAR END", 40));

  // Its last line deleted: the file and the registration go.
  ASSERT_TRUE(rig.Run("DESIGN", "4MONTHLY<Enter>B").Chained("LAYPROC"));
  ASSERT_TRUE(rig.Run("LAYPROC", "D1Y<F2>").Chained("DESIGN"));
  EXPECT_EQ(rig.cb().DesignExitOption, "E");
  rig.Run("DESIGN", "x");
  EXPECT_TRUE(rig.Registered("PC").empty());
  EXPECT_FALSE(rig.rt().files.Exists("B:MONTHLY.PRC"));
}

// SCREEN.ADM can no longer be written (a folder took its name).
void MakeRegistrationUnwritable(DesignRig& rig) {
  // The file has to go first, because create_directories cannot make a folder where a regular file
  // stands.
  std::filesystem::remove(rig.env.Host("B/SCREEN.ADM"));
  std::filesystem::create_directories(rig.env.Host("B/SCREEN.ADM"));
}

TEST(DesignProcedure, AProcedureWhoseRegistrationCannotBeWrittenIsNotStored) {
  // A new procedure, then a changed one: either way the file stays as it
  // was when its registration cannot be written, and the user is told.
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing);
    DesignRig rig;
    std::string before;
    if (existing) {
      ASSERT_TRUE(rig.Run("DESIGN", "4MONTHLY<Enter>B").Chained("LAYPROC"));
      ASSERT_TRUE(rig.Run("LAYPROC", "ORDERS<Enter><BS><BS>  <Enter>D<Enter>TONE<Enter>E").Chained("DESIGN"));
      rig.Run("DESIGN", "x");
      before = rig.env.ReadHost("B/MONTHLY.PRC");
      // Without this check an empty read would let the later comparison with the old contents pass
      // for nothing.
      ASSERT_FALSE(before.empty());
    }
    ASSERT_TRUE(rig.Run("DESIGN", "4MONTHLY<Enter>B").Chained("LAYPROC"));
    const std::string line = "CUSTOMER<Enter><BS><BS>  <Enter>P-2<Enter>TMONTH END<Enter>E";
    // An existing procedure opens at its commands, so A2 is needed to add a line after the first;
    // a new one takes its first line at once.
    ASSERT_TRUE(rig.Run("LAYPROC", (existing ? "A2" : "") + line).Chained("DESIGN"));
    MakeRegistrationUnwritable(rig);
    rig.waits.clear();
    rig.Run("DESIGN", "x");
    EXPECT_EQ(rig.WaitsShowing(22, 2, "05-CANNOT STORE B:SCREEN.ADM IN DRIVE B: (PATH/FILE ACCESS ERROR)"), 1);
    // For a new procedure both sides are empty, since a missing file reads as empty text; the
    // Exists check below tells a missing file from an empty one.
    EXPECT_EQ(rig.env.ReadHost("B/MONTHLY.PRC"), before);
    EXPECT_EQ(rig.rt().files.Exists("B:MONTHLY.PRC"), existing);
    EXPECT_FALSE(rig.rt().files.Exists("B:MONTHLY.$RC"));
  }
}

TEST(DesignRelations, ARelationWhoseViewCannotBeRegisteredIsNotStored) {
  DesignRig rig;
  ASSERT_TRUE(rig.Run("DESIGN", "5ORDREL<Enter>B").Chained("LAYREL"));
  ASSERT_TRUE(rig.Run("LAYREL", "1<Enter>2<Enter>3Y<End>x").Chained("DESIGN"));
  MakeRegistrationUnwritable(rig);
  rig.waits.clear();
  rig.Run("DESIGN", "ORDMULTI<Enter>x");
  EXPECT_EQ(rig.WaitsShowing(22, 2, "05-CANNOT STORE B:SCREEN.ADM IN DRIVE B: (PATH/FILE ACCESS ERROR)"), 1);
  // Neither the final name nor the pending $TR file that LAYREL stored may remain after the
  // failure.
  EXPECT_FALSE(rig.rt().files.Exists("B:ORDREL.CTR"));
  EXPECT_FALSE(rig.rt().files.Exists("B:ORDREL.$TR"));
}

TEST(DesignRelations, RelationIsNamedAndItsMultiFileViewRegistered) {
  DesignRig rig;
  ASSERT_TRUE(rig.Run("DESIGN", "5ORDREL<Enter>B").Chained("LAYREL"));
  EXPECT_EQ(rig.cb().DesignKind, kDesignRelations);
  EXPECT_EQ(rig.cb().ControlFileName, "B:ORDREL.CTL");
  EXPECT_EQ(rig.cb().DesignStatus, 0);
  EXPECT_EQ(rig.cb().AppFileNotes(2), "CUST NO");
  ASSERT_TRUE(rig.Run("LAYREL", "1<Enter>2<Enter>3Y<End>x").Chained("DESIGN"));
  EXPECT_TRUE(rig.rt().files.Exists("B:ORDREL.$TR"));  // stored with the view's registration
  EXPECT_FALSE(rig.rt().files.Exists("B:ORDREL.CTR"));
  Outcome back = rig.Run("DESIGN", "ORDMULTI<Enter>x");
  EXPECT_TRUE(rig.rt().files.Exists("B:ORDREL.CTR"));
  EXPECT_FALSE(rig.rt().files.Exists("B:ORDREL.$TR"));
  EXPECT_GE(rig.WaitsShowing("ENTER MULTI-FILE VIEW NAME FOR B:ORDREL =>"), 1);
  std::vector<AdminRecord> db = rig.Registered("DB");
  ASSERT_EQ(db.size(), 1u);
  // The first name is the relation the view is built on, padded to ten characters; the second is
  // the view itself.
  EXPECT_EQ(db[0].first_name, "B:ORDREL  ");
  EXPECT_EQ(db[0].second_name, "B:ORDMULTI");

  // With a view built on it, LAYREL only shows the relations.
  ASSERT_TRUE(rig.Run("DESIGN", "5ORDREL<Enter>B").Chained("LAYREL"));
  EXPECT_EQ(rig.cb().DesignStatus, 1);
  rig.waits.clear();
  ASSERT_TRUE(rig.Run("LAYREL", "<End>").Chained("DESIGN"));
  EXPECT_EQ(rig.WaitsShowing(22, 2, "102- CURRENT RELATIONSHIPS CANNOT BE ALTERED"), 1);
  rig.Run("DESIGN", "x");
  EXPECT_EQ(rig.Registered("DB").size(), 1u);
}

}  // namespace
}  // namespace orbit
