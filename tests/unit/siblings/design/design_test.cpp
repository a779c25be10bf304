// DESIGN from its menu through LAYSUB to the stored files.
#include <gtest/gtest.h>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "common/prologue.h"
#include "tests/unit/program_rig.h"

namespace orbit {
namespace {

using testing::Outcome;
using testing::ProgramRig;

struct DesignRig : ProgramRig {
  DesignRig() {
    cb().ChainCode = kChainDesign;
    cb().AccessName = "ACME";
  }
  std::string Read(const std::string& name) {
    std::string text;
    rt().files.ReadWhole(name, text);
    return text;
  }
  bool SeenText(const Outcome& o, const std::string& text) const {
    for (const auto& s : o.waits)
      if (ProgramRig::Text(s).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST(Design, NewScreenGoesThroughLaysubAndIsSavedWithItsFamilyAndRegistration) {
  DesignRig rig;
  Outcome menu = rig.Run("DESIGN", "1CUST<Enter>B");
  ASSERT_TRUE(menu.Chained("LAYSUB"));
  EXPECT_EQ(ProgramRig::At(menu.waits.back(), 22, 10, 20), "ENTER SCREEN NAME =>");
  const CommonBlock& cb = rig.cb();
  EXPECT_EQ(cb.DesignKind, kDesignScreen);
  EXPECT_EQ(cb.ScreenFileName, "B:CUST.SCR");
  EXPECT_EQ(cb.DesignLeftColumn, cb.LeftMargin);
  EXPECT_EQ(cb.DataPresent, 0);
  EXPECT_EQ(cb.WindowRowOffset, 1);
  EXPECT_EQ(cb.WindowColumnOffset, 1);
  EXPECT_EQ(cb.ChainCode, kChainDataEntry);

  Outcome lay = rig.Run("LAYSUB", "[CUSTOMER NO:______]<End>Y");
  ASSERT_TRUE(lay.Chained("DESIGN"));
  // F2 at the first field-details prompt keeps the details as they are.
  Outcome back = rig.Run("DESIGN", "<F2>x");
  EXPECT_TRUE(rig.SeenText(back, "SCREEN B:CUST SAVED"));
  EXPECT_NE(rig.Read("B:CUST.SCR").find("\"CUSTOMER NO:\""), std::string::npos);
  EXPECT_TRUE(rig.rt().files.Exists("B:CUST.DAT"));
  EXPECT_TRUE(rig.rt().files.Exists("B:CUST.IND"));
  EXPECT_TRUE(rig.rt().files.Exists("B:CUST.CTL"));
  const std::vector<AdminRecord> list = ReadAdminList(rig.rt(), ScreenAdmName(rig.cb()));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first_name, "B:CUST    ");
  EXPECT_EQ(list[0].second_name, "B:CUST    ");
  EXPECT_EQ(list[0].access_name, "ACME");
  EXPECT_EQ(list[0].key_field, "CUSTOMER NO:");
}

TEST(Design, AbandonedDesignWritesNothing) {
  DesignRig rig;
  ASSERT_TRUE(rig.Run("DESIGN", "1CUST<Enter>B").Chained("LAYSUB"));
  rig.cb().DesignExitOption = kExitDesignAbandoned;
  Outcome back = rig.Run("DESIGN", "x");
  EXPECT_TRUE(rig.SeenText(back, "DESIGN ABANDONED"));
  EXPECT_FALSE(rig.rt().files.Exists("B:CUST.SCR"));
  EXPECT_FALSE(rig.rt().files.Exists("B:CUST.DAT"));
}

TEST(Design, EndAndF3GoBackToTheMainProgram) {
  for (const char* keys : {"E", "<F3>"}) {
    DesignRig rig;
    EXPECT_TRUE(rig.Run("DESIGN", keys).Chained("ORBIT1")) << keys;
  }
}

}  // namespace
}  // namespace orbit
