// Printer text read back as the printer printed it: pages of lines, each
// line runs of characters at their places in one pitch. The text is what
// the report programs send an OKIDATA or EPSON printer (report/report.h,
// the listings of PANQRY and RPTMAIN, the keyword list).
//
// - CR returns the carriage to the left margin; LF moves to the next line
//   and returns the carriage too, as these printers do; FF ends the page.
//   A page also ends after `lines_per_page` lines when more is printed, so
//   that text without form feeds still comes in pages.
// - The printer type's codes (printout/printer_codes.h, as the report
//   writes them) switch the pitch. Double width is 5 characters an inch,
//   condensed print 17, both together 8.5. Where the type ends both with
//   one code (OKIDATA: US 5, GS 17, RS 10), each code selects its pitch;
//   otherwise (EPSON: ESC W1 / ESC W0 double width, SI / DC2 condensed)
//   double width and condensed print are switched on and off apart.
// - Every other byte prints as a character of the PC character set, the
//   printer type's block character as a solid block (of large symbols);
//   a code the reader does not know prints as its PC character, so that
//   nothing of the text is lost.
// Places are in units of 1/170 inch from the left margin: a character is
// 17 wide at 10 characters an inch, 34 at 5, 10 at 17 and 20 at 8.5. Lines
// are 1/6 inch apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printout/printer_codes.h"

namespace orbit {

constexpr int kUnitsPerInch = 170;

enum class Pitch : uint8_t { k10, k5, k17, k8_5 };
// Width of a character of the pitch, in units.
int PitchWidth(Pitch pitch);

// Characters printed one after the other in one pitch from `x` on. A block
// run holds block characters only; a text run anything else (blanks
// included).
struct PrintedRun {
  int x = 0;
  Pitch pitch = Pitch::k10;
  bool block = false;
  std::string text;  // PC character codes
  int End() const { return x + static_cast<int>(text.size()) * PitchWidth(pitch); }
};

struct PrintedLine {
  std::vector<PrintedRun> runs;  // in the order printed
};

// Lines from the top of the page; a line without runs is blank. Never more
// than the reader's lines per page.
struct PrintedPage {
  std::vector<PrintedLine> lines;
};

class PageReader {
 public:
  // `codes` must outlive the reader; lines_per_page below 1 counts as 1.
  PageReader(std::string_view text, const PrinterCodes& codes, int lines_per_page);

  // Reads the next page into *page (its memory is reused). False when the
  // text is used up. A page ends at a form feed (a form feed always gives
  // a page, a blank one too), when a line past lines_per_page is printed
  // on, and at the end of the text when it holds more than blanks. A null
  // page only measures (widest()).
  bool Next(PrintedPage* page);
  // The rightmost end of what was read so far, in units.
  int widest() const { return widest_; }

 private:
  // The length of the code at the reader's place (0: none), after which
  // the pitch is switched.
  size_t Code();
  // Prints characters of one kind (block or not) at the carriage.
  void Put(PrintedPage* page, std::string_view bytes, bool block);
  // Reads the rest of the page into *page (when not null); Next's result.
  bool Read(PrintedPage* page);

  std::string_view text_;
  const PrinterCodes& codes_;
  int lines_per_page_;
  size_t at_ = 0;
  int widest_ = 0;
  bool printed_ = false;  // a character other than a blank, on this page
  int line_ = 0;  // 0-based line of the page
  size_t lines_used_ = 0;  // lines of the page that have runs, up to the last
  int x_ = 0;
  bool double_ = false;
  bool condensed_ = false;
  bool selects_pitch_ = false;  // each code selects a pitch (one code ends both)
  enum Kind : uint8_t { kPrintable, kBlock, kReturn, kLineFeed, kFormFeed, kCodeStart };
  Kind kind_[256] = {};  // what each byte is to the printer type
};

// The widest line of a text, in units (0 for a text that prints nothing).
int WidestLine(std::string_view text, const PrinterCodes& codes, int lines_per_page);

}  // namespace orbit
