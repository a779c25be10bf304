/*
 * Exercises the screen primitives on an emulated 25 by 80 text screen: frame drawing, the key
 * prompt, key reading with its echo, field colours and clearing the message area. Each test sets
 * the common block or places the cursor, makes one call, then compares cell text, attributes and
 * the cursor position. In the attributes the high four bits are the background, so 0x70 is reverse
 * video and 0x07 normal.
 */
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
  // ClearScreenWithFrame takes the mode from the common block, while ClearScreenWithFrameMode gets
  // it as an argument.
  env.rt.cb.FrameMode = 0;
  ClearScreenWithFrame(env.rt, Context::kDataEntry);
  EXPECT_EQ(env.Attr(1, 1), 0x70);
  EXPECT_EQ(env.Attr(1, 80), 0x70);
  EXPECT_EQ(env.Attr(2, 1), 0x70);
  EXPECT_EQ(env.Attr(23, 80), 0x70);
  EXPECT_EQ(env.Attr(24, 1), 0x07);  // row 24 left untouched
  EXPECT_EQ(env.Attr(21, 40), 0x70);
  EXPECT_EQ(env.Attr(25, 1), 0x70);
  EXPECT_EQ(env.Attr(25, 80), 0x70);
  EXPECT_EQ(env.Attr(2, 2), 0x07);
  // The cursor ends on the first cell inside the border.
  EXPECT_EQ(env.con.Row(), 2);
  EXPECT_EQ(env.con.Col(), 2);
}

