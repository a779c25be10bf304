// The file tool: import, export, check and rebuild on host paths, the
// screen source format and the demo application.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_ops.h"
#include "tests/unit/test_support.h"
#include "tools/csv.h"
#include "tools/file_multi.h"
#include "tools/file_query.h"
#include "tools/file_tool.h"
#include "tools/report_tool.h"
#include "tools/screen_source.h"
#include "tools/tool_session.h"

namespace orbit::testing::datafile_tests {
namespace {

namespace fs = std::filesystem;

// The text line is entry 1, so the data fields are numbered 2 to 4. Their lengths 12, 2 and 7 make
// a record of 21 bytes, which the tests below count on when they cut up CITY.DAT.
const char* kCityScreen =
    "screen CITY\n"
    "access TEST\n"
    "description CITIES\n"
    "text  2 10 \"CITIES\"\n"
    "field 4  3 12 \"CITY NAME:\" key\n"
    "field 5  3  2 \"STATE:\"\n"
    "field 6  3  7 \"PEOPLE:\" type=Q\n";

// Gives each test its own folder with a built CITY.SCR and no family files yet. Library calls and
// the command line both work on that folder, and Read and Write reach the raw bytes to compare or
// damage them.
class DataFileToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("CITY.screen", kCityScreen);
    std::string error;
    ASSERT_EQ(BuildScreenFromSource(dir.path() / "CITY.screen", Scr(), &error), 0) << error;
  }
  fs::path Scr() const { return dir.path() / "CITY.SCR"; }
  fs::path Path(const std::string& name) const { return dir.path() / name; }
  // Binary mode keeps CRLF and high bytes exactly as given, and the temporary stream is closed
  // before the call returns.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir.path() / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir.path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Uses EXPECT and not ASSERT, because a fatal assertion cannot stand in a function that returns
  // a value. After a failure the caller still gets whatever was written.
  std::string Export() {
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(ExportCsv(Scr(), out, &error), 0) << error;
    return out.str();
  }
  // Reports each fault as a test failure of its own, so that a false result comes with its causes.
  bool Agrees() {
    std::vector<std::string> faults;
    std::string error;
    int r = CheckFamilyFiles(Scr(), &faults, &error);
    for (const auto& f : faults) ADD_FAILURE() << f;
    return r == 0;
  }
  // Runs the tool as the command line does.
  int Run(std::vector<std::string> args) {
    return FileToolMain(args);
  }
  TempDir dir;
};

// Out of key order, with a comma inside one key and an empty number in the last row, so that
// sorting, quoting and empty values are met in one import.
const char* kCities =
    "CITY NAME,STATE,PEOPLE\r\n"
    "SPRINGFIELD,IL,114230\r\n"
    "\"ALBANY, WEST\",NY,97000\r\n"
    "CEDAR RAPIDS,IA,110243\r\n"
    "AKRON,OH,\r\n";

TEST_F(DataFileToolTest, ImportCreatesTheFamilyAndExportListsItInKeyOrder) {
  Write("c.csv", kCities);
  std::string error;
  int added = 0;
  ASSERT_EQ(ImportCsv(Scr(), Path("c.csv"), &error, &added), 0) << error;
  EXPECT_EQ(added, 4);
  EXPECT_TRUE(fs::exists(Path("CITY.DAT")));
  EXPECT_TRUE(fs::exists(Path("CITY.IND")));
  // The second and the last number are 4 after four records; the empty family further down has 0
  // in both places.
  EXPECT_EQ(Read("CITY.CTL").substr(0, 21), " 12  4  1  100  5  4 ");
  // The data file keeps the order of the import and has no separators: SPRINGFIELD is padded to
  // 12, IL takes 2 and 114230 is padded to 7. Key order comes from the index.
  EXPECT_EQ(Read("CITY.DAT").substr(0, 21), "SPRINGFIELD IL114230 ");
  EXPECT_TRUE(Agrees());
  EXPECT_EQ(Export(),
            "CITY NAME,STATE,PEOPLE\r\n"
            "AKRON,OH,\r\n"
            "\"ALBANY, WEST\",NY,97000\r\n"
            "CEDAR RAPIDS,IA,110243\r\n"
            "SPRINGFIELD,IL,114230\r\n");
  // A second import adds to the records already there.
  Write("d.csv", "city name,State:,PEOPLE\nBOSTON,MA,1\n");
  // The titles of d.csv differ in letter case and one carries the label's colon, and its lines end
  // in a bare line feed; all of this is accepted.
  ASSERT_EQ(ImportCsv(Scr(), Path("d.csv"), &error, &added), 0) << error;
  EXPECT_EQ(added, 1);
  EXPECT_TRUE(Agrees());
  // BOSTON was added last but is listed between ALBANY and CEDAR RAPIDS, so the new record went
  // into the index in its place.
  EXPECT_NE(Export().find("ALBANY, WEST\",NY,97000\r\nBOSTON,MA,1\r\nCEDAR"), std::string::npos);
}

TEST_F(DataFileToolTest, ExportQuotesWhatNeedsItAndWritesThePcCharactersInUtf8) {
  Write("e.csv", "CITY NAME,STATE,PEOPLE\n\"SAY \"\"HI\"\"\",NY,1\nZ\xc3\x9cRICH,ZH,2\n");
  std::string error;
  ASSERT_EQ(ImportCsv(Scr(), Path("e.csv"), &error), 0) << error;
  // The doubled quotes are CSV notation only: the record holds a single quote character, and the
  // export doubles it again.
  EXPECT_EQ(Read("CITY.DAT").substr(0, 7), "SAY \"HI");
  EXPECT_EQ(Export(),
            "CITY NAME,STATE,PEOPLE\r\n"
            "\"SAY \"\"HI\"\"\",NY,1\r\n"
            "Z\xc3\x9cRICH,ZH,2\r\n");
}

