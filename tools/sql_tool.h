// `orbit sql`: the way out to SQL from the command line.
//
//   orbit sql export --home H [--access NAME] (--sqlite FILE | --postgres CONNINFO | --script FILE)
//   orbit sql import --home H (--sqlite FILE | --postgres CONNINFO) --table T --into d:SCREEN
//
// Export writes the application (every application of the home without
// --access) through sqlbridge/sql_export.h. Import adds the rows of a
// table or view to the family of a screen of the home through the import
// that `orbit file import` runs (ImportFromSource, tools/file_tool.h), with
// its checks, and then builds the alternate indexes that SCREEN.ADM
// registers for the file anew.
#pragma once

#include <string>
#include <vector>

namespace orbit {

// `orbit sql ...`; args[0] is "export" or "import". Exit status 0 done, 1
// refused or failed (one line on standard error says why), 2 bad usage.
int SqlToolMain(const std::vector<std::string>& args);

}  // namespace orbit
