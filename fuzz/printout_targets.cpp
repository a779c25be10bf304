// Fuzz target of the printout's reader of printer text: any bytes, on
// either printer type and any lines per page, read as pages and rendered
// as an HTML page and a PDF file without failing.
#include <algorithm>

#include "fuzz/fuzz.h"
#include "printout/page_reader.h"
#include "printout/printout.h"

namespace orbit::fuzz {

namespace {

// Counts what a printout writes.
class CountingSink : public PrintoutSink {
 public:
  int Write(const char*, size_t size, std::string*) override {
    bytes += size;
    return 0;
  }
  size_t bytes = 0;
};

}  // namespace

void FuzzPrinterText(std::string_view input) {
  // The first byte chooses the printer type, the second the lines per page.
  const char* type = !input.empty() && (input[0] & 1) ? "EPS" : "OKI";
  const int lines = input.size() > 1 ? 1 + static_cast<uint8_t>(input[1]) % 99 : 57;
  const std::string_view text = input.substr(std::min<size_t>(2, input.size()));
  const PrinterCodes& codes = PrinterCodesOf(type);
  PageReader reader(text, codes, lines);
  PrintedPage page;
  size_t printed = 0;
  int pages = 0;
  while (reader.Next(&page)) {
    ++pages;
    Expect(page.lines.size() <= static_cast<size_t>(lines), "a page holds at most its lines");
    for (const PrintedLine& line : page.lines)
      for (const PrintedRun& run : line.runs) {
        Expect(!run.text.empty(), "a run prints something");
        Expect(run.End() <= reader.widest(), "a run ends within the widest line");
        printed += run.text.size();
      }
  }
  Expect(printed <= text.size(), "nothing is printed twice");
  Expect(WidestLine(text, codes, lines) == reader.widest(), "measuring reads as printing does");
  PrintoutSetup setup;
  setup.printer_type = type;
  setup.lines_per_page = lines;
  for (PrintoutFormat format : {PrintoutFormat::kHtml, PrintoutFormat::kPdf}) {
    CountingSink sink;
    const PrintoutResult r = RenderPrintout(format, text, setup, sink);
    Expect(r.error == 0, "a printout renders: " + r.cause);
    Expect(r.pages == std::max(pages, 1), "a printout has the pages read");
    Expect(sink.bytes > 0, "a printout writes");
  }
}

}  // namespace orbit::fuzz