TEST_F(DataFileToolTest, ARefusedImportWritesNothing) {
  struct Case {
    const char* what;
    std::string csv;
    const char* reason;
  } cases[] = {
      {"value too long", "CITY NAME,STATE,PEOPLE\nA,IL,1\nB,ILL,2\n", "line 3: column 2 (STATE)"},
      {"too few columns", "CITY NAME,STATE,PEOPLE\nA,IL,1\nB,IL\n", "line 3: 2 columns, expected 3"},
      {"too many columns", "CITY NAME,STATE,PEOPLE\nA,IL,1,9\n", "line 2: 4 columns"},
      {"wrong title", "CITY,STATE,PEOPLE\nA,IL,1\n", "line 1: column 1 is headed \"CITY\""},
      {"unclosed quote", "CITY NAME,STATE,PEOPLE\nA,IL,1\n\"B,IL,2\n", "line 3: a quoted field is not closed"},
      {"quote inside a field", "CITY NAME,STATE,PEOPLE\nA\"B,IL,1\n", "line 2: a quote inside"},
      {"line end inside a value", "CITY NAME,STATE,PEOPLE\n\"A\nB\",IL,1\n", "line 2: column 1"},
      {"not UTF-8", "CITY NAME,STATE,PEOPLE\nA\xff,IL,1\n", "not UTF-8"},
      {"no title row", "", "no title row"},
  };
  // Refused on a new family: no family file appears.
  for (const Case& c : cases) {
    Write("bad.csv", c.csv);
    std::string error;
    EXPECT_EQ(ImportCsv(Scr(), Path("bad.csv"), &error), 1) << c.what;
    // Matches a part of the message, so the wording around the place and the reason may change
    // without breaking the test.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    // A good row stands before the bad one in several cases, so files appearing here would mean
    // rows were stored before the whole CSV had been checked.
    EXPECT_FALSE(fs::exists(Path("CITY.DAT"))) << c.what;
    EXPECT_FALSE(fs::exists(Path("CITY.CTL"))) << c.what;
  }
  // Refused on an existing family: its files stay as they were.
  Write("c.csv", kCities);
  std::string error;
  ASSERT_EQ(ImportCsv(Scr(), Path("c.csv"), &error), 0) << error;
  // All three files are compared byte for byte, since a change to one alone would leave the family
  // disagreeing with itself.
  std::string dat = Read("CITY.DAT"), ind = Read("CITY.IND"), ctl = Read("CITY.CTL");
  for (const Case& c : cases) {
    Write("bad.csv", c.csv);
    EXPECT_EQ(ImportCsv(Scr(), Path("bad.csv"), &error), 1) << c.what;
    EXPECT_EQ(Read("CITY.DAT"), dat) << c.what;
    EXPECT_EQ(Read("CITY.IND"), ind) << c.what;
    EXPECT_EQ(Read("CITY.CTL"), ctl) << c.what;
  }
  // Neither the refused imports nor the good one may leave a work folder beside the family.
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().rfind(".orbit-import", 0), std::string::npos);
}

// A screen with the rules of data entry: CODE letters and digits, NAME
// letters, PEOPLE a number, SIZE one of S, M, L.
const char* kTownScreen =
    "screen TOWN\n"
    "access TEST\n"
    "field 4 3 4 \"CODE:\" key type=B\n"
    "field 5 3 8 \"NAME:\" type=A\n"
    "field 6 3 6 \"PEOPLE:\" type=Q\n"
    "field 7 3 1 \"SIZE:\" rule=\"S/M/L\"\n";

// Reuses the folder and file helpers for a second screen. Scr(), Export() and Agrees() still point
// at CITY, so the tests here must use Town() and ExportTown().
class TownToolTest : public DataFileToolTest {
 protected:
  // Does not call the base SetUp, so the folder has no CITY.SCR.
  void SetUp() override {
    Write("TOWN.screen", kTownScreen);
    std::string error;
    ASSERT_EQ(BuildScreenFromSource(dir.path() / "TOWN.screen", Town(), &error), 0) << error;
  }
  fs::path Town() const { return dir.path() / "TOWN.SCR"; }
  std::string ExportTown() {
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(ExportCsv(Town(), out, &error), 0) << error;
    return out.str();
  }
};

