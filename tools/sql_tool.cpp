#include "tools/sql_tool.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "common/admin_files.h"
#include "common/names.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_ops.h"
#include "datafile/other_indexes.h"
#include "definition/definition.h"
#include "sqlbridge/sql_export.h"
#include "tools/file_tool.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;

namespace orbit {

namespace {

const char* kHelp =
    "usage: orbit sql export --home DIR [--access NAME]\n"
    "                        (--sqlite FILE | --postgres CONNINFO | --script FILE)\n"
    "       orbit sql import --home DIR (--sqlite FILE | --postgres CONNINFO)\n"
    "                        --table TABLE --into d:SCREEN\n"
    "\n"
    "Takes the applications of an installation (the home) into SQLite and\n"
    "PostgreSQL databases, and records back.\n"
    "\n"
    "  export   writes the application of access name NAME (without --access,\n"
    "           every application of the home's SCREEN.ADM) in one transaction:\n"
    "           a table per data file, named after its screen, with a column per\n"
    "           data field named after its title (numeric fields as NUMERIC, the\n"
    "           others as TEXT, values as data entry shows them, empty ones NULL),\n"
    "           \"_record\" (the record number) and \"_position\" (its place in the\n"
    "           index); an index on the key fields; a view per derived screen and\n"
    "           per multi-file view (the rows the report procedures make of it);\n"
    "           and the table orbit_registrations. A numeric value whose written\n"
    "           form is not the plain form of its number (19.90, 007) keeps it in\n"
    "           the column \"TITLE (as written)\". Tables and views of the same\n"
    "           names are replaced.\n"
    "             --sqlite FILE      an SQLite database (made when missing)\n"
    "             --postgres CONNINFO\n"
    "                                a PostgreSQL database: \"host=... dbname=...\"\n"
    "                                or postgresql://user@host/db\n"
    "             --script FILE      SQL text that sqlite3 and psql both read:\n"
    "                                sqlite3 DB < FILE,\n"
    "                                psql -v ON_ERROR_STOP=1 -f FILE\n"
    "  import   adds the rows of table or view TABLE to the family of screen\n"
    "           d:SCREEN of the home, through the checks of 'orbit file import':\n"
    "           a column for each data field (named as export names them), rows\n"
    "           in the order of \"_record\" when the table has it. A refused row\n"
    "           refuses the whole import, naming the row. The alternate indexes of\n"
    "           the file are built anew afterwards.\n"
    "\n"
    "DIR defaults to $ORBIT_HOME, else ~/.orbit. A password in CONNINFO is never\n"
    "shown; PGPASSWORD and ~/.pgpass work as for psql.\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed, 2 bad usage.\n";

constexpr const char* kUsageLine = "usage: orbit sql export|import --home DIR ...  (orbit sql --help)";

struct Arguments {
  std::string command;
  fs::path home;
  std::string access, table, into;
  SqlTarget target;
  int targets = 0;
};

int Usage(const std::string& command, const std::string& why) {
  std::cerr << "orbit sql" << (command.empty() ? "" : " " + command) << ": " << why << "\n"
            << kUsageLine << "\n";
  return 2;
}

fs::path DefaultHome() {
  if (const char* h = std::getenv("ORBIT_HOME")) return h;
  if (const char* h = std::getenv("HOME")) return fs::path(h) / ".orbit";
  return fs::current_path() / ".orbit";
}

// The rows of an SQL table as an import's source.
class SqlTableSource : public ImportSource {
 public:
  SqlTableSource(const SqlTarget& source, const std::string& table, int busy_ms)
      : source_(source), table_(table), busy_ms_(busy_ms) {}
  int Open(const CommonBlock& def, std::string* error) override {
    return ReadSqlRows(def, source_, table_, busy_ms_, &rows_, error) ? 1 : 0;
  }
  bool Next(CsvRow& row) override {
    if (next_ > rows_.rows.size()) return false;
    row.line = static_cast<int>(next_);
    row.fields = next_ == 0 ? rows_.titles : std::move(rows_.rows[next_ - 1]);
    ++next_;
    return true;
  }
  bool failed() const override { return false; }
  std::string Fault() const override { return {}; }
  std::string Name() const override { return "table " + QuoteIdentifier(table_); }
  std::string Where(int line) const override { return Name() + ": row " + std::to_string(line); }

