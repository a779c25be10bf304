// The PDF writer alone, for the side-by-side benchmark of printouts
// (tests/bench/side_by_side/report_formats.py runs it):
//   orbit_pdf_writer_alone TEXT LINES [REPS]
// reads the printer text TEXT (OKIDATA codes) into pages of LINES lines
// first, then times only the PDF writer on those pages: the placing of the
// glyphs and cairo's PDF surface, the bytes dropped. Prints the median CPU
// time of REPS runs (default 5) in milliseconds. This is the least that a
// PDF through cairo costs on top of the report itself.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "printout/page_writers.h"

using namespace orbit;

namespace {

class DroppingSink : public PrintoutSink {
 public:
  int Write(const char*, size_t size, std::string*) override {
    bytes += size;
    return 0;
  }
  size_t bytes = 0;
};

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: orbit_pdf_writer_alone TEXT LINES [REPS]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  PrintoutSetup setup;
  setup.lines_per_page = std::atoi(argv[2]);
  const int reps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  std::string cause;
  const PrintoutFont* font = FindPrintoutFont(&cause);
  if (!in || !font) {
    std::fprintf(stderr, "orbit_pdf_writer_alone: %s\n", font ? "cannot read the text" : cause.c_str());
    return 1;
  }
  const PrinterCodes& codes = PrinterCodesOf(setup.printer_type);
  const PageGeometry geometry =
      PageGeometry::Of(setup, WidestLine(text, codes, setup.lines_per_page));
  std::vector<PrintedPage> pages;
  PageReader reader(text, codes, setup.lines_per_page);
  for (PrintedPage page; reader.Next(&page);) pages.push_back(page);
  std::vector<double> ms;
  for (int rep = 0; rep < reps; ++rep) {
    DroppingSink sink;
    const double start = CpuSeconds();
    {
      const std::unique_ptr<PageWriter> writer = MakePdfWriter(sink, geometry, *font, setup);
      for (const PrintedPage& page : pages) writer->Page(page);
      if (writer->Finish(&cause) != 0) {
        std::fprintf(stderr, "orbit_pdf_writer_alone: %s\n", cause.c_str());
        return 1;
      }
    }
    ms.push_back((CpuSeconds() - start) * 1000);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%.1f\n", ms[ms.size() / 2]);
  return 0;
}
