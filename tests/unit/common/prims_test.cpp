#include <gtest/gtest.h>

#include "common/screen_prims.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

using testing::TestEnv;

struct PrimsTest : ::testing::Test {
  TestEnv env;
  void SetUp() override { testing::SetStartupDefaults(env.rt.cb); }
};

TEST_F(PrimsTest, FrameModeZeroDrawsAReverseBorder) {
  env.rt.cb.FrameMode = 0;
  ClearScreenWithFrame(env.rt);
  EXPECT_EQ(env.Attr(1, 1), 0x70);
  EXPECT_EQ(env.Attr(1, 80), 0x70);
  EXPECT_EQ(env.Attr(2, 1), 0x70);
  EXPECT_EQ(env.Attr(23, 80), 0x70);
  EXPECT_EQ(env.Attr(24, 1), 0x07);  // row 24 left untouched
  EXPECT_EQ(env.Attr(21, 40), 0x70);
  EXPECT_EQ(env.Attr(25, 1), 0x70);
  EXPECT_EQ(env.Attr(25, 80), 0x70);
  EXPECT_EQ(env.Attr(2, 2), 0x07);
  EXPECT_EQ(env.con.Row(), 2);
  EXPECT_EQ(env.con.Col(), 2);
}

TEST_F(PrimsTest, FrameModeTwoDrawsOnlySeparatorKeyLineAndMessageEdges) {
  ClearScreenWithFrameMode(env.rt, 2);
  EXPECT_EQ(env.Attr(1, 1), 0x07);
  EXPECT_EQ(env.Attr(20, 1), 0x07);
  EXPECT_EQ(env.Attr(21, 1), 0x70);
  EXPECT_EQ(env.Attr(22, 1), 0x70);
  EXPECT_EQ(env.Attr(23, 80), 0x70);
  EXPECT_EQ(env.Attr(24, 80), 0x07);
  EXPECT_EQ(env.Attr(25, 40), 0x70);
}

TEST_F(PrimsTest, LinesFrameUsesBoxCharactersAndDesignerBlanksRow24) {
  auto& cb = env.rt.cb;
  cb.FrameMode = 0;
  cb.FrameHorizontal = "\xCD";
  cb.FrameVertical = "\xBA";
  cb.FrameTopLeft = "\xC9";
  cb.FrameTopRight = "\xBB";
  cb.FrameBottomLeft = "\xC8";
  cb.FrameBottomRight = "\xBC";
  cb.ChainCode = 2;
  ClearScreenWithFrame(env.rt);
  EXPECT_EQ(env.Text(1, 1, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(env.Text(1, 80, 1), "\xBB");
  EXPECT_EQ(env.Text(5, 1, 1), "\xBA");
  EXPECT_EQ(env.Text(21, 1, 1), "\xC8");
  EXPECT_EQ(env.Text(22, 1, 1), " ");
  EXPECT_EQ(env.Attr(24, 1), 0x70);   // designer: left cell of row 24 blanked
  EXPECT_EQ(env.Attr(24, 80), 0x07);
}

TEST_F(PrimsTest, PressAnyKeyWrapsFromColumn51) {
  struct Case { int col; int row; int text_col; } cases[] = {{50, 22, 50}, {51, 23, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    env.Keys("x");
    env.con.Locate(22, c.col);
    PressAnyKey(env.rt);
    EXPECT_EQ(env.Text(c.row, c.text_col, 26), ", PRESS ANY KEY TO PROCEED");
    EXPECT_FALSE(env.con.screen().cursor_visible);
  }
}

TEST_F(PrimsTest, GetKeyCodes) {
  env.Keys("q<F5><F1><F4><A-F4><F6>");
  env.con.Locate(22, 10);
  auto a = GetKey(env.rt);
  EXPECT_EQ(a.text, "Q");
  EXPECT_EQ(a.code, 1);
  EXPECT_EQ(env.Text(22, 10, 1), "Q");
  a = GetKey(env.rt);
  EXPECT_EQ(a.code, 1);
  EXPECT_EQ(a.text, std::string("\0?", 2));
  EXPECT_EQ(GetKey(env.rt).code, 5);
  EXPECT_EQ(GetKey(env.rt).code, 8);
  EXPECT_EQ(GetKey(env.rt).code, 53);
  EXPECT_EQ(GetKey(env.rt).code, 1);
}

TEST_F(PrimsTest, FieldColours) {
  auto& cb = env.rt.cb;
  struct Case { int fg, bg, video; bool mono; uint8_t attr; } cases[] = {
      {9, 5, 1, false, 0x01},  // foreground 9: blue on black
      {3, 1, 2, false, 0x0A},  // bright green
      {3, 4, 1, true, 0x07},   // monochrome: white on black
      {0, 3, 1, false, 0x07},  // not set: white on black
      {5, 2, 1, false, 0x14},
  };
  for (const auto& c : cases) {
    cb.FieldTable(1, kForeground) = static_cast<int16_t>(c.fg);
    cb.FieldTable(1, kBackground) = static_cast<int16_t>(c.bg);
    cb.FieldTable(1, kVideoAttribute) = static_cast<int16_t>(c.video);
    cb.ParmString.replace(45, 5, c.mono ? "MONO " : "COLOR");
    SetFieldColour(env.rt, 1);
    env.con.Locate(1, 1);
    env.con.Print("x");
    EXPECT_EQ(env.Attr(1, 1), c.attr) << c.fg << "/" << c.bg;
  }
}

TEST_F(PrimsTest, ClearMessageAreaLeavesEdges) {
  ClearScreenWithFrameMode(env.rt, 0);
  env.con.Locate(23, 1);
  env.con.Print(std::string(80, 'x'));
  ClearMessageArea(env.rt);
  EXPECT_EQ(env.Text(23, 1, 1), "x");
  EXPECT_EQ(env.Text(23, 2, 76), std::string(76, ' '));
  EXPECT_EQ(env.Text(23, 78, 1), "x");
  EXPECT_EQ(env.con.Row(), 22);
  EXPECT_EQ(env.con.Col(), 2);
}

}  // namespace
}  // namespace orbit
