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
#include "tools/csv.h"
#include "tools/file_multi.h"
#include "tools/file_query.h"
#include "tools/record_warnings.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;

namespace orbit {

namespace {

const char* kFileToolHelp =
    "usage: orbit file import [--skip-bad] SCREEN CSV\n"
    "       orbit file export SCREEN [CSV]\n"
    "       orbit file check SCREEN\n"
    "       orbit file rebuild SCREEN\n"
    "       orbit file check|rebuild --home DIR SCREEN\n"
    "       orbit file update SCREEN --where QUERY --set N=PATTERN [--set ...] [--home DIR]\n"
    "       orbit file delete SCREEN --where QUERY [--home DIR]\n"
    "       orbit file query SCREEN --where QUERY [--sort N[-],...]\n"
    "\n"
    "Works on the file family of a screen. SCREEN is the path of its screen\n"
    "file, NAME.SCR (the extension may be left out); the data file NAME.DAT,\n"
    "the index file NAME.IND and the control file NAME.CTL lie beside it.\n"
    "Family file names are upper case; NAME has at most eight characters.\n"
    "\n"
    "  import   adds the records of a CSV file, creating the family when it\n"
    "           does not exist; the family changes at one moment, when every\n"
    "           row has been read and the new files are complete. The\n"
    "           CSV file (RFC 4180, UTF-8) starts with a row of field titles\n"
    "           (the screen's titles, colons left out), then holds one row per\n"
    "           record with one column per data field, in the screen's table\n"
    "           order. Each row is taken as data entry takes a record: letters\n"
    "           in upper case, each value checked against its field's edit\n"
    "           pattern and value rule, the key not empty and the whole key\n"
    "           not held by another record. A row that fails, a value longer\n"
    "           than its field, a row with the wrong number of columns or a\n"
    "           damaged file refuses the whole import, with the line, the\n"
    "           column and the rule, and nothing is written. --skip-bad\n"
    "           leaves such rows out instead, naming each, and adds the rest.\n"
    "  export   writes the records in index order as CSV, title row first, to\n"
    "           the CSV file or, without one, to standard output.\n"
    "  check    checks that the data, index and control file agree: counts,\n"
    "           the block chain, record numbers, keys and high keys. Lists\n"
    "           each fault. Records that data entry would refuse (a value\n"
    "           that breaks its field's definition, an empty key, a whole key\n"
    "           another record has) are listed as warnings with their record\n"
    "           numbers; they do not count as faults.\n"
    "  rebuild  builds a new index and control file from the data file.\n"
    "  check and rebuild with --home DIR take SCREEN as a drive and name of\n"
    "           that installation (C:CUSTOMER) and work on every index of the\n"
    "           file: its own and the alternate indexes that SCREEN.ADM\n"
    "           registers for it.\n"
    "  update   changes every record that the query selects, as the multi-record\n"
    "           update of data entry does: QUERY in the query language of data\n"
    "           entry (#6=BOSTON AND #2>100), one --set per field, N the field's\n"
    "           number as in queries, PATTERN as typed into the entry area: \"*\"\n"
    "           keeps a character, \"!\" clears the field, a numeric field takes\n"
    "           the pattern whole. Letters are taken in upper case. A value\n"
    "           that data entry would refuse (edit pattern, value rule, an\n"
    "           empty key, a whole key another record has) refuses the whole\n"
    "           update, naming the record, and nothing is changed. Prints the\n"
    "           count.\n"
    "  delete   deletes every record that the query selects; prints the count.\n"
    "           With --home DIR, SCREEN is a drive and name of that installation\n"
    "           (C:CUSTOMER), the relation files of its application are marked\n"
    "           and the alternate indexes that its SCREEN.ADM registers for the\n"
    "           file are brought up to date too; without it, only the file's own\n"
    "           index is kept. A bad query or field number is refused with its\n"
    "           numbered message and nothing is changed.\n"
    "  query    prints the records that the query selects as CSV, title row\n"
    "           first, in index order or, with --sort, in the order of the sort\n"
    "           entries (N a field number as in queries, \"-\" descending; the\n"
    "           first is the most significant). --where \"\" selects every\n"
    "           record. A bad query or sort is refused with its numbered message.\n"
    "           As on the screens, \"=\" holds when the field begins with the\n"
    "           value, case ignored, and \"_\" is a character like any other.\n"
    "\n"
    "A command that changes the family (import, rebuild, update, delete)\n"
    "holds its lock (NAME.LCK) exclusively, export and check share it; when\n"
    "another session holds it, the command waits (lock-wait), then refuses\n"
    "with \"33-FILE d:NAME IS IN USE BY ANOTHER SESSION\". Each change becomes\n"
    "the family's at one moment; one cut short by a kill is finished or\n"
    "undone when the family is next opened.\n"
    "\n"
    "When ORBIT_HOME names an installation, the [files] settings of its\n"
    "ORBIT.INI apply (durable, lock-wait, record-cache).\n"
    "\n"
    "Exit status: 0 done (check: all agree), 1 refused, failed or faults\n"
    "found, 2 bad usage.\n";

constexpr const char* kUsageLine =
    "usage: orbit file import|export|check|rebuild|update|delete|query SCREEN ...  (orbit file --help)";

int Fail(std::string* error, const std::string& why, int code = 1) {
  if (error) *error = why;
  return code;
}

std::string TitleOf(const CommonBlock& cb, int f) {
  std::string t = cb.FieldTitle(f);
  while (!t.empty() && (t.back() == ' ' || t.back() == ':')) t.pop_back();
  size_t start = t.find_first_not_of(' ');
  return start == std::string::npos ? "" : t.substr(start);
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::vector<int> DataFields(const CommonBlock& cb) { return RowFields(cb); }

// The row of a CSV file as a record (*record), through the checks of data
// entry; "" when it is taken, else the reason, naming the column and the
// rule. Records taken are held by the checker under `number`.
std::string TakeCsvRow(const CommonBlock& cb, RecordChecker& checker, const CsvRow& row,
                       int number, std::string* record, RecordFault* fault) {
  const std::vector<int>& fields = checker.columns();
  auto column = [&](size_t k) {
    return "column " + std::to_string(k + 1) + " (" + Cp437ToUtf8(TitleOf(cb, fields[k])) + "): ";
  };
  std::vector<std::string> values(row.fields.size());
  std::string why;
  if (row.fields.size() == fields.size())
    for (size_t k = 0; k < row.fields.size(); ++k)
      if (!Utf8ToPcText(row.fields[k], values[k], &why)) return column(k) + why;
  *fault = checker.TakeRow(values, number, record);
  if (fault->ok()) return {};
  if (fault->column < 1) return fault->message;
  return column(static_cast<size_t>(fault->column - 1)) + Cp437ToUtf8(fault->message);
}

// The title row against the screen's data fields; "" when they agree.
std::string CheckTitles(const CommonBlock& cb, const std::vector<int>& fields, const CsvRow& head) {
  if (head.fields.size() != fields.size())
    return std::to_string(head.fields.size()) + " columns, the screen has " +
           std::to_string(fields.size()) + " data fields";
  for (size_t k = 0; k < fields.size(); ++k) {
    std::string title = TitleOf(cb, fields[k]);
    std::string given = head.fields[k];
    while (!given.empty() && (given.back() == ' ' || given.back() == ':')) given.pop_back();
    while (!given.empty() && given.front() == ' ') given.erase(0, 1);
    if (!title.empty() && Upper(given) != Upper(Cp437ToUtf8(title)))
      return "column " + std::to_string(k + 1) + " is headed \"" + head.fields[k] +
             "\", the field is \"" + Cp437ToUtf8(title) + "\"";
  }
  return {};
}

// Quiet access to the family for the tool, its messages kept.
FileAccess ToolAccess(std::string& message) {
  FileAccess access;
  access.message = &message;
  return access;
}

// Imports of earlier versions built the new files in a folder
// ".orbit-import-PID-N" beside the screen file; one of a process that is
// gone was left by a killed import and goes at the next import there.
void RemoveOldWorkFolders(const fs::path& folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    const std::string prefix = ".orbit-import-";
    if (name.compare(0, prefix.size(), prefix) != 0 || !e.is_directory(ec)) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
    fs::remove_all(e.path(), ec);
  }
}

// The records of the family that a builder keeps, held by the checker
// under their numbers. False when the data file cannot be read.
bool HoldFamilyRecords(Runtime& rt, RecordChecker& checker) {
  const CommonBlock& cb = rt.cb;
  if (cb.RecordCount < 1) return true;
  DataRecords data;
  if (data.Read(rt, cb.DataFileName, cb.ScreenRecordLength) != kOk) return false;
  const long n = std::min<long>(data.count(), cb.RecordCount);
  for (long q = 1; q <= n; ++q) checker.Hold(data.Record(q), static_cast<int>(q));
  return true;
}

// The rows of a CSV file, read as the import goes.
class CsvFileSource : public ImportSource {
 public:
  explicit CsvFileSource(const fs::path& csv) : csv_(csv) {}
  int Open(const CommonBlock&, std::string* error) override {
    in_.open(csv_, std::ios::binary);
    if (!in_) return Fail(error, "cannot read " + csv_.string(), 2);
    reader_ = std::make_unique<CsvReader>(in_);
    return 0;
  }
  bool Next(CsvRow& row) override { return reader_->Next(row); }
  bool failed() const override { return reader_->failed() || in_.bad(); }
  std::string Fault() const override {
    if (reader_->failed()) return Where(reader_->error_line()) + ": " + reader_->error();
    return "cannot read " + csv_.string();
  }
  std::string Name() const override { return csv_.string(); }
  std::string Where(int line) const override { return csv_.string() + ": line " + std::to_string(line); }

