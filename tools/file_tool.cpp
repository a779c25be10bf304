#include "tools/file_tool.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "datafile/datafile.h"
#include "datafile/family_check.h"
#include "definition/definition.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "tools/csv.h"
#include "tools/file_multi.h"
#include "tools/file_query.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;

namespace orbit {

namespace {

const char* kFileToolHelp =
    "usage: orbit file import SCREEN CSV\n"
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
    "  import   adds the records of a CSV file through the index routines of\n"
    "           the programs, creating the family when it does not exist. The\n"
    "           CSV file (RFC 4180, UTF-8) starts with a row of field titles\n"
    "           (the screen's titles, colons left out), then holds one row per\n"
    "           record with one column per data field, in the screen's table\n"
    "           order. A value longer than its field, a row with the wrong\n"
    "           number of columns or a damaged file refuses the whole import,\n"
    "           with the line number, and nothing is written.\n"
    "  export   writes the records in index order as CSV, title row first, to\n"
    "           the CSV file or, without one, to standard output.\n"
    "  check    checks that the data, index and control file agree: counts,\n"
    "           the block chain, record numbers, keys and high keys. Lists\n"
    "           each fault.\n"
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
    "           the pattern whole. Letters are taken in upper case. Prints the\n"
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

std::vector<int> DataFields(const CommonBlock& cb) {
  std::vector<int> out;
  for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity; ++f)
    if (cb.FieldTable(f, kDataLength) > 0 && cb.FieldTable(f, kRecordOffset) > 0)
      out.push_back(f);
  return out;
}

bool ReadHostFile(const fs::path& p, std::string& content) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

// Cuts a data file to its live records.
void TrimDataFile(const fs::path& data, long records, long record_length) {
  std::error_code ec;
  auto size = fs::file_size(data, ec);
  if (ec) return;
  auto want = static_cast<std::uintmax_t>(records * record_length);
  if (size > want) fs::resize_file(data, want, ec);
}

// A private folder beside the family for building its new files.
fs::path MakeWorkFolder(const fs::path& folder) {
  static std::atomic<int> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = folder / (".orbit-import-" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter++));
    std::error_code ec;
    if (fs::create_directory(p, ec)) return p;
  }
  return {};
}