TEST_F(TownToolTest, AnImportTakesEachRowAsDataEntryDoes) {
  // Letters are taken in upper case, as the line editor takes them.
  Write("t.csv", "CODE,NAME,PEOPLE,SIZE\na1,Bern,133000,m\nB2,ZUG,,S\n");
  std::string error;
  // a1, Bern and m come back as A1, BERN and M, and the empty PEOPLE of B2 passes the number
  // check.
  ASSERT_EQ(ImportCsv(Town(), Path("t.csv"), &error), 0) << error;
  EXPECT_EQ(ExportTown(), "CODE,NAME,PEOPLE,SIZE\r\nA1,BERN,133000,M\r\nB2,ZUG,,S\r\n");
  // Taken after the good import, so the refusals below run against a family that already holds A1
  // and B2.
  const std::string dat = Read("TOWN.DAT"), ind = Read("TOWN.IND"), ctl = Read("TOWN.CTL");
  // Each refusal names the line, the column and the rule, and nothing is
  // written.
  const struct {
    const char* row;
    // 1e3 fails at position 2, so exponents are not taken as numbers. b2 is compared after it is
    // put in upper case and so meets record 2. A key repeated within the CSV is reported by its
    // earlier line, because that row has no record number yet.
    const char* reason;
  } cases[] = {
      {"C3,BASEL,ABC,S", "line 2: column 3 (PEOPLE): 24-POSITION 1 OF PEOPLE: TAKES A NUMBER"},
      {"C3,BASEL,1e3,S", "line 2: column 3 (PEOPLE): 24-POSITION 2 OF PEOPLE: TAKES A NUMBER"},
      {"C3,BASEL,1E999,S", "line 2: column 3 (PEOPLE): 24-POSITION 2 OF PEOPLE: TAKES A NUMBER"},
      {"C3,BASEL2,1,S", "line 2: column 2 (NAME): 24-POSITION 6 OF NAME: TAKES LETTERS AND BLANKS"},
      {"C-3,BASEL,1,S", "line 2: column 1 (CODE): 24-POSITION 2 OF CODE: TAKES LETTERS, DIGITS AND BLANKS"},
      {"C3,BASEL,1,X", "line 2: column 4 (SIZE): 25-X IS NOT ALLOWED IN SIZE:"},
      {",BASEL,1,S", "line 2: column 1 (CODE): 34-CODE: (KEY) MUST NOT BE EMPTY"},
      {"b2,BASEL,1,S", "line 2: column 1 (CODE): 26-KEY B2 ALREADY EXISTS IN TOWN (record 2)"},
      {"C3,BASEL,1,S\nc3,LUZERN,2,M", "line 3: column 1 (CODE): 26-KEY C3 ALREADY EXISTS IN TOWN (line 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    Write("bad.csv", std::string("CODE,NAME,PEOPLE,SIZE\n") + c.row + "\n");
    EXPECT_EQ(ImportCsv(Town(), Path("bad.csv"), &error), 1);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(Read("TOWN.DAT"), dat);
    EXPECT_EQ(Read("TOWN.IND"), ind);
    EXPECT_EQ(Read("TOWN.CTL"), ctl);
  }
}

TEST_F(TownToolTest, SkipBadLeavesTheRefusedRowsOutAndNamesEach) {
  Write("t.csv",
        "CODE,NAME,PEOPLE,SIZE\n"
        "A1,BERN,133000,M\n"
        "A2,THUN,ABC,M\n"
        "a1,BIEL,55000,M\n"
        "A3,CHUR,37000,XL\n"
        "A4,SION,34000\n"
        "A5,BULLE,23000,S\n");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Skipped rows do not make the import fail: the exit code is 0, and the reasons go to standard
  // error while the count goes to standard output.
  EXPECT_EQ(Run({"import", "--skip-bad", Town().string(), Path("t.csv").string()}), 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Six data rows went in: A1 and A5 are added, the other four are skipped.
  EXPECT_EQ(out, "2 records added to " + Town().string() + ", 4 lines skipped\n");
  // The third data row, a1, clashes with A1 of the same file once in upper case. XL is refused by
  // the field length of 1 before the S/M/L rule comes up.
  for (const char* why : {"line 3: column 3 (PEOPLE): 24-", "line 4: column 1 (CODE): 26-KEY A1",
                          "line 5: column 4 (SIZE): the value has 2 characters",
                          "line 6: 3 columns, expected 4"})
    EXPECT_NE(err.find(why), std::string::npos) << why << "\n" << err;
  EXPECT_EQ(ExportTown(), "CODE,NAME,PEOPLE,SIZE\r\nA1,BERN,133000,M\r\nA5,BULLE,23000,S\r\n");
  // Without it the same file is refused at its first bad line: A1 is
  // there now.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"import", Town().string(), Path("t.csv").string()}), 1);
  // The clash is now with a stored record, so the message names record 1 where the skipped
  // duplicate above was compared within the file.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                "line 2: column 1 (CODE): 26-KEY A1 ALREADY EXISTS IN TOWN (record 1)"),
            std::string::npos);
}

TEST_F(TownToolTest, CheckWarnsOfRecordsThatBreakTheDefinitionAndStillFindsTheFilesSound) {
  // Records written past the checks (an older import): a text in PEOPLE,
  // a size not in the list and a key twice.
  Write("TOWN.DAT",
        "A1  BERN    133000M"
        "A2  THUN    ABC   M"
        "A1  BIEL    55000 X");
  std::string error;
  // Only TOWN.DAT exists, so the control file and the index are made from the records alone. Each
  // record must be exactly 4 + 8 + 6 + 1 = 19 bytes, since nothing else marks where one ends. The
  // duplicate key does not stop the rebuild.
  ASSERT_EQ(RebuildFamilyFiles(Town(), &error), 0) << error;
  std::vector<std::string> faults, warnings;
  // Warnings come back in a list of their own and leave the result at 0; only faults between the
  // three files make a check fail.
  EXPECT_EQ(CheckFamilyFiles(Town(), &faults, &error, &warnings), 0) << error;
  EXPECT_TRUE(faults.empty());
  // Warnings follow record order, and a record can give more than one: record 3 has both a bad
  // size and the key of record 1.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "record 2: 24-POSITION 1 OF PEOPLE: TAKES A NUMBER",
                          "record 3: 25-X IS NOT ALLOWED IN SIZE:",
                          "record 3: 26-KEY A1 ALREADY EXISTS IN TOWN (record 1)"}));
  ::testing::internal::CaptureStdout();
  // The command line keeps the same distinction: it prints the warnings but still exits 0.
  EXPECT_EQ(Run({"check", Town().string()}), 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(": data, index and control file agree\n"), std::string::npos) << out;
  EXPECT_NE(out.find("3 warnings: records that data entry would refuse\n"
                     "  warning: record 2: 24-POSITION 1 OF PEOPLE: TAKES A NUMBER\n"),
            std::string::npos)
      << out;
}

