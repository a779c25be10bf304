/*
 * Checks that printer output reaches a file or a command, that a printer which can't take it
 * answers with an error number, and that the clock can be fixed to a given time.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/printers.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

TEST(Printers, FilesCommandsAndUnavailable) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "PRINTER");
  Printers p(dir.path());
  EXPECT_EQ(p.Print("LPT1:", "ab"), 0);
  EXPECT_EQ(p.Print("LPT1:", "c\f"), 0);
  std::ifstream in(dir.path() / "PRINTER" / "LPT1.PRN", std::ios::binary);
  // Both prints are in the file while the printer object is still alive, the second after the
  // first.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abc\f");
  p.SetTarget(2, "none");
  EXPECT_EQ(p.Print("LPT2:", "x"), kDeviceUnavailable);
  p.SetTarget(3, "file:NO/SUCH/DIR.PRN");
  EXPECT_EQ(p.Print("LPT3:", "x"), kDeviceUnavailable);
  EXPECT_EQ(p.Print("LPT4:", "x"), kDeviceUnavailable);
  std::string out = (dir.path() / "piped.txt").string();
  p.SetTarget(2, "|cat > '" + out + "'");
  EXPECT_EQ(p.Print("LPT2:", "piped"), 0);
  std::ifstream piped(out);
  // Read straight after Print, so Print has to wait until the command has finished.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(piped), {}), "piped");
  p.SetTarget(2, "|exit 3");
  EXPECT_EQ(p.Print("LPT2:", "x"), kDeviceUnavailable);
  // A command that stops reading makes the print fail, and the program
  // goes on.
  p.SetTarget(2, "|exit 0");
  // One megabyte is more than a pipe normally buffers; a short text could be accepted before the
  // command ends.
  EXPECT_EQ(p.Print("LPT2:", std::string(1 << 20, 'x')), kDeviceUnavailable);
}

TEST(Clock, FixedAndRejected) {
  Clock c;
  EXPECT_TRUE(c.Fix("2026-12-22 09:05:07"));
  EXPECT_EQ(c.TimeText(), "09:05:07");
  EXPECT_EQ(c.DateText(), "12-22-2026");
  // A missing time, hour 24, plain text and a trailing character are all refused.
  for (const char* bad : {"2026-12-22", "2026-12-22 24:00:00", "x", "2026-12-22 10:00:00z"})
    EXPECT_FALSE(Clock().Fix(bad)) << bad;
  EXPECT_EQ(Clock().TimeText().size(), 8u);
}

}  // namespace
}  // namespace orbit
