// `orbit file query`: the selected records as CSV, in index or sort order,
// and the refusals with the numbered messages of the query and sort checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/unit/test_support.h"
#include "tools/file_query.h"
#include "tools/file_tool.h"
#include "tools/screen_source.h"

namespace orbit::testing {
namespace {

namespace fs = std::filesystem;

// Fields: 1 text, 2 CODE (key), 3 NAME, 4 CITY, 5 AMOUNT (numeric).
const char* kCustScreen =
    "screen CUST\n"
    "access ACME\n"
    "description CUSTOMERS\n"
    "text  2 10 \"CUSTOMERS\"\n"
    "field 4  3  6 \"CODE:\"\n"
    "field 5  3 12 \"NAME:\"\n"
    "field 6  3  8 \"CITY:\"\n"
    "field 7  3  6 \"AMOUNT:\" type=Q\n";

// The rows are out of code order, so index order differs from file order. The amounts tell the two
// sorts apart: descending by value 1200 comes first, while as text it would fall between 200 and
// 100.
const char* kCustomers =
    "CODE,NAME,CITY,AMOUNT\r\n"
    "C004,DELTA,AUSTIN,400\r\n"
    "C001,\"ALPHA, INC\",BOSTON,100\r\n"
    "C003,CHARLIE,BOSTON,1200\r\n"
    "C002,BRAVO,DENVER,200\r\n"
    "C005,ECHO,BOSTON,500\r\n";

class FileQueryTest : public ::testing::Test {
 protected:
  // Builds CUST.SCR from the source and then fills its family from the CSV, in that order, because
  // the import needs the built screen. The streams are temporaries, closed at the end of their
  // statements, so both files are complete before they are read.
  void SetUp() override {
    std::ofstream(dir.path() / "CUST.screen", std::ios::binary) << kCustScreen;
    std::ofstream(dir.path() / "cust.csv", std::ios::binary) << kCustomers;
    std::string error;
    ASSERT_EQ(BuildScreenFromSource(dir.path() / "CUST.screen", Scr(), &error), 0) << error;
    ASSERT_EQ(ImportCsv(Scr(), dir.path() / "cust.csv", &error), 0) << error;
  }
  fs::path Scr() const { return dir.path() / "CUST.SCR"; }
  TempDir dir;
};

TEST_F(FileQueryTest, PrintsTheSelectedRecordsInIndexOrSortOrder) {
  struct Case {
    const char* where;
    // Each sort entry is a field number and a descending flag: {4, false}, {5, true} lists AUSTIN
    // first and then, within BOSTON, 1200 before 500 before 100.
    std::vector<QuerySortField> sort;
    const char* codes;  // the CODE column after the title row
  } cases[] = {
      {"", {}, "C001 C002 C003 C004 C005"},
      {"#4=boston", {}, "C001 C003 C005"},
      {"#4=BOSTON AND #5>300", {}, "C003 C005"},
      {"(#4=AUSTIN) OR (#4=DENVER)", {}, "C002 C004"},  // each condition in parentheses
      {"#3=*E", {}, "C004"},                            // wildcard: second letter E
      {"[SCAN]#3=RAV", {}, "C002"},
      {"", {{5, true}}, "C003 C005 C004 C002 C001"},    // by value, not by text
      {"#4=BOSTON", {{3, true}}, "C005 C003 C001"},
      {"", {{4, false}, {5, true}}, "C004 C003 C005 C001 C002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    std::ostringstream out;
    std::string error;
    // Starts at -1 so that a run which never sets the count cannot match n.
    int selected = -1;
    ASSERT_EQ(RunFileQuery({Scr(), c.where, c.sort}, out, &error, &selected), 0) << error;
    std::istringstream lines(out.str());
    std::string line, codes;
    std::getline(lines, line);
    // getline drops only the line feed, so the carriage return of the CRLF line end stays in the
    // title.
    EXPECT_EQ(line, "CODE,NAME,CITY,AMOUNT\r");
    int n = 0;
    while (std::getline(lines, line)) {
      // Codes are four characters and stand first, so the cut holds even for the row with a quoted
      // comma.
      codes += (codes.empty() ? "" : " ") + line.substr(0, 4);
      ++n;
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(selected, n);
  }
  std::ostringstream out;
  std::string error;
  ASSERT_EQ(RunFileQuery({Scr(), "#2=C001", {}}, out, &error), 0) << error;
  EXPECT_EQ(out.str(), "CODE,NAME,CITY,AMOUNT\r\nC001,\"ALPHA, INC\",BOSTON,100\r\n");
}

TEST_F(FileQueryTest, RefusesWithTheNumberedMessages) {
  // Field 1 is the screen's text entry, not a data field, so sorting by it gets message 39; 9 lies
  // beyond the screen's five entries and gets 48. 12A fails because field 5 is numeric.
  struct Case {
    const char* where;
    std::vector<QuerySortField> sort;
    const char* message;
  } cases[] = {
      {"#2='AB", {}, "42-QUERY CONSTRUCTION (QUOTES) ERROR"},
      {"(#2=A", {}, "43-PARENTHESIS INEQUALITY, OR MORE THAN  5  SETS"},
      {"#2=A=B", {}, "46-QUERY CONSTRUCTION ERROR"},
      {"#9=A", {}, "48- # 9  IS AN INVALID FIELD NUMBER "},
      {"#5=12A", {}, "49-ERROR- TYPE/LENGTH/MORE THAN 16 DIGITS IN CONDITION  1 "},
      {"", {{1, false}}, "39-FIELD NUMBER WAS NOT SPECIFIED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(RunFileQuery({Scr(), c.where, c.sort}, out, &error), 1);
    EXPECT_EQ(error, c.message);
    // A refusal must come before the title row is written, or a caller would be left with half a
    // CSV.
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(FileQueryTest, CommandLineTakesWhereAndSortAndExitsOneOnARefusal) {
  auto run = [](std::vector<std::string> args) {
    return FileToolMain(args);
  };
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run({"query", Scr().string(), "--where", "#4=BOSTON", "--sort", "5-"}), 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // Skips the title row. Of the BOSTON records C003 has the largest amount, 1200, so "5-" puts it
  // first.
  EXPECT_EQ(out.substr(out.find('\n') + 1, 4), "C003");
  ::testing::internal::CaptureStderr();
  // A query that is understood but refused exits 1; a malformed command line, below, exits 2.
  EXPECT_EQ(run({"query", Scr().string(), "--where", "#0=A"}), 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("48- # 0  IS AN INVALID FIELD NUMBER"),
            std::string::npos);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({"query", Scr().string(), "--sort", "x"}), 2);
  // The command needs a condition or a sort, although RunFileQuery itself takes an empty condition
  // without a sort and selects everything.
  EXPECT_EQ(run({"query", Scr().string()}), 2);
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace orbit::testing