TEST_F(DataFileToolTest, ADiskFullDuringAnImportNamesTheFileAndLeavesTheFamily) {
  Write("c.csv", kCities);
  std::string more = "CITY NAME,STATE,PEOPLE\r\n";
  // 200 further rows make the import large enough for several writes, so that the disk can fill at
  // different stages.
  for (int n = 1; n <= 200; ++n) more += "TOWN" + std::to_string(n) + ",TX," + std::to_string(n) + "\r\n";
  Write("more.csv", more);
  FaultyIo faulty(SystemIo());
  // ToolHostIo() is shared by the whole process. The guard resets it even when an ASSERT leaves
  // the test early, and being declared after faulty it runs before faulty is destroyed, so the
  // pointer never dangles.
  struct Restore {
    ~Restore() { ToolHostIo() = nullptr; }
  } restore;
  // The import of more.csv into the family of c.csv, the nth write of it
  // and every later one finding the disk full (0: none).
  std::string error;
  // Rebuilds the starting family through the normal file access first, so that the fault can only
  // strike the import under test, and takes the faulty access out again before returning, so that
  // later checks read normally.
  auto import = [&](long nth) {
    ToolHostIo() = nullptr;
    EXPECT_EQ(BuildFamilyFromCsv(Scr(), Path("c.csv"), &error), 0) << error;
    ToolHostIo() = &faulty;
    // The third value makes the fault last: after the nth write the later ones fail too, as on a
    // disk that stays full. Only writes are counted and struck.
    faulty.SetPlan({nth, FaultyIo::Fault::kDiskFull, true, OpBit(IoOp::kWrite)});
    error.clear();
    const int r = ImportCsv(Scr(), Path("more.csv"), &error);
    ToolHostIo() = nullptr;
    return r;
  };
  // A run without a fault comes first; it shows the import succeeds and how many writes it makes.
  ASSERT_EQ(import(0), 0) << error;
  const long writes = faulty.count();
  ASSERT_GT(writes, 2);
  // Fails the import at each of those writes in turn, so no stage, from the first copy to the last
  // update, goes untried.
  for (long nth = 1; nth <= writes; ++nth) {
    SCOPED_TRACE(nth);
    ToolHostIo() = nullptr;
    // Builds the family here as well to get the bytes to compare with. import() then builds it
    // again from the same CSV, so the comparison relies on equal input giving equal files.
    ASSERT_EQ(BuildFamilyFromCsv(Scr(), Path("c.csv"), &error), 0) << error;
    const std::string dat = Read("CITY.DAT"), ind = Read("CITY.IND"), ctl = Read("CITY.CTL");
    EXPECT_EQ(import(nth), 1);
    // Without this check a plan that never took effect would go unnoticed.
    EXPECT_TRUE(faulty.struck());
    // The text names the file the write was for and says why.
    EXPECT_NE(error.find("CITY."), std::string::npos) << error;
    // First and last occurrence coincide only if the file name stands once in the message.
    EXPECT_EQ(error.find("CITY."), error.rfind("CITY.")) << error;  // once
    EXPECT_NE(error.find("disk full"), std::string::npos) << error;
    EXPECT_EQ(Read("CITY.DAT"), dat);
    EXPECT_EQ(Read("CITY.IND"), ind);
    EXPECT_EQ(Read("CITY.CTL"), ctl);
    // Unchanged bytes are confirmed by the check itself, which runs through the normal file access
    // again.
    EXPECT_TRUE(Agrees());
  }
}

TEST_F(DataFileToolTest, ImportIntoADamagedFamilyIsRefused) {
  Write("c.csv", kCities);
  std::string error;
  ASSERT_EQ(ImportCsv(Scr(), Path("c.csv"), &error), 0) << error;
  std::string ind = Read("CITY.IND");
  // Cuts the index to 20 bytes while the data and control files stay whole. The import must notice
  // this before it adds anything, or new entries would go into a broken index.
  Write("CITY.IND", ind.substr(0, 20));
  EXPECT_EQ(ImportCsv(Scr(), Path("c.csv"), &error), 1);
  EXPECT_NE(error.find("has faults"), std::string::npos) << error;
}

