// Builds the demo application (access name DEMO) of the default
// installation from its readable sources in data/demo/ (data/demo/README.md):
// every NAME.screen becomes home_out/C/NAME.SCR, and NAME.csv beside it the
// file family NAME.DAT, .IND and .CTL, through the data-file routines the
// programs use. Every NAME.view there is a derived screen (a screen source
// with a `base` line) over a screen built before it: matched with its base as
// LAYSUB matches one, stored as home_out/C/NAME.SCR, and when its key order
// differs from the base's, given its alternate index NAME.CTS and NAME.INS
// over the base's data file. The administration records of the screens and
// views come from data/admin/SCREEN.ADM.csv.
#pragma once

#include <filesystem>
#include <string>

#include "tools/screen_source.h"

namespace orbit {

// The drive of the demo application's files in the default installation.
constexpr char kDemoDrive = 'C';

// Builds the derived screen of the source `source` (NAME.view) in
// `target_dir`, where its base screen and family are built already.
// Returns 0, or 1 with the reason in *error.
int BuildDerivedScreen(const std::filesystem::path& source, const std::filesystem::path& target_dir,
                       std::string* error, ScreenSourceInfo* info = nullptr);

// Returns 0, or 1 with the reason in *error.
int BuildDemo(const std::filesystem::path& data_dir, const std::filesystem::path& home_out,
              std::string* error);

}  // namespace orbit
