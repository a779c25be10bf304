// Printer text as pages a person can look at and print today: a PDF file
// or a self-contained HTML page showing what the OKIDATA or EPSON printer
// printed (printout/page_reader.h reads the text). Nothing above the
// platform layer sees this module: printers set to "pdf:" or "html:"
// (platform/printers.h) and `orbit report --format` use it.
//
// The pages: the printable text in a monospace font (DejaVu Sans Mono, from
// fonts-dejavu-core, else the monospace font fontconfig names) at 10
// characters an inch and 6 lines an inch, double width at 5, condensed and
// half-size print at 17; the printer type's block character (of large
// symbols) a solid black cell; the PC character set as on the screen. A
// page per form feed and per lines_per_page lines, on A4 or letter paper:
// the 8-inch line of 80 characters centred, half an inch from the top.
// A text wider than the paper (160 columns of condensed print) or pages
// longer than it are scaled down to fit, the same for every page of the
// job.
//
// PDF through cairo's PDF surface, the font embedded (a subset). HTML: one
// element of class "page" per page, sizes in CSS points, the font embedded
// as a data URL, printable from the browser (one sheet a page).
//
// Rendering goes page by page: the memory used does not grow with the
// number of pages. Every write goes through a HostIo; a file is staged
// beside its final name and takes that name only when whole, so that a
// printout that cannot be written leaves no part of itself behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/host_io.h"

namespace orbit {

enum class PrintoutFormat { kPdf, kHtml };
enum class Paper { kA4, kLetter };

// "a4" or "letter", in any case; false for anything else.
bool ParsePaper(std::string_view text, Paper* paper);

struct PrintoutSetup {
  std::string printer_type = "OKI";  // the codes of PrinterCodesOf
  int lines_per_page = 57;
  Paper paper = Paper::kA4;
  std::string title;  // of the document ("" none)
};

// Where the pages of a job go on the paper, in points (1/72 inch).
struct PageGeometry {
  double width = 0, height = 0;  // the paper
  double left = 0, top = 0;      // the left margin of the first line
  double scale = 1;              // 1, or less to fit the paper
  // The geometry of a job whose widest line is `widest` units
  // (page_reader.h).
  static PageGeometry Of(const PrintoutSetup& setup, int widest);
};

// Where a printout's bytes go: Write returns 0 or an error number of
// platform/errors.h, with the host's words in *cause.
class PrintoutSink {
 public:
  virtual ~PrintoutSink() = default;
  virtual int Write(const char* data, size_t size, std::string* cause) = 0;
};

struct PrintoutResult {
  int error = 0;       // 0, or the error number of the failure
  std::string cause;   // what failed, in words
  int pages = 0;
};

// Renders the text as pages into `sink`. A text that prints nothing gives
// one blank page.
PrintoutResult RenderPrintout(PrintoutFormat format, std::string_view text,
                              const PrintoutSetup& setup, PrintoutSink& sink);

// Writes the printout as `path`, replacing a file of that name once the new
// one is whole.
PrintoutResult WritePrintoutFile(HostIo& io, PrintoutFormat format, std::string_view text,
                                 const PrintoutSetup& setup, const std::filesystem::path& path);

// Writes the printout as a numbered file of `pattern` ("LPT2.PDF":
// LPT2-0001.PDF, LPT2-0002.PDF, ..., the first number not taken), never
// replacing a file: the number is taken under the lock of LPT2.LCK beside
// it, so that two sessions printing at once get two files. *written is the
// file (also on failure, for the message).
PrintoutResult WriteNumberedPrintout(HostIo& io, PrintoutFormat format, std::string_view text,
                                     const PrintoutSetup& setup,
                                     const std::filesystem::path& pattern,
                                     std::filesystem::path* written);

}  // namespace orbit