 private:
  SqlTarget source_;
  std::string table_;
  int busy_ms_;
  SqlRows rows_;
  size_t next_ = 0;  // 0: the title row
};

// The derived screens registered over `master` whose own index is missing
// (a family made anew): one whose first data field is not the master's
// first (its record offset is not 1) orders the records by another key
// field and has an index of its own.
void AddMissingAlternates(HomeSession& s, const std::string& master, const std::string& admin,
                          std::vector<OtherIndex>& indexes) {
  CommonBlock& cb = s.rt.cb;
  const CommonBlock def = cb;
  for (const AdminRecord& rec : ReadAdminList(s.rt, admin)) {
    if (rec.type_code == "PC" || rec.type_code == "DB") continue;
    const std::string first = rec.first_name.substr(0, rec.first_name.find(' '));
    const std::string view = master.substr(0, 2) + rec.second_name.substr(2, rec.second_name.find(' ', 2) - 2);
    if (first.size() < 3 || first.substr(2) != master.substr(2) || view.size() < 3 ||
        view.substr(2) == master.substr(2) || s.files.Exists(StoredFileName(cb, view + ".CTS")))
      continue;
    cb.ScreenFileName = view + ".SCR";
    int offset = 0;
    if (s.files.Exists(StoredFileName(cb, cb.ScreenFileName)) &&
        LoadDerivedScreen(s.rt, kLoadWhole, master + ".SCR", nullptr) > 0 && cb.FirstDataField > 0)
      offset = cb.FieldTable(cb.FirstDataField, kRecordOffset);
    cb = def;
    if (offset <= 1) continue;
    for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity; ++f)
      if (cb.FieldTable(f, kDataLength) > 0 && cb.FieldTable(f, kRecordOffset) == offset &&
          cb.FieldTable(f, kKeyPosition) > 0) {
        indexes.push_back({view + ".CTS", view + ".INS", f});
        break;
      }
  }
}

// A home that is not there: `orbit --home DIR` makes one.
bool HomeThere(const fs::path& home, std::string* error) {
  if (IsHomeDirectory(home, error)) return true;
  *error += " (orbit --home " + home.string() + " makes a new one)";
  return false;
}

int Export(const Arguments& a) {
  std::string error;
  auto refuse = [&](int code) {
    std::cerr << "orbit sql export: " << error << "\n";
    return code;
  };
  if (!HomeThere(a.home, &error)) return refuse(2);
  PrepareSqlClient(a.target);  // loads while the home is read
  std::error_code ec;
  HomeSession s(fs::absolute(a.home, ec));
  s.ReadParameters();
  SqlExportOptions options;
  options.access_name = a.access;
  options.busy_ms = s.files.lock_wait();
  options.progress = [](const std::string& line) { std::cout << line << "\n" << std::flush; };
  SqlExportSummary sum;
  if (ExportApplication(s.rt, a.target, options, &sum, &error)) return refuse(1);
  for (const std::string& n : sum.notes) std::cerr << "orbit sql export: note: " << n << "\n";
  std::string names;
  for (const std::string& n : sum.access_names) names += (names.empty() ? "" : ", ") + n;
  auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::cout << "exported " << names << " to " << a.target.Shown() << ": "
            << count(sum.tables, "table", "tables") << ", " << count(sum.records, "record", "records")
            << ", " << count(sum.views, "view", "views") << ", "
            << count(sum.multi_views, "multi-file view", "multi-file views") << ", "
            << count(sum.registrations, "registration", "registrations") << "\n";
  return 0;
}

int Import(const Arguments& a) {
  std::string error;
  auto refuse = [&](int code) {
    std::cerr << "orbit sql import: " << error << "\n";
    return code;
  };
  if (!HomeThere(a.home, &error)) return refuse(2);
  PrepareSqlClient(a.target);  // loads while the home is read
  std::error_code ec;
  const fs::path home = fs::absolute(a.home, ec);
  HomeSession s(home);
  std::string screen, admin;
  if (int r = HomeScreen(s, a.into, &screen, &admin, &error)) return refuse(r);
  CommonBlock& cb = s.rt.cb;
  // The file's own screen: a derived screen shares its base's data file.
  for (const AdminRecord& rec : ReadAdminList(s.rt, admin)) {
    if (rec.type_code == "PC" || rec.type_code == "DB") continue;
    const std::string first = rec.first_name.substr(0, rec.first_name.find(' '));
    const std::string second = rec.second_name.substr(0, rec.second_name.find(' '));
    if (second.size() > 2 && second.substr(2) == screen.substr(2) && first.size() > 2 &&
        first.substr(2) != second.substr(2)) {
      error = screen + " is a derived screen over " + screen.substr(0, 2) + first.substr(2) +
              "; import into " + screen.substr(0, 2) + first.substr(2);
      return refuse(1);
    }
  }
  const Drives::Resolved where = s.drives.Resolve(StoredFileName(cb, screen + ".SCR"));
  if (where.error) {
    error = screen + ": drive " + screen.substr(0, 2) + " is not ready";
    return refuse(1);
  }
  if (!fs::is_regular_file(where.path, ec)) {
    error = "01-" + screen + ".SCR IS A NEW NAME IN THE SPECIFIED DRIVE";
    return refuse(1);
  }
  // The import works on the screen file's folder with the home's [files]
  // settings.
  ToolSettings() = s.settings;
  SqlTableSource source(a.target, a.table, s.files.lock_wait());
  int added = 0;
  if (ImportFromSource(where.path, source, &error, &added)) return refuse(1);

  // The alternate indexes registered for the file follow its records.
  int rebuilt = 0;
  FamilyLock lock;  // exclusive while the alternate indexes are built
  if (LoadHomeDefinition(s.rt, screen, lock, LockMode::kExclusive, &error)) return refuse(1);
  FileAccess quiet;
  ReadControlFile(s.rt, quiet);
  std::vector<OtherIndex> indexes = OtherIndexesOf(s.rt, admin);
  AddMissingAlternates(s, screen, admin, indexes);
  for (const OtherIndex& index : indexes) {
    if (RebuildOtherIndex(s.rt, index, &error) != 0) return refuse(1);
    ++rebuilt;
  }
  std::cout << added << (added == 1 ? " record" : " records") << " added to " << screen
            << " from table " << a.table;
  if (rebuilt) std::cout << ", " << rebuilt << (rebuilt == 1 ? " alternate index" : " alternate indexes") << " built anew";
  std::cout << "\n";
  return 0;
}

}  // namespace

