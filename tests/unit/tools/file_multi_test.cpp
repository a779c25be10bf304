// `orbit file update` and `orbit file delete`: the multi-record run from
// the command line, on a host path and in a home with an alternate index.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/admin_files.h"
#include "datafile/control_file.h"
#include "datafile/other_indexes.h"
#include "platform/errors.h"
#include "platform/host_io.h"
#include "tests/unit/test_support.h"
#include "tools/file_multi.h"
#include "tools/file_tool.h"
#include "tools/screen_source.h"
#include "tools/tool_session.h"

namespace orbit::testing {
namespace {

namespace fs = std::filesystem;

// Fields: 1 text, 2 CODE (key), 3 NAME, 4 CITY (key), 5 AMOUNT (numeric).
const char* kCustScreen =
    "screen CUST\n"
    "access ACME\n"
    "description CUSTOMERS\n"
    "text  2 10 \"CUSTOMERS\"\n"
    "field 4  3  6 \"CODE:\" key\n"
    "field 5  3 12 \"NAME:\"\n"
    "field 6  3  8 \"CITY:\" key\n"
    "field 7  3  6 \"AMOUNT:\" type=Q\n";

// Records are numbered in this order from 1. BOSTON stands in records 1, 3 and 5, which the counts
// and messages expected below rely on.
const char* kCustomers =
    "CODE,NAME,CITY,AMOUNT\r\n"
    "C001,ALPHA,BOSTON,100\r\n"
    "C002,BRAVO,DENVER,200\r\n"
    "C003,CHARLIE,BOSTON,300\r\n"
    "C004,DELTA,AUSTIN,400\r\n"
    "C005,ECHO,BOSTON,500\r\n";

// Gives each test a CUST family of its own in folder C, built from source and filled from the CSV
// text. Tests change it through Run or RunMultiCommand, then compare Export with the expected text
// and let Agrees check the index.
class FileMultiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "A");
    fs::create_directories(dir.path() / "C");
    Write("CUST.screen", kCustScreen);
    Write("cust.csv", kCustomers);
    std::string error;
    // The screen has to be built before the import, which takes its fields from it.
    ASSERT_EQ(BuildScreenFromSource(dir.path() / "CUST.screen", Scr(), &error), 0) << error;
    ASSERT_EQ(ImportCsv(Scr(), dir.path() / "cust.csv", &error), 0) << error;
  }
  fs::path Scr() const { return dir.path() / "C" / "CUST.SCR"; }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir.path() / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir.path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Export() {
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(ExportCsv(Scr(), out, &error), 0) << error;
    return out.str();
  }
  // Faults are recorded as test failures here, one by one, so a caller sees each of them and not
  // just a false result.
  bool Agrees() {
    std::vector<std::string> faults;
    std::string error;
    int r = CheckFamilyFiles(Scr(), &faults, &error);
    for (const auto& f : faults) ADD_FAILURE() << f;
    return r == 0;
  }
  int Run(std::vector<std::string> args) {
    return FileToolMain(args);
  }
  // The home: PARM.SYS names C: as the administration drive; SCREEN.ADM
  // registers CUST and its view BYCITY ordered by CITY:, whose alternate
  // index is built from the data file.
  void MakeHome() {
    std::string parm = "\"A:\",\"C:\",\"COLOR\",\"OKI\",57,\"NONE\",\"MULTI \",\"1.1*.75\",\"C\",7,7,\"\",\"\",1,\"ACME\"\r\n";
    Write("A/PARM.SYS", parm);
    // The first record registers the screen itself, the second a view on the same base with CITY:
    // as its order. Commands given this home learn of the alternate index from here.
    AdminRecord cust{"C:CUST", "C:CUST", "ACME", "SC", "", "", ""};
    AdminRecord view{"C:CUST", "C:BYCITY", "ACME", "SC", "CITY:", "", ""};
    Write("C/SCREEN.ADM", cust.ToBytes() + view.ToBytes());
    ToolSession s(dir.path() / "C");
    std::string error;
    // The order matters: the rebuild needs the field layout from the definition and the state of
    // the data from the control file, both held in the session.
    ASSERT_EQ(s.LoadDefinition("CUST", &error), 0) << error;
    ASSERT_EQ(ReadControlFile(s.rt, {}), 0);
    ASSERT_EQ(RebuildOtherIndex(s.rt, by_city_on_a, &error), 0) << error;
  }
  std::vector<std::string> CheckByCity() {
    // A new session is opened for each check, so that it reads the files as the command left them
    // and not values kept from before.
    ToolSession s(dir.path() / "C");
    std::string error;
    EXPECT_EQ(s.LoadDefinition("CUST", &error), 0) << error;
    EXPECT_EQ(ReadControlFile(s.rt, {}), 0);
    return CheckOtherIndex(s.rt, by_city_on_a);
  }

  // A session opened on folder C sees that folder as drive A:, so the index that SCREEN.ADM
  // registers as C:BYCITY is named with A: here. 4 is the field number of CITY:, its key.
  const OtherIndex by_city_on_a{"A:BYCITY.CTS", "A:BYCITY.INS", 4};
  TempDir dir;
};