TEST_F(DataFileToolTest, CheckAndRebuildRepairADamagedFamily) {
  Write("c.csv", kCities);
  std::string error;
  ASSERT_EQ(ImportCsv(Scr(), Path("c.csv"), &error), 0) << error;
  // The listing before the damage is the measure for both repairs below.
  std::string before = Export();
  std::string ind = Read("CITY.IND");
  ind[2] = 'Z';  // the first entry's key no longer matches its record
  Write("CITY.IND", ind);
  std::vector<std::string> faults;
  EXPECT_EQ(CheckFamilyFiles(Scr(), &faults, &error), 1);
  ASSERT_FALSE(faults.empty());
  // The same damage through the command line: check fails, rebuild repairs and the second check
  // passes. The exit codes are what a script would go by.
  EXPECT_EQ(Run({"check", Scr().string()}), 1);
  EXPECT_EQ(Run({"rebuild", Scr().string()}), 0);
  EXPECT_EQ(Run({"check", Scr().string()}), 0);
  EXPECT_EQ(Export(), before);
  // A lost control file is made again too.
  fs::remove(Path("CITY.CTL"));
  std::ostringstream out;
  // The export does not go on from the data file alone when the control file is gone; it stops and
  // names the missing file.
  EXPECT_EQ(ExportCsv(Scr(), out, &error), 1);
  EXPECT_NE(error.find("CITY.CTL is missing"), std::string::npos) << error;
  int n = 0;
  // The optional last argument receives the number of records found, here the four of kCities.
  EXPECT_EQ(RebuildFamilyFiles(Scr(), &error, &n), 0) << error;
  EXPECT_EQ(n, 4);
  EXPECT_EQ(Export(), before);
}

TEST_F(DataFileToolTest, AScreenFileCutShortIsRefused) {
  std::string scr = Read("CITY.SCR");
  // Without its last 10 bytes the screen could still look plausible from its beginning, so the
  // whole definition has to be read before any family file is created.
  Write("CITY.SCR", scr.substr(0, scr.size() - 10));
  Write("c.csv", kCities);
  std::string error;
  EXPECT_EQ(ImportCsv(Scr(), Path("c.csv"), &error), 1);
  EXPECT_NE(error.find("CITY.SCR cannot be read"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(Path("CITY.DAT")));
}

TEST_F(DataFileToolTest, CommandLineUsage) {
  Write("c.csv", kCities);
  EXPECT_EQ(Run({"--help"}), 0);
  // An empty command line is a usage error, while asking for help is not.
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Run({"frobnicate", Scr().string()}), 2);
  EXPECT_EQ(Run({"import", Scr().string()}), 2);
  EXPECT_EQ(Run({"check"}), 2);
  EXPECT_EQ(Run({"check", Scr().string(), "x"}), 2);
  EXPECT_EQ(Run({"check", "--fast", Scr().string()}), 2);
  EXPECT_EQ(Run({"check", Path("NOSUCH.SCR").string()}), 2);
  // The file on disk is CITY.SCR. With file names that distinguish case, the lower-case name is
  // not found, and the tool does not search for a near match.
  EXPECT_EQ(Run({"check", Path("city.scr").string()}), 2);
  // A CSV that cannot be found exits 2, unlike a CSV whose contents are refused, which exits 1.
  EXPECT_EQ(Run({"import", Scr().string(), Path("missing.csv").string()}), 2);
  // The screen may be named without its extension.
  EXPECT_EQ(Run({"import", (dir.path() / "CITY").string(), Path("c.csv").string()}), 0);
  EXPECT_EQ(Run({"export", Scr().string(), Path("out.csv").string()}), 0);
  // The title takes 24 bytes with its CRLF and the AKRON row 11, which gives the 35 compared.
  // AKRON comes first because the export is in key order.
  EXPECT_EQ(Read("out.csv").substr(0, 35), "CITY NAME,STATE,PEOPLE\r\nAKRON,OH,\r\n");
}

TEST_F(DataFileToolTest, EmptyImportMakesAnEmptyFamily) {
  Write("e.csv", "CITY NAME,STATE,PEOPLE\r\n");
  std::string error;
  ASSERT_EQ(ImportCsv(Scr(), Path("e.csv"), &error), 0) << error;
  // Compares the whole control file, which is one line with a CRLF. Having no records is a valid
  // state, not an error.
  EXPECT_EQ(Read("CITY.CTL"), " 12  0  0  100  1  0 \r\n");
  EXPECT_TRUE(Agrees());
  EXPECT_EQ(Export(), "CITY NAME,STATE,PEOPLE\r\n");
}

TEST_F(DataFileToolTest, ManySortedRecordsFitThroughPacking) {
  // Sorted input leaves blocks half full after each split; the import packs
  // the index when the block table runs out.
  std::string csv = "CITY NAME,STATE,PEOPLE\n";
  // Counting from 100000 keeps the digits at six, so the order of the numbers is also the order of
  // the keys as text, and each new entry goes to the end of the index.
  for (int i = 0; i < 20000; ++i) csv += "C" + std::to_string(100000 + i) + ",XX," + std::to_string(i) + "\n";
  Write("big.csv", csv);
  std::string error;
  int added = 0;
  ASSERT_EQ(ImportCsv(Scr(), Path("big.csv"), &error, &added), 0) << error;
  EXPECT_EQ(added, 20000);
  EXPECT_TRUE(Agrees());
}

TEST_F(DataFileToolTest, BuildingTheFamilyAnewReplacesIt) {
  Write("c.csv", kCities);
  std::string error;
  ASSERT_EQ(ImportCsv(Scr(), Path("c.csv"), &error), 0) << error;
  Write("d.csv", "CITY NAME,STATE,PEOPLE\nBOSTON,MA,1\n");
  ASSERT_EQ(BuildFamilyFromCsv(Scr(), Path("d.csv"), &error), 0) << error;
  EXPECT_EQ(Export(), "CITY NAME,STATE,PEOPLE\r\nBOSTON,MA,1\r\n");
  // One record of 21 bytes is left; had the four old ones stayed, the file would hold 105.
  EXPECT_EQ(fs::file_size(Path("CITY.DAT")), 21u);
}

