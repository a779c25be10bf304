/*
 * Carries out the import, export, check and rebuild commands on a screen's file family and
 * dispatches these and the other `orbit file` commands. The Main functions parse words and print;
 * the library entries below them (ImportCsv, ExportCsv, CheckFamilyFiles, RebuildFamilyFiles and
 * their kin) open a session on the screen's folder, load its definition and report through an
 * error string. An import reads its rows from an ImportSource, passes each through one
 * RecordChecker and hands it to a FamilyBuilder, and the family changes only at the final Commit.
 * An export walks the index in memory and picks the records from the data file, read whole under a
 * shared lock.
 */
#include "tools/file_tool.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "common/text.h"
#include "datafile/control_file.h"
#include "datafile/data_records.h"
#include "datafile/family.h"
#include "datafile/family_build.h"
#include "datafile/family_change.h"
#include "datafile/family_check.h"
#include "definition/definition.h"
#include "definition/record_check.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/headless_console.h"
#include "tools/command_line.h"
#include "tools/csv.h"
#include "tools/file_multi.h"
#include "tools/file_query.h"
#include "tools/record_warnings.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;

namespace orbit {

namespace {

constexpr const char* kFileUsage =
    "usage: orbit file import [--skip-bad] SCREEN CSV\n"
    "       orbit file export SCREEN [CSV]\n"
    "       orbit file check|rebuild [--home DIR] SCREEN\n"
    "       orbit file update SCREEN --where QUERY --set N=PATTERN [--set ...] [--home DIR]\n"
    "       orbit file delete SCREEN --where QUERY [--home DIR]\n"
    "       orbit file query SCREEN --where QUERY [--sort N[-],...]\n"
    "       orbit file [COMMAND] --help";

constexpr const char* kImportText =
    "Adds the records of a CSV file, creating the family when it does not\n"
    "exist; the family changes at one moment, when every row has been read and\n"
    "the new files are complete. The CSV file (RFC 4180, UTF-8) starts with a\n"
    "row of field titles (the screen's titles, colons left out), then holds one\n"
    "row per record with one column per data field, in the screen's table\n"
    "order. Each row is taken as data entry takes a record: letters in upper\n"
    "case, each value checked against its field's edit pattern and value rule,\n"
    "the key not empty and the whole key not held by another record. A row\n"
    "that fails, a value longer than its field, a row with the wrong number of\n"
    "columns or a damaged file refuses the whole import, with the line, the\n"
    "column and the rule, and nothing is written.";

constexpr const char* kExportText =
    "Writes the records in index order as CSV, title row first, to the CSV file\n"
    "or, without one, to standard output.";

// Shared by the help of check and rebuild, the two commands whose --home reaches the other indexes
// through RunIndexesCommand.
constexpr const char* kHomeIndexesText =
    "With --home DIR, SCREEN is a drive and name of that installation\n"
    "(C:CUSTOMER), and every index of the file is worked on: its own and the\n"
    "alternate indexes that SCREEN.ADM registers for it.";

constexpr const char* kCheckText =
    "Checks that the data, index and control file agree: counts, the block\n"
    "chain, record numbers, keys and high keys. Lists each fault. Records that\n"
    "data entry would refuse (a value that breaks its field's definition, an\n"
    "empty key, a whole key another record has) are listed as warnings with\n"
    "their record numbers; they do not count as faults.";

constexpr const char* kRebuildText = "Builds a new index and control file from the data file.";

}  // namespace

// Closes the help text of `orbit file` and of each of its commands, so wording changed here
// changes in all of them.
std::string FileCommandFooter() {
  return "SCREEN is the path of the screen file, NAME.SCR (the extension may be left\n"
         "out); the data file NAME.DAT, the index file NAME.IND and the control file\n"
         "NAME.CTL lie beside it. Family file names are upper case; NAME has at most\n"
         "eight characters.\n"
         "\n"
         "A command that changes the family (import, rebuild, update, delete) holds\n"
         "its lock (NAME.LCK) exclusively, export and check share it; when another\n"
         "session holds it, the command waits (lock-wait), then refuses with\n"
         "\"33-FILE d:NAME IS IN USE BY ANOTHER SESSION\". Each change becomes the\n"
         "family's at one moment; one cut short by a kill is finished or undone\n"
         "when the family is next opened.\n"
         "\n"
         "When ORBIT_HOME names an installation, the [files] settings of its\n"
         "ORBIT.INI apply (durable, lock-wait, record-cache).\n"
         "\n"
         "Exit status: 0 done (check: all agree), 1 refused, failed or faults found,\n"
         "2 bad usage.";
}

namespace {

// Changes ASCII letters only. Bytes of multi-byte UTF-8 characters pass through untouched, so the
// text stays valid, but accented letters in a title have to match in case.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// One list serves the title row of an export and the title check of an import, so both agree on
// which fields have a column and in which order.
std::vector<int> DataFields(const CommonBlock& cb) { return RowFields(cb); }

// The row of a CSV file as a record (*record), through the checks of data
// entry; "" when it is taken, else the reason, naming the column and the
// rule. Records taken are held by the checker under `number`.
std::string TakeCsvRow(const CommonBlock& cb, RecordChecker& checker, const CsvRow& row,
                       int number, std::string* record, RecordFault* fault) {
  // The columns come from the checker, so the column a fault names and the title shown with it
  // belong to the same list.
  const std::vector<int>& fields = checker.columns();
  // Takes an index from 0 and shows a number from 1. It must not be called with k at or beyond the
  // number of fields.
  auto column = [&](size_t k) {
    return "column " + std::to_string(k + 1) + " (" +
           Cp437ToUtf8(TitleWithoutColon(cb.FieldTitle(fields[k]))) + "): ";
  };
  std::vector<std::string> values(row.fields.size());
  std::string why;
  // With a wrong number of columns the conversion is skipped, since column(k) could then reach
  // past the fields. The values stay empty but keep their count, which is what TakeRow has to
  // judge.
  if (row.fields.size() == fields.size())
    for (size_t k = 0; k < row.fields.size(); ++k)
      if (!Utf8ToPcText(row.fields[k], values[k], &why)) return column(k) + why;
  *fault = checker.TakeRow(values, number, record);
  if (fault->ok()) return {};
  // A fault below column 1 concerns the row as a whole, so no column is named.
  if (fault->column < 1) return fault->message;
  // The fault's column counts from 1 and the lambda's index from 0: a fault in column 3 asks for
  // index 2 and is shown as "column 3" again.
  return column(static_cast<size_t>(fault->column - 1)) + Cp437ToUtf8(fault->message);
}

// The title row against the screen's data fields; "" when they agree.
std::string CheckTitles(const CommonBlock& cb, const std::vector<int>& fields, const CsvRow& head) {
  // The counts are compared first, which makes the index k valid for both lists in the loop.
  if (head.fields.size() != fields.size())
    return std::to_string(head.fields.size()) + " columns, the screen has " +
           std::to_string(fields.size()) + " data fields";
  for (size_t k = 0; k < fields.size(); ++k) {
    std::string title = TitleWithoutColon(cb.FieldTitle(fields[k]));
    const std::string given = TitleWithoutColon(head.fields[k]);
    // A field without a title on the screen accepts any heading. Both sides are compared as UTF-8,
    // so the screen's title is converted first.
    if (!title.empty() && Upper(given) != Upper(Cp437ToUtf8(title)))
      return "column " + std::to_string(k + 1) + " is headed \"" + head.fields[k] +
             "\", the field is \"" + Cp437ToUtf8(title) + "\"";
  }
  return {};
}

// Quiet access to the family for the tool, its messages kept.
FileAccess ToolAccess(std::string& message) {
  // The access stores a pointer to the caller's string, so message has to outlive it. Callers read
  // the string after a failed call to learn the reason.
  FileAccess access;
  access.message = &message;
  return access;
}

// Imports of earlier versions built the new files in a folder
// ".orbit-import-PID-N" beside the screen file; one of a process that is
// gone was left by a killed import and goes at the next import there.
void RemoveOldWorkFolders(const fs::path& folder) {
  std::error_code ec;
  // With the error code, a folder that cannot be read gives an empty range, and the clean-up is
  // silently passed over; the import does not depend on it.
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    const std::string prefix = ".orbit-import-";
    if (name.compare(0, prefix.size(), prefix) != 0 || !e.is_directory(ec)) continue;
    // strtol stops at the first character that is no digit, so ".orbit-import-1234-2" gives
    // process 1234.
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // Signal 0 sends nothing and only asks whether the process exists. Success means that it does,
    // and so does an error other than ESRCH, such as a lack of permission; in both cases the
    // folder is left to its owner.
    if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
    fs::remove_all(e.path(), ec);
  }
}

// The records of the family that a builder keeps, held by the checker
// under their numbers. False when the data file cannot be read.
bool HoldFamilyRecords(Runtime& rt, RecordChecker& checker) {
  const CommonBlock& cb = rt.cb;
  // Nothing to hold, and the data file is not touched, so a family without records needs no
  // readable data file here.
  if (cb.RecordCount < 1) return true;
  DataRecords data;
  if (data.Read(rt, cb.DataFileName, cb.ScreenRecordLength) != kOk) return false;
  // The data file can have more records than the family counts. With 120 in the file and a
  // RecordCount of 100, only 1 to 100 are held, so the surplus cannot make a new key look taken.
  const long n = std::min<long>(data.count(), cb.RecordCount);
  for (long q = 1; q <= n; ++q) checker.Hold(data.Record(q), static_cast<int>(q));
  return true;
}

// The rows of a CSV file, read as the import goes.
class CsvFileSource : public ImportSource {
 public:
  explicit CsvFileSource(const fs::path& csv) : csv_(csv) {}
  // Has to come before Next, failed and Fault, because it creates the reader they use. A CSV file
  // that cannot be opened counts as a bad argument, hence the 2.
  int Open(const CommonBlock&, std::string* error) override {
    // Binary mode, so that the reader sees the line ends and the UTF-8 bytes as they are in the
    // file.
    in_.open(csv_, std::ios::binary);
    if (!in_) return ToolFailure(error, "cannot read " + csv_.string(), 2);
    reader_ = std::make_unique<CsvReader>(in_);
    return 0;
  }
  // False stands for the end of the file as well as for an error, so the caller has to ask
  // failed() after the last row.
  bool Next(CsvRow& row) override { return reader_->Next(row); }
  // Looks at the reader and the stream, since a read error in the stream need not show up as a
  // fault of the CSV syntax.
  bool failed() const override { return reader_->failed() || in_.bad(); }
  std::string Fault() const override {
    // The reader's own fault has a line to point at; a stream error has none and names only the
    // file.
    if (reader_->failed()) return Where(reader_->error_line()) + ": " + reader_->error();
    return "cannot read " + csv_.string();
  }
  std::string Name() const override { return csv_.string(); }
  std::string Where(int line) const override { return csv_.string() + ": line " + std::to_string(line); }

