// Printout files: where the pages go on the paper, a file written whole or
// not at all whatever operation fails, numbered files that never replace
// one another.
#include "printout/printout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "platform/errors.h"
#include "platform/host_io.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

namespace fs = std::filesystem;
using Fault = FaultyIo::Fault;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr const char* kText =
    " TITLE\r\n\x1F" "BIG\x1E\r\n\x1D" "small\x1E\r\n\xBF\xBF\r\n\f\xC9\xCD\xBB PAGE 2 <&>\r\n\f";

TEST(PageGeometry, TheLineCentredHalfAnInchDownOrScaledToFit) {
  struct Case {
    Paper paper;
    int lines, widest;
    double scale, left, top;
  };
  const Case cases[] = {
      {Paper::kA4, 57, 80 * 17, 1, (595.276 - 576) / 2, 36},
      {Paper::kLetter, 57, 40 * 17, 1, 18, 36},
      // 160 columns of condensed print fill the width of A4 less its
      // margins.
      {Paper::kA4, 57, 1600, (595.276 - 18) / (1600 * 72.0 / 170), 9, 36},
      // 99 lines do not fit the height: scaled, and centred.
      {Paper::kA4, 99, 80 * 17, (841.89 - 36) / (99 * 12), 0, 18},
  };
  for (const Case& c : cases) {
    PrintoutSetup setup;
    setup.paper = c.paper;
    setup.lines_per_page = c.lines;
    const PageGeometry g = PageGeometry::Of(setup, c.widest);
    EXPECT_NEAR(g.scale, c.scale, 1e-6) << c.lines << " " << c.widest;
    if (c.left > 0) { EXPECT_NEAR(g.left, c.left, 1e-3); }
    EXPECT_NEAR(g.top, c.top, 1e-3);
  }
  Paper paper = Paper::kA4;
  EXPECT_TRUE(ParsePaper("Letter", &paper));
  EXPECT_EQ(paper, Paper::kLetter);
  EXPECT_TRUE(ParsePaper("A4", &paper));
  EXPECT_EQ(paper, Paper::kA4);
  EXPECT_FALSE(ParsePaper("legal", &paper));
}

TEST(Printout, BothFormatsComeWholeAndAnEmptyTextGivesABlankPage) {
  testing::TempDir dir;
  for (PrintoutFormat format : {PrintoutFormat::kPdf, PrintoutFormat::kHtml}) {
    const fs::path path = dir.path() / (format == PrintoutFormat::kPdf ? "r.pdf" : "r.html");
    const PrintoutResult r = WritePrintoutFile(SystemIo(), format, kText, {}, path);
    EXPECT_EQ(r.error, 0) << r.cause;
    EXPECT_EQ(r.pages, 2);
    const std::string file = Read(path);
    if (format == PrintoutFormat::kPdf) {
      EXPECT_EQ(file.rfind("%PDF-", 0), 0u);
      EXPECT_NE(file.find("%%EOF"), std::string::npos);
    } else {
      EXPECT_EQ(file.rfind("<!DOCTYPE html>", 0), 0u);
      EXPECT_NE(file.find("</html>"), std::string::npos);
      // The codes are gone, the sizes are classes, the blocks are blocks.
      EXPECT_NE(file.find("<span class=\"d\">BIG</span>"), std::string::npos);
      EXPECT_NE(file.find("<span class=\"c\">small</span>"), std::string::npos);
      EXPECT_NE(file.find("<span class=\"b\" style=\"left:0pt;width:14.4pt\">██</span>"), std::string::npos);
      // The PC character set as on the screen, box drawing included.
      EXPECT_NE(file.find("<span>╔═╗ PAGE 2 &lt;&amp;&gt;</span>"), std::string::npos);
    }
    EXPECT_EQ(WritePrintoutFile(SystemIo(), format, "", {}, path).pages, 1);
  }
}

