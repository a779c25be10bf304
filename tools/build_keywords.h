// Builds the shipped keyword list COMLIST.LST from its readable source
// (data/keywords/comlist.csv) and the default large-symbol file SYMBOLW.LOG.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/keyword_file.h"

namespace orbit {

// Reads the keyword table source: a CSV file with the header
// "sequence,symbol,keyword,use,description,group" and one keyword a row.
// `rows` receives the 80 rows of the list (rows not given are empty).
// Returns false with the reason (file, line) of the first fault.
bool ReadKeywordSource(const std::filesystem::path& file, std::vector<KeywordEntry>& rows,
                       std::string* error);

// Writes home_out/A/COMLIST.LST (80 records of 55 bytes) from the source
// found in data_dir (data_dir/keywords/comlist.csv, or data_dir/comlist.csv)
// and home_out/A/SYMBOLW.LOG (36 glyphs of 7 x 7 for the OKI printer's block
// character). Returns 0, or 1 with the reason in `error`.
int BuildKeywords(const std::filesystem::path& data_dir, const std::filesystem::path& home_out,
                  std::string* error);

}  // namespace orbit
