// Readable sources of an application's screens, and building an
// application (screen files and file families) from them.
//
// A screen source, NAME.screen, is a text file of lines:
//   # a comment                      (blank lines are ignored too)
//   screen NAME                      the screen's name, as the file's
//   access XXXX                      access name of the application
//   description free text            for the administration record
//   base NAME                        a derived screen over the screen NAME
//                                    (tools/build_demo.h builds it)
//   text  ROW COL "TITLE" [options]  a text item
//   field ROW COL LENGTH "TITLE" [options]
//                                    a data field of LENGTH characters
// Options: key (a key field; the first data field always is one),
// type=X (edit specification: every position of type X, e.g. N digits,
// Q numeric, A letters, L anything), rule="..." (value rule), fg=N and
// bg=N (colour numbers 1-9), video=NORMAL|BRIGHT|HIDDEN,
// mode=READ|WRITE, keep. Entries are listed in table order, which is also
// the order of the fields in the record. Rows 1-20, columns 1-80.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"

namespace orbit {

struct ScreenSourceInfo {
  std::string name;         // NAME
  std::string access;       // access name, up to four characters
  std::string description;
  std::string key_title;    // title of the first data field
  std::string base;         // the base screen of a derived screen; empty for a screen
};

// Parses a screen source into the definition tables of `cb` (FieldTotal,
// FieldTable, the text tables; keys and offsets numbered). Returns 0, or 1
// with "line N: reason" in *error.
int ParseScreenSource(std::string_view text, CommonBlock& cb, ScreenSourceInfo* info,
                      std::string* error);

// Writes the screen file `screen_file` (host path, NAME.SCR) from a
// screen source.
int BuildScreenFromSource(const std::filesystem::path& source,
                          const std::filesystem::path& screen_file, std::string* error,
                          ScreenSourceInfo* info = nullptr);

// The 80-byte SCREEN.ADM record of a screen: first and second name
// drive:NAME, access name, type code "SC", key-field name, description.
std::string AdminRecordOf(const ScreenSourceInfo& info, char drive);

// Builds every NAME.screen of `source_dir` into `target_dir`: NAME.SCR, and
// when NAME.csv is there too, the file family made from it
// (BuildFamilyFromCsv). *admin_records receives the SCREEN.ADM records of
// the screens (data drive `drive`), in name order. Returns 0, or 1 with
// the reason.
int BuildApplicationFromSources(const std::filesystem::path& source_dir,
                                const std::filesystem::path& target_dir,
                                std::string* error,
                                std::vector<std::string>* admin_records = nullptr,
                                char drive = 'B');

}  // namespace orbit
