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

// `orbit file COMMAND ...`, given the words after "file"; one row of a
// table per command (tools/command_line.h). Returns the exit status.
int FileToolMain(const std::vector<std::string>& args);

// The end of every file command's --help: SCREEN, the family's lock,
// ORBIT_HOME, the exit status.
std::string FileCommandFooter();

struct ImportOptions {
  // A row that data entry would refuse (a value that breaks its field's
  // edit pattern or value list, is longer than its field or is no UTF-8,
  // an empty or a duplicate whole key, the wrong number of columns) is
  // left out instead of refusing the whole file; each gets its line of
  // *skipped ("FILE: line N: column C (TITLE): reason").
  bool skip_bad = false;
  std::vector<std::string>* skipped = nullptr;
  // Values are taken as they are given instead of upper-cased as typed:
  // for texts the system ships (the tutorial's help pages).
  bool keep_case = false;
};

// Adds the records of a CSV file (RFC 4180, UTF-8, a title row, then one
// column per data field in table order) to the family of `screen_file`,
// creating the family when it does not exist. Each row is taken as data
// entry takes a record (RecordChecker, definition/record_check.h): letters
// upper-cased, every value checked against its field's edit pattern and
// value list, the key not empty and the whole key unique among the records
// kept and the rows before it. Everything is checked before anything is
// written; a refused file leaves the family untouched. *added receives the
// number of records added.
int ImportCsv(const std::filesystem::path& screen_file,
              const std::filesystem::path& csv, std::string* error,
              int* added = nullptr, const ImportOptions& options = {});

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
                     std::string* error, int* added = nullptr, const ImportOptions& options = {});

// Makes the family of `screen_file` anew from a CSV file: as ImportCsv,
// but any data, index and control file there are replaced.
int BuildFamilyFromCsv(const std::filesystem::path& screen_file,
                       const std::filesystem::path& csv, std::string* error,
                       const ImportOptions& options = {});

// Writes the records in index order as CSV (title row first).
int ExportCsv(const std::filesystem::path& screen_file, std::ostream& out,
              std::string* error, int* exported = nullptr);

// Checks the family; *faults receives one text per fault. Returns 0 when
// all agree, 1 when faults were found or the check could not be made.
// *warnings receives the records that break the definition (values, empty
// and duplicate whole keys: tools/record_warnings.h); they do not change
// the result.
int CheckFamilyFiles(const std::filesystem::path& screen_file,
                     std::vector<std::string>* faults, std::string* error,
                     std::vector<std::string>* warnings = nullptr);

// Builds a new index and control file from the data file.
int RebuildFamilyFiles(const std::filesystem::path& screen_file,
                       std::string* error, int* records = nullptr);

}  // namespace orbit
