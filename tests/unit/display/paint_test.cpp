#include "display/paint.h"

#include <gtest/gtest.h>

#include "tests/unit/definition/definition_fixture.h"

namespace {

using orbit::testing::definition_tests::DefinitionTest;
namespace o = orbit;

// ---- painting --------------------------------------------------------------

TEST_F(DefinitionTest, PaintShowsTitlesAndEntryAreasInFieldColours) {
  Put(1, 3, 5, 4, "NAME:", 1, 1);
  cb().FieldTable(1, o::kForeground) = 5;  // RED
  cb().FieldTable(1, o::kBackground) = 2;  // BLUE
  cb().FieldTable(1, o::kVideoAttribute) = 2;  // BRIGHT
  Put(2, 5, 5, 0, "HEADER");
  Put(3, 7, 5, 2, "CODE:", 5);
  cb().FieldTable(3, o::kVideoAttribute) = 3;  // HIDDEN
  o::PaintDefinition(env.rt, o::Context::kDesign);
  EXPECT_EQ(env.Text(3, 5, 10), "NAME:____ ");
  EXPECT_EQ(env.Attr(3, 5), 0x1C);  // 12 on 1
  EXPECT_EQ(env.Attr(3, 13), 0x1C);
  EXPECT_EQ(env.Text(5, 5, 7), "HEADER ");
  EXPECT_EQ(env.Attr(5, 5), 0x07);
  EXPECT_EQ(env.Text(7, 5, 7), "CODE:__");
  EXPECT_EQ(env.con.foreground(), 7);
  EXPECT_EQ(env.con.background(), 0);

  cb().DerivedScreenFlag = 1;  // hidden entries of a derived screen vanish
  o::PaintDefinition(env.rt, o::Context::kDesign);
  EXPECT_EQ(env.Text(7, 5, 7), "       ");
}

TEST_F(DefinitionTest, ReportPaintDropsColonsAndEntryAreas) {
  cb().ChainCode = 6;
  Put(1, 3, 5, 4, "NAME:", 1, 1);
  Put(2, 4, 5, 0, ":");
  Put(3, 5, 5, 0, "TOTAL");
  o::PaintDefinition(env.rt, o::Context::kReport, o::PaintStyle::kReport);
  EXPECT_EQ(env.Text(3, 5, 6), "NAME  ");
  EXPECT_EQ(env.Text(4, 5, 2), ": ");
  EXPECT_EQ(env.Text(5, 5, 6), "TOTAL ");
}

}  // namespace