TEST_F(FileMultiTest, UpdateChangesTheSelectedRecordsAndPrintsTheCount) {
  ::testing::internal::CaptureStdout();
  // In a pattern * keeps the character at its place, and letters are taken as capitals: **x
  // changes only the third, so ALPHA becomes ALXHA and ECHO becomes ECXO. The numeric field is
  // replaced as a whole: 9 over 100 leaves 9, not 900. The query matches boston with BOSTON.
  EXPECT_EQ(Run({"update", Scr().string(), "--where", "#4=boston", "--set", "3=**x",
                 "--set", "5=9"}),
            0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "3 RECORDS UPDATED\n");
  EXPECT_EQ(Export(),
            "CODE,NAME,CITY,AMOUNT\r\n"
            "C001,ALXHA,BOSTON,9\r\n"
            "C002,BRAVO,DENVER,200\r\n"
            "C003,CHXRLIE,BOSTON,9\r\n"
            "C004,DELTA,AUSTIN,400\r\n"
            "C005,ECXO,BOSTON,9\r\n");
  EXPECT_TRUE(Agrees());
  // A finished run leaves no log file behind.
  EXPECT_FALSE(fs::exists(dir.path() / "C" / "CUST.LOG"));
}

TEST_F(FileMultiTest, DeleteRemovesTheSelectedRecords) {
  // True asks for a deletion, and the empty third value means that no home is given. #2<C003
  // selects C001 and C002, the other condition adds C004: three records.
  MultiCommand c{true, Scr().string(), {}, "#2<C003 OR #4=AUSTIN", {}};
  MultiCommandResult result;
  std::string error;
  ASSERT_EQ(RunMultiCommand(c, &result, &error), 0) << error;
  EXPECT_EQ(result.processed, 3);
  EXPECT_EQ(Export(), "CODE,NAME,CITY,AMOUNT\r\nC003,CHARLIE,BOSTON,300\r\nC005,ECHO,BOSTON,500\r\n");
  EXPECT_TRUE(Agrees());
}

TEST_F(FileMultiTest, InAHomeTheAlternateIndexIsBroughtUpToDate) {
  MakeHome();
  // Changes the very field that orders the alternate index, in the four records after C001, so
  // their entries have to move there as well as in the base's own index.
  MultiCommand c{false, "C:CUST", dir.path(), "#2>C001", {{4, "ZURICH"}}};
  MultiCommandResult result;
  std::string error;
  ASSERT_EQ(RunMultiCommand(c, &result, &error), 0) << error;
  EXPECT_EQ(result.processed, 4);
  EXPECT_EQ(result.other_indexes, 1);
  EXPECT_TRUE(Agrees());
  std::vector<std::string> faults = CheckByCity();
  // The message is evaluated only if the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(faults.empty()) << faults.front();
  // Deleting by the new value also shows that the earlier update can be found again in the data.
  c = MultiCommand{true, "C:CUST", dir.path(), "#4=ZURICH", {}};
  ASSERT_EQ(RunMultiCommand(c, &result, &error), 0) << error;
  EXPECT_EQ(result.processed, 4);
  faults = CheckByCity();
  EXPECT_TRUE(faults.empty()) << faults.front();
  EXPECT_TRUE(Agrees());
}

