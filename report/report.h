// The single-file report through a report form: the records a query and a
// sort selected, printed in the layout of a form (definition/form_file.h),
// on a printer of the installation or on the screen page by page. The
// report programs (PANQRY, RPTMAIN, the procedure runner, `orbit report`)
// hand it the form, the base screen's fields and the records in order.
//
// What is printed:
// - The form's rows fall into three blocks. With COLUMN items, the band is
//   the rows from the first to the last COLUMN row; the rows above it are
//   the header block, the rows below it the total block. Without COLUMN
//   items, the rows above the first TOTAL item are the header block and
//   the rest the total block. Each row prints as one line, blank rows
//   included.
// - The header block at the top of the first page, and of every page when
//   headings are repeated. Its data items show the first record printed on
//   the page.
// - The band once per record. A band line whose text item holds "SKIP"
//   prints empty; one whose text item holds "UNDER" prints a rule of "-"
//   under the band's width. Data items show the record's value of their
//   linked field, or their free text.
// - Group totals (sort grouping entries, outermost first by their order in
//   the sort): when a group ends, one line per band row with numeric items
//   gives the label "TOTAL " and the group's value, and the group's sums of
//   the numeric COLUMN items, right-aligned at the end of their entry
//   areas; then a blank line. A grouping entry with flag 1 starts a new
//   page for each new group.
// - At the end, when the form has no TOTAL item linked to a numeric field,
//   the same lines with the label "GRAND TOTAL" and the sums of all
//   records; then the total block, in which a TOTAL item linked to a
//   numeric field shows the sum of that field over all records and any
//   other data item the last record's value.
// - Totals only: the band lines are left out.
// - An item prints the field it is linked to by number. When the base
//   screen has changed since the form was made (the field of that number
//   no longer has the title kept as the item's link text) and exactly one
//   data field has that title, the item prints that field instead.
// - Titles print without their closing colon. A page holds at most
//   LinesPerPage lines (a line with a LARGE item counts SymbolHeight lines);
//   a record's band and a block of totals are not split across pages unless
//   they are longer than a page. The printer gets a form feed after every
//   page.
// Print sizes: DOUBL and HALF through the printer type's codes (constant
// table kPrinterCodes), LARGE in the large-symbol glyphs, each character a
// glyph of SymbolWidth x SymbolHeight and a blank column.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "definition/form_file.h"
#include "printout/printer_codes.h"

namespace orbit {

// ---- glyphs ----------------------------------------------------------------

// The printer types' codes (PrinterCodes, PrinterCodesOf) are in
// printout/printer_codes.h.

constexpr int kGlyphCount = 36;  // A-Z, 1-9, and the zero

// Large-symbol glyphs: glyph i is character i of UpperAlphabet (36 the
// zero), `height` rows of `width` characters, each the block character or
// a blank.
struct LargeSymbols {
  int width = 0;
  int height = 0;
  std::array<std::string, kGlyphCount> glyph;

  // Row `row` (1-based) of the glyph of character c; blanks for a
  // character without a glyph.
  std::string Row(const CommonBlock& cb, char c, int row) const;
};

// ---- what the report reads -----------------------------------------------

// A data field of the base screen, as the report reads it from a record.
struct ReportField {
  int offset = 0;  // 1-based position in the record; below 1: no place
  int length = 0;  // 0: a text item, not a data field
  bool numeric = false;
  std::string title;  // as in the screen file ("" when not known)
};

// Fields 1..n of the base screen, numbered as in its screen file.
struct ReportSource {
  std::vector<ReportField> fields;