int SqlToolMain(const std::vector<std::string>& args) {
  for (const std::string& x : args)
    if (x == "--help" || x == "-h") {
      std::cout << kHelp;
      return 0;
    }
  Arguments a;
  if (args.empty()) return Usage("", "a command is missing (export or import)");
  a.command = args[0];
  if (a.command != "export" && a.command != "import") return Usage("", "unknown command " + a.command);
  a.home = DefaultHome();
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& o = args[i];
    if (i + 1 >= args.size()) return Usage(a.command, o + (o.rfind("--", 0) == 0 ? " needs a value" : ": unexpected"));
    const std::string& v = args[++i];
    if (o == "--home") a.home = v;
    else if (o == "--access" && a.command == "export") a.access = v;
    else if (o == "--table" && a.command == "import") a.table = v;
    else if (o == "--into" && a.command == "import") a.into = v;
    else if (o == "--sqlite") a.target = {SqlKind::kSqlite, v}, ++a.targets;
    else if (o == "--postgres") a.target = {SqlKind::kPostgres, v}, ++a.targets;
    else if (o == "--script" && a.command == "export") a.target = {SqlKind::kScript, v}, ++a.targets;
    else return Usage(a.command, "unknown option " + o);
  }
  if (a.targets != 1)
    return Usage(a.command, a.command == "export" ? "one of --sqlite, --postgres and --script is needed"
                                                  : "one of --sqlite and --postgres is needed");
  if (a.target.kind != SqlKind::kPostgres && a.target.where.empty())
    return Usage(a.command, "the database file is missing");
  for (char& c : a.access)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (a.access.size() > 4) return Usage(a.command, "an access name has at most four characters");
  if (a.command == "export") return Export(a);
  if (a.table.empty()) return Usage(a.command, "--table is needed");
  if (a.into.empty()) return Usage(a.command, "--into d:SCREEN is needed");
  for (char& c : a.into)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Import(a);
}

}  // namespace orbit