TEST_F(DataFileToolTest, AnImportRemovesTheWorkFolderOfAKilledOne) {
  // Earlier versions built an import in ".orbit-import-PID-N"; a process
  // number that is not running shows a killed import.
  pid_t gone = fork();
  ASSERT_GE(gone, 0);
  // _exit ends the child at once, without destructors, which would otherwise remove the parent's
  // temporary folder.
  if (gone == 0) _exit(0);
  // The child must be waited for: until then its number still belongs to a process, though a
  // finished one, and the folder could be taken for that of a running import.
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const fs::path old_folder = Path(".orbit-import-" + std::to_string(gone) + "-1");
  // Carries this test's own process number, so it stands for an import still under way and must
  // survive.
  const fs::path running = Path(".orbit-import-" + std::to_string(getpid()) + "-1");
  fs::create_directories(old_folder);
  fs::create_directories(running);
  // A file inside makes the folder non-empty, so its removal has to include the contents.
  Write(".orbit-import-" + std::to_string(gone) + "-1/CITY.DAT", "x");
  Write("c.csv", kCities);
  std::string error;
  ASSERT_EQ(ImportCsv(Scr(), Path("c.csv"), &error), 0) << error;
  EXPECT_FALSE(fs::exists(old_folder));
  EXPECT_TRUE(fs::exists(running));
}

TEST_F(DataFileToolTest, TwoImportsAtOnceLoseNothing) {
  // Two processes import into one screen at the same time, round after
  // round; one of them waits hardly at all. Every import that says it
  // added its records has them in the family, and the family agrees.
  constexpr int kRows = 3000, kRounds = 4;
  int acknowledged = 0;
  for (int round = 0; round < kRounds; ++round) {
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
      // Round and worker number are part of the name, so the two children never read the same CSV.
      const std::string name = "w" + std::to_string(round) + std::to_string(w) + ".csv";
      std::string csv = "CITY NAME,STATE,PEOPLE\n";
      for (int i = 0; i < kRows; ++i)
        csv += "R" + std::to_string(round) + "W" + std::to_string(w) + "N" + std::to_string(i) +
               ",XX," + std::to_string(i) + "\n";
      Write(name, csv);
      // Real processes are used, not threads, so the two imports share only the files on disk.
      children[w] = fork();
      ASSERT_GE(children[w], 0);
      if (children[w] == 0) {
        // Set after the fork, so it changes the settings of this child alone; the parent and the
        // first worker keep theirs.
        if (w == 1) ToolSettings().Set("files", "lock-wait", "1");
        std::string error;
        int r = ImportCsv(Scr(), Path(name), &error);
        // An exit code is the only thing the parent gets back, so the lock refusal is turned into
        // 33 and kept apart from other failures, which give 1. _exit again leaves the temporary
        // folder to the parent.
        _exit(r == 0 ? 0 : error.find("33-FILE ") != std::string::npos ? 33 : 1);
      }
    }
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // The exit code has a meaning only if the child ended by itself and not by a signal.
      ASSERT_TRUE(WIFEXITED(status));
      const int code = WEXITSTATUS(status);
      // Being refused because the files are in use is a proper outcome for either worker; what
      // matters is that the answer is true.
      EXPECT_TRUE(code == 0 || code == 33) << code;
      if (code == 0) acknowledged += kRows;
    }
  }
  EXPECT_TRUE(Agrees());
  std::string exported = Export();
  // No value contains a line end, so the line feeds are the records plus the title row. Keys such
  // as R0W1N5 differ by round, worker and row, so no import can fail over a duplicate. Fewer lines
  // would mean lost records, more would mean that a refused import had stored some.
  EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), acknowledged + 1);
}

TEST_F(DataFileToolTest, AFileBehindALinkOutOfItsFolderIsRefusedNamingTheLink) {
  Write("c.csv", kCities);
  std::string error;
  ASSERT_EQ(ImportCsv(Scr(), Path("c.csv"), &error), 0) << error;
  TempDir outside;
  // The data file is whole and would be readable through the link, so the refusals below can only
  // come from where the link leads.
  fs::rename(Path("CITY.DAT"), outside.path() / "CITY.DAT");
  fs::create_symlink(outside.path() / "CITY.DAT", Path("CITY.DAT"));
  const std::string named = "a symbolic link leads outside the folder " + dir.path().string();
  std::vector<std::string> faults;
  // The check lists the unreadable file as a fault, so the reason is found in faults and not in
  // error.
  EXPECT_EQ(CheckFamilyFiles(Scr(), &faults, &error), 1);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("data file: cannot be read: " + Path("CITY.DAT").string()), std::string::npos)
      << faults[0];
  EXPECT_NE(faults[0].find(named), std::string::npos) << faults[0];
  std::ostringstream out;
  EXPECT_EQ(ExportCsv(Scr(), out, &error), 1);
  // The export gives a numbered message instead, naming the family without its extension and the
  // folder the link leads out of.
  EXPECT_EQ(error, "06-CANNOT READ " + Path("CITY").string() + " FROM DRIVE " + dir.path().string() +
                       " (SYMBOLIC LINK OUT OF DRIVE " + dir.path().string() + ")");
  // Rebuild writes files, so following the link here would base the family on data outside its
  // folder.
  EXPECT_EQ(RebuildFamilyFiles(Scr(), &error), 1);
  EXPECT_NE(error.find(named), std::string::npos) << error;
}