 private:
  fs::path csv_;
  std::ifstream in_;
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
  if (int r = s.LoadDefinition(sp.name, error, LockMode::kExclusive)) return r;
  CommonBlock& cb = s.rt.cb;

  if (int r = source.Open(cb, error)) return r;
  auto at_line = [&](int line, const std::string& why) { return source.Where(line) + ": " + why; };
  auto csv_fault = [&](int line, const std::string& why) { return Fail(error, at_line(line, why)); };
  const std::vector<int> fields = DataFields(cb);
  CsvRow row;
  if (!source.Next(row)) {
    if (source.failed()) return Fail(error, source.Fault());
    return Fail(error, source.Name() + ": no title row");
  }
  if (std::string why = CheckTitles(cb, fields, row); !why.empty()) return csv_fault(row.line, why);

  std::string message;
  const FileAccess access = ToolAccess(message);
  FamilyChange change;
  if (change.Begin(s.rt, access) != kIndexOk) return Fail(error, message);
  RemoveOldWorkFolders(sp.folder);
  const std::string stem = sp.name;
  const fs::path dat = sp.folder / (stem + ".DAT"), ind = sp.folder / (stem + ".IND"),
                 ctl = sp.folder / (stem + ".CTL");
  std::error_code ec;
  const bool exists =
      !replace && (fs::exists(dat, ec) || fs::exists(ind, ec) || fs::exists(ctl, ec));
  if (exists) {
    std::vector<std::string> faults = CheckFamily(s.rt);
    if (!faults.empty())
      return Fail(error, "the family of " + screen_file.string() +
                             " has faults ('orbit file check' lists them): " + faults.front());
  }
  FamilyBuilder builder(s.rt, access);
  if (builder.Begin(change, exists) != kIndexOk) return Fail(error, message);
  // Every row goes through the checks of data entry, its whole key against
  // the records kept and the rows before it.
  RecordChecker checker(cb, options.keep_case ? RowCase::kAsGiven : RowCase::kAsTyped);
  checker.NameFileAs(stem);
  if (!HoldFamilyRecords(s.rt, checker))
    return Fail(error, "the data file " + stem + ".DAT cannot be read");
  const int kept = static_cast<int>(builder.kept());
  std::vector<int> line_of;  // the CSV line of each record added
  std::string record;
  while (source.Next(row)) {
    const int number = kept + static_cast<int>(line_of.size()) + 1;
    RecordFault fault;
    if (std::string why = TakeCsvRow(cb, checker, row, number, &record, &fault); !why.empty()) {
      if (fault.other_record > kept)
        why += " (line " + std::to_string(line_of[static_cast<size_t>(fault.other_record - kept - 1)]) + ")";
      else if (fault.other_record > 0)
        why += " (record " + std::to_string(fault.other_record) + ")";
      if (!options.skip_bad) return csv_fault(row.line, why);
      if (options.skipped) options.skipped->push_back(at_line(row.line, why));
      continue;
    }
    int r = builder.Add(record);
    if (r == kDataFull)
      return csv_fault(row.line, "the records would pass the limit of " +
                                     std::to_string(MaxRecordNumberOf(cb)) +
                                     " records of a data file");
    if (r != kIndexOk) return Fail(error, message);
    line_of.push_back(row.line);
  }
  if (source.failed()) return Fail(error, source.Fault());
  if (builder.Finish() != kIndexOk || change.Commit() != kIndexOk) return Fail(error, message);
  if (added) *added = static_cast<int>(builder.added());
  return 0;
}

int ImportInto(const fs::path& screen_file, ImportSource& source, bool replace,
               const ImportOptions& options, std::string* error, int* added) {
  const int r = ImportIntoFolder(screen_file, source, replace, options, error, added);
  if (r) NameByHostPath(error, screen_file);
  return r;
}

int ExportFrom(const fs::path& screen_file, std::ostream& out, std::string* error,
               int* exported);

}  // namespace

int ImportCsv(const fs::path& screen_file, const fs::path& csv, std::string* error,
              int* added, const ImportOptions& options) {
  CsvFileSource source(csv);
  return ImportInto(screen_file, source, false, options, error, added);
}

int ImportFromSource(const fs::path& screen_file, ImportSource& source, std::string* error,
                     int* added, const ImportOptions& options) {
  return ImportInto(screen_file, source, false, options, error, added);
}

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

int ExportFrom(const fs::path& screen_file, std::ostream& out, std::string* error,
               int* exported) {
  ScreenPath sp;
  if (int r = ResolveScreenPath(screen_file, sp, error)) return r;
  ToolSession s(sp.folder);
  if (int r = s.LoadDefinition(sp.name, error)) return r;
  CommonBlock& cb = s.rt.cb;
  const std::vector<int> fields = DataFields(cb);
  std::vector<std::string> values;
  for (int f : fields) values.push_back(Cp437ToUtf8(TitleOf(cb, f)));
  std::string text;
  AppendCsvLine(text, values);

  std::string message;
  const FileAccess access = ToolAccess(message);
  FamilyLock lock;  // no change while the records are read
  if (lock.Take(s.rt, LockMode::kShared, access) != kIndexOk) return Fail(error, message);
  int r = ReadControlFile(s.rt, access);
  if (r == kIndexUnreadable) return Fail(error, message);
  std::error_code ec;
  if (r == kIndexEmpty && !fs::exists(sp.folder / (sp.name + ".CTL"), ec) &&
      fs::file_size(sp.folder / (sp.name + ".DAT"), ec) > 0 && !ec)
    return Fail(error, "the control file " + sp.name +
                           ".CTL is missing ('orbit file rebuild' makes a new one)");
  int count = 0;
  if (r == kIndexOk) {
    if (OpenFamily(s.rt, access) != kIndexOk) return Fail(error, message);
    CloseFamily(s.rt, access);
    // The index and the data file, each read in one call; the records in
    // index order from memory, the text written out in large pieces.
    std::string index;
    DataRecords data;
    if (s.rt.files.ReadWhole(StoredFileName(cb, cb.IndexFileName), index) != kOk ||
        data.Read(s.rt, cb.DataFileName, cb.ScreenRecordLength) != kOk)
      return Fail(error, "the index or data file cannot be read");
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
      if (offset >= 1 && length > 0 && static_cast<size_t>(offset - 1) < len) {
        span.start = static_cast<size_t>(offset - 1);
        span.length = std::min(static_cast<size_t>(length), len - span.start);
      }
      spans.push_back(span);
    }
    int bad_record = 0;
    bool whole = VisitIndexEntries(cb, cv, index, [&](int n, std::string_view) {
      if (bad_record) return;
      if (n < 1 || n > cb.RecordCount || !data.Has(n)) {
        bad_record = n == 0 ? -1 : n;
        return;
      }
      const std::string_view record = data.Record(n);
      for (size_t k = 0; k < spans.size(); ++k) {
        if (k) text += ',';
        std::string_view v = record.substr(spans[k].start, spans[k].length);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.remove_suffix(1);
        AppendPcTextCsvField(text, v);
      }
      text += "\r\n";
      ++count;
      if (text.size() >= 64 * 1024) {
        out << text;
        text.clear();
      }
    });
    if (!whole) return Fail(error, "the index cannot be read ('orbit file check' tells more)");
    if (bad_record)
      return Fail(error, "an index entry names record " +
                             std::to_string(bad_record < 0 ? 0 : bad_record) +
                             ", which does not exist ('orbit file check' tells more)");
  }
  out << text;
  out.flush();
  if (!out) return Fail(error, "cannot write the CSV output");
  if (exported) *exported = count;
  return 0;
}

}  // namespace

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
  for (std::string& f : found) NameByHostPath(&f, screen_file);
  bool ok = found.empty();
  if (warnings) *warnings = RecordWarnings(s.rt, sp.name);
  if (faults) *faults = std::move(found);
  return ok ? 0 : 1;
}

