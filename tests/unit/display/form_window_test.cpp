#include "display/form_window.h"

#include <gtest/gtest.h>

#include "tests/unit/test_support.h"

namespace {

namespace o = orbit;

class FormWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    o::testing::SetStartupDefaults(cb());
    cb().ChainCode = 2;
    cb().FrameMode = 0;
  }
  o::CommonBlock& cb() { return env.rt.cb; }
  void Put(int i, int row, int col, int len, const std::string& title) {
    cb().FieldTable(i, o::kRow) = static_cast<int16_t>(row);
    cb().FieldTable(i, o::kColumn) = static_cast<int16_t>(col);
    cb().FieldTable(i, o::kDataLength) = static_cast<int16_t>(len);
    cb().FieldTitle(i) = title;
    cb().FieldTotal = static_cast<int16_t>(i);
  }
  o::testing::TestEnv env;
};

TEST_F(FormWindowTest, ImageHoldsTitlesAndEntryAreas) {
  Put(1, 1, 2, 0, "REPORT:");
  Put(2, 25, 150, 20, "AMOUNT:");  // cut at column 160
  Put(3, 61, 1, 5, "OFF:");        // below the page
  auto image = o::BuildFormImage(cb(), 3);
  ASSERT_EQ(image.size(), 60u);
  ASSERT_EQ(image[0].size(), 160u);
  EXPECT_EQ(image[0].substr(0, 9), " REPORT: ");
  EXPECT_EQ(image[24].substr(149), "AMOUNT:____");
}

TEST_F(FormWindowTest, WindowNumbers) {
  struct Case { int row, col, number; };
  for (Case c : {Case{1, 1, 1}, Case{1, 41, 2}, Case{1, 81, 3}, Case{21, 1, 4},
                 Case{21, 41, 5}, Case{41, 81, 9}})
    EXPECT_EQ(o::WindowNumber(cb(), c.row, c.col), c.number) << c.row << "," << c.col;
}

TEST_F(FormWindowTest, WindowFiveShowsRowTwentyOneColumnFortyOne) {
  Put(1, 22, 42, 3, "AB:");
  Put(2, 20, 42, 0, "ABOVE:");  // in window 2, not shown
  auto image = o::BuildFormImage(cb(), 3);
  o::ShowFormWindow(env.rt, o::Context::kDesign, image, 21, 41, 3);
  // Design column c shows at screen column c - 41 + 1.
  EXPECT_EQ(env.Text(2, 2, 6), "AB:___");
  EXPECT_EQ(env.Text(20, 2, 6), "      ");
  // The ruler, with the column offset in its first row.
  EXPECT_EQ(env.Text(1, 1, 2), "41");
  EXPECT_EQ(env.Text(3, 1, 1), "3");
  EXPECT_EQ(env.Text(10, 1, 1), "X");
  EXPECT_EQ(env.Text(11, 1, 1), "1");
  EXPECT_EQ(env.Attr(3, 1), 0x70);
  // The map marks window 5.
  EXPECT_EQ(env.Text(22, 2, 4), "123 ");
  EXPECT_EQ(env.con.screen().At(23, 3).ch, 4);
  EXPECT_EQ(env.Text(24, 2, 3), "789");
  EXPECT_EQ(env.Attr(22, 2), 0x2F);
  EXPECT_EQ(env.Text(21, 27, 23), "PRESS End Key WHEN DONE");
}

TEST_F(FormWindowTest, NoRulerWithoutAFrame) {
  cb().FrameMode = 2;
  auto image = o::BuildFormImage(cb(), 3);
  o::ShowFormWindow(env.rt, o::Context::kDesign, image, 1, 81, 3);
  EXPECT_EQ(env.Text(2, 1, 1), " ");
  EXPECT_EQ(env.con.screen().At(22, 4).ch, 4);
}

}  // namespace
