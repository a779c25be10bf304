// `orbit file update` and `orbit file delete`: a multi-record run from the
// command line, through the same routines as PANMULTI (the same query
// language, the same patterns, the same index log), and, with a home, the
// same bringing up to date of the other indexes as PANINDEX.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace orbit {

struct MultiCommand {
  bool remove = false;                  // delete; else update
  std::string screen;                   // host path, or with a home a drive name ("C:CUSTOMER")
  std::filesystem::path home;           // empty: SCREEN is a host path
  std::string query;                    // as typed after --where
  std::vector<std::pair<int, std::string>> patterns;  // --set N=PATTERN
};

struct MultiCommandResult {
  int processed = 0;       // records updated or deleted
  int other_indexes = 0;   // other indexes brought up to date
  int relations_marked = 0;
};

// Runs the command. Returns 0 when done, 1 when refused or failed (the
// reason, with its numbered message where the system has one, in *error;
// nothing is changed by a refused command), 2 for bad arguments.
int RunMultiCommand(const MultiCommand& command, MultiCommandResult* result,
                    std::string* error);

// `orbit file update ...` and `orbit file delete ...`, given the words
// after the command's name.
int FileUpdateMain(const std::vector<std::string>& args);
int FileDeleteMain(const std::vector<std::string>& args);

// `orbit file check|rebuild --home DIR SCREEN` (`cmd` "check" or
// "rebuild", `operands` the words that are not options): the file's own
// index and every other index that the home's SCREEN.ADM registers for it.
// Check lists the faults of each index; rebuild builds every index anew
// from the data file. Returns the exit status.
int RunIndexesCommand(const std::string& cmd, const std::string& home,
                      const std::vector<std::string>& operands);

}  // namespace orbit
