// Builds the demo application (access name DEMO) of the default
// installation from its readable sources in data/demo/ (data/demo/README.md):
// every NAME.screen becomes home_out/C/NAME.SCR, and NAME.csv beside it the
// file family NAME.DAT, .IND and .CTL, through the data-file routines the
// programs use. The administration records of the screens come from
// data/admin/SCREEN.ADM.csv.
#pragma once

#include <filesystem>
#include <string>

namespace orbit {

// The drive of the demo application's files in the default installation.
constexpr char kDemoDrive = 'C';

// Returns 0, or 1 with the reason in *error.
int BuildDemo(const std::filesystem::path& data_dir, const std::filesystem::path& home_out,
              std::string* error);

}  // namespace orbit
