// `orbit sql export` and `orbit sql import` on a copy of the default
// installation (the DEMO application and a screen of awkward values),
// against SQLite and the test command's PostgreSQL server: the round trip
// gives the families back byte for byte, numbers stay numbers with their
// written forms, a script reads in the shells as the export writes, and
// refusals say why on one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "common/admin_files.h"
#include "sqlbridge/sql_export.h"
#include "tests/unit/sqlbridge/sql_test_support.h"
#include "tools/file_tool.h"
#include "tools/screen_source.h"
#include "tools/sql_tool.h"

namespace orbit::testing {
namespace {

namespace fs = std::filesystem;

// Fields: 2 CODE (key), 3 PRICE (numeric), 4 NOTE, 5 without a title,
// 6 a second NOTE.
const char* kOddScreen =
    "screen ODD\n"
    "access DEMO\n"
    "description VALUES THAT TRY THE WAY OUT\n"
    "text  1 1 \"ODD VALUES\"\n"
    "field 2 1 4 \"CODE:\" key type=N\n"
    "field 3 1 8 \"PRICE:\" type=Q\n"
    "field 4 1 30 \"NOTE:\"\n"
    "field 5 1 6 \"\"\n"
    "field 6 1 6 \"NOTE:\"\n";

// Each record tries one difficulty: quotes and a semicolon that would end an SQL literal if not
// escaped, leading zeros, blanks or a plus sign before a number, a backslash, characters of two
// and three bytes in UTF-8, and text that looks like a statement parameter. 1-2 is in a numeric
// field but is no number, 0007 has no price, and 12345678 fills the field of 8 exactly.
const char* kOddRecords =
    "CODE,PRICE,NOTE,,NOTE\r\n"
    "0001,19.90,O'BRIEN'); DROP TABLE X; --,AB,X\r\n"
    "0002,007,\"A \"\"QUOTED\"\" NOTE\",,\r\n"
    "0003, 5,  LEADING BLANKS,C\\D,Y\r\n"
    "0004,+3,\xC3\x84 \xC2\xA3 \xC2\xBD \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97,,\r\n"
    "0005,1-2,,,\r\n"
    "0006,-0.50,SEMI;COLON,,\r\n"
    "0007,,NO PRICE,,\r\n"
    "0008,12345678,$1 AND '$2',,\r\n"
    "0009,0.10,,,\r\n";

// Adds the screen ODD to the home folder that the base class sets up and wraps the export and
// import command lines. Each test runs once per engine, and NewDatabase gives it a database of the
// engine under test.
class SqlExportTest : public SqlHomeTest {
 protected:
  void SetUp() override {
    // This has to come first, since the steps below write into the home folder it prepares. After
    // it the screen is built before the records are imported, because the import reads the
    // finished .SCR file.
    SqlHomeTest::SetUp();
    std::ofstream(dir.path() / "ODD.screen", std::ios::binary) << kOddScreen;
    std::ofstream(dir.path() / "ODD.csv", std::ios::binary) << kOddRecords;
    std::string error;
    ASSERT_EQ(BuildScreenFromSource(dir.path() / "ODD.screen", Home() / "C" / "ODD.SCR", &error), 0) << error;
    ASSERT_EQ(ImportCsv(Home() / "C" / "ODD.SCR", dir.path() / "ODD.csv", &error), 0) << error;
    AdminRecord odd{"C:ODD", "C:ODD", "DEMO", "SC", "CODE:", "", "VALUES THAT TRY THE WAY OUT"};
    // Opened for appending, so that the registrations of the demo screens stay. With the access
    // code DEMO the screen belongs to the same application and is exported along with them.
    std::ofstream(Home() / "B" / "SCREEN.ADM", std::ios::binary | std::ios::app) << odd.ToBytes();
  }
  int Export(const SqlTarget& t, std::string* err = nullptr) {
    std::vector<std::string> args = {"export", "--home", Home().string()};
    for (const std::string& a : TargetArgs(t)) args.push_back(a);
    return Tool(args, nullptr, err);
  }
  // Takes the home folder as a parameter, so that a test can import into a copy and compare it
  // with the original.
  int Import(const fs::path& home, const SqlTarget& t, const std::string& table, const std::string& into,
             std::string* err = nullptr) {
    std::vector<std::string> args = {"import", "--home", home.string()};
    for (const std::string& a : TargetArgs(t)) args.push_back(a);
    for (const std::string& a : {std::string("--table"), table, std::string("--into"), into}) args.push_back(a);
    return Tool(args, nullptr, err);
  }
};

TEST_P(SqlExportTest, EveryTableImportedBackIntoEmptyFamiliesGivesThemBackByteForByte) {
  const SqlTarget db = NewDatabase();
  std::string err;
  ASSERT_EQ(Export(db, &err), 0) << err;
  const fs::path back = dir.path() / "back";
  fs::copy(Home(), back, fs::copy_options::recursive);
  for (const auto& e : fs::directory_iterator(back / "C")) {
    const std::string ext = e.path().extension().string();
    // The data and index files go and the screen definitions stay, so the import has to make every
    // removed file again. One left in place would match the original without having been imported.
    if (ext == ".DAT" || ext == ".IND" || ext == ".CTL" || ext == ".CTS" || ext == ".INS") fs::remove(e.path());
  }
  // CUSTORD is left out because it is a derived screen over ORDERS, and such a screen takes no
  // import of its own.
  for (const std::string t : {"CUSTOMER", "ORDERS", "PRODUCT", "ODD"})
    ASSERT_EQ(Import(back, db, t, "C:" + t, &err), 0) << t << ": " << err;
  const auto want = Files(Home() / "C"), got = Files(back / "C");
  // Equal counts rule out additional files in the copy, which the loop below would not notice, as
  // it goes only through the names of the original.
  ASSERT_EQ(want.size(), got.size());
  // The count is tested first because at() throws when the name is missing. This way a missing
  // file is reported by name like a differing one.
  for (const auto& [name, bytes] : want) EXPECT_TRUE(got.count(name) && got.at(name) == bytes) << name;
}

TEST_P(SqlExportTest, NumbersAreNumbersAndKeepTheirWrittenForms) {
  const SqlTarget db = NewDatabase();
  std::string err;
  ASSERT_EQ(Export(db, &err), 0) << err;
  const bool pg = GetParam() == Engine::kPostgres;
  // SQLite tells the type of each stored value, so integer and real can differ from row to row.
  // PostgreSQL tells the type of the column, which is numeric throughout.
  const std::string type = pg ? "pg_typeof(\"PRICE\")::text" : "typeof(\"PRICE\")";
  // Field 5 has no title and becomes the column #5. Field 6 repeats the title NOTE and becomes
  // NOTE #6, so that the column names stay distinct.
  const auto rows = Rows(db, "SELECT \"CODE\", " + type + ", \"PRICE\", \"PRICE (as written)\", \"NOTE\", \"#5\", "
                             "\"NOTE #6\" FROM \"ODD\" ORDER BY \"_record\"");
  using R = std::vector<std::string>;
  const std::string real = pg ? "numeric" : "real", integer = pg ? "numeric" : "integer";
  // For a missing value SQLite's typeof gives null, while pg_typeof still gives the type of the
  // column.
  const std::string null_type = pg ? "numeric" : "null";
  // The column of written forms is filled when the number alone would not give the field back: 007
  // is stored as 7 and 007. 12345678 reads the same either way and leaves it null. 1-2 is no
  // number, so PRICE is null and only the written form holds it. In 0007 both are null, which
  // stands for an empty field. PostgreSQL keeps the trailing zero of 19.90 where SQLite gives
  // 19.9, but the written form is there for both.
  const std::vector<R> want = {
      {"0001", real, pg ? "19.90" : "19.9", "19.90", "O'BRIEN'); DROP TABLE X; --", "AB", "X"},
      {"0002", integer, "7", "007", "A \"QUOTED\" NOTE", "<null>", "<null>"},
      {"0003", integer, "5", " 5", "  LEADING BLANKS", "C\\D", "Y"},
      {"0004", integer, "3", "+3", "\xC3\x84 \xC2\xA3 \xC2\xBD \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", "<null>", "<null>"},
      {"0005", null_type, "<null>", "1-2", "<null>", "<null>", "<null>"},
      {"0006", real, pg ? "-0.50" : "-0.5", "-0.50", "SEMI;COLON", "<null>", "<null>"},
      {"0007", null_type, "<null>", "<null>", "NO PRICE", "<null>", "<null>"},
      {"0008", integer, "12345678", "<null>", "$1 AND '$2'", "<null>", "<null>"},
      {"0009", real, pg ? "0.10" : "0.1", "0.10", "<null>", "<null>", "<null>"},
  };
  EXPECT_EQ(rows, want);
  // A number column without any other written form has no such column.
  const auto product = Rows(db, "SELECT \"ON HAND\" * 2, \"UNIT PRICE\" FROM \"PRODUCT\" ORDER BY \"_record\"");
  // Stops the test here if there are no rows, since the next line reads the first one.
  ASSERT_FALSE(product.empty());
  // 88 is twice the 44 on hand of the first product.
  EXPECT_EQ(product[0], (R{"88", pg ? "14.95" : "14.95"}));
  // Arithmetic and comparisons work on the numbers (86 of the demo orders
  // cost more than 20 a unit).
  EXPECT_EQ(Rows(db, "SELECT count(*) FROM \"ORDERS\" WHERE \"UNIT PRICE\" > 20")[0][0], "86");
}

TEST_P(SqlExportTest, AScriptReadByTheShellGivesWhatTheExportWrites) {
  const SqlTarget direct = NewDatabase();
  std::string err;
  ASSERT_EQ(Export(direct, &err), 0) << err;
  const fs::path script = dir.path() / "app.sql";
  // The script is written without naming an engine, so the same text has to be readable by both
  // shells.
  ASSERT_EQ(Export({SqlKind::kScript, script.string()}, &err), 0) << err;
  const SqlTarget through = NewDatabase();
  // Without -bail and ON_ERROR_STOP the shells would go on after a failed statement, and psql
  // would still end with status 0. -X keeps a personal psql start file out of the run, and the
  // raised message level silences the notices.
  const std::string command =
      GetParam() == Engine::kSqlite
          ? "sqlite3 -bail '" + through.where + "' < '" + script.string() + "'"
          : "PGOPTIONS='-c client_min_messages=warning' psql -X -q -v ON_ERROR_STOP=1 -f '" +
                script.string() + "' '" + through.where + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // Read twice, by a second export over the first: both replace alike.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const std::string object :
       {"CUSTOMER", "ORDERS", "PRODUCT", "ODD", "CUSTORD", "orbit_registrations"}) {
    // Rows come in no fixed order without ORDER BY, and the two results are compared row by row.
    const std::string sql = "SELECT * FROM \"" + object + "\" ORDER BY 1, 2";
    const auto want = Rows(direct, sql);
    // Two empty results would be equal too, so the comparison means something only when there are
    // rows.
    EXPECT_FALSE(want.empty()) << object;
    EXPECT_EQ(Rows(through, sql), want) << object;
  }
}

TEST_P(SqlExportTest, RefusalsSayWhyOnOneLineAndChangeNothing) {
  const SqlTarget db = NewDatabase();
  std::string err;
  ASSERT_EQ(Export(db, &err), 0) << err;
  // Tables of the user's own, made through the module's writer.
  {
    // The block ends the writer's life before the imports below open connections of their own to
    // the same database.
    std::unique_ptr<SqlWriter> w = OpenSqlWriter(db, 1000, &err);
    ASSERT_TRUE(w) << err;
    // The column names the export gives the fields of ODD. The bracket stays open so that EXTRA
    // can add a column of its own. NOPRICE lacks one, and LONG matches the screen and fails only
    // by a value.
    const std::string cols = "(\"CODE\" TEXT, \"PRICE\" NUMERIC, \"NOTE\" TEXT, \"#5\" TEXT, \"NOTE #6\" TEXT";
    ASSERT_EQ(w->Execute("CREATE TABLE \"EXTRA\" " + cols + ", \"COLOUR\" TEXT)"), 0) << w->error();
    ASSERT_EQ(w->Execute("CREATE TABLE \"NOPRICE\" (\"CODE\" TEXT, \"NOTE\" TEXT, \"#5\" TEXT, \"NOTE #6\" TEXT)"), 0);
    ASSERT_EQ(w->Execute("CREATE TABLE \"LONG\" " + cols + ")"), 0);
    // The first row would fit. With the bad value in row 2, the import has to refuse the whole
    // table and must not keep the row it has already read.
    ASSERT_EQ(w->Execute("INSERT INTO \"LONG\" VALUES ($1, 1, $2, NULL, NULL)", {"0101", "SHORT"}), 0);
    ASSERT_EQ(w->Execute("INSERT INTO \"LONG\" VALUES ($1, 2, $2, NULL, NULL)",
                         {"0102", "A NOTE OF THIRTY-ONE CHARACTERS"}),
              0);
    ASSERT_EQ(w->Commit(), 0) << w->error();
  }
  // Taken after the export and before the first import, and compared once after all the cases, so
  // a file changed by any of them shows.
  const auto before = Files(Home() / "C");
  struct Case {
    std::string table, into;
    // 1 is for a request that was understood but cannot be carried out, 2 for a command line that
    // is wrong in itself, such as a target without a drive.
    int status;
    std::string says;
  } cases[] = {
      {"NOSUCH", "C:ODD", 1, "no table or view \"NOSUCH\""},
      {"EXTRA", "C:ODD", 1, "\"EXTRA\": the column \"COLOUR\" matches no field of the screen"},
      {"NOPRICE", "C:ODD", 1, "\"NOPRICE\": no column for field 3, PRICE"},
      {"LONG", "C:ODD", 1,
       "table \"LONG\": row 2: column 3 (NOTE): the value has 31 characters, the field holds 30"},
      {"ODD", "C:NOSCREEN", 1, "01-C:NOSCREEN.SCR IS A NEW NAME IN THE SPECIFIED DRIVE"},
      {"ORDERS", "C:CUSTORD", 1, "C:CUSTORD is a derived screen over C:ORDERS; import into C:ORDERS"},
      {"ODD", "ODD", 2, "SCREEN is a drive and a name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Import(Home(), db, c.table, c.into, &err), c.status) << c.table;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // Exactly one line end, so the message is a single finished line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_EQ(Files(Home() / "C"), before);
  // An export that fails leaves the database as it was.
  ASSERT_EQ(Tool({"export", "--home", Home().string(), "--access", "NONE", TargetArgs(db)[0], TargetArgs(db)[1]},
                 nullptr, &err),
            1);
  // NONE has the four characters that --access allows, so it gets past the check of the command
  // line and fails only when the application is looked up.
  EXPECT_NE(err.find("no application NONE in B:SCREEN.ADM"), std::string::npos) << err;
}

// The TEST_P tests run only through these lines. Each engine has a prefix of its own, so a test
// filter can pick one of them.
INSTANTIATE_TEST_SUITE_P(Sqlite, SqlExportTest, ::testing::Values(Engine::kSqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(Postgres, SqlExportTest, ::testing::Values(Engine::kPostgres), EngineName);

// Neither a server that cannot be reached nor a file that is no database
// needs a server to be told; the password of the connection is never shown.
TEST(SqlErrors, TargetsThatCannotBeUsedAreToldWithoutTheirPassword) {
  TempDir dir;
  fs::copy(ORBIT_TEST_HOME_TEMPLATE, dir.path() / "home", fs::copy_options::recursive);
  // SQLite opens such a file without an error and notices what it is only at the first access, so
  // the failure comes later than the opening.
  std::ofstream(dir.path() / "not.db") << "this is no database, only text\n";
  // The password appears in the keyword form, in the URI form and in a string that cannot be
  // parsed, since each reaches the error message in its own way.
  struct Case {
    std::vector<std::string> target;
    std::string says;
  } cases[] = {
      {{"--postgres", "host=/nonexistent-orbit-pg port=5999 dbname=shop user=anna password=s3cr3t-pw"},
       "cannot connect to PostgreSQL user=anna dbname=shop host=/nonexistent-orbit-pg port=5999"},
      {{"--postgres", "postgresql://anna:s3cr3t-pw@/shop?host=/nonexistent-orbit-pg"},
       "cannot connect to PostgreSQL"},
      {{"--postgres", "host=/x password='s3cr3t-pw"}, "unterminated quoted string"},
      {{"--sqlite", (dir.path() / "not.db").string()}, "file is not a database"},
      {{"--sqlite", (dir.path() / "no" / "such" / "folder.db").string()}, "such/folder.db"},
  };
  for (const Case& c : cases) {
    for (const std::string cmd : {"export", "import"}) {
      std::vector<std::string> args = {cmd, "--home", (dir.path() / "home").string(), c.target[0], c.target[1]};
      // Without these options the import would stop at the command line with status 2 and never
      // try the target.
      if (cmd == std::string("import")) args.insert(args.end(), {"--table", "ORDERS", "--into", "C:ORDERS"});
      ::testing::internal::CaptureStderr();
      ::testing::internal::CaptureStdout();
      EXPECT_EQ(SqlToolMain(args), 1) << c.target[1];
      ::testing::internal::GetCapturedStdout();
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
      // Looks for the first part of the password only, so that a message showing just a piece of
      // it fails as well.
      EXPECT_EQ(err.find("s3cr3t"), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
  }
}

TEST(SqlErrors, ConnectionsAreShownWithoutPasswords) {
  // The parts come out in a fixed order, user, dbname, host and port, whatever their order in the
  // connection string. A part that was not given is left out, as the port is in the next case.
  EXPECT_EQ(ConnectionShown("host=db.example port=5433 dbname=shop user=anna password=x1"),
            "user=anna dbname=shop host=db.example port=5433");
  EXPECT_EQ(ConnectionShown("postgresql://anna:x1@db.example/shop"), "user=anna dbname=shop host=db.example");
  // The second argument is the connection string from which the password to hide is taken. The
  // mask has eight asterisks for x1 and for pw9 alike, so it does not show the length.
  EXPECT_EQ(WithoutPassword("failed for x1 at db", "password=x1"), "failed for ******** at db");
  EXPECT_EQ(WithoutPassword("u:pw9@h", "postgresql://u:pw9@h/d"), "u:********@h");
}

TEST(SqlTool, BadUsageIsToldWithTheUsageLine) {
  // These mistakes all lie in the command line, so they give status 2 and point to the help, and
  // no database is needed. Naming --sqlite twice counts as two targets, just like naming two
  // kinds, and --script is an option of the export alone.
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "a command is missing"},
      {{"dump"}, "unknown command dump"},
      {{"export", "--home", "/tmp"}, "one of --sqlite, --postgres and --script is needed"},
      {{"export", "--sqlite", "a.db", "--postgres", "x"}, "one of --sqlite"},
      {{"export", "--sqlite", "a.db", "--sqlite", "b.db"}, "one of --sqlite"},
      {{"import", "--sqlite", "a.db", "--into", "C:X"}, "--table is needed"},
      {{"import", "--script", "a.sql", "--table", "T", "--into", "C:X"}, "unknown option --script"},
      {{"export", "--sqlite"}, "--sqlite needs a value"},
      {{"export", "--access", "TOOLONG", "--sqlite", "a.db"}, "at most four characters"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SqlToolMain(c.args), 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_NE(err.find("orbit sql --help"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace orbit::testing
