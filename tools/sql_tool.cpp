/*
 * Moves data between an installation's files and an SQL database: one command writes applications
 * out as tables and views, the other adds the rows of one table to a screen's file family. The
 * entry function picks the command from a table; each command registers its own options, lets a
 * shared parser add the common ones and choose exactly one database, and then runs. Both open a
 * session on the home directory, whose common block the steps load and change in turn, so their
 * order matters. An import first finds and checks the screen, then adds the records, and last
 * rebuilds the alternate indexes, which have to follow the new records. Errors go to standard
 * error, with exit status 1 for a refusal and 2 for bad usage or a missing home.
 */
#include "tools/sql_tool.h"

#include <filesystem>
#include <iostream>
#include <optional>

#include "common/admin_files.h"
#include "common/names.h"
#include "common/text.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_ops.h"
#include "datafile/other_indexes.h"
#include "definition/definition.h"
#include "sqlbridge/sql_export.h"
#include "tools/command_line.h"
#include "tools/file_tool.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;

namespace orbit {

namespace {

constexpr const char* kSqlUsage =
    "usage: orbit sql export --home DIR [--access NAME]\n"
    "                        (--sqlite FILE | --postgres CONNINFO | --script FILE)\n"
    "       orbit sql import --home DIR (--sqlite FILE | --postgres CONNINFO)\n"
    "                        --table TABLE --into d:SCREEN\n"
    "       orbit sql --help | orbit sql COMMAND --help";

constexpr const char* kExportUsage =
    "usage: orbit sql export --home DIR [--access NAME]\n"
    "                        (--sqlite FILE | --postgres CONNINFO | --script FILE)\n"
    "       (orbit sql --help)";

constexpr const char* kImportUsage =
    "usage: orbit sql import --home DIR (--sqlite FILE | --postgres CONNINFO)\n"
    "                        --table TABLE --into d:SCREEN\n"
    "       (orbit sql --help)";

constexpr const char* kExportText =
    "Writes the application of access name NAME (without --access, every\n"
    "application of the home's SCREEN.ADM) in one transaction: a table per data\n"
    "file, named after its screen, with a column per data field named after its\n"
    "title (numeric fields as NUMERIC, the others as TEXT, values as data entry\n"
    "shows them, empty ones NULL), \"_record\" (the record number) and\n"
    "\"_position\" (its place in the index); an index on the key fields; a view\n"
    "per derived screen and per multi-file view (the rows the report procedures\n"
    "make of it); and the table orbit_registrations. A numeric value whose\n"
    "written form is not the plain form of its number (19.90, 007) keeps it in\n"
    "the column \"TITLE (as written)\". Tables and views of the same names are\n"
    "replaced.";

constexpr const char* kImportText =
    "Adds the rows of table or view TABLE to the family of screen d:SCREEN of\n"
    "the home, through the checks of 'orbit file import': a column for each\n"
    "data field (named as export names them), rows in the order of \"_record\"\n"
    "when the table has it. A refused row refuses the whole import, naming the\n"
    "row. The alternate indexes of the file are built anew afterwards.";

// The end of every sql command's --help.
constexpr const char* kSqlFooter =
    "DIR defaults to $ORBIT_HOME, else ~/.orbit. A password in CONNINFO is never\n"
    "shown; PGPASSWORD and ~/.pgpass work as for psql.\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed, 2 bad usage.";

constexpr const char* kPostgresHelp =
    "a PostgreSQL database: \"host=... dbname=...\" or postgresql://user@host/db";

// What the parsers hand to Export and Import. `access` is filled for export only, `table` and
// `into` for import only; `home` and `target` come from ParseCommon for both.
struct Arguments {
  fs::path home;
  std::string access, table, into;
  SqlTarget target;
};

// The options of both commands (--home and the databases); `script` for
// export, which may also write SQL text. Returns the exit status when the
// command is not to run.
std::optional<int> ParseCommon(CommandLine& cl, const std::vector<std::string>& args, bool script,
                               Arguments& a) {
  // Local to this call: what the commands need is copied into `a` before it returns. `text` takes
  // the value of --script.
  std::string home, sqlite, postgres, text;
  cl.Value("--home", home, "DIR", "a value", "the installation (default: $ORBIT_HOME, else ~/.orbit)")
      .Value("--sqlite", sqlite, "FILE", "a value", "an SQLite database (made when missing)")
      .Value("--postgres", postgres, "CONNINFO", "a value", kPostgresHelp);
  // Import registers --script only so that it can refuse the option itself, after parsing, with
  // its own message.
  std::vector<std::string> refused;
  if (script)
    cl.Value("--script", text, "FILE", "a value",
             "SQL text that sqlite3 and psql both read: sqlite3 DB < FILE, "
             "psql -v ON_ERROR_STOP=1 -f FILE");
  else
    cl.Hidden("--script", refused);
  if (auto status = cl.Parse(args)) return status;
  if (!script && cl.Given("--script")) return cl.Usage("unknown option --script");
  // Exactly one database, named once.
  const int targets = cl.Count("--sqlite") + cl.Count("--postgres") + (script ? cl.Count("--script") : 0);
  // These may overwrite one another when several databases are named, which does no harm: the
  // count then differs from 1 and the call returns before the target is used. Counting occurrences
  // also refuses one option given twice, so --sqlite A --sqlite B counts 2.
  if (cl.Given("--sqlite")) a.target = {SqlKind::kSqlite, sqlite};
  if (cl.Given("--postgres")) a.target = {SqlKind::kPostgres, postgres};
  if (script && cl.Given("--script")) a.target = {SqlKind::kScript, text};
  if (targets != 1)
    return cl.Usage(script ? "one of --sqlite, --postgres and --script is needed"
                           : "one of --sqlite and --postgres is needed");
  // Only SQLite and script targets need a file name. An empty CONNINFO passes, since PostgreSQL
  // clients can take their connection settings from the environment.
  if (a.target.kind != SqlKind::kPostgres && a.target.where.empty())
    return cl.Usage("the database file is missing");
  a.home = cl.Given("--home") ? fs::path(home) : DefaultHome();
  return std::nullopt;
}

// The rows of an SQL table as an import's source.
class SqlTableSource : public ImportSource {
 public:
  SqlTableSource(const SqlTarget& source, const std::string& table, int busy_ms)
      : source_(source), table_(table), busy_ms_(busy_ms) {}
  // Reads the whole table into memory at once, so a database error shows up here and not between
  // rows. Next then only walks through rows_.
  int Open(const CommonBlock& def, std::string* error) override {
    return ReadSqlRows(def, source_, table_, busy_ms_, &rows_, error) ? 1 : 0;
  }
  // Hands out the titles as row 0 and then the data rows from 1, as a CSV file would give its
  // heading line first. With two rows, next_ runs 0, 1, 2 and the call at 3 returns false; an
  // empty table still gives its titles.
  bool Next(CsvRow& row) override {
    if (next_ > rows_.rows.size()) return false;
    row.line = static_cast<int>(next_);
    // Data rows are moved out, not copied, so the source can be read through only once.
    row.fields = next_ == 0 ? rows_.titles : std::move(rows_.rows[next_ - 1]);
    ++next_;
    return true;
  }
  // Nothing can fail after Open has succeeded, hence no fault text either.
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
  // Loading a derived screen overwrites the common block, so the master's definition is kept here
  // and put back after each attempt.
  const CommonBlock def = cb;
  for (const AdminRecord& rec : ReadAdminList(s.rt, admin)) {
    if (rec.type_code == "PC" || rec.type_code == "DB") continue;
    const std::string first = rec.first_name.substr(0, rec.first_name.find(' '));
    // The view's name is put on the master's drive and cut at its first blank: with master
    // B:CUSTOMER, a second name C:CUSTLIST gives B:CUSTLIST.
    const std::string view = master.substr(0, 2) + rec.second_name.substr(2, rec.second_name.find(' ', 2) - 2);
    // Passes over records with another base, the master's own record, and views whose .CTS file
    // already exists. Names are compared from the third character on, so the drive letter doesn't
    // count.
    if (first.size() < 3 || first.substr(2) != master.substr(2) || view.size() < 3 ||
        view.substr(2) == master.substr(2) || s.files.Exists(StoredFileName(cb, view + ".CTS")))
      continue;
    // The view to load is named through the common block; the call below is given only the
    // master's name.
    cb.ScreenFileName = view + ".SCR";
    // Stays 0 when the view's screen file is missing or doesn't load, and the view is then passed
    // over.
    int offset = 0;
    if (s.files.Exists(StoredFileName(cb, cb.ScreenFileName)) &&
        LoadDerivedScreen(s.rt, kLoadWhole, master + ".SCR", nullptr) > 0 && cb.FirstDataField > 0)
      offset = cb.FieldTable(cb.FirstDataField, kRecordOffset);
    // Needed before the search below, which has to look through the master's fields and not the
    // view's.
    cb = def;
    if (offset <= 1) continue;
    // Finds the master's field that starts where the view's first data field does, since the index
    // entry takes the master's field number. If the view starts at offset 7 and the master's field
    // 2 is a key field at offset 7, the entry gets field 2. Without a key field at that offset
    // nothing is added.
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
  // Captures `error` by reference, so it prints whatever reason the failed step has just stored.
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
  options.access_name = UpperCased(s.rt.cb, a.access);
  options.busy_ms = s.files.lock_wait();
  // Flushed line by line, so that progress shows while a long export is still running.
  options.progress = [](const std::string& line) { std::cout << line << "\n" << std::flush; };
  SqlExportSummary sum;
  if (ExportApplication(s.rt, a.target, options, &sum, &error)) return refuse(1);
  // Notes go to standard error and leave the exit status at 0.
  for (const std::string& n : sum.notes) std::cerr << "orbit sql export: note: " << n << "\n";
  std::string names;
  for (const std::string& n : sum.access_names) names += (names.empty() ? "" : ", ") + n;
  auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  // Prints Shown() and not the raw connection text, because the help promises that a password is
  // never shown.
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
  // Settles the full screen name and the administration file that lists it; a nonzero result
  // serves directly as the exit status.
  if (int r = HomeScreen(s, UpperCased(s.rt.cb, a.into), &screen, &admin, &error)) return refuse(r);
  CommonBlock& cb = s.rt.cb;
  // The file's own screen: a derived screen shares its base's data file.
  for (const AdminRecord& rec : ReadAdminList(s.rt, admin)) {
    if (rec.type_code == "PC" || rec.type_code == "DB") continue;
    const std::string first = rec.first_name.substr(0, rec.first_name.find(' '));
    const std::string second = rec.second_name.substr(0, rec.second_name.find(' '));
    // A record whose second name is this screen and whose first name differs marks it as derived.
    // For B:CUSTLIST over CUSTOMER the message points to B:CUSTOMER, with the drive taken from the
    // screen asked for.
    if (second.size() > 2 && second.substr(2) == screen.substr(2) && first.size() > 2 &&
        first.substr(2) != second.substr(2)) {
      error = screen + " is a derived screen over " + screen.substr(0, 2) + first.substr(2) +
              "; import into " + screen.substr(0, 2) + first.substr(2);
      return refuse(1);
    }
  }
  // The import works on a host path, so the drive name is resolved first; an unready drive gets
  // its own message, apart from a missing screen file.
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
  // Loads the screen's definition into the common block, which AddMissingAlternates takes as the
  // master's. From here on the records are already added, so a refusal concerns the alternate
  // indexes only.
  if (LoadHomeDefinition(s.rt, screen, lock, LockMode::kExclusive, &error)) return refuse(1);
  FileAccess quiet;
  ReadControlFile(s.rt, quiet);
  std::vector<OtherIndex> indexes = OtherIndexesOf(s.rt, admin);
  AddMissingAlternates(s, screen, admin, indexes);
  // Stops at the first index that fails; those rebuilt before it stay rebuilt.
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

int SqlExportMain(const std::vector<std::string>& args) {
  Arguments a;
  std::vector<std::string> refused;
  CommandLine cl("orbit sql export", kExportUsage, kExportText, kSqlFooter);
  // The command's own options must be registered before ParseCommon, which does the parsing.
  // Import's options are registered too, so that they can be refused by name below.
  cl.Value("--access", a.access, "NAME", "a value",
           "the access name of the application (default: every application)")
      .Hidden("--table", refused)
      .Hidden("--into", refused);
  if (auto status = ParseCommon(cl, args, true, a)) return *status;
  for (const char* option : {"--table", "--into"})
    if (cl.Given(option)) return cl.Usage("unknown option " + std::string(option));
  if (a.access.size() > 4) return cl.Usage("an access name has at most four characters");
  return Export(a);
}

int SqlImportMain(const std::vector<std::string>& args) {
  Arguments a;
  std::vector<std::string> refused;
  CommandLine cl("orbit sql import", kImportUsage, kImportText, kSqlFooter);
  cl.Value("--table", a.table, "TABLE", "a value", "the table or view whose rows are added")
      .Value("--into", a.into, "d:SCREEN", "a value", "the screen of the home whose family takes them")
      .Hidden("--access", refused);
  if (auto status = ParseCommon(cl, args, false, a)) return *status;
  if (cl.Given("--access")) return cl.Usage("unknown option --access");
  // Catches a missing option and an empty value alike.
  if (a.table.empty()) return cl.Usage("--table is needed");
  if (a.into.empty()) return cl.Usage("--into d:SCREEN is needed");
  return Import(a);
}

// The commands of orbit sql.
const std::vector<ToolCommand> kSqlCommands = {
    {"export", "write an application into SQLite or PostgreSQL, or as SQL text", SqlExportMain},
    {"import", "add the rows of a table to the family of a screen", SqlImportMain},
};

}  // namespace

int SqlToolMain(const std::vector<std::string>& args) {
  CommandLine cl("orbit sql", kSqlUsage,
                 "Takes the applications of an installation (the home) into SQLite and\n"
                 "PostgreSQL databases, and records back.",
                 CommandList(kSqlCommands, "orbit sql") + "\n" + kSqlFooter);
  return RunCommandOf(cl, kSqlCommands, args, "a command is missing (export or import)");
}

}  // namespace orbit
