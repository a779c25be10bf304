// RPTMAIN, the report program of report procedures: lists the procedures
// of the access name (SCREEN.ADM kind "PC") with their descriptions and
// runs the chosen one line by line. Each line reports a screen or view
// (master "M", alternate view screen "A") or the multi-file view built from
// a relation file ("B", siblings/rptmain/multi_view.h), with its selection
// table, on the screen (D), a printer (P n) or the wide printer (W), through
// the view's report form when ";F" is given and as a plain listing of its
// fields otherwise (report/report.h). A listing line holds 80 columns on a
// printer and 160 on the screen and in wide print, which is sent in the
// printer type's condensed print; fields that do not fit go on to the next
// line, so that every field is reported. After a printed report the screen
// tells how many records went to which printer.
#pragma once

#include <string>
#include <vector>

#include "common/procedure_file.h"
#include "common/program.h"
#include "report/report.h"

namespace orbit {

void RptMainMain(Runtime& rt, const PrologueResult& pro);
void RegisterRptMainProgram();

// The output option of a procedure line: the device and whether the
// report goes through a form.
struct OutputChoice {
  char device = 'D';  // 'D' display, 'P' printer, 'W' wide printer
  int printer = 0;    // the printer number after P or W (0: the installation's)
  bool form = false;  // ";F"
};
OutputChoice OutputOf(const std::string& option);

// The multi-file view of a relation file: the records of its files
// combined line by line (siblings/rptmain/multi_view.h), one report record
// per row, the parts side by side (each blank-padded to its file's record
// length; a blank part where the row holds no record of that file).
struct MultiFileView {
  std::vector<std::string> screens;   // the files in the order taken in ("A:ORDERS")
  std::vector<int> part_fields;       // entries of each file's definition
  ReportSource source;                // every file's fields, offsets into the record
  std::vector<std::string> titles;    // their titles without the colon
  std::vector<std::string> records;
  std::vector<std::vector<bool>> present;  // per row: which files it holds a record of
};
// Builds the view of the relation file `relation` (a stored name,
// "C:ORDREL.CTR") over the start file's records of `numbers` (a selection
// table's, in its order) or all of them in index order. Returns 0, or the
// number of the message shown when a file cannot be read.
int BuildMultiFileView(Runtime& rt, const std::string& relation, const std::vector<int>* numbers,
                       MultiFileView& out);

// Runs one line of a procedure; returns 0, or the number of the message
// that was shown when the line could not run.
int RunProcedureLine(Runtime& rt, const PrologueResult& pro, const ProcedureLine& line);

}  // namespace orbit
