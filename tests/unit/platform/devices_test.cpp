#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/host_io.h"
#include "platform/printers.h"
#include "platform/settings.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

TEST(Printers, FilesCommandsAndUnavailable) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "PRINTER");
  Printers p(dir.path());
  EXPECT_EQ(p.Print("LPT1:", "ab", {}), 0);
  EXPECT_EQ(p.Print("LPT1:", "c\f", {}), 0);
  std::ifstream in(dir.path() / "PRINTER" / "LPT1.PRN", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abc\f");
  p.SetTarget(2, "none");
  EXPECT_EQ(p.Print("LPT2:", "x", {}), kDeviceUnavailable);
  p.SetTarget(3, "file:NO/SUCH/DIR.PRN");
  EXPECT_EQ(p.Print("LPT3:", "x", {}), kDeviceUnavailable);
  EXPECT_EQ(p.Print("LPT4:", "x", {}), kDeviceUnavailable);
  std::string out = (dir.path() / "piped.txt").string();
  p.SetTarget(2, "|cat > '" + out + "'");
  EXPECT_EQ(p.Print("LPT2:", "piped", {}), 0);
  std::ifstream piped(out);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(piped), {}), "piped");
  p.SetTarget(2, "|exit 3");
  EXPECT_EQ(p.Print("LPT2:", "x", {}), kDeviceUnavailable);
  // A command that stops reading makes the print fail, and the program
  // goes on.
  p.SetTarget(2, "|exit 0");
  EXPECT_EQ(p.Print("LPT2:", std::string(1 << 20, 'x'), {}), kDeviceUnavailable);
}

// Page-file printers: a PDF or HTML file per job, numbered, in PRINTER/
// by default; a job that cannot be written is told with message 05.
TEST(Printers, PageFilesPerJob) {
  testing::TempDir dir;
  const auto home = dir.path();
  std::filesystem::create_directories(home / "PRINTER");
  std::filesystem::create_directories(home / "OUT");
  Printers p(home);
  Settings s;
  s.Parse("[printers]\nLPT1 = pdf\nLPT2 = html:OUT/REPORT.HTML\nLPT3 = PDF:NOWHERE/R.PDF\npaper = Letter\n");
  p.ApplySettings(s);
  const PrinterModel oki{"OKI", 57};
  EXPECT_EQ(p.Print("LPT1:", " A\r\n\f", oki), kOk);
  EXPECT_EQ(p.LastFile(), home / "PRINTER" / "LPT1-0001.PDF");
  EXPECT_EQ(p.Print("LPT1:", " B\r\n\f", oki), kOk);
  EXPECT_EQ(p.LastFile(), home / "PRINTER" / "LPT1-0002.PDF");
  EXPECT_EQ(p.Print("LPT2:", " C\r\n\f", oki), kOk);
  EXPECT_EQ(p.LastFile(), home / "OUT" / "REPORT-0001.HTML");
  std::ifstream html(p.LastFile());
  const std::string page{std::istreambuf_iterator<char>(html), {}};
  EXPECT_NE(page.find("size:612pt 792pt"), std::string::npos);  // letter paper
  EXPECT_EQ(p.Print("LPT3:", " D\r\n\f", oki), kPrintoutNotStored);
  EXPECT_EQ(p.LastMessage().rfind("05-CANNOT STORE NOWHERE/R-0001.PDF: path not found (", 0), 0u)
      << p.LastMessage();
  p.SetPaper("legal");
  EXPECT_EQ(p.Print("LPT1:", " E\r\n\f", oki), kPrintoutNotStored);
  EXPECT_EQ(p.LastMessage(),
            "05-CANNOT STORE PRINTER/LPT1.PDF: [printers] paper = legal in ORBIT.INI is neither a4 "
            "nor letter");
  // A full disk.
  p.SetPaper("a4");
  FaultyIo faulty(SystemIo());
  faulty.SetPlan({1, FaultyIo::Fault::kDiskFull, false, OpBit(IoOp::kWrite)});
  p.SetIo(&faulty);
  EXPECT_EQ(p.Print("LPT1:", " F\r\n\f", oki), kPrintoutNotStored);
  EXPECT_EQ(p.LastMessage(),
            "05-CANNOT STORE PRINTER/LPT1-0003.PDF: disk full (injected fault at operation 1)");
  // Nothing of the failed jobs is left.
  EXPECT_FALSE(std::filesystem::exists(home / "PRINTER" / "LPT1-0003.PDF"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home / "PRINTER"), {}), 3);  // and LPT1.LCK
  EXPECT_FALSE(std::filesystem::exists(home / "NOWHERE"));
}