TEST_F(DataFileToolTest, NoCommandReadsOrTouchesAFamilyWhileAnotherSessionChangesIt) {
  // Another session (data entry) is adding a record at its commit point:
  // the copies and the undo record lie beside the family. Every command
  // waits [files] lock-wait, then is refused with message 33, and the
  // other session's change is there once it commits.
  Write("c.csv", kCities);
  Write("LIST.FRM", "\"FORM\",1,\"C:CITY\",1\r\n3,2,12,2,1,2,0,0,0,0,0,0,0,0,0,0,\"\"\r\n"
                    "\"CITY NAME:\",\"\",\"\"\r\n");
  std::string error;
  ASSERT_EQ(ImportCsv(Scr(), Path("c.csv"), &error), 0) << error;
  // Each of the seven commands below has to wait the lock out before it is refused, so a short
  // wait keeps the test quick.
  ToolSettings().Set("files", "lock-wait", "1");
  using Command = std::function<int(std::string*)>;
  std::ostringstream out;
  // Brings commands with different arguments to one form, so that the loop can demand the same
  // result and message of them all. The lambdas hold references to locals of this test and are run
  // before it ends.
  const std::pair<const char*, Command> commands[] = {
      {"export", [&](std::string* e) { return ExportCsv(Scr(), out, e); }},
      {"query", [&](std::string* e) { return RunFileQuery({Scr(), "#2=AKRON", {}}, out, e); }},
      {"report", [&](std::string* e) {
         ReportCommand c;
         c.screen = Scr().string();
         c.form = Path("LIST.FRM").string();
         ReportCommandResult result;
         return RunReportCommand(c, &result, e);
       }},
      {"update", [&](std::string* e) {
         MultiCommand c;
         c.screen = Scr().string();
         c.query = "#2=AKRON";
         c.patterns = {{3, "XX"}};
         return RunMultiCommand(c, nullptr, e);
       }},
      {"check", [&](std::string* e) { return CheckFamilyFiles(Scr(), nullptr, e); }},
      {"rebuild", [&](std::string* e) { return RebuildFamilyFiles(Scr(), e); }},
      {"import", [&](std::string* e) { return ImportCsv(Scr(), Path("c.csv"), e); }},
  };
  // Each round commits its record, so the next needs a new key: NEW1, NEW2 and so on.
  int serial = 0;
  for (const auto& [name, run] : commands) {
    SCOPED_TRACE(name);
    ToolSession writer(dir.path());
    // Takes the exclusive lock on the family, which the command under test then runs into although
    // both sessions live in one process.
    ASSERT_EQ(writer.LoadDefinition("CITY", &error, LockMode::kExclusive), 0) << error;
    FileAccess quiet;
    FamilyChange change;
    // The change is begun before the family is opened for update, so that the undo record exists
    // before the first byte of the family changes.
    ASSERT_EQ(change.BeginInPlace(writer.rt, quiet), kIndexOk);
    ASSERT_EQ(OpenFamilyForUpdate(writer.rt, quiet), kIndexOk);
    // Blanks fill the record to its full length, and the key goes at the start because the CITY
    // NAME field comes first in it.
    std::string record(static_cast<size_t>(writer.rt.cb.ScreenRecordLength), ' ');
    const std::string key = "NEW" + std::to_string(++serial);
    record.replace(0, key.size(), key);
    ASSERT_EQ(AddRecord(writer.rt, record, nullptr, quiet), kIndexOk);
    // The new record is now in the files but not committed, the moment at which a command that
    // ignored the lock would do the most harm.
    ASSERT_EQ(SaveFamily(writer.rt, quiet), kIndexOk);
    // Read after the save, so these bytes include the uncommitted record. A command that rolled
    // the change back would be caught as surely as one that added to it.
    const std::string dat = Read("CITY.DAT"), ctl = Read("CITY.CTL");
    error.clear();
    EXPECT_EQ(run(&error), 1);
    EXPECT_EQ(error, "33-FILE " + Path("CITY").string() + " IS IN USE BY ANOTHER SESSION");
    EXPECT_EQ(Read("CITY.DAT"), dat);
    EXPECT_EQ(Read("CITY.CTL"), ctl);
    // The undo record must still be there: a command that took it for the remains of a crashed
    // session would remove it and undo the writer's work.
    EXPECT_TRUE(fs::exists(Path("CITY.$UN")));
    // Close, commit and release follow in this order. The lock has to go last, so that nobody sees
    // the family before the change is complete, yet before Agrees() and Export(), which would
    // otherwise be refused themselves.
    CloseFamily(writer.rt, quiet);
    ASSERT_EQ(change.Commit(), kIndexOk);
    writer.family_lock.Release();
    EXPECT_TRUE(Agrees());
    // The waiting command has not cost the writer its record.
    EXPECT_NE(Export().find(key + ","), std::string::npos);
  }
  // The settings belong to the process and outlast this test, so a longer wait is put back for the
  // tests that run after it.
  ToolSettings().Set("files", "lock-wait", "2000");
}