 private:
  fs::path csv_;
  std::ifstream in_;
  // Reads from in_, so it is declared after it and thereby destroyed before it.
  std::unique_ptr<CsvReader> reader_;
};

// Import into the family; `replace` starts from no files at all. The rows
// are read one by one; each record goes to the new data file at once and
// only its key stays in memory. Nothing of the family changes until
// every row has been read and checked and the new files are complete.
int ImportIntoFolder(const fs::path& screen_file, ImportSource& source, bool replace,
                     const ImportOptions& options, std::string* error, int* added) {
  ScreenPath sp;
  if (int r = ResolveScreenPath(screen_file, sp, error)) return r;
  ToolSession s(sp.folder);
  // The family is locked exclusively from the start, so the state checked below is still the state
  // when the change is committed.
  if (int r = s.LoadDefinition(sp.name, error, LockMode::kExclusive)) return r;
  CommonBlock& cb = s.rt.cb;

  // Opened after the definition is loaded, because a source may need the common block to lay out
  // its rows.
  if (int r = source.Open(cb, error)) return r;
  auto at_line = [&](int line, const std::string& why) { return source.Where(line) + ": " + why; };
  auto csv_fault = [&](int line, const std::string& why) { return ToolFailure(error, at_line(line, why)); };
  const std::vector<int> fields = DataFields(cb);
  CsvRow row;
  if (!source.Next(row)) {
    // A damaged source and one that is merely empty both return false, so failed() decides which
    // message is true.
    if (source.failed()) return ToolFailure(error, source.Fault());
    return ToolFailure(error, source.Name() + ": no title row");
  }
  if (std::string why = CheckTitles(cb, fields, row); !why.empty()) return csv_fault(row.line, why);

  std::string message;
  const FileAccess access = ToolAccess(message);
  FamilyChange change;
  if (change.Begin(s.rt, access) != kIndexOk) return ToolFailure(error, message);
  RemoveOldWorkFolders(sp.folder);
  const std::string stem = sp.name;
  const fs::path dat = sp.folder / (stem + ".DAT"), ind = sp.folder / (stem + ".IND"),
                 ctl = sp.folder / (stem + ".CTL");
  std::error_code ec;
  // One of the three files is enough to count as an existing family. A data file on its own is
  // then put through CheckFamily instead of being taken for a fresh start.
  const bool exists =
      !replace && (fs::exists(dat, ec) || fs::exists(ind, ec) || fs::exists(ctl, ec));
  if (exists) {
    // New records are added to the old ones only when the old files agree, since the builder
    // carries on from them. The first fault is quoted, and check lists the rest.
    std::vector<std::string> faults = CheckFamily(s.rt);
    if (!faults.empty())
      return ToolFailure(error, "the family of " + screen_file.string() +
                                " has faults ('orbit file check' lists them): " + faults.front());
  }
  FamilyBuilder builder(s.rt, access);
  // Comes before the records are held and before kept() is read, because it decides which old
  // records stay.
  if (builder.Begin(change, exists) != kIndexOk) return ToolFailure(error, message);
  // Every row goes through the checks of data entry, its whole key against
  // the records kept and the rows before it.
  RecordChecker checker(cb, options.keep_case ? RowCase::kAsGiven : RowCase::kAsTyped);
  checker.NameFileAs(stem);
  if (!HoldFamilyRecords(s.rt, checker))
    return ToolFailure(error, "the data file " + stem + ".DAT cannot be read");
  // New records are numbered on from here, and the same number later separates old records from
  // rows of this import.
  const int kept = static_cast<int>(builder.kept());
  std::vector<int> line_of;  // the CSV line of each record added
  std::string record;
  while (source.Next(row)) {
    // With 100 records kept and 2 rows added, the next row is tried as 103. line_of grows only
    // when a record is added, so a skipped row leaves no gap and the next row gets its number.
    const int number = kept + static_cast<int>(line_of.size()) + 1;
    RecordFault fault;
    if (std::string why = TakeCsvRow(cb, checker, row, number, &record, &fault); !why.empty()) {
      // Tells the user where the other holder of the key is. With 100 kept, record 102 is the
      // second row added, line_of[1], and is named by its line; record 40 was there before and is
      // named by its number.
      if (fault.other_record > kept)
        why += " (line " + std::to_string(line_of[static_cast<size_t>(fault.other_record - kept - 1)]) + ")";
      else if (fault.other_record > 0)
        why += " (record " + std::to_string(fault.other_record) + ")";
      // skip_bad covers only rows that fail these checks. A full data file, a write error or
      // damaged CSV still refuses the whole import.
      if (!options.skip_bad) return csv_fault(row.line, why);
      if (options.skipped) options.skipped->push_back(at_line(row.line, why));
      continue;
    }
    // The checker has already taken the record's key, and the builder must get the same record
    // next, or their numbering would drift apart.
    int r = builder.Add(record);
    if (r == kDataFull)
      return csv_fault(row.line, "the records would pass the limit of " +
                                     std::to_string(MaxRecordNumberOf(cb)) +
                                     " records of a data file");
    if (r != kIndexOk) return ToolFailure(error, message);
    // Entered only after the builder has accepted the record, so line_of[i] belongs to record kept
    // + i + 1.
    line_of.push_back(row.line);
  }
  // Must stay in front of Finish: the loop also ends on a read error, and without this test the
  // rows read so far would be committed as if they were the whole file.
  if (source.failed()) return ToolFailure(error, source.Fault());
  // Commit is reached only when Finish has succeeded. A return anywhere above leaves the change
  // uncommitted.
  if (builder.Finish() != kIndexOk || change.Commit() != kIndexOk) return ToolFailure(error, message);
  if (added) *added = static_cast<int>(builder.added());
  return 0;
}

// Common to the three public imports; it adds the host path to a failure's message at one place
// instead of at each return.
int ImportInto(const fs::path& screen_file, ImportSource& source, bool replace,
               const ImportOptions& options, std::string* error, int* added) {
  const int r = ImportIntoFolder(screen_file, source, replace, options, error, added);
  if (r) NameByHostPath(error, screen_file);
  return r;
}

int ExportFrom(const fs::path& screen_file, std::ostream& out, std::string* error,
               int* exported);

}  // namespace

