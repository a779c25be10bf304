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

// Runs one line of a procedure; returns 0, or the number of the message
// that was shown when the line could not run.
int RunProcedureLine(Runtime& rt, const PrologueResult& pro, const ProcedureLine& line);

}  // namespace orbit
