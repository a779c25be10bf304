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

#include "common/common_block.h"
#include "tools/csv.h"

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

// The rows of an import as a CSV file holds them: a title row (the data
// fields' titles, colons left out), then one row per record with one UTF-8
// value per data field in table order. A CSV file is one source, the rows
// of an SQL table another (tools/sql_tool.cpp).
class ImportSource {
 public:
  virtual ~ImportSource() = default;
  // Makes the rows ready for the definition the import loaded; 0, or 2
  // (the source cannot be read) or 1 (its rows do not fit the definition)
  // with the reason in *error.
  virtual int Open(const CommonBlock& def, std::string* error) = 0;
  // The next row; false at the end, or at a fault (failed()).
  virtual bool Next(CsvRow& row) = 0;
  virtual bool failed() const = 0;
  // The text of the fault ("cust.csv: line 7: a quote is not closed").
  virtual std::string Fault() const = 0;
  // The source ("cust.csv"), and the place of a row in it ("cust.csv: line 7").
  virtual std::string Name() const = 0;
  virtual std::string Where(int line) const = 0;
};

// Adds the rows of a source as ImportCsv adds those of a CSV file.
int ImportFromSource(const std::filesystem::path& screen_file, ImportSource& source,
                     std::string* error, int* added = nullptr);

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