// Adds to the family when it exists; a missing one is created.
int ImportCsv(const fs::path& screen_file, const fs::path& csv, std::string* error,
              int* added, const ImportOptions& options) {
  CsvFileSource source(csv);
  return ImportInto(screen_file, source, false, options, error, added);
}

int ImportFromSource(const fs::path& screen_file, ImportSource& source, std::string* error,
                     int* added, const ImportOptions& options) {
  return ImportInto(screen_file, source, false, options, error, added);
}

// Passes replace as true, so existing files are neither checked nor kept. The count of records is
// not reported.
int BuildFamilyFromCsv(const fs::path& screen_file, const fs::path& csv,
                       std::string* error, const ImportOptions& options) {
  CsvFileSource source(csv);
  return ImportInto(screen_file, source, true, options, error, nullptr);
}

int ExportCsv(const fs::path& screen_file, std::ostream& out, std::string* error,
              int* exported) {
  const int r = ExportFrom(screen_file, out, error, exported);
  if (r) NameByHostPath(error, screen_file);
  return r;
}

namespace {

// Returns the titles even for an empty family. The rows come in index order, so the index is
// walked and the data file only looked up.
int ExportFrom(const fs::path& screen_file, std::ostream& out, std::string* error,
               int* exported) {
  ScreenPath sp;
  if (int r = ResolveScreenPath(screen_file, sp, error)) return r;
  ToolSession s(sp.folder);
  if (int r = s.LoadDefinition(sp.name, error)) return r;
  CommonBlock& cb = s.rt.cb;
  const std::vector<int> fields = DataFields(cb);
  std::vector<std::string> values;
  for (int f : fields) values.push_back(Cp437ToUtf8(TitleWithoutColon(cb.FieldTitle(f))));
  std::string text;
  AppendCsvLine(text, values);

  std::string message;
  const FileAccess access = ToolAccess(message);
  FamilyLock lock;  // no change while the records are read
  if (lock.Take(s.rt, LockMode::kShared, access) != kIndexOk) return ToolFailure(error, message);
  // Read only after the lock is taken, so that its values belong to the same state as the files
  // read below.
  int r = ReadControlFile(s.rt, access);
  if (r == kIndexUnreadable) return ToolFailure(error, message);
  std::error_code ec;
  // A missing control file reads as an empty family. Data beside it means that records would be
  // silently left out, so this case is refused. file_size returns a huge number on failure, which
  // is why ec is tested after it.
  if (r == kIndexEmpty && !fs::exists(sp.folder / (sp.name + ".CTL"), ec) &&
      fs::file_size(sp.folder / (sp.name + ".DAT"), ec) > 0 && !ec)
    return ToolFailure(error, "the control file " + sp.name +
                              ".CTL is missing ('orbit file rebuild' makes a new one)");
  int count = 0;
  if (r == kIndexOk) {
    // Opening is only a test here, giving the proper message for a family that cannot be opened;
    // the files are then read whole by name.
    if (OpenFamily(s.rt, access) != kIndexOk) return ToolFailure(error, message);
    CloseFamily(s.rt, access);
    // The index and the data file, each read in one call; the records in
    // index order from memory, the text written out in large pieces.
    std::string index;
    DataRecords data;
    if (s.rt.files.ReadWhole(StoredFileName(cb, cb.IndexFileName), index) != kOk ||
        data.Read(s.rt, cb.DataFileName, cb.ScreenRecordLength) != kOk)
      return ToolFailure(error, "the index or data file cannot be read");
    const size_t len = static_cast<size_t>(cb.ScreenRecordLength);
    const ControlValues cv = TakeControlValues(cb);
    // Where each field lies in a record (the record is whole: data.Has(n) is
    // checked for each entry).
    struct Span {
      size_t start = 0, length = 0;
    };
    std::vector<Span> spans;
    for (int f : fields) {
      const int offset = cb.FieldTable(f, kRecordOffset);
      const int length = cb.FieldTable(f, kDataLength);
      Span span;
      // A field that runs past the record is cut: in a record of 100 characters, offset 95 and
      // length 10 give start 94 and length 6. A field with no place keeps the empty span, so its
      // column is still written, empty, and the row has as many columns as the titles.
      if (offset >= 1 && length > 0 && static_cast<size_t>(offset - 1) < len) {
        span.start = static_cast<size_t>(offset - 1);
        span.length = std::min(static_cast<size_t>(length), len - span.start);
      }
      spans.push_back(span);
    }
    // 0 means that no bad entry has been seen.
    int bad_record = 0;
    bool whole = VisitIndexEntries(cb, cv, index, [&](int n, std::string_view) {
      // The callback returns nothing and so cannot end the walk; after the first bad entry the
      // remaining ones are passed over.
      if (bad_record) return;
      // The entry's number comes from the index file and is tested before it is used to reach into
      // the data.
      if (n < 1 || n > cb.RecordCount || !data.Has(n)) {
        // An entry naming record 0 is kept as -1, since 0 already means "none"; the message below
        // turns it back into 0.
        bad_record = n == 0 ? -1 : n;
        return;
      }
      const std::string_view record = data.Record(n);
      for (size_t k = 0; k < spans.size(); ++k) {
        if (k) text += ',';
        AppendPcTextCsvField(
            text, WithoutTrailingBlanksOrNulsView(record.substr(spans[k].start, spans[k].length)));
      }
      text += "\r\n";
      ++count;
      // Text is handed over in pieces of at least 64 KiB, so out may already hold rows when a
      // later entry turns out to be bad.
      if (text.size() >= 64 * 1024) {
        out << text;
        text.clear();
      }
    });
    if (!whole) return ToolFailure(error, "the index cannot be read ('orbit file check' tells more)");
    if (bad_record)
      return ToolFailure(error, "an index entry names record " +
                                std::to_string(bad_record < 0 ? 0 : bad_record) +
                                ", which does not exist ('orbit file check' tells more)");
  }
  out << text;
  out.flush();
  // The stream remembers an earlier failed write, so testing once after the flush is enough. The
  // count is set only when the whole output was written.
  if (!out) return ToolFailure(error, "cannot write the CSV output");
  if (exported) *exported = count;
  return 0;
}

}  // namespace

