// The system parameters held in PARM.SYS on the program drive, and reading
// and writing it. File: the fifteen items of SystemParameters in their
// order, in the item syntax of sequential files (texts quoted, numbers
// bare, commas between), on one line ended by CR LF; the system password
// only in its protected one-way form. Only this module reads or writes the
// file.
#pragma once

#include <string>
#include <string_view>

#include "common/runtime.h"

namespace orbit {

struct SystemParameters {
  std::string ProgramDrive = "A:";
  std::string AdminDrive = "B:";
  std::string DisplayType = "MONO ";
  std::string PrinterType = "OKI";
  int LinesPerPage = 57;
  std::string DisplayFrame = "NONE     ";
  std::string ProgramDisks = "MULTI ";
  std::string SymbolSize = "1.1*.75";
  std::string LastDriveLetter = "B";
  int SymbolWidth = 7;
  int SymbolHeight = 7;
  std::string SystemPassword;  // protected one-way form
  std::string WorkDirectory;
  int ExperienceLevel = 1;
  std::string DefaultAccessName = "????";
};

// Defaults, with the system password taken from the installation's
// settings ([system] password-hash, or a plain password that is protected
// here).
SystemParameters DefaultSystemParameters(const Settings& settings);

// Reads PARM.SYS over `p`; items read replace their defaults, reading stops
// silently at the first failure. Returns the number of items read.
int ReadParmSys(Runtime& rt, std::string_view name, SystemParameters& p);
// The file text: the fifteen items on one line ended by CR LF.
std::string ParmSysText(const SystemParameters& p);
// Writes PARM.SYS as a whole, readable by its owner only; returns the
// error number (0 on success). ORBIT1 writes it under the installation's
// lock (WriteParmSys, main/sysparams.h).
int WriteParmSysFile(Runtime& rt, std::string_view name, const SystemParameters& p);

}  // namespace orbit