TEST_F(FileMultiTest, CheckAndRebuildInAHomeCoverEveryIndex) {
  MakeHome();
  const std::string home = dir.path().string();
  // Both indexes agree before the change, so the failure expected below can come only from the
  // deletion.
  EXPECT_EQ(Run({"check", "--home", home, "C:CUST"}), 0);
  // Without the home the alternate index is not kept: check names it.
  MultiCommand c{true, Scr().string(), {}, "#4=BOSTON", {}};
  std::string error;
  // The caller may pass null when it does not need the counts. The deletion goes by host path, so
  // the entries of the three BOSTON records stay in the alternate index.
  ASSERT_EQ(RunMultiCommand(c, nullptr, &error), 0) << error;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Run({"check", "--home", home, "C:CUST"}), 1);
  std::string out = ::testing::internal::GetCapturedStdout();
  // The base itself is still in order; status 1 comes from the alternate index alone.
  EXPECT_NE(out.find("C:CUST: index and control file agree"), std::string::npos) << out;
  EXPECT_NE(out.find("C:BYCITY: "), std::string::npos) << out;
  // Given the home, rebuild renews the alternate index too, after which both the tool's check and
  // the direct one pass.
  EXPECT_EQ(Run({"rebuild", "--home", home, "C:CUST"}), 0);
  EXPECT_EQ(Run({"check", "--home", home, "C:CUST"}), 0);
  EXPECT_TRUE(CheckByCity().empty());
}

TEST_F(FileMultiTest, MessagesNameTheFileAsTheCommandGaveIt) {
  // Another session changes the family: each command is refused with
  // message 33 naming the file by the path it was given (relative or not),
  // or by its own drive in a home.
  MakeHome();
  FileLock other;
  // Taken after MakeHome, which has to read the family itself, and held until the test ends, so
  // every command below meets it.
  ASSERT_EQ(other.Acquire(SystemIo(), dir.path() / "C" / "CUST.LCK", LockMode::kExclusive, 0), kOk);
  // The short wait keeps the refusals quick. The setting is shared by the whole process, so it is
  // put back at the end, as is the working folder that the relative paths need.
  ToolSettings().Set("files", "lock-wait", "1");
  const fs::path was = fs::current_path();
  fs::current_path(dir.path());
  const std::string home = dir.path().string();
  struct Case {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"update", Scr().string(), "--where", "#2=C001", "--set", "3=X"}, Scr().parent_path() / "CUST"},
      {{"update", "C/CUST.SCR", "--where", "#2=C001", "--set", "3=X"}, "C/CUST"},
      {{"delete", "C:CUST", "--where", "#2=C001", "--home", home}, "C:CUST"},
      {{"export", "C/CUST.SCR"}, "C/CUST"},
      {{"check", "C/CUST"}, "C/CUST"},
      {{"query", "C/CUST.SCR", "--where", ""}, "C/CUST"},
      {{"check", "--home", home, "C:CUST"}, "C:CUST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(c.args), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The colon before the number and the line end after the text are part of the search, so a
    // name with a drive or folder too many would not pass.
    EXPECT_NE(err.find(": 33-FILE " + c.named + " IS IN USE BY ANOTHER SESSION\n"), std::string::npos)
        << err;
  }
  fs::current_path(was);
  ToolSettings().Set("files", "lock-wait", "2000");
}

TEST(ToolMessages, AFileOnTheToolsDriveIsNamedByItsHostPath) {
  struct Case {
    const char* screen;
    const char* text;
    const char* named;
  } cases[] = {
      {"C/ZONE.SCR", "33-FILE A:ZONE IS IN USE BY ANOTHER SESSION",
       "33-FILE C/ZONE IS IN USE BY ANOTHER SESSION"},
      {"C/ZONE.SCR", "06-CANNOT READ A:ZONE FROM DRIVE A:", "06-CANNOT READ C/ZONE FROM DRIVE C"},
      {"/h/C/ZONE", "A:ZONE.DAT: disk full (No space left on device)",
       "/h/C/ZONE.DAT: disk full (No space left on device)"},
      {"ZONE.SCR", "56-A:ZONE IS EMPTY, DRIVE A:", "56-ZONE IS EMPTY, DRIVE ."},
      // Another drive, and a title that ends in A:, stay.
      {"C/ZONE.SCR", "88-B:LIST.FRM IS A FORM OF C:ZONE, AREA: 2", "88-B:LIST.FRM IS A FORM OF C:ZONE, AREA: 2"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // The folder of the screen stands in for drive A:. With C/ZONE.SCR, A:ZONE becomes C/ZONE and
    // a bare A: becomes C; with ZONE.SCR, which has no folder, the name stays bare and the drive
    // becomes a dot.
    NameByHostPath(&text, c.screen);
    EXPECT_EQ(text, c.named);
  }
}

struct RefusalCase {
  std::vector<std::string> args;  // after the screen
  // 1 when the command is understood but refused, 2 when the command line itself is wrong, such as
  // a missing query.
  int status;
  const char* message;
};

// Leaves a blank at the end, which does no harm: CaseName writes an underscore only before a
// further word, so the case with just "delete" is named 08_delete.
std::string Joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += w + " ";
  return s;
}

