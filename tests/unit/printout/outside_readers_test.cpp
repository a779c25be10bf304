// Printouts read by real outside readers: the PDF by poppler's pdfinfo,
// pdffonts, pdftotext and pdftoppm, the HTML page by headless Chromium. The
// report is the golden printer text of the report tests (a LARGE title, a
// DOUBL heading, a HALF item, three pages) on both printer types.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/cp437.h"
#include "platform/host_io.h"
#include "printout/printer_codes.h"
#include "printout/printout.h"
#include "tests/unit/printout/outside_readers.h"
#include "tests/unit/test_support.h"

namespace orbit::printouttest {
namespace {

namespace fs = std::filesystem;

#define NEED_READERS()                                                  \
  do {                                                                  \
    const std::string missing = MissingReaders();                       \
    if (!missing.empty()) {                                             \
      if (std::getenv("ORBIT_REQUIRE_READERS")) FAIL() << missing;      \
      GTEST_SKIP() << missing;                                          \
    }                                                                   \
  } while (0)

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string GoldenText(const std::string& type) {
  std::string name = "customers_" + type + ".prn";
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string text = ReadFile(fs::path(ORBIT_SOURCE_DIR) / "tests/unit/report/golden" / name);
  EXPECT_FALSE(text.empty()) << name;
  return text;
}

std::vector<std::string> Split(const std::string& text, const std::string& by) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = text.find(by, start)) != std::string::npos; start = at + by.size())
    out.push_back(text.substr(start, at - start));
  out.push_back(text.substr(start));
  return out;
}