int RebuildFamilyFiles(const fs::path& screen_file, std::string* error, int* records) {
  ScreenPath sp;
  if (int r = ResolveScreenPath(screen_file, sp, error)) return r;
  ToolSession s(sp.folder);
  int n = 0;
  if (s.LoadDefinition(sp.name, error, LockMode::kExclusive) != 0 ||
      RebuildFamily(s.rt, error, &n) != 0) {
    NameByHostPath(error, screen_file);
    return 1;
  }
  if (records) *records = n;
  return 0;
}

int FileToolMain(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto usage = [](const std::string& why) {
    std::cerr << "orbit file: " << why << "\n" << kUsageLine << "\n";
    return 2;
  };
  if (args.empty()) return usage("a command is missing");
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::cout << kFileToolHelp;
      return 0;
    }
  // The [files] settings of the installation named by ORBIT_HOME, when
  // there is one (durable writes, lock wait, record cache).
  if (const char* home = std::getenv("ORBIT_HOME"))
    ToolSettings().Load(fs::path(home) / kSettingsFileName);
  const std::string cmd = args[0];
  if (cmd == "update" || cmd == "delete") return FileMultiMain(args);
  if (cmd == "query") return FileQueryMain(args);
  if ((cmd == "check" || cmd == "rebuild") &&
      std::find(args.begin(), args.end(), "--home") != args.end())
    return FileIndexesMain(args);
  ImportOptions import;
  if (cmd == "import") {
    const auto skip = std::find(args.begin(), args.end(), "--skip-bad");
    if (skip != args.end()) {
      import.skip_bad = true;
      args.erase(skip);
    }
  }
  const size_t operands = args.size() - 1;
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i].size() > 1 && args[i][0] == '-')
      return usage("unknown option " + args[i]);
  std::string error;
  auto report = [&](int code) {
    if (code != 0 && !error.empty()) std::cerr << "orbit file " << cmd << ": " << error << "\n";
    return code;
  };
  if (cmd == "import") {
    if (operands != 2) return usage("import takes a screen file and a CSV file");
    int added = 0;
    std::vector<std::string> skipped;
    import.skipped = &skipped;
    int r = ImportCsv(args[1], args[2], &error, &added, import);
    for (const std::string& line : skipped) std::cerr << "skipped: " << line << "\n";
    if (r == 0) {
      std::cout << added << " records added to " << args[1];
      if (import.skip_bad)
        std::cout << ", " << skipped.size() << (skipped.size() == 1 ? " line" : " lines")
                  << " skipped";
      std::cout << "\n";
    }
    return report(r);
  }
  if (cmd == "export") {
    if (operands < 1 || operands > 2) return usage("export takes a screen file and an optional CSV file");
    if (operands == 1) return report(ExportCsv(args[1], std::cout, &error));
    return report(WriteOutputFile(
        args[2], [&](std::ostream& out, std::string* why) { return ExportCsv(args[1], out, why) == 0; },
        &error));
  }
  if (cmd == "check") {
    if (operands != 1) return usage("check takes a screen file");
    std::vector<std::string> faults, warnings;
    int r = CheckFamilyFiles(args[1], &faults, &error, &warnings);
    if (r == 0) {
      std::cout << args[1] << ": data, index and control file agree\n";
    } else if (!faults.empty()) {
      std::cout << args[1] << ": " << faults.size() << (faults.size() == 1 ? " fault" : " faults")
                << "\n";
      for (const std::string& f : faults) std::cout << "  " << f << "\n";
    }
    PrintRecordWarnings(std::cout, args[1], warnings);
    return report(r);
  }
  if (cmd == "rebuild") {
    if (operands != 1) return usage("rebuild takes a screen file");
    int n = 0;
    int r = RebuildFamilyFiles(args[1], &error, &n);
    if (r == 0) std::cout << args[1] << ": new index and control file, " << n << " records\n";
    return report(r);
  }
  return usage("unknown command " + cmd);
}

}  // namespace orbit