// Every operation of writing a printout fails in turn: the result names
// the error and the cause, the old file is left as it was and nothing else
// is left behind.
TEST(Printout, AFailedWriteLeavesTheOldFileAndNoPartOfTheNewOne) {
  testing::TempDir dir;
  const fs::path path = dir.path() / "report.pdf";
  std::ofstream(path) << "old";
  FaultyIo faulty(SystemIo());
  faulty.SetPlan({});
  ASSERT_EQ(WritePrintoutFile(faulty, PrintoutFormat::kPdf, kText, {}, path).error, 0);
  const long ops = faulty.count();
  const std::string whole = Read(path);
  EXPECT_GE(ops, 4);  // open, write, close, rename
  for (Fault fault : {Fault::kDiskFull, Fault::kTornWrite}) {
    for (long n = 1; n <= ops; ++n) {
      std::ofstream(path) << "old";
      faulty.SetPlan({n, fault, false, kAnyOp});
      const PrintoutResult r = WritePrintoutFile(faulty, PrintoutFormat::kPdf, kText, {}, path);
      if (!faulty.struck()) continue;
      EXPECT_NE(r.error, 0) << "operation " << n;
      EXPECT_NE(r.cause.find("injected fault"), std::string::npos) << r.cause;
      EXPECT_EQ(Read(path), "old") << "operation " << n;
      EXPECT_EQ(Names(dir.path()), std::set<std::string>{"report.pdf"}) << "operation " << n;
    }
  }
  // A folder that is not there.
  const PrintoutResult r =
      WritePrintoutFile(SystemIo(), PrintoutFormat::kHtml, kText, {}, dir.path() / "no" / "r.html");
  EXPECT_EQ(r.error, kPathNotFound);
  EXPECT_FALSE(r.cause.empty());
}

TEST(Printout, NumberedFilesNeverReplaceOneAnother) {
  testing::TempDir dir;
  const fs::path pattern = dir.path() / "LPT2.PDF";
  fs::path written;
  ASSERT_EQ(WriteNumberedPrintout(SystemIo(), PrintoutFormat::kPdf, kText, {}, pattern, &written).error, 0);
  EXPECT_EQ(written, dir.path() / "LPT2-0001.PDF");
  std::ofstream(dir.path() / "LPT2-0002.PDF") << "someone else's";
  ASSERT_EQ(WriteNumberedPrintout(SystemIo(), PrintoutFormat::kPdf, kText, {}, pattern, &written).error, 0);
  EXPECT_EQ(written, dir.path() / "LPT2-0003.PDF");
  EXPECT_EQ(Read(dir.path() / "LPT2-0002.PDF"), "someone else's");
  // A job that cannot be written leaves nothing but names its file.
  FaultyIo faulty(SystemIo());
  faulty.SetPlan({1, Fault::kDiskFull, false, OpBit(IoOp::kWrite)});
  const PrintoutResult r = WriteNumberedPrintout(faulty, PrintoutFormat::kPdf, kText, {}, pattern, &written);
  EXPECT_EQ(r.error, kDiskFull);
  EXPECT_EQ(written, dir.path() / "LPT2-0004.PDF");
  EXPECT_EQ(Names(dir.path()),
            (std::set<std::string>{"LPT2-0001.PDF", "LPT2-0002.PDF", "LPT2-0003.PDF", "LPT2.LCK"}));
}

// A sink that fails from its nth write on.
class FailingSink : public PrintoutSink {
 public:
  explicit FailingSink(int nth) : nth_(nth) {}
  int Write(const char*, size_t, std::string* cause) override {
    if (++writes_ < nth_) return 0;
    *cause = "no room";
    return kDiskFull;
  }
  int writes_ = 0;

 private:
  int nth_;
};

TEST(Printout, ASinkThatFailsStopsTheRendering) {
  std::string text;
  for (int page = 0; page < 2000; ++page) text += "A PAGE OF ITS OWN\r\n\f";
  for (PrintoutFormat format : {PrintoutFormat::kPdf, PrintoutFormat::kHtml}) {
    FailingSink sink(1);
    const PrintoutResult r = RenderPrintout(format, text, {}, sink);
    EXPECT_EQ(r.error, kDiskFull);
    EXPECT_EQ(r.cause, "no room");
    EXPECT_LT(r.pages, 2000);  // it stopped early
    EXPECT_EQ(sink.writes_, 1);
  }
}

}  // namespace
}  // namespace orbit