// The lines of each page of printer text, as the printer printed them in
// UTF-8: the type's codes left out, blocks as full blocks; blank lines at
// the end of a page left out. With `plain_only`, a line that holds a code
// or a block is blank.
std::vector<std::vector<std::string>> PrintedLines(const std::string& text, const std::string& type,
                                                   bool plain_only = false) {
  const PrinterCodes& codes = PrinterCodesOf(type);
  std::vector<std::vector<std::string>> pages;
  std::vector<std::string> raw = Split(text, "\f");
  if (raw.back().empty()) raw.pop_back();
  for (const std::string& page : raw) {
    std::vector<std::string> lines;
    for (std::string line : Split(page, "\r\n")) {
      const size_t length = line.size();
      for (std::string_view code : {codes.double_on, codes.double_off, codes.half_on, codes.half_off})
        for (size_t at; !code.empty() && (at = line.find(code)) != std::string::npos;)
          line.erase(at, code.size());
      const bool plain = line.size() == length && line.find(static_cast<char>(codes.block_char)) == std::string::npos;
      std::string utf8;
      for (char c : line)
        AppendUtf8(utf8, static_cast<uint8_t>(c) == codes.block_char ? U'█'
                                                                      : Cp437ToUnicode(static_cast<uint8_t>(c)));
      lines.push_back(plain || !plain_only ? utf8 : std::string());
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    pages.push_back(lines);
  }
  return pages;
}

class OutsideReaders : public ::testing::Test {
 protected:
  fs::path Render(PrintoutFormat format, const std::string& type, Paper paper = Paper::kA4) {
    PrintoutSetup setup;
    setup.printer_type = type;
    setup.paper = paper;
    const fs::path out = dir.path() / (type + (format == PrintoutFormat::kPdf ? ".pdf" : ".html"));
    const PrintoutResult r = WritePrintoutFile(SystemIo(), format, GoldenText(type), setup, out);
    EXPECT_EQ(r.error, 0) << r.cause;
    EXPECT_EQ(r.pages, 3);
    return out;
  }
  // Page 1's top, with the LARGE title, the DOUBL heading and the HALF
  // item, at 48 dots an inch (pdftoppm), in gray.
  Gray PdfTop(const fs::path& pdf) {
    const fs::path stem = dir.path() / "top";
    int status = 0;
    Shell("pdftoppm -gray -r 48 -f 1 -l 1 -x 0 -y 16 -W 256 -H 88 -singlefile " + Quoted(pdf) + " " +
            Quoted(stem),
        &status);
    EXPECT_EQ(status, 0);
    return ReadPgm(stem.string() + ".pgm");
  }
  testing::TempDir dir;
};

TEST_F(OutsideReaders, PdfPagesPaperAndEmbeddedFont) {
  NEED_READERS();
  const std::string a4 = Shell("pdfinfo " + Quoted(Render(PrintoutFormat::kPdf, "OKI")));
  EXPECT_NE(a4.find("Pages:           3\n"), std::string::npos) << a4;
  EXPECT_NE(a4.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << a4;
  const fs::path letter_pdf = Render(PrintoutFormat::kPdf, "EPS", Paper::kLetter);
  const std::string letter = Shell("pdfinfo " + Quoted(letter_pdf));
  EXPECT_NE(letter.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << letter;
  // The font travels with the file: embedded (a subset).
  const std::string fonts = Shell("pdffonts " + Quoted(letter_pdf));
  EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("yes yes"), std::string::npos) << fonts;
}

TEST_F(OutsideReaders, PdfTextHasEveryLineInOrderAtItsColumn) {
  NEED_READERS();
  for (const std::string type : {"OKI", "EPS"}) {
    // At the fixed pitch of 10 characters an inch, pdftotext's columns are
    // the printer's.
    const std::string text =
        Shell("pdftotext -layout -fixed 7.2 " + Quoted(Render(PrintoutFormat::kPdf, type)) + " -");
    std::vector<std::string> got = Split(text, "\f");
    ASSERT_GE(got.size(), 3u) << text;
    const auto want = PrintedLines(GoldenText(type), type, true);
    ASSERT_EQ(want.size(), 3u);
    for (size_t p = 0; p < want.size(); ++p) {
      std::vector<std::string> lines = Split(got[p], "\n");
      size_t at = 0;
      for (const std::string& line : want[p]) {
        // Lines in normal print: the same text at the same column, one
        // column to the right (the left margin of A4).
        if (line.empty()) continue;
        while (at < lines.size() && lines[at] != " " + line) ++at;
        ASSERT_LT(at, lines.size()) << type << " page " << p + 1 << ": no line \"" << line
                                    << "\" in its place:\n" << got[p];
      }
      // The DOUBL and HALF text is there too, in its order.
      const size_t limits = got[p].find("LIMITS"), from = got[p].find("FROM"), no = got[p].find(" NO ");
      EXPECT_LT(limits, from) << got[p];
      EXPECT_LT(from, no) << got[p];
      if (p == 2) { EXPECT_NE(got[p].find("5525.5"), std::string::npos) << got[p]; }
    }
  }
}

TEST_F(OutsideReaders, PdfShowsThePrintSizesAsThePrinterPrintedThem) {
  NEED_READERS();
  const Gray oki = PdfTop(Render(PrintoutFormat::kPdf, "OKI"));
  ASSERT_EQ(oki.width, 256);
  ExpectGoldenImage("customers_pdf.gray", oki);
  // The Epson text of the same report prints the same page.
  const Gray eps = PdfTop(Render(PrintoutFormat::kPdf, "EPS"));
  EXPECT_TRUE(oki.pixels == eps.pixels);
}

TEST_F(OutsideReaders, WidePrintIsScaledToThePaperWithNothingLost) {
  NEED_READERS();
  std::string line;
  for (int i = 0; i < 16; ++i) line += "ABCDEFGHI" + std::to_string(i % 10);
  PrintoutSetup setup;
  setup.printer_type = "EPS";
  const fs::path pdf = dir.path() / "wide.pdf";
  ASSERT_EQ(WritePrintoutFile(SystemIo(), PrintoutFormat::kPdf, "\x0F" + line + "\r\n\f\x12", setup, pdf).error, 0);
  EXPECT_NE(Shell("pdftotext -layout " + Quoted(pdf) + " -").find(line), std::string::npos);
  EXPECT_NE(Shell("pdfinfo " + Quoted(pdf)).find("Pages:           1\n"), std::string::npos);
}

TEST_F(OutsideReaders, LargeSymbolsFillTheirCellsWhereverTheyStandOnEveryPage) {
  NEED_READERS();
  // One row of large symbols (G) comes again and again: at the top, twice
  // on one page, further down, beside one that comes once (H). X is the
  // Okidata block character.
  const std::vector<std::string> g = {"XX  X X", "X   X X", "XX XXXX"};
  const std::vector<std::string> h = {"X X X", " X X "};
  const std::vector<std::vector<std::string>> pages = {
      {g[0], g[1], g[2], "", "A"},
      {g[0], g[1], g[2], "", "B", "", g[0], g[1], g[2]},
      {"C", "", "", g[0], g[1], g[2], "", h[0], h[1]},
      {h[0], h[1], "", "  " + g[0], "  " + g[1], "  " + g[2]},
  };
  std::string text;
  for (const auto& lines : pages) {
    for (const std::string& line : lines) text += line + "\r\n";
    text += "\f";
  }
  for (char& c : text)
    if (c == 'X') c = static_cast<char>(PrinterCodesOf("OKI").block_char);
  const fs::path pdf = dir.path() / "large.pdf";
  ASSERT_EQ(WritePrintoutFile(SystemIo(), PrintoutFormat::kPdf, text, PrintoutSetup{}, pdf).error, 0);
  for (size_t p = 0; p < pages.size(); ++p) {
    // At 72 dots an inch a dot is a point: the middle of each cell of the
    // first ten lines and columns, black for a block, white for a blank.
    const std::string page = std::to_string(p + 1);
    const fs::path stem = dir.path() / ("large" + page);
    Shell("pdftoppm -gray -r 72 -f " + page + " -l " + page + " -singlefile " + Quoted(pdf) + " " +
          Quoted(stem));
    const Gray image = ReadPgm(stem.string() + ".pgm");
    ASSERT_GT(image.width, 100) << page;
    for (int line = 0; line < 10; ++line)
      for (int column = 0; column < 10; ++column) {
        const std::vector<std::string>& lines = pages[p];
        const bool block = line < static_cast<int>(lines.size()) &&
                           column < static_cast<int>(lines[line].size()) && lines[line][column] == 'X';
        const unsigned char dot = image.At(static_cast<int>((595.276 - 576) / 2 + (column + 0.5) * 7.2),
                                           static_cast<int>(36 + (line + 0.5) * 12));
        const bool plain = line >= static_cast<int>(lines.size()) ||
                           lines[line].find_first_not_of("X ") == std::string::npos;
        if (block) {
          EXPECT_LT(dot, 64) << "page " << page << " line " << line << " column " << column;
        } else if (plain) {
          EXPECT_GT(dot, 192) << "page " << page << " line " << line << " column " << column;
        }
      }
  }
}

TEST_F(OutsideReaders, HtmlInChromiumLooksAndReadsAsThePrintedPages) {
  NEED_READERS();
  const fs::path html = Render(PrintoutFormat::kHtml, "EPS");
  const std::string page = ReadFile(html);
  // Self-contained: nothing to load from elsewhere.
  EXPECT_EQ(page.find("http:"), std::string::npos);
  EXPECT_EQ(page.find("https:"), std::string::npos);
  EXPECT_EQ(page.find("src=\""), std::string::npos);
  const std::string chromium = HeadlessChromium(dir.path() / "profile");
  // The top of page 1 at 96 CSS pixels an inch, halved to 48: the page
  // stands 12pt (16 px) from the top, its left edge at the window's.
  const fs::path png = dir.path() / "shot.png";
  int status = 0;
  Shell(chromium + " --window-size=794,260 --screenshot=" + Quoted(png) + " " +
          Quoted("file://" + html.string()) + " 2>/dev/null",
      &status);
  ASSERT_EQ(status, 0);
  const Gray shot = ReadPng(png);
  ASSERT_EQ(shot.width, 794);
  ExpectGoldenImage("customers_html.gray", Halved(Crop(shot, 0, 48, 512, 176)));

  // The text of every line of every page, read back through the DOM.
  const fs::path reading = dir.path() / "reading.html";
  std::ofstream(reading, std::ios::binary)
      << page
      << "<script>document.body.textContent=[...document.querySelectorAll('.page')].map("
         "p=>'@PAGE\\n'+[...p.querySelectorAll('.l')].map(l=>l.textContent).join('\\n')).join('\\n');"
         "document.head.remove();</script>";
  std::string dom = Shell(chromium + " --dump-dom " + Quoted("file://" + reading.string()) + " 2>/dev/null");
  const size_t body = dom.find("<body>"), end = dom.rfind("</body>");
  ASSERT_NE(body, std::string::npos) << dom.substr(0, 200);
  dom = dom.substr(body + 6, end - body - 6);
  for (const auto& [entity, c] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"},
                                  {"&amp;", "&"}})
    for (size_t at; (at = dom.find(entity)) != std::string::npos;) dom.replace(at, entity.size(), c);
  std::vector<std::string> lines = Split(dom, "\n");
  std::vector<std::vector<std::string>> pages;
  for (const std::string& line : lines) {
    if (line == "@PAGE") pages.emplace_back();
    else if (!pages.empty()) pages.back().push_back(line);
  }
  EXPECT_EQ(pages, PrintedLines(GoldenText("EPS"), "EPS"));
}

}  // namespace
}  // namespace orbit::printouttest