// A failed load and a family with faults both give a non-zero result. The caller tells them apart
// by where the text is: in *error for the first, in *faults for the second.
int CheckFamilyFiles(const fs::path& screen_file, std::vector<std::string>* faults,
                     std::string* error, std::vector<std::string>* warnings) {
  ScreenPath sp;
  if (int r = ResolveScreenPath(screen_file, sp, error)) return r;
  ToolSession s(sp.folder);
  if (int r = s.LoadDefinition(sp.name, error)) {
    NameByHostPath(error, screen_file);
    return r;
  }
  std::vector<std::string> found = CheckFamily(s.rt);
  // The fault texts get the same treatment as error messages, so that they name the path the user
  // gave.
  for (std::string& f : found) NameByHostPath(&f, screen_file);
  // Taken before found is moved into *faults; afterwards its contents can no longer be relied on.
  bool ok = found.empty();
  // Gathered whether or not there are faults, and without influence on the result.
  if (warnings) *warnings = RecordWarnings(s.rt, sp.name);
  if (faults) *faults = std::move(found);
  return ok ? 0 : 1;
}

int RebuildFamilyFiles(const fs::path& screen_file, std::string* error, int* records) {
  ScreenPath sp;
  if (int r = ResolveScreenPath(screen_file, sp, error)) return r;
  ToolSession s(sp.folder);
  int n = 0;
  // The definition is loaded with an exclusive lock, and the rebuild is tried only when that has
  // worked. Either failure gives 1, and *records is left untouched.
  if (s.LoadDefinition(sp.name, error, LockMode::kExclusive) != 0 ||
      RebuildFamily(s.rt, error, &n) != 0) {
    NameByHostPath(error, screen_file);
    return 1;
  }
  if (records) *records = n;
  return 0;
}