// Import into the family; `replace` starts from no files at all.
int ImportInto(const fs::path& screen_file, const fs::path& csv, bool replace,
               std::string* error, int* added) {
  ScreenPath sp;
  if (int r = ResolveScreenPath(screen_file, sp, error)) return r;
  ToolSession s(sp.folder);
  if (int r = s.LoadDefinition(sp.name, error)) return r;
  CommonBlock& cb = s.rt.cb;

  // The CSV file, checked as a whole.
  std::string text;
  if (!ReadHostFile(csv, text)) return Fail(error, "cannot read " + csv.string(), 2);
  std::vector<CsvRow> rows;
  int bad_line = 0;
  std::string why;
  if (!ParseCsv(text, rows, &bad_line, &why))
    return Fail(error, csv.string() + ": line " + std::to_string(bad_line) + ": " + why);
  if (rows.empty()) return Fail(error, csv.string() + ": no title row");
  const std::vector<int> fields = DataFields(cb);
  const CsvRow& head = rows.front();
  if (head.fields.size() != fields.size())
    return Fail(error, csv.string() + ": line " + std::to_string(head.line) + ": " +
                           std::to_string(head.fields.size()) + " columns, the screen has " +
                           std::to_string(fields.size()) + " data fields");
  for (size_t k = 0; k < fields.size(); ++k) {
    std::string title = TitleOf(cb, fields[k]);
    std::string given = head.fields[k];
    while (!given.empty() && (given.back() == ' ' || given.back() == ':')) given.pop_back();
    while (!given.empty() && given.front() == ' ') given.erase(0, 1);
    if (!title.empty() && Upper(given) != Upper(Cp437ToUtf8(title)))
      return Fail(error, csv.string() + ": line " + std::to_string(head.line) + ": column " +
                             std::to_string(k + 1) + " is headed \"" + head.fields[k] +
                             "\", the field is \"" + Cp437ToUtf8(title) + "\"");
  }
  std::vector<std::string> records;
  records.reserve(rows.size() - 1);
  for (size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    std::string at = csv.string() + ": line " + std::to_string(row.line) + ": ";
    if (row.fields.size() != fields.size())
      return Fail(error, at + std::to_string(row.fields.size()) + " columns, expected " +
                             std::to_string(fields.size()));
    std::string record(static_cast<size_t>(cb.ScreenRecordLength), ' ');
    for (size_t k = 0; k < fields.size(); ++k) {
      const int f = fields[k];
      std::string value;
      std::string where = "column " + std::to_string(k + 1) + " (" +
                          Cp437ToUtf8(TitleOf(cb, f)) + "): ";
      if (!Utf8ToPcText(row.fields[k], value, &why)) return Fail(error, at + where + why);
      const int len = cb.FieldTable(f, kDataLength);
      if (static_cast<int>(value.size()) > len)
        return Fail(error, at + where + "the value has " + std::to_string(value.size()) +
                               " characters, the field holds " + std::to_string(len));
      record.replace(static_cast<size_t>(cb.FieldTable(f, kRecordOffset) - 1), value.size(),
                     value);
    }
    records.push_back(std::move(record));
  }

  // The family as it is.
  const std::string stem = sp.name;
  const fs::path dat = sp.folder / (stem + ".DAT"), ind = sp.folder / (stem + ".IND"),
                 ctl = sp.folder / (stem + ".CTL");
  std::error_code ec;
  bool exists = !replace && (fs::exists(dat, ec) || fs::exists(ind, ec) || fs::exists(ctl, ec));
  int present = 0;
  if (exists) {
    std::vector<std::string> faults = CheckFamily(s.rt);
    if (!faults.empty())
      return Fail(error, "the family of " + screen_file.string() +
                             " has faults ('orbit file check' lists them): " + faults.front());
    std::string control;
    ControlValues cv;
    if (ReadHostFile(ctl, control) && ParseControlText(control, cv) == kIndexOk)
      present = cv.record_count;
  }
  const int limit = MaxRecordNumberOf(cb);
  if (present + static_cast<long>(records.size()) > limit)
    return Fail(error, csv.string() + ": " + std::to_string(records.size()) +
                           " records would pass the limit of " + std::to_string(limit) +
                           " records of a data file");

  // Build the new files in a private folder, then move them into place.
  fs::path work = MakeWorkFolder(sp.folder);
  if (work.empty()) return Fail(error, "cannot make a work folder in " + sp.folder.string());
  struct Cleanup {
    fs::path p;
    ~Cleanup() {
      std::error_code e;
      fs::remove_all(p, e);
    }
  } cleanup{work};
  if (exists) {
    for (const fs::path& f : {dat, ind, ctl})
      if (fs::exists(f, ec)) {
        fs::copy_file(f, work / f.filename(), ec);
        if (ec) return Fail(error, "cannot copy " + f.string() + ": " + ec.message());
      }
  }
  ToolSession w(work);
  w.rt.cb = cb;
  std::string message;
  FileAccess access;
  access.quiet = true;
  access.message = &message;
  if (OpenFamilyForUpdate(w.rt, access) != kIndexOk)
    return Fail(error, "cannot open the family: " + message);
  for (const std::string& record : records) {
    int r = AddRecord(w.rt, record, nullptr, access);
    if (r == kIndexFull) {
      // The block table is full of half-filled blocks: pack them and go on.
      if (int c = CompactIndex(w.rt, access))
        return Fail(error, "cannot pack the index (" + std::to_string(c) + ")");
      r = AddRecord(w.rt, record, nullptr, access);
    }
    if (r != kIndexOk) {
      CloseFamily(w.rt, access);
      return Fail(error, message.empty() ? "a file operation failed" : message);
    }
  }
  // Inserts leave blocks between half full and full (and full after
  // packing); packed to the fill factor, every block has room for later
  // inserts.
  {
    CommonBlock& wc = w.rt.cb;
    int fill = PackedFill(wc);
    if ((wc.KeyCount + fill - 1) / fill > kMaxBlocks) fill = wc.KeysPerBlock;
    if (wc.KeyCount > 0 && CompactIndex(w.rt, access, fill) != kIndexOk) {
      CloseFamily(w.rt, access);
      return Fail(error, "cannot pack the index");
    }
  }
  if (SaveFamily(w.rt, access) != kIndexOk) {
    CloseFamily(w.rt, access);
    return Fail(error, message.empty() ? "cannot write the index" : message);
  }
  CloseFamily(w.rt, access);
  TrimDataFile(work / dat.filename(), w.rt.cb.RecordCount, w.rt.cb.ScreenRecordLength);
  for (const fs::path& f : {dat, ind, ctl}) {
    fs::rename(work / f.filename(), f, ec);
    if (ec) return Fail(error, "cannot move the new " + f.filename().string() +
                                   " into place: " + ec.message());
  }
  if (added) *added = static_cast<int>(records.size());
  return 0;
}

}  // namespace

int ImportCsv(const fs::path& screen_file, const fs::path& csv, std::string* error,
              int* added) {
  return ImportInto(screen_file, csv, false, error, added);
}