TEST_F(PrimsTest, FrameModeTwoDrawsOnlySeparatorKeyLineAndMessageEdges) {
  ClearScreenWithFrameMode(env.rt, Context::kDataEntry, 2);
  // Mode 2 leaves rows 1 to 20 without a border; the reverse cells start at the separator in row
  // 21.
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
  ClearScreenWithFrame(env.rt, Context::kDesign);
  EXPECT_EQ(env.Text(1, 1, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(env.Text(1, 80, 1), "\xBB");
  EXPECT_EQ(env.Text(5, 1, 1), "\xBA");
  EXPECT_EQ(env.Text(21, 1, 1), "\xC8");
  // The box closes with its bottom corner in row 21, so the edge of a message row stays a blank
  // even when box characters are set.
  EXPECT_EQ(env.Text(22, 1, 1), " ");
  EXPECT_EQ(env.Attr(24, 1), 0x70);   // designer: left cell of row 24 blanked
  EXPECT_EQ(env.Attr(24, 80), 0x07);
}

// The whole screen as one letter per cell: R reverse video, N normal.
std::vector<std::string> AttrMap(const TestEnv& env) {
  std::vector<std::string> rows;
  for (int r = 1; r <= 25; ++r) {
    std::string row;
    for (int c = 1; c <= 80; ++c) {
      uint8_t a = env.Attr(r, c);
      // An attribute other than the two expected ones becomes '?', which no wanted map contains,
      // so the comparison fails on it.
      row += a == 0x70 ? 'R' : a == 0x07 ? 'N' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(PrimsTest, FrameCellsForEachMode) {
  const std::string all_r(80, 'R'), all_n(80, 'N');
  // Reverse video in columns 1 and 80 only, with the 78 cells between them normal.
  const std::string edges = "R" + std::string(78, 'N') + "R";
  const std::string left_only = "R" + std::string(79, 'N');
  struct Case { int mode; int chain; } cases[] = {{0, 0}, {0, 2}, {2, 0}, {2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " chain " + std::to_string(c.chain));
    // Bright white on blue is neither normal nor reverse, so a cell that keeps this colour shows
    // up as '?' in the map.
    env.con.Color(15, 1);
    env.con.Cls();
    // The chain code in the common block and the context argument are set from the same number so
    // that they agree.
    env.rt.cb.ChainCode = static_cast<int16_t>(c.chain);
    ClearScreenWithFrameMode(env.rt, ContextOf(c.chain), c.mode);
    std::vector<std::string> want;
    want.push_back(c.mode == 2 ? all_n : all_r);                        // row 1
    for (int r = 2; r <= 20; ++r) want.push_back(c.mode == 2 ? all_n : edges);
    want.push_back(all_r);                                              // separator
    want.push_back(edges);                                              // rows 22, 23
    want.push_back(edges);
    want.push_back(c.chain == 2 ? left_only : all_n);                   // row 24
    want.push_back(all_r);                                              // key line
    EXPECT_EQ(AttrMap(env), want);
    // With no box characters set the frame consists of attributes alone, and the text of every row
    // is blank.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(env.RowText(r), std::string(80, ' ')) << r;
    EXPECT_EQ(env.con.foreground(), 7);
    EXPECT_EQ(env.con.background(), 0);
  }
}

TEST_F(PrimsTest, PressAnyKeyBlanksTheRestOfTheRow) {
  // Above row ScreenRows the blanks reach RightMargin + 1, on it RightMargin.
  struct Case { int row; int last; } cases[] = {{22, 79}, {23, 79}, {24, 78}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    env.con.Locate(c.row, 1);
    // Filling the row with x first makes visible exactly which cells the prompt and its blanks
    // overwrite.
    env.con.Print(std::string(80, 'x'));
    env.con.Locate(c.row, 10);
    env.Keys("x");
    PressAnyKey(env.rt);
    EXPECT_EQ(env.Text(c.row, 9, 1), "x");
    EXPECT_EQ(env.Text(c.row, 10, 26), ", PRESS ANY KEY TO PROCEED");
    // The 26 characters of the prompt take columns 10 to 35, so the blanks start at 36. In row 22
    // they run to column 79, which is 44 cells, and only column 80 keeps its x; in row 24 they
    // stop at 78.
    EXPECT_EQ(env.Text(c.row, 36, c.last - 35), std::string(static_cast<size_t>(c.last - 35), ' '));
    EXPECT_EQ(env.Text(c.row, c.last + 1, 80 - c.last), std::string(static_cast<size_t>(80 - c.last), 'x'));
    EXPECT_EQ(env.con.Row(), c.row);
    EXPECT_EQ(env.con.Col(), 36);
  }
}

TEST_F(PrimsTest, GetKeyBlanksMessageRowsOnly) {
  struct Case { int row, col, from; } cases[] = {
      {22, 10, 10},  // from the cursor to the last column
      {23, 1, 2},    // left of LeftMargin: from LeftMargin
      {22, 80, 0},   // on the last column: nothing
      {21, 10, 0},   // above the message area: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    env.con.Locate(c.row, 1);
    env.con.Print(std::string(80, 'x'));
    env.con.Locate(c.row, c.col);
    // F1 echoes nothing, so a change in the row can only come from the blanking.
    env.Keys("<F1>");
    EXPECT_EQ(GetKey(env.rt).code, 5);  // no echo
    std::string want(80, 'x');
    // The column counts from 1 and the string from 0. From column 10 the replacement starts at
    // index 9 and holds 71 blanks, up to column 80; a zero leaves the row as it was.
    if (c.from) want.replace(static_cast<size_t>(c.from - 1), std::string::npos,
                             std::string(static_cast<size_t>(81 - c.from), ' '));
    EXPECT_EQ(env.RowText(c.row), want);
    EXPECT_EQ(env.con.Row(), c.row);
    EXPECT_EQ(env.con.Col(), c.col);
  }
}

TEST_F(PrimsTest, PressAnyKeyWrapsFromColumn51) {
  // The prompt is 26 characters long. From column 50 it ends in column 75 and stays in the row;
  // from column 51 it would end in 76, so it moves to column 2 of the next row.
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
  // The letter comes back and is echoed in upper case although it was typed in lower case.
  EXPECT_EQ(a.text, "Q");
  EXPECT_EQ(a.code, 1);
  EXPECT_EQ(env.Text(22, 10, 1), "Q");
  a = GetKey(env.rt);
  EXPECT_EQ(a.code, 1);
  // F5 shares code 1 with ordinary characters, so only the text tells them apart: a NUL followed
  // by the PC scan code 63, which is '?'. The explicit length 2 is needed because a plain literal
  // would end at the NUL.
  EXPECT_EQ(a.text, std::string("\0?", 2));
  EXPECT_EQ(GetKey(env.rt).code, 5);
  EXPECT_EQ(GetKey(env.rt).code, 8);
  EXPECT_EQ(GetKey(env.rt).code, 53);
  EXPECT_EQ(GetKey(env.rt).code, 1);
}

TEST_F(PrimsTest, GetKeyEchoesControlKeysAsTextOutputDoes) {
  // Enter and Backspace move the cursor and leave no glyph; Tab goes to the
  // next tab stop; other characters are drawn.
  struct Case { const char* key; int row, col; const char* cell; } cases[] = {
      {"<Enter>", 12, 1, " "}, {"<BS>", 11, 9, " "}, {"\t", 11, 17, " "}, {"x", 11, 11, "X"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    env.con.Cls();
    env.Keys(c.key);
    // Starting from column 10, Tab lands on 17 because the stops are eight columns apart: 1, 9,
    // 17.
    env.con.Locate(11, 10);
    GetKey(env.rt);
    EXPECT_EQ(env.Text(11, 10, 1), c.cell);
    EXPECT_EQ(env.con.Row(), c.row);
    EXPECT_EQ(env.con.Col(), c.col);
  }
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
    // Colours are stored one above the display's own numbers, with zero for not set: 5 on 2
    // becomes 4 on 1, attribute 0x14. Video attribute 2 adds the bright bit, so 3 on 1 becomes 2
    // on 0 plus 8, which is 0x0A.
    cb.FieldTable(1, kForeground) = static_cast<int16_t>(c.fg);
    cb.FieldTable(1, kBackground) = static_cast<int16_t>(c.bg);
    cb.FieldTable(1, kVideoAttribute) = static_cast<int16_t>(c.video);
    // The display type takes five characters at offset 45 of the parameter string. MONO is padded
    // to the same width so that the fields after it do not shift.
    cb.ParmString.replace(45, 5, c.mono ? "MONO " : "COLOR");
    SetFieldColour(env.rt, 1);
    env.con.Locate(1, 1);
    env.con.Print("x");
    EXPECT_EQ(env.Attr(1, 1), c.attr) << c.fg << "/" << c.bg;
  }
}

TEST_F(PrimsTest, ClearMessageAreaLeavesEdges) {
  ClearScreenWithFrameMode(env.rt, Context::kDataEntry, 0);
  env.con.Locate(23, 1);
  env.con.Print(std::string(80, 'x'));
  ClearMessageArea(env.rt);
  EXPECT_EQ(env.Text(23, 1, 1), "x");
  // Only columns 2 to 77 are cleared; the x in columns 1 and 78 must survive, and the cursor goes
  // to the start of the area in row 22.
  EXPECT_EQ(env.Text(23, 2, 76), std::string(76, ' '));
  EXPECT_EQ(env.Text(23, 78, 1), "x");
  EXPECT_EQ(env.con.Row(), 22);
  EXPECT_EQ(env.con.Col(), 2);
}

}  // namespace
}  // namespace orbit
