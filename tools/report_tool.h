// The "orbit report" command: the single-file report through a form,
// printed without the screens so that reports can be scripted. The records
// that a query selects, in the order of a sort with its grouping entries,
// go through the form's layout (report/report.h) into the printer text of
// a printer type, written to a file or to standard output, or those pages
// as the printer printed them in a PDF file or an HTML page
// (printout/printout.h).
//
// SCREEN and FORM are host paths (NAME.SCR, NAME.FRM) as for "orbit file",
// or, with --home, drive names of the installation ("C:CUSTOMER"), whose
// PARM.SYS gives printer type, lines per page and the symbol size and whose
// program drive holds SYMBOLW.LOG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "report/report.h"

namespace orbit {

struct ReportSort {
  int field = 0;
  bool descending = false;
};
struct ReportGrouping {
  int field = 0;
  bool new_page = false;  // flag 1: a new page for each group
};

struct ReportCommand {
  std::string screen;                   // host path, or with a home a drive name
  std::string form;                     // likewise
  std::filesystem::path home;           // empty: host paths
  std::string query;                    // as typed after --where ("" every record)
  std::vector<ReportSort> sort;         // --sort N[-],...
  std::vector<ReportGrouping> groups;   // --group N[+],... (fields of the sort)
  bool totals_only = false;             // --totals-only
  bool headings_once = false;           // --headings-once: header block on page 1 only
  std::string printer_type;             // --printer OKI|EPS ("" the installation's, else OKI)
  int lines_per_page = 0;               // --lines N (0 the installation's, else 57)
};

struct ReportCommandResult {
  std::string text;  // the printer text
  int records = 0;   // records printed
  int pages = 0;
  std::string printer_type;  // the printer the text is for
  int lines_per_page = 57;
  std::string paper;  // the installation's [printers] paper ("" none)
};

// Runs the command. The printer text goes into `out` page by page as it is
// made, or, without `out`, whole into result->text. Returns 0 when done; 1
// when refused (a screen or form that cannot be read, a bad query or sort)
// or when `out` refused the text, the reason, with its numbered message
// where the system has one, in *error; 2 for bad arguments.
int RunReportCommand(const ReportCommand& command, ReportCommandResult* result,
                     std::string* error, ReportTextSink* out = nullptr);

// True when every sort entry of the common block lies within the part of a
// grouping entry's field that makes its group: records of the same groups
// then sort alike.
bool SortsOnGroupsOnly(const CommonBlock& cb, const std::vector<ReportGroup>& groups);

// Puts the selected records (their numbers in index order, their texts at
// their numbers) in the order of a sort for which SortsOnGroupsOnly holds,
// the order SortRecords gives, without sorting record by record: the
// records fall into runs of the same groups, kept in index order, and only
// the first record of each run is sorted. When two runs sort alike (groups
// that differ only in case, numbers written differently) or the runs are
// many, every record is sorted instead.
void OrderByGroups(const CommonBlock& cb, const std::vector<ReportGroup>& groups,
                   const ReportSource& source, std::vector<int16_t>& numbers,
                   const std::vector<std::string>& texts);

// `orbit report ...`; args are the words after "report".
int ReportToolMain(const std::vector<std::string>& args);

}  // namespace orbit