int BuildFamilyFromCsv(const fs::path& screen_file, const fs::path& csv,
                       std::string* error) {
  return ImportInto(screen_file, csv, true, error, nullptr);
}

int ExportCsv(const fs::path& screen_file, std::ostream& out, std::string* error,
              int* exported) {
  ScreenPath sp;
  if (int r = ResolveScreenPath(screen_file, sp, error)) return r;
  ToolSession s(sp.folder);
  if (int r = s.LoadDefinition(sp.name, error)) return r;
  CommonBlock& cb = s.rt.cb;
  const std::vector<int> fields = DataFields(cb);
  std::vector<std::string> titles;
  for (int f : fields) titles.push_back(Cp437ToUtf8(TitleOf(cb, f)));
  std::string text = CsvLine(titles);

  std::string message;
  FileAccess access;
  access.quiet = true;
  access.message = &message;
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
    std::vector<IndexEntry> entries;
    if (ReadAllEntries(s.rt, entries, access) != kIndexOk) {
      CloseFamily(s.rt, access);
      return Fail(error, "the index cannot be read ('orbit file check' tells more)");
    }
    std::string record;
    std::vector<std::string> values(fields.size());
    for (const IndexEntry& e : entries) {
      if (e.record < 1 || e.record > cb.RecordCount ||
          ReadDataRecord(s.rt, e.record, record, access) != kIndexOk) {
        CloseFamily(s.rt, access);
        return Fail(error, "an index entry names record " + std::to_string(e.record) +
                               ", which does not exist ('orbit file check' tells more)");
      }
      for (size_t k = 0; k < fields.size(); ++k) {
        std::string v = FieldOfRecord(cb, fields[k], record);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.pop_back();
        values[k] = Cp437ToUtf8(v);
      }
      text += CsvLine(values);
      ++count;
    }
    CloseFamily(s.rt, access);
  }
  out << text;
  out.flush();
  if (!out) return Fail(error, "cannot write the CSV output");
  if (exported) *exported = count;
  return 0;
}

int CheckFamilyFiles(const fs::path& screen_file, std::vector<std::string>* faults,
                     std::string* error) {
  ScreenPath sp;
  if (int r = ResolveScreenPath(screen_file, sp, error)) return r;
  ToolSession s(sp.folder);
  if (int r = s.LoadDefinition(sp.name, error)) return r;
  std::vector<std::string> found = CheckFamily(s.rt);
  bool ok = found.empty();
  if (faults) *faults = std::move(found);
  return ok ? 0 : 1;
}

int RebuildFamilyFiles(const fs::path& screen_file, std::string* error, int* records) {
  ScreenPath sp;
  if (int r = ResolveScreenPath(screen_file, sp, error)) return r;
  ToolSession s(sp.folder);
  if (int r = s.LoadDefinition(sp.name, error)) return r;
  int n = 0;
  if (RebuildFamily(s.rt, error, &n) != 0) return 1;
  TrimDataFile(sp.folder / (sp.name + ".DAT"), n, s.rt.cb.ScreenRecordLength);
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
  const std::string cmd = args[0];
  if (cmd == "update" || cmd == "delete") return FileMultiMain(args);
  if (cmd == "query") return FileQueryMain(args);
  if ((cmd == "check" || cmd == "rebuild") &&
      std::find(args.begin(), args.end(), "--home") != args.end())
    return FileIndexesMain(args);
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
    int r = ImportCsv(args[1], args[2], &error, &added);
    if (r == 0) std::cout << added << " records added to " << args[1] << "\n";
    return report(r);
  }
  if (cmd == "export") {
    if (operands < 1 || operands > 2) return usage("export takes a screen file and an optional CSV file");
    if (operands == 1) return report(ExportCsv(args[1], std::cout, &error));
    std::ostringstream text;
    int r = ExportCsv(args[1], text, &error);
    if (r != 0) return report(r);
    std::ofstream out(args[2], std::ios::binary | std::ios::trunc);
    out << text.str();
    out.close();
    if (!out) {
      error = "cannot write " + args[2];
      return report(1);
    }
    return 0;
  }
  if (cmd == "check") {
    if (operands != 1) return usage("check takes a screen file");
    std::vector<std::string> faults;
    int r = CheckFamilyFiles(args[1], &faults, &error);
    if (r == 0) {
      std::cout << args[1] << ": data, index and control file agree\n";
    } else if (!faults.empty()) {
      std::cout << args[1] << ": " << faults.size() << (faults.size() == 1 ? " fault" : " faults")
                << "\n";
      for (const std::string& f : faults) std::cout << "  " << f << "\n";
    }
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
