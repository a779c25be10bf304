// Printer text read back as pages: the pitches of both printer types, line
// and page ends, blocks, and bytes the reader does not know.
#include "printout/page_reader.h"

#include <gtest/gtest.h>

#include <random>

namespace orbit {
namespace {

// A page as "x:pitch:text" per run, runs "|"-separated, lines "/"-ended;
// blocks as "#" characters, pitches 10, 5, 17, 8.
std::string Show(const PrintedPage& page) {
  std::string out;
  for (const PrintedLine& line : page.lines) {
    for (size_t i = 0; i < line.runs.size(); ++i) {
      const PrintedRun& r = line.runs[i];
      if (i > 0) out += "|";
      const char* pitch = r.pitch == Pitch::k5 ? "5" : r.pitch == Pitch::k17 ? "17"
                          : r.pitch == Pitch::k8_5 ? "8" : "10";
      out += std::to_string(r.x) + ":" + pitch + ":" + (r.block ? std::string(r.text.size(), '#') : r.text);
    }
    out += "/";
  }
  return out;
}

std::vector<std::string> Pages(std::string_view text, const char* type, int lines = 57) {
  PageReader reader(text, PrinterCodesOf(type), lines);
  PrintedPage page;
  std::vector<std::string> out;
  while (reader.Next(&page)) out.push_back(Show(page));
  return out;
}

TEST(PageReader, PitchesOfBothPrinterTypes) {
  struct Case {
    const char* type;
    std::string text;
    std::string page;
  };
  const Case cases[] = {
      // Okidata: US 5, GS 17, RS 10; each code selects its pitch.
      {"OKI", " A\x1F" "BB\x1E" "C\x1D" "DD\x1E" "E\r\n",
       "0:10: A|34:5:BB|102:10:C|119:17:DD|139:10:E/"},
      {"OKIDATA", "\x1F" "A\x1D" "B\x1E" "C", "0:5:A|34:17:B|44:10:C/"},
      // Epson: ESC W1 / ESC W0 double width, SI / DC2 condensed, apart;
      // both together 8.5 characters an inch.
      {"EPS", "\x1BW1" "AB\x1BW0" "C\x0F" "D\x1BW1" "E\x12" "F\x1BW0" "G",
       "0:5:AB|68:10:C|85:17:D|95:8:E|115:5:F|149:10:G/"},
      // The pitch holds over line and page ends, as on the printer.
      {"OKI", "\x1D" "A\r\nB", "0:17:A/0:17:B/"},
      // A type without codes prints them as characters.
      {"XYZ", "A\x1F" "B", "0:10:A\x1F" "B/"},
  };
  for (const Case& c : cases) {
    const auto pages = Pages(c.text, c.type);
    ASSERT_EQ(pages.size(), 1u) << c.type << " " << c.page;
    EXPECT_EQ(pages[0], c.page) << c.type;
  }
}

TEST(PageReader, LinesAndPagesAsThePrinterFedThePaper) {
  // CR returns the carriage (what follows prints over the line), LF goes
  // to the next line's margin, FF ends the page; blank lines stay.
  EXPECT_EQ(Pages("ABC\rX\r\n\r\n  Y\n" "Z\f" "P2\r\n\f", "OKI"),
            (std::vector<std::string>{"0:10:ABC|0:10:X//0:10:  Y/0:10:Z/", "0:10:P2/"}));
  // A page also ends after its lines when more is printed: four lines on
  // pages of two, and the form feed after a full page gives no blank page.
  EXPECT_EQ(Pages("1\r\n2\r\n3\r\n4\r\n\f", "OKI", 2),
            (std::vector<std::string>{"0:10:1/0:10:2/", "0:10:3/0:10:4/"}));
  // Line feeds past a page and its next page give the blank page between.
  EXPECT_EQ(Pages("1\n\n\n\n\nX", "OKI", 2),
            (std::vector<std::string>{"0:10:1/", "", "/0:10:X/"}));
  // Form feeds give a page each, a blank one too; blanks at the end of the
  // text give none.
  EXPECT_EQ(Pages("\f\fA\f  \r\n", "OKI"), (std::vector<std::string>{"", "", "0:10:A/"}));
  EXPECT_TRUE(Pages("", "OKI").empty());
}

TEST(PageReader, TheBlockCharacterOfTheTypeIsABlock) {
  const std::string oki = "\xBF\xBF \xBF" "\xDF";
  EXPECT_EQ(Pages(oki, "OKI")[0], "0:10:##|34:10: |51:10:#|68:10:\xDF/");
  EXPECT_EQ(Pages(oki, "EPS")[0], "0:10:\xBF\xBF \xBF|68:10:#/");
}

TEST(PageReader, CodesItDoesNotKnowPrintAndNothingIsLost) {
  // An escape that begins no code of the type, a code cut short by the end
  // of the text and control bytes print as characters.
  EXPECT_EQ(Pages("\x1B" "A\x1BW2\x07\x1BW", "EPS")[0], "0:10:\x1B" "A\x1BW2\x07\x1BW/");
  // Random bytes: every byte that is not a line, page or pitch code is
  // printed once, in order.
  std::mt19937 rng(22);
  for (const char* type : {"OKI", "EPS"}) {
    for (int trial = 0; trial < 200; ++trial) {
      std::string text;
      const int n = static_cast<int>(rng() % 200);
      for (int i = 0; i < n; ++i) text += static_cast<char>(rng() % 40 == 0 ? '\f' : rng() % 256);
      PageReader reader(text, PrinterCodesOf(type), 5);
      PrintedPage page;
      std::string printed;
      while (reader.Next(&page))
        for (const PrintedLine& line : page.lines)
          for (const PrintedRun& run : line.runs) printed += run.text;
      // What is left of the text without its codes.
      std::string expected;
      const PrinterCodes& codes = PrinterCodesOf(type);
      for (size_t i = 0; i < text.size();) {
        size_t skip = 0;
        for (std::string_view code : {codes.double_on, codes.double_off, codes.half_on, codes.half_off})
          if (!code.empty() && std::string_view(text).substr(i, code.size()) == code)
            skip = std::max(skip, code.size());
        if (skip == 0 && text[i] != '\r' && text[i] != '\n' && text[i] != '\f') expected += text[i];
        i += skip == 0 ? 1 : skip;
      }
      // Blanks after the last page end are not a page of their own.
      while (!expected.empty() && printed.size() < expected.size() && expected.back() == ' ')
        expected.pop_back();
      ASSERT_EQ(printed, expected) << type << " trial " << trial;
    }
  }
}

TEST(PageReader, WidestLineInUnits) {
  EXPECT_EQ(WidestLine("", PrinterCodesOf("OKI"), 57), 0);
  EXPECT_EQ(WidestLine("AB\r\n\x1F" "ABC\x1E" "D\f\x1D" "ABCDEFGHIJ", PrinterCodesOf("OKI"), 57),
            3 * 34 + 17);
  // 160 columns of condensed print.
  EXPECT_EQ(WidestLine("\x0F" + std::string(160, 'X'), PrinterCodesOf("EPS"), 57), 1600);
}

}  // namespace
}  // namespace orbit
