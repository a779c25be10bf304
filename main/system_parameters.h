// The system parameters held in PARM.SYS, and reading and writing it.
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
// Writes PARM.SYS as a whole; returns the error number (0 on success).
int WriteParmSys(Runtime& rt, std::string_view name, const SystemParameters& p);

}  // namespace orbit
