// LAYPROC, the report-procedure designer: up to five report lines, each
// naming a view or screen, an optional selection table, an output option
// and an instruction, checked against the administration files and the
// table's header, and written to the procedure file
// (common/procedure_file.h). LAYPROC never runs a procedure.
#pragma once

#include <string>

#include "common/program.h"

namespace orbit {

void LayprocMain(Runtime& rt, const PrologueResult& pro);
void RegisterProceduresPrograms();

// The output-option rules: true when `text` (the 6-character field, blanks
// for empty places) is accepted; *text receives the normalised option.
// When the form part holds no "F", *text gets it blanked and false is
// returned.
bool CheckOutputOption(std::string* text);

}  // namespace orbit
