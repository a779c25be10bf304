// The bytes sent to the terminal: only what changed, colours only when
// they differ from the last ones sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/runtime.h"
#include "platform/terminal_output.h"
#include "tests/unit/program_rig.h"

namespace orbit {
namespace {

const std::string kCls = "\033[m\033[H\033[2J";

// A screen with text at a place in given colours.
Screen With(Screen s, int row, int col, const std::string& text, int fg, int bg) {
  for (size_t i = 0; i < text.size(); ++i)
    s.At(row, col + static_cast<int>(i)) = Cell{static_cast<uint8_t>(text[i]), MakeAttribute(fg, bg)};
  return s;
}

TEST(ScreenWriter, FirstFrameDrawsAllThenOnlyWhatChanged) {
  ScreenWriter w(TerminalCaps::Ansi());
  Screen s;
  std::string first = w.Frame(s, false);
  EXPECT_EQ(first.substr(0, kCls.size()), kCls);
  // Every cell is drawn once, all in one colour: 7 on 0.
  std::string rows;
  for (int r = 1; r <= Screen::kRows; ++r) rows += (r > 1 ? "\r\n" : "") + std::string(80, ' ');
  EXPECT_EQ(first, kCls + "\033[37m\033[40m" + rows + "\033[?25l");
  EXPECT_EQ(w.Frame(s, false), "");
  w.Invalidate();
  EXPECT_EQ(w.Frame(s, false).substr(0, kCls.size()), kCls);
}

struct FrameCase {
  const char* what;
  Screen before, after;
  std::string bytes;
};

TEST(ScreenWriter, ColoursAreSentWhenTheyDifferFromTheLastSent) {
  Screen blank;
  Screen menu = With(blank, 5, 10, "MENU", 15, 1);
  const FrameCase cases[] = {
      {"two cells apart in one colour: one colour change", blank,
       With(With(blank, 3, 2, "A", 15, 1), 9, 40, "B", 15, 1),
       "\033[3;2H\033[97m\033[44mA\033[9;40HB"},
      {"a colour back to the last sent one", menu, With(menu, 5, 12, "X", 15, 1),
       "\033[5;12H\033[97m\033[44mX"},
      {"a short gap in the same colours is written again", menu,
       With(With(menu, 5, 10, "N", 15, 1), 5, 13, "W", 15, 1), "\033[5;10H\033[97m\033[44mNENW"},
      {"a blank in another foreground over a blank is the same", blank,
       With(blank, 4, 4, "   ", 15, 0), ""},
      {"bright to normal switches attributes off first", blank,
       With(With(blank, 2, 2, "A", 31, 0), 2, 3, "B", 7, 0),
       "\033[2;2H\033[5m\033[97mA\033[m\033[37m\033[40mB"},
  };
  for (const FrameCase& c : cases) {
    ScreenWriter w(TerminalCaps::Ansi());
    w.Frame(c.before, false);
    EXPECT_EQ(w.Frame(c.after, false), c.bytes) << c.what;
  }
}

TEST(ScreenWriter, TerminalsWithFewerColours) {
  Screen s = With(With(Screen{}, 1, 1, "A", 14, 4), 1, 2, "B", 0, 0);
  TerminalCaps eight = TerminalCaps::Ansi();
  eight.colours = 8;
  ScreenWriter w8(eight);
  w8.Frame(Screen{}, false);
  // Bright yellow on red: bold brown on red; then black on black.
  EXPECT_EQ(w8.Frame(s, false), "\033[1;1H\033[1m\033[33m\033[41mA\033[m\033[30m\033[40mB");

  ScreenWriter mono(TerminalCaps::Ansi());
  mono.Frame(Screen{}, true);
  // A coloured background is reverse video; black on black stays hidden.
  EXPECT_EQ(mono.Frame(s, true), "\033[1;1H\033[1m\033[7mA\033[m\033[30m\033[40mB");

  TerminalCaps none = TerminalCaps::Ansi();
  none.colours = 0;
  ScreenWriter plain(none);
  plain.Frame(Screen{}, false);
  EXPECT_EQ(plain.Frame(s, false), "\033[1;1H\033[1m\033[7mA\033[m\033[8mB");
}

TEST(ScreenWriter, CursorShapeAndPlaceAreSentWhenTheyChange) {
  ScreenWriter w(TerminalCaps::Ansi());
  Screen s;
  w.Frame(s, false);
  s.cursor_visible = true;
  s.cursor_row = 12;
  s.cursor_col = 24;
  s.cursor_start = 0;
  s.cursor_stop = 10;
  EXPECT_EQ(w.Frame(s, false), "\033[12;24H\033[?25h\033[1 q");
  EXPECT_EQ(w.Frame(s, false), "");
  s.cursor_stop = 5;  // the line editor's insert mode
  EXPECT_EQ(w.Frame(s, false), "\033[3 q");
  s.cursor_visible = false;
  EXPECT_EQ(w.Frame(s, false), "\033[?25l");

  // Without a cursor style: the very visible cursor for the block.
  TerminalCaps caps = TerminalCaps::Ansi();
  caps.ss.clear();
  caps.cvvis = "\033[?12;25h";
  ScreenWriter v(caps);
  v.Frame(Screen{}, false);
  s.cursor_visible = true;
  s.cursor_stop = 10;
  EXPECT_EQ(v.Frame(s, false), "\033[12;24H\033[?25h\033[?12;25h");
  s.cursor_stop = 5;
  EXPECT_EQ(v.Frame(s, false), "\033[?25h");
}

TEST(ScreenWriter, LastCellOfATerminalThatWouldScroll) {
  TerminalCaps caps = TerminalCaps::Ansi();
  caps.rmam.clear();
  caps.xenl = false;
  ScreenWriter w(caps);
  w.Frame(Screen{}, false);
  Screen s = With(With(Screen{}, 25, 79, "AB", 7, 0), 1, 1, "C", 7, 0);
  EXPECT_EQ(w.Frame(s, false), "\033[1;1HC\033[25;79HA");
  // On a larger terminal the cell is not the last one.
  w.SetSize(30, 100);
  EXPECT_NE(w.Frame(s, false).find("AB"), std::string::npos);
}

TEST(ScreenWriter, EnterLeaveAndMessage) {
  ScreenWriter w(TerminalCaps::Ansi());
  EXPECT_EQ(w.Enter(), "\033[?1049h\033[?7l\033[?25l");
  EXPECT_EQ(w.Leave(), "\033[m\033[2 q\033[?25h\033[?7h\033[?1049l");
  w.SetSize(3, 10);
  EXPECT_EQ(w.Message("0123456789abcdefghijABCDEFGHIJxyz"),
            kCls + "\033[1;1H0123456789\033[2;1Habcdefghij\033[3;1HABCDEFGHIJ");
  // Without an alternate screen the shell goes on at the last row.
  TerminalCaps caps = TerminalCaps::Ansi();
  caps.smcup.clear();
  caps.rmcup.clear();
  ScreenWriter plain(caps);
  EXPECT_EQ(plain.Leave(), "\033[m\033[2 q\033[?25h\033[?7h\033[25;1H");
}

// Typing into a field of the running system costs a byte a character once
// the field's colours are sent: the user notes from the main menu.
TEST(ScreenWriter, TypingIntoAFieldCostsAByte) {
  testing::ProgramRig rig("");
  std::filesystem::copy(ORBIT_TEST_HOME_TEMPLATE, rig.env.dir.path(),
                        std::filesystem::copy_options::recursive);
  const auto ini = rig.env.dir.path() / kSettingsFileName;
  rig.env.settings.Load(ini);
  rig.env.drives.LoadSettings(ini);
  rig.env.printers.LoadSettings(ini);
  std::vector<Screen> waits =
      rig.RunPart(" <A-F4>XY", [&] { RunFamily(rig.rt(), "STARTUP"); }).waits;
  ASSERT_GE(waits.size(), 4u);
  ASSERT_NE(testing::ProgramRig::Text(waits[waits.size() - 3]).find("TAKE NOTES!"),
            std::string::npos);

  ScreenWriter w(TerminalCaps::Ansi());
  std::vector<std::string> frames;
  for (const Screen& s : waits) frames.push_back(w.Frame(s, false));
  const std::string& x = frames[frames.size() - 2];
  const std::string& y = frames.back();
  std::cout << "bytes: first frame " << frames[0].size() << ", notes "
            << frames[frames.size() - 3].size() << ", first character " << x.size()
            << ", next character " << y.size() << "\n";
  EXPECT_EQ(y, "Y");
  EXPECT_LE(x.size(), 12u);
  EXPECT_EQ(x.back(), 'X');
}

}  // namespace
}  // namespace orbit