// Takes over SetUp, so each case starts from a family built anew and cannot be affected by
// another.
class FileMultiRefusalTest : public FileMultiTest,
                             public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(FileMultiRefusalTest, IsRefusedAndNothingChanges) {
  const RefusalCase& c = GetParam();
  // Data, index and control file are kept byte for byte before the command, so that even a change
  // without effect on the records would show.
  const std::string dat = Read("C/CUST.DAT"), ind = Read("C/CUST.IND"), ctl = Read("C/CUST.CTL");
  std::vector<std::string> args = {c.args[0], Scr().string()};
  // The screen's path goes between the command word and its options, which is why the cases leave
  // it out.
  args.insert(args.end(), c.args.begin() + 1, c.args.end());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(args), c.status);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(c.message), std::string::npos) << err;
  EXPECT_EQ(Read("C/CUST.DAT"), dat);
  EXPECT_EQ(Read("C/CUST.IND"), ind);
  EXPECT_EQ(Read("C/CUST.CTL"), ctl);
  // A refusal must come before a log is begun, or at least leave none.
  EXPECT_FALSE(fs::exists(dir.path() / "C" / "CUST.LOG"));
}

// Values are checked even if no record is selected: 5=1e3 is refused at its second character
// although no city is NOWHERE. Setting 2=C001 for BOSTON selects records 1, 3 and 5; record 1 has
// that key already, so the first clash is record 3. The pattern of 13 letters exceeds NAME by one.
INSTANTIATE_TEST_SUITE_P(
    Refusals, FileMultiRefusalTest,
    ::testing::Values(
        RefusalCase{{"update", "--where", "#4=BOSTON", "--set", "9=X"}, 1, "48- # 9  IS AN INVALID FIELD NUMBER"},
        RefusalCase{{"update", "--where", "#4=BOSTON", "--set", "1=X"}, 1, "48- # 1  IS AN INVALID FIELD NUMBER"},
        RefusalCase{{"update", "--where", "#4=BOSTON"}, 1, "no pattern changes a field"},
        RefusalCase{{"update", "--where", "#4=BOSTON", "--set", "3=   "}, 1, "no pattern changes a field"},
        RefusalCase{{"update", "--where", "#4='BOSTON", "--set", "3=X"}, 1, "42-QUERY CONSTRUCTION (QUOTES) ERROR"},
        RefusalCase{{"delete", "--where", "#9=A"}, 1, "48- # 9  IS AN INVALID FIELD NUMBER"},
        RefusalCase{{"delete", "--where", "#5=12A"}, 1, "49-ERROR"},
        RefusalCase{{"update", "--where", "#4=A", "--set", "3=ABCDEFGHIJKLM"}, 1, "the field holds 12"},
        RefusalCase{{"delete"}, 2, "a query is needed"},
        RefusalCase{{"delete", "--where", "#4=A", "--set", "3=X"}, 2, "delete takes no --set"},
        RefusalCase{{"update", "--where", "#4=A", "--set", "X=1"}, 2, "--set takes a field number"},
        // The values an update leaves pass the checks of data entry.
        RefusalCase{{"update", "--where", "#4=BOSTON", "--set", "5=ABC"}, 1,
                    "--set 5=ABC: 24-POSITION 1 OF AMOUNT: TAKES A NUMBER"},
        RefusalCase{{"update", "--where", "#4=NOWHERE", "--set", "5=1e3"}, 1,
                    "24-POSITION 2 OF AMOUNT: TAKES A NUMBER"},
        RefusalCase{{"update", "--where", "#2=C001", "--set", "2=!"}, 1,
                    "34-CODE: (KEY) MUST NOT BE EMPTY"},
        RefusalCase{{"update", "--where", "#2=C001", "--set", "2=C003"}, 1,
                    "record 1: 26-KEY C003 ALREADY EXISTS IN CUST (record 3)"},
        RefusalCase{{"update", "--where", "#4=BOSTON", "--set", "2=C001"}, 1,
                    "record 3: 26-KEY C001 ALREADY EXISTS IN CUST (record 1)"}),
    [](const ::testing::TestParamInfo<RefusalCase>& c) { return testing::CaseName(c.index, Joined(c.param.args)); });

}  // namespace
}  // namespace orbit::testing