TEST(Printers, AFailedPrintLeavesThePrinterFileAsItWas) {
  // A write that fails part-way (a torn write, a full disk): what the
  // report wrote of itself is cut off again, and the cause is kept.
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "PRINTER");
  for (FaultyIo::Fault fault : {FaultyIo::Fault::kTornWrite, FaultyIo::Fault::kDiskFull}) {
    FaultyIo faulty(SystemIo());
    Printers p(dir.path());
    p.SetIo(&faulty);
    ASSERT_EQ(p.Print("LPT1:", "first report"), 0);
    faulty.SetPlan({1, fault, false, OpBit(IoOp::kWrite)});
    EXPECT_EQ(p.Print("LPT1:", std::string(5000, 'x')), kDeviceUnavailable);
    EXPECT_EQ(p.last_cause(), "DISK FULL");
    std::ifstream in(dir.path() / "PRINTER" / "LPT1.PRN", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first report");
    std::filesystem::remove(dir.path() / "PRINTER" / "LPT1.PRN");
  }
}

TEST(Printers, APrinterFileLinkedOutsideTheHomeIsRefused) {
  testing::TempDir dir, outside;
  std::filesystem::create_directories(dir.path() / "PRINTER");
  std::filesystem::create_directories(dir.path() / "SPOOL");
  Printers p(dir.path());
  // A link to a file outside, and a folder linked outside: error 64.
  std::filesystem::create_symlink(outside.path() / "stolen.txt", dir.path() / "PRINTER" / "LPT1.PRN");
  std::filesystem::create_directory_symlink(outside.path(), dir.path() / "OUT");
  p.SetTarget(2, "file:OUT/LPT2.PRN");
  for (const char* device : {"LPT1:", "LPT2:"}) {
    EXPECT_EQ(p.Print(device, "secret"), kBadFileName) << device;
    EXPECT_EQ(p.last_cause(), "A SYMBOLIC LINK LEADS OUTSIDE THE HOME");
  }
  EXPECT_FALSE(std::filesystem::exists(outside.path() / "stolen.txt"));
  EXPECT_FALSE(std::filesystem::exists(outside.path() / "LPT2.PRN"));
  // A link that stays in the home, and a file named outside it by the
  // setting itself, print.
  std::filesystem::create_symlink(dir.path() / "SPOOL" / "LPT3.PRN", dir.path() / "PRINTER" / "LPT3.PRN");
  EXPECT_EQ(p.Print("LPT3:", "a"), 0);
  p.SetTarget(2, "file:" + (outside.path() / "chosen.prn").string());
  EXPECT_EQ(p.Print("LPT2:", "b"), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "SPOOL" / "LPT3.PRN"));
  EXPECT_TRUE(std::filesystem::exists(outside.path() / "chosen.prn"));
}

TEST(Clock, FixedAndRejected) {
  Clock c;
  EXPECT_TRUE(c.Fix("2026-12-22 09:05:07"));
  EXPECT_EQ(c.TimeText(), "09:05:07");
  EXPECT_EQ(c.DateText(), "12-22-2026");
  for (const char* bad : {"2026-12-22", "2026-12-22 24:00:00", "x", "2026-12-22 10:00:00z"})
    EXPECT_FALSE(Clock().Fix(bad)) << bad;
  EXPECT_EQ(Clock().TimeText().size(), 8u);
}

}  // namespace
}  // namespace orbit