namespace {

// The report of a library entry's failure: "orbit file CMD: why".
int Reported(const std::string& cmd, int code, const std::string& error) {
  // Needs both a code and a text. A check that found faults returns 1 with an empty error, having
  // printed its list already, and so adds no line here.
  if (code != 0 && !error.empty()) std::cerr << "orbit file " << cmd << ": " << error << "\n";
  return code;
}

int FileImportMain(const std::vector<std::string>& args) {
  ImportOptions import;
  std::vector<std::string> operands;
  CommandLine cl("orbit file import", "usage: orbit file import [--skip-bad] SCREEN CSV",
                 kImportText, FileCommandFooter());
  cl.Flag("--skip-bad", import.skip_bad,
          "leave out the rows that data entry would refuse, naming each, and add the rest")
      .Operands(operands, "SCREEN CSV", "the screen file and the CSV file");
  if (auto status = cl.Parse(args)) return *status;
  if (operands.size() != 2) return cl.Usage("import takes a screen file and a CSV file");
  std::string error;
  int added = 0;
  std::vector<std::string> skipped;
  import.skipped = &skipped;
  const int r = ImportCsv(operands[0], operands[1], &error, &added, import);
  // Printed whatever the outcome: when the import fails later on, the rows passed over until then
  // are still named.
  for (const std::string& line : skipped) std::cerr << "skipped: " << line << "\n";
  if (r == 0) {
    std::cout << added << " records added to " << operands[0];
    // With the option given, the count is shown even when it is 0, as confirmation that no row was
    // left out.
    if (import.skip_bad)
      std::cout << ", " << skipped.size() << (skipped.size() == 1 ? " line" : " lines")
                << " skipped";
    std::cout << "\n";
  }
  return Reported("import", r, error);
}

int FileExportMain(const std::vector<std::string>& args) {
  std::vector<std::string> operands;
  CommandLine cl("orbit file export", "usage: orbit file export SCREEN [CSV]", kExportText,
                 FileCommandFooter());
  cl.Operands(operands, "SCREEN [CSV]", "the screen file and the CSV file to write");
  if (auto status = cl.Parse(args)) return *status;
  if (operands.empty() || operands.size() > 2)
    return cl.Usage("export takes a screen file and an optional CSV file");
  std::string error;
  // Without a CSV operand the rows go to standard output, so the command prints no message of its
  // own there.
  if (operands.size() == 1) return Reported("export", ExportCsv(operands[0], std::cout, &error), error);
  const std::string screen = operands[0];
  // WriteOutputFile supplies the stream and the place for the reason, and learns from the
  // callback's result whether the content is complete.
  return Reported("export",
                  WriteOutputFile(
                      operands[1],
                      [&](std::ostream& out, std::string* why) {
                        return ExportCsv(screen, out, why) == 0;
                      },
                      &error),
                  error);
}

// check and rebuild: of the family given by host path, or with --home of a
// file of that installation and all its indexes.
int CheckOrRebuild(const std::string& cmd, const std::vector<std::string>& args) {
  const bool rebuild = cmd == "rebuild";
  std::string home;
  std::vector<std::string> operands;
  CommandLine cl("orbit file " + cmd, "usage: orbit file " + cmd + " [--home DIR] SCREEN",
                 std::string(rebuild ? kRebuildText : kCheckText) + "\n\n" + kHomeIndexesText,
                 FileCommandFooter());
  cl.Value("--home", home, "DIR", "a directory",
           "the installation; SCREEN is then a drive and a name (C:CUSTOMER)")
      .Operands(operands, "SCREEN", "the screen file (with --home: C:NAME)");
  if (auto status = cl.Parse(args)) return *status;
  // Decided by the option being present, not by its text, so an empty --home is judged by the home
  // check there instead of being taken for a host path.
  if (cl.Given("--home")) return RunIndexesCommand(cmd, home, operands);
  if (operands.size() != 1) return cl.Usage(cmd + " takes a screen file");
  const std::string& screen = operands[0];
  std::string error;
  if (rebuild) {
    int n = 0;
    const int r = RebuildFamilyFiles(screen, &error, &n);
    if (r == 0) std::cout << screen << ": new index and control file, " << n << " records\n";
    return Reported(cmd, r, error);
  }
  std::vector<std::string> faults, warnings;
  const int r = CheckFamilyFiles(screen, &faults, &error, &warnings);
  // Three outcomes: 0 prints the agreement, faults are listed on standard output, and a failure
  // before the check leaves faults empty and is printed by Reported.
  if (r == 0) {
    std::cout << screen << ": data, index and control file agree\n";
  } else if (!faults.empty()) {
    std::cout << screen << ": " << faults.size() << (faults.size() == 1 ? " fault" : " faults")
              << "\n";
    for (const std::string& f : faults) std::cout << "  " << f << "\n";
  }
  PrintRecordWarnings(std::cout, screen, warnings);
  return Reported(cmd, r, error);
}

int FileCheckMain(const std::vector<std::string>& args) { return CheckOrRebuild("check", args); }
int FileRebuildMain(const std::vector<std::string>& args) { return CheckOrRebuild("rebuild", args); }

// The commands of orbit file.
const std::vector<ToolCommand> kFileCommands = {
    {"import", "add the records of a CSV file", FileImportMain},
    {"export", "write the records as CSV", FileExportMain},
    {"check", "check that the data, index and control file agree", FileCheckMain},
    {"rebuild", "build a new index and control file", FileRebuildMain},
    {"update", "change every record a query selects", FileUpdateMain},
    {"delete", "delete every record a query selects", FileDeleteMain},
    {"query", "print the records a query selects as CSV", FileQueryMain},
};

}  // namespace

// Settings are loaded before the command runs, because lock wait and durable writes must already
// apply when it opens its session. Without ORBIT_HOME this step is left out.
int FileToolMain(const std::vector<std::string>& args) {
  CommandLine cl("orbit file", kFileUsage,
                 "Works on the file family of a screen, as the data-entry programs do.",
                 CommandList(kFileCommands, "orbit file") + "\n" + FileCommandFooter());
  // The [files] settings of the installation named by ORBIT_HOME, when
  // there is one (durable writes, lock wait, record cache).
  if (const char* home = std::getenv("ORBIT_HOME"))
    ToolSettings().Load(fs::path(home) / kSettingsFileName);
  return RunCommandOf(cl, kFileCommands, args, "a command is missing");
}

}  // namespace orbit
