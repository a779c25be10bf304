// The first steps of every chained program other than ORBIT1 and STARTUP.
#pragma once

#include <string>

#include "common/runtime.h"

namespace orbit {

struct PrologueResult {
  int chain_code = 0;    // the local copy of ChainCode (0 on the restart path)
  bool restart = false;  // ChainCode was -1 or less
  std::string screen_adm;
  std::string form_adm;
};

// Drive fields become path prefixes (drive plus WorkDirectory, appended
// once), the administration file names are built, and a ChainCode of -1
// or less selects the restart path.
PrologueResult Prologue(Runtime& rt);

// Administration file names from the current AdminDrive.
std::string ScreenAdmName(const CommonBlock& cb);
std::string FormAdmName(const CommonBlock& cb);

}  // namespace orbit