TEST(DataFileScreenSourceTest, SourcesAreCheckedLineByLine) {
  // The limits follow from simple sums. ABCD: takes 5 columns from column 75 and its field 5 more,
  // so the item ends at 75 + 10 - 1 = 84. A: with a field of 5 fills columns 1 to 7, so an item at
  // column 6 overlaps it.
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"field 1 1 5 \"A:\"\n", "the screen line is missing"},
      {"screen X\nfield 21 1 5 \"A:\"\n", "line 2: rows are 1 to 20"},
      {"screen X\nfield 1 75 5 \"ABCD:\"\n", "line 2: the item ends at column 84"},
      {"screen X\nfield 1 1 5 \"A:\"\nfield 1 6 5 \"B:\"\n", "line 3: the item overlaps entry 1"},
      {"screen X\nfield 1 1 5 \"A(1):\"\n", "no quotes or parentheses"},
      {"screen X\nfield 1 1 5 \"A:\" bold\n", "unknown option bold"},
      {"screen X\ntext 1 1 \"A\"\n", "no data fields"},
      {"screen X\nfield 1 1 5 \"A:\n", "not closed"},
  };
  for (const Case& c : cases) {
    // A new block for each case keeps entries of a refused source from reaching the next one.
    CommonBlock cb;
    SetStartupDefaults(cb);
    std::string error;
    EXPECT_EQ(ParseScreenSource(c.text, cb, nullptr, &error), 1) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
  }
  CommonBlock cb;
  SetStartupDefaults(cb);
  ScreenSourceInfo info;
  std::string error;
  ASSERT_EQ(ParseScreenSource(kCityScreen, cb, &info, &error), 0) << error;
  // One text entry and three fields.
  EXPECT_EQ(cb.FieldTotal, 4);
  EXPECT_EQ(cb.FieldTable(2, kKeyPosition), 1);
  // Offsets count from 1: the city name fills 1 to 12, so STATE begins at 13.
  EXPECT_EQ(cb.FieldTable(3, kRecordOffset), 13);
  // The letter given by type=Q ends up as the last character of the field's edit specification.
  EXPECT_EQ(cb.FieldEditSpec(4), std::string(1, static_cast<char>(42)) + "Q");
  std::string adm = AdminRecordOf(info, 'B');
  ASSERT_EQ(adm.size(), 80u);
  // Fixed columns: twice the drive letter and the name padded to 8, then the access word, SC, and
  // the first label padded to 12, which makes 10 + 10 + 4 + 2 + 12 = 38.
  EXPECT_EQ(adm.substr(0, 38), "B:CITY    B:CITY    TESTSCCITY NAME:  ");
}

TEST(DataFileCsvTest, FieldsAreQuotedOnlyWhenNeeded) {
  // The empty last value still gets its comma, so the number of columns survives the way back.
  EXPECT_EQ(CsvLine({"A", "B,C", "say \"hi\"", ""}), "A,\"B,C\",\"say \"\"hi\"\"\",\r\n");
  std::vector<CsvRow> rows;
  std::string why;
  int line = 0;
  // The literal is split after the byte-order mark because a hex escape would otherwise take in
  // the letter a as one more digit.
  ASSERT_TRUE(ParseCsv("\xEF\xBB\xBF" "a,\"b\"\"c\"\r\n\r\n\"x\r\ny\",z", rows, &line, &why));
  // The blank second line makes no row, and the mark at the start is not part of the first value.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"a", "b\"c"}));
  EXPECT_EQ(rows[1].line, 3);
  EXPECT_EQ(rows[1].fields[0], "x\r\ny");
  // A first field that begins with a byte-order mark keeps it through a
  // write and a read.
  const std::vector<std::string> marked = {"\xEF\xBB\xBF" "A", "B"};
  // The reader drops a mark at the start of a text, so CsvLine has to write such a first value in
  // a way that keeps the two apart. rows is replaced and not added to, as the size of 1 shows.
  ASSERT_TRUE(ParseCsv(CsvLine(marked), rows, &line, &why));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].fields, marked);
  std::string pc;
  EXPECT_TRUE(Utf8ToPcText("M\xC3\xBCLLER", pc, &why));
  // The two UTF-8 bytes of the letter become one byte, so a field length counts characters once
  // the text is converted.
  EXPECT_EQ(pc, "M\x81LLER");
  EXPECT_FALSE(Utf8ToPcText("\xE2\x82\xAC", pc, &why));  // no PC code for the euro sign
}

TEST(DataFileDemoTest, BuildsFromItsSources) {
  TempDir out;
  std::string error;
  std::vector<std::string> admin;
  // ORBIT_SOURCE_DIR is a macro set by the build, so the demo sources are found whatever folder
  // the test runs in. The results go to a temporary folder.
  ASSERT_EQ(BuildApplicationFromSources(fs::path(ORBIT_SOURCE_DIR) / "data" / "demo", out.path(),
                                        &error, &admin),
            0)
      << error;
  // One administration record for each of the three screens.
  ASSERT_EQ(admin.size(), 3u);
  // CUSTOMER fills all 8 places of the name, so no blanks stand between the parts here, unlike the
  // record of CITY.
  EXPECT_EQ(admin[0].substr(0, 26), "B:CUSTOMERB:CUSTOMERDEMOSC");
  struct Expect {
    const char* name;
    int records;
  } screens[] = {{"CUSTOMER", 300}, {"ORDERS", 900}, {"PRODUCT", 40}};
  for (const Expect& e : screens) {
    fs::path scr = out.path() / (std::string(e.name) + ".SCR");
    std::vector<std::string> faults;
    // The text shown on failure is the first fault if there is one, otherwise the error, since a
    // check can fail in either way.
    EXPECT_EQ(CheckFamilyFiles(scr, &faults, &error), 0) << e.name << ": "
                                                        << (faults.empty() ? error : faults[0]);
    std::ostringstream csv;
    int n = 0;
    ASSERT_EQ(ExportCsv(scr, csv, &error, &n), 0) << error;
    // The check proves only that the files agree with each other; the count shows that the demo
    // rows were all taken in.
    EXPECT_EQ(n, e.records) << e.name;
  }
}

}  // namespace
}  // namespace orbit::testing::datafile_tests