  // The definition in the common block (record offsets numbered).
  static ReportSource OfDefinition(const CommonBlock& cb);
  // Value of field n in a record (its length, blank-padded); "" when n is
  // not a data field.
  std::string Value(int n, std::string_view record) const;
  bool IsNumeric(int n) const;
  // The field an item linked to field n with `link_text` prints: n, unless
  // field n's title is not the link text and exactly one data field has it.
  int Relinked(int n, std::string_view link_text) const;
};

// A grouping entry: the part of the field that makes the group.
struct ReportGroup {
  int field = 0;
  int start = 1;
  int length = 0;
  bool new_page = false;  // flag 1
};
// The grouping entries of the sort in the common block, outermost first
// (by the order of their fields in the sort entries).
std::vector<ReportGroup> GroupsOfSort(const CommonBlock& cb);
// Appends to `out` the part of a record's value of the group's field that
// makes its group: the characters from its start for its length, or the
// whole value when those are not set.
void AppendGroupValue(const ReportSource& source, const ReportGroup& group,
                      std::string_view record, std::string& out);

struct ReportOptions {
  bool headings_every_page = true;  // repeat the header block on every page
  bool totals_only = false;         // leave the band lines out
  int lines_per_page = 57;          // at least 2
};

// ---- the laid-out report ---------------------------------------------------

// A run of text at a form column, in one print size.
struct ReportSpan {
  int column = 1;
  std::string text;
  int size = kSizeNormal;
};
// One line of the form as printed: `height` printed lines (SymbolHeight
// when it holds a LARGE span, else 1).
struct ReportLine {
  std::vector<ReportSpan> spans;  // in column order
  int height = 1;
};
struct ReportPage {
  std::vector<ReportLine> lines;
};

// Lays the report out in pages.
std::vector<ReportPage> LayOutReport(const FormFile& form, const ReportSource& source,
                                     const std::vector<std::string>& records,
                                     const std::vector<ReportGroup>& groups,
                                     const ReportOptions& options, int symbol_height);

// The printer's bytes: lines ended by CR LF, a form feed after each page.
std::string PrinterText(const CommonBlock& cb, const std::vector<ReportPage>& pages,
                        const PrinterCodes& codes, const LargeSymbols& symbols);

// Where the printer text of a report goes as it is made.
class ReportTextSink {
 public:
  virtual ~ReportTextSink() = default;
  // Takes the text of the next page; false when it cannot be written.
  virtual bool Write(std::string_view text) = 0;
};

struct ReportRequest;

// Lays the report out and writes its printer text (as PrinterText gives
// it) into `sink` a page at a time: only the page being laid out is held,
// in buffers kept from line to line, so that the memory does not grow with
// the records. The pages are of request.options.lines_per_page lines, a
// LARGE item symbols.height lines high. Returns the number of pages, or -1
// when the sink refused a page (the report stops there).
int WriteReportText(const CommonBlock& cb, const ReportRequest& request,
                    std::span<const std::string_view> records, const PrinterCodes& codes,
                    const LargeSymbols& symbols, ReportTextSink& sink);

// ---- running a report --------------------------------------------------------

// The glyphs of the installation: those carried in the common block
// (SymbolsState 1), else SYMBOLW.LOG on the program drive; blanks when
// neither can be read.
LargeSymbols InstallationSymbols(Runtime& rt);

// What a report program hands over.
struct ReportRequest {
  FormFile form;
  ReportSource source;
  std::vector<ReportGroup> groups;
  ReportOptions options;
};

// Prints the report on printer PrinterId (device PrinterDevice(PrinterId))
// with the codes of PrinterType, pages of LinesPerPage lines (in place of
// the request's). `condensed` sends the whole report in the printer type's
// condensed print (17 characters an inch), so that 160 columns fit the
// paper. Returns 0, or the error of the printer (68 when it is not
// available, kPrintoutNotStored when its PDF or HTML file cannot be
// written: rt.printers.LastMessage() says why).
int PrintReport(Runtime& rt, const ReportRequest& request,
                const std::vector<std::string>& records, bool condensed = false);

// Shows the report on the screen inside the frame, a page of MessageRow - 3
// lines and ScreenWidth - 2 columns at a time, with "PAGE n OF m" and the
// columns shown on the message row: PgDn or Enter the next page (on the
// last page they end the view), PgUp the previous one, F1 the first, Right
// and Left the columns further right and back (as far as the widest line
// reaches of the form's 160); End, F2, F3 or Esc end the view; F4 help
// "2.08", Alt+F4 the user notes. DOUBL shows bright and spaced out, HALF in
// cyan, LARGE in blocks.
void ViewReport(Runtime& rt, const ReportRequest& request,
                const std::vector<std::string>& records);

}  // namespace orbit
