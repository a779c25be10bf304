// The "orbit file" command: import, export, check and rebuild the file
// family of a screen, given by host paths. Internally a drive A: is set up
// on the screen file's folder and the family is worked on through the
// programs' own data-file routines.
//
// Library entries return 0 when done, 1 when the work is refused or fails
// (the reason in *error) and 2 for bad arguments (no such screen file, a
// name the family cannot use).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace orbit {

// `orbit file ...`; argv[0] is "file".
int FileToolMain(int argc, char** argv);

// Adds the records of a CSV file (RFC 4180, UTF-8, a title row, then one
// column per data field in table order) to the family of `screen_file`,
// creating the family when it does not exist. Everything is checked
// before anything is written; a refused file leaves the family untouched.
// *added receives the number of records added.
int ImportCsv(const std::filesystem::path& screen_file,
              const std::filesystem::path& csv, std::string* error,
              int* added = nullptr);

// Makes the family of `screen_file` anew from a CSV file: as ImportCsv,
// but any data, index and control file there are replaced.
int BuildFamilyFromCsv(const std::filesystem::path& screen_file,
                       const std::filesystem::path& csv, std::string* error);

// Writes the records in index order as CSV (title row first).
int ExportCsv(const std::filesystem::path& screen_file, std::ostream& out,
              std::string* error, int* exported = nullptr);

// Checks the family; *faults receives one text per fault. Returns 0 when
// all agree, 1 when faults were found or the check could not be made.
int CheckFamilyFiles(const std::filesystem::path& screen_file,
                     std::vector<std::string>* faults, std::string* error);

// Builds a new index and control file from the data file.
int RebuildFamilyFiles(const std::filesystem::path& screen_file,
                       std::string* error, int* records = nullptr);

}  // namespace orbit
