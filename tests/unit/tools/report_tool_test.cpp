// `orbit report`: the report through a form from the command line, on host
// paths and in a home, with its refusals.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>

#include "definition/form_file.h"
#include "query/sort_spec.h"
#include "query/selection.h"
#include "tests/unit/test_support.h"
#include "tools/file_tool.h"
#include "tools/report_tool.h"
#include "tools/screen_source.h"
#include "tools/tool_session.h"

namespace orbit::testing {
namespace {

namespace fs = std::filesystem;

// Fields: 1 text, 2 CODE (key), 3 NAME, 4 CITY, 5 AMOUNT (numeric).
const char* kCustScreen =
    "screen CUST\n"
    "access ACME\n"
    "description CUSTOMERS\n"
    "text  2 10 \"CUSTOMERS\"\n"
    "field 4  3  6 \"CODE:\" key\n"
    "field 5  3 12 \"NAME:\"\n"
    "field 6  3  8 \"CITY:\"\n"
    "field 7  3  6 \"AMOUNT:\" type=Q\n";

// Three of the five rows are BOSTON, whose amounts 100, 300 and 500 add up to 900, and all five
// amounts add up to 1500. The amounts rise with the codes, so a descending sort on AMOUNT turns
// the imported order round and can't pass by accident.
const char* kCustomers =
    "CODE,NAME,CITY,AMOUNT\r\n"
    "C001,ALPHA,BOSTON,100\r\n"
    "C002,BRAVO,DENVER,200\r\n"
    "C003,CHARLIE,BOSTON,300\r\n"
    "C004,DELTA,AUSTIN,400\r\n"
    "C005,ECHO,BOSTON,500\r\n";

// Makes one form item. `linked` counts every line of the screen source, the text line included, so
// NAME is 3 and not 2; 0 stands for an item with no field, as in the heading. `link` is the title
// of that same field and has to agree with the number.
ScreenFileEntry Item(int row, int col, int length, const std::string& title, int linked,
                     int size, int section, const std::string& link = "") {
  ScreenFileEntry e;
  e.SetAttribute(kRow, static_cast<int16_t>(row));
  e.SetAttribute(kColumn, static_cast<int16_t>(col));
  e.SetAttribute(kDataLength, static_cast<int16_t>(length));
  e.SetAttribute(kLinkedField, static_cast<int16_t>(linked));
  e.SetAttribute(kSizeCode, static_cast<int16_t>(size));
  e.SetAttribute(kSectionCode, static_cast<int16_t>(section));
  e.text = {title, link, "", ""};
  return e;
}

// A heading, a band of NAME, CITY and AMOUNT, and a total of AMOUNT.
FormFile ListForm() {
  FormFile f;
  // The form is bound to its screen by this name. A form that names another screen is refused with
  // message 88, which a test below brings about by changing just this value.
  f.base_screen = "C:CUST";
  // The columns can be checked against the printed text: NAME starts in column 2, CITY in 16 and
  // AMOUNT in 26, so " DELTA" is followed by nine blanks before "AUSTIN". In the total, the title
  // takes columns 10 to 13 and the value is set right in the eight columns after it, ending in
  // column 21.
  f.items = {
      Item(1, 2, 0, "CUSTOMER LIST", 0, kSizeDouble, kSectionNone),
      Item(3, 2, 12, "", 3, kSizeNormal, kSectionColumn, "NAME:"),
      Item(3, 16, 8, "", 4, kSizeNormal, kSectionColumn, "CITY:"),
      Item(3, 26, 6, "", 5, kSizeNormal, kSectionColumn, "AMOUNT:"),
      Item(5, 10, 8, "ALL:", 5, kSizeNormal, kSectionTotal, "AMOUNT:"),
  };
  return f;
}

// Gives each test its own folder with a built CUST screen, five imported records and the LIST
// form. The subfolders A and C let the same folder serve as a home with drives, while most tests
// name the files in C by their host paths.
class ReportToolTest : public ::testing::Test {
 protected:
  // The order matters: the screen source has to be on disk before it is built, and the import
  // needs the built CUST.SCR. The assertions end the setup at the first step that fails, with that
  // step's message.
  void SetUp() override {
    fs::create_directories(dir.path() / "A");
    fs::create_directories(dir.path() / "C");
    Write("CUST.screen", kCustScreen);
    Write("cust.csv", kCustomers);
    Write("C/LIST.FRM", FormFileText(ListForm()));
    std::string error;
    ASSERT_EQ(BuildScreenFromSource(dir.path() / "CUST.screen", Scr(), &error), 0) << error;
    ASSERT_EQ(ImportCsv(Scr(), dir.path() / "cust.csv", &error), 0) << error;
  }
  fs::path Scr() const { return dir.path() / "C" / "CUST.SCR"; }
  fs::path Frm() const { return dir.path() / "C" / "LIST.FRM"; }
  // Binary mode keeps the \r\n of the texts as written. A name may lead into a subfolder, but that
  // folder has to exist already.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir.path() / name, std::ios::binary) << text;
  }
  // Gives the bytes unchanged, and an empty string for a file that can't be opened, so a check for
  // missing text should stand beside one for text that is there.
  std::string Read(const std::string& name) const {
    std::ifstream in(dir.path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A valid command on host paths, with no home set. Tests change one or more members of it, so a
  // refusal can be put down to the change.
  ReportCommand Command() const {
    ReportCommand c;
    c.screen = Scr().string();
    c.form = Frm().string();
    return c;
  }
  TempDir dir;
};

// The printer text of the OKI type: DOUBL between US and RS.
TEST_F(ReportToolTest, PrintsTheSelectedRecordsInSortOrderWithGroupTotals) {
  ReportCommand c = Command();
  // The city is written in lower case on purpose: DENVER is still left out, which leaves four of
  // the five records.
  c.query = "#4<>denver";
  // The flag beside a field number means descending, so the BOSTON rows come as 500, 300, 100. The
  // group on field 4 closes whenever CITY changes and prints its total, 400 for AUSTIN and 900 for
  // BOSTON; the final total is 1300.
  c.sort = {{4, false}, {5, true}};
  c.groups = {{4, false}};
  ReportCommandResult result;
  std::string error;
  ASSERT_EQ(RunReportCommand(c, &result, &error), 0) << error;
  EXPECT_EQ(result.records, 4);
  EXPECT_EQ(result.pages, 1);
  // The literal is split after \x1F because the C of CUSTOMER is a hexadecimal digit and would
  // otherwise be read as part of the escape.
  EXPECT_EQ(result.text,
            " \x1F" "CUSTOMER LIST\x1E\r\n"
            "\r\n"
            " DELTA         AUSTIN    400\r\n"
            " TOTAL AUSTIN               400\r\n"
            "\r\n"
            " ECHO          BOSTON    500\r\n"
            " CHARLIE       BOSTON    300\r\n"
            " ALPHA         BOSTON    100\r\n"
            " TOTAL BOSTON               900\r\n"
            "\r\n"
            "\r\n"
            "         ALL     1300\r\n"
            "\f");
}

// Reports of a family of many records, grouped on the sort's fields alone
// or with more sort fields than groups, totals only, on one or two levels
// (a numeric one among them), with a query and the headings once.
TEST_F(ReportToolTest, GoldenReportsOfAFamilyOfManyRecords) {
  std::string csv = "CODE,NAME,CITY,AMOUNT\r\n";
  const char* cities[] = {"BOSTON", "DENVER", "AUSTIN", "ELY", "CORK"};
  const char* amounts[] = {"100", "250.5", "75", "12.25", "300", "", "3.1415", "0.1", "9999", "40"};
  // A small generator with a fixed seed and wrapping 32-bit arithmetic, used in place of a library
  // distribution, whose results may differ between standard libraries. The golden files depend on
  // its sequence, so another seed, or one more or one fewer call to `next`, changes the expected
  // reports.
  uint32_t state = 11;
  auto next = [&](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  for (int i = 0; i < 240; ++i) {
    std::string name(1, static_cast<char>('A' + next(4)));
    for (int k = 0; k < 5; ++k) name += static_cast<char>('A' + next(26));
    // 7919 shares no factor with 90000, so the 240 codes are all different and come out of order:
    // rows 0, 1 and 12 get K10000, K17919 and K15028. Each code has six characters, which just
    // fills the CODE field.
    csv += "K" + std::to_string(10000 + (i * 7919) % 90000) + "," + name + "," + cities[next(5)] + "," +
           amounts[next(10)] + "\r\n";
  }
  TempDir many;
  const fs::path scr = many.path() / "CUST.SCR";
  // Just the screen file is copied, so the import goes into a new family and the five customers of
  // the fixture stay out of the reports.
  fs::copy_file(Scr(), scr);
  std::ofstream(many.path() / "many.csv", std::ios::binary) << csv;
  std::string error;
  ASSERT_EQ(ImportCsv(scr, many.path() / "many.csv", &error), 0) << error;
  struct Case {
    const char* golden;
    std::vector<std::string> options;
  } cases[] = {
      {"report_grouped.prn", {"--sort", "4", "--group", "4"}},
      {"report_totals.prn", {"--sort", "4", "--group", "4", "--totals-only"}},
      {"report_more_sort_fields.prn", {"--sort", "4-,3", "--group", "4+", "--lines", "15"}},
      {"report_two_levels_totals.prn", {"--sort", "4,5-", "--group", "4,5", "--totals-only", "--printer", "EPS"}},
      {"report_query_headings_once.prn",
       {"--where", "#5>100", "--sort", "4-", "--group", "4", "--headings-once", "--lines", "10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // The cases share one output file, so each run has to replace what the run before it left
    // there.
    const fs::path out = many.path() / "out.prn";
    std::vector<std::string> args = {scr.string(), Frm().string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"--out", out.string()});
    ::testing::internal::CaptureStderr();
    // The captured text is fetched once on either path: in the failure message if the run fails,
    // or by the next statement, which drops it. A capture left open would upset the next case.
    ASSERT_EQ(ReportToolMain(args), 0) << ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStderr();
    std::ifstream in(out, std::ios::binary);
    ExpectGolden(std::string("tests/unit/tools/golden/") + c.golden,
                 std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

// The order by groups against the sort itself, on random records whose
// groups differ in case or in the writing of a number, for sorts on the
// grouping fields, on parts of them and on one more field.
TEST_F(ReportToolTest, TheOrderByGroupsIsTheOrderOfTheSort) {
  // The session is needed for the definition of CUST alone, which gives the field offsets and
  // lengths. The records of the trials are made in memory and never written.
  ToolSession session(dir.path() / "C");
  std::string error;
  ASSERT_EQ(session.LoadDefinition("CUST", &error), 0) << error;
  CommonBlock& cb = session.rt.cb;
  const ReportSource source = ReportSource::OfDefinition(cb);
  // Start and length pick a part of the field: {4, 2, 3} sorts on characters 2 to 4 of CITY, which
  // is "OST" for BOSTON. `on_groups_only` is the answer expected from SortsOnGroupsOnly; it is
  // false just for the last sort, where NAME is not a group.
  struct Sort {
    std::vector<std::array<int, 3>> entries;  // field (negative: descending), start, length
    std::vector<int> groups;
    bool on_groups_only;
  } sorts[] = {
      {{{4, 1, 8}}, {4}, true},
      {{{-4, 1, 8}}, {4}, true},
      {{{5, 1, 6}}, {5}, true},
      {{{4, 1, 8}, {-5, 1, 6}}, {4, 5}, true},
      {{{4, 2, 3}}, {4}, true},
      {{{4, 1, 8}, {3, 1, 12}}, {4}, false},
  };
  // The fixed seed makes a failing trial come back on the next run with the same library.
  std::mt19937 rng(20);
  const char* cities[] = {"BOSTON", "DENVER", "AUSTIN", "boston", "Denver"};
  // The first four are the number 100 in different writing, and the last four are distinct values.
  // The mixed trials draw from all eight, the others from the last four.
  const char* amounts[] = {"100", " 100", "100.0", "0100", "250.5", "-7", "", "9"};
  for (int trial = 0; trial < 60; ++trial) {
    // With six sorts and 60 trials, each sort runs ten times. Every third trial is mixed, which
    // falls on the first and fourth sorts of the table; adding or removing a sort shifts that
    // pairing.
    const Sort& sort = sorts[static_cast<size_t>(trial) % std::size(sorts)];
    SCOPED_TRACE(trial);
    const bool mixed = trial % 3 == 0;  // groups that sort alike
    // Record numbers start at 1, so slot 0 stays empty and a number can be used directly as the
    // index.
    std::vector<std::string> texts(301);
    std::vector<int16_t> numbers;
    for (int n = 1; n <= 300; ++n) {
      std::string record(static_cast<size_t>(cb.ScreenRecordLength), ' ');
      auto put = [&](int field, const std::string& value) {
        // The offset in the field table counts from 1, hence the subtraction. The values used here
        // all fit their fields, so as many blanks are taken out as characters are put in, and the
        // record keeps its length.
        record.replace(static_cast<size_t>(cb.FieldTable(field, kRecordOffset) - 1),
                       std::min<size_t>(value.size(), static_cast<size_t>(cb.FieldTable(field, kDataLength))),
                       value);
      };
      put(2, "C" + std::to_string(n));
      put(3, std::string(1, static_cast<char>('A' + rng() % 26)));
      put(4, cities[rng() % (mixed ? 5 : 3)]);
      put(5, amounts[mixed ? rng() % 8 : 4 + rng() % 4]);
      texts[static_cast<size_t>(n)] = record;
      numbers.push_back(static_cast<int16_t>(n));
    }
    // Both ways of ordering start from this same shuffled list. Records that compare equal
    // therefore have to end up in the same order in both for the lists to match.
    std::shuffle(numbers.begin(), numbers.end(), rng);  // the index order
    // The common block is shared by all trials. The sort of the last trial has to go first, since
    // the group count is only counted up below.
    ClearSort(cb);
    for (size_t i = 0; i < sort.entries.size(); ++i) {
      cb.SortFieldList(static_cast<int>(i) + 1) = static_cast<int16_t>(sort.entries[i][0]);
      cb.SortStart(static_cast<int>(i) + 1) = static_cast<int16_t>(sort.entries[i][1]);
      cb.SortLength(static_cast<int>(i) + 1) = static_cast<int16_t>(sort.entries[i][2]);
    }
    for (int g : sort.groups) cb.GroupField(++cb.GroupCount) = static_cast<int16_t>(g);
    // The sort is finished once its fields and groups are all entered, and before the groups are
    // read back from it.
    ASSERT_EQ(FinishSort(cb), kSortDone);
    const std::vector<ReportGroup> groups = GroupsOfSort(cb);
    EXPECT_EQ(SortsOnGroupsOnly(cb, groups), sort.on_groups_only);
    std::vector<int16_t> want = numbers;
    SortRecords(cb, want, [&](int n) { return texts[static_cast<size_t>(n)]; });
    OrderByGroups(cb, groups, source, numbers, texts);
    // With a further sort field, the order inside a group is not settled by the groups, so the two
    // lists may differ and are not compared.
    if (sort.on_groups_only) {
      EXPECT_EQ(numbers, want);
    }
  }
}

TEST_F(ReportToolTest, TheCommandWritesTheReportToTheOutFile) {
  const fs::path out = dir.path() / "report.prn";
  // "#3=A" selects names that begin with A: BRAVO, CHARLIE and DELTA also contain the letter but
  // are left out. ALPHA alone remains, which makes the total 100.
  EXPECT_EQ(ReportToolMain({Scr().string(), Frm().string(), "--where", "#3=A", "--printer", "EPS",
                            "--totals-only", "--out", out.string()}),
            0);
  const std::string text = Read("report.prn");
  EXPECT_NE(text.find("\x1BW1" "CUSTOMER LIST\x1BW0"), std::string::npos) << text;
  EXPECT_NE(text.find("ALL      100"), std::string::npos) << text;
  EXPECT_EQ(text.find("ALPHA"), std::string::npos) << text;  // totals only: no band lines
}

TEST_F(ReportToolTest, TheReportAsAPdfFileOrAnHtmlPage) {
  const fs::path pdf = dir.path() / "report.pdf", html = dir.path() / "report.html";
  EXPECT_EQ(ReportToolMain({Scr().string(), Frm().string(), "--format", "pdf", "--out", pdf.string()}), 0);
  // Searching backwards from position 0 can match only at the start, so this checks how the file
  // begins.
  EXPECT_EQ(Read("report.pdf").rfind("%PDF-", 0), 0u);
  EXPECT_EQ(ReportToolMain({Scr().string(), Frm().string(), "--format", "HTML", "--paper", "letter",
                            "--out", html.string()}),
            0);
  const std::string page = Read("report.html");
  // The heading stands in column 2, so one column of 7.2 points lies to its left. Letter paper is
  // 8.5 by 11 inches, which at 72 points an inch gives the 612 by 792 below.
  EXPECT_NE(page.find("<span class=\"d\" style=\"left:7.2pt\">CUSTOMER LIST</span>"), std::string::npos);
  EXPECT_NE(page.find("size:612pt 792pt"), std::string::npos);
  // An unknown format or paper is a mistake in the command line and gives status 2; a report that
  // fails while being made or written gives status 1.
  EXPECT_EQ(ReportToolMain({Scr().string(), Frm().string(), "--format", "ps"}), 2);
  EXPECT_EQ(ReportToolMain({Scr().string(), Frm().string(), "--paper", "legal"}), 2);
  // A file that cannot be written: status 1, and the old file stays.
  EXPECT_EQ(ReportToolMain({Scr().string(), Frm().string(), "--format", "pdf", "--out",
                            (dir.path() / "none" / "r.pdf").string()}),
            1);
  EXPECT_FALSE(fs::exists(dir.path() / "none"));
}

TEST_F(ReportToolTest, AReportOrExportThatCannotBeWrittenLeavesNoPartOfItself) {
  // The disk takes no more than 60 bytes of a file (a file size limit in
  // a child process): the output file stays as it was, with nothing beside.
  struct Case {
    const char* what;
    std::function<int(const std::string& out)> run;
  } cases[] = {
      {"report", [&](const std::string& out) {
         return ReportToolMain({Scr().string(), Frm().string(), "--out", out});
       }},
      {"export", [&](const std::string& out) {
         return FileToolMain({"export", Scr().string(), out});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path out = dir.path() / (std::string(c.what) + ".out");
    Write(out.filename().string(), "the file of before");
    // The limit is set in a child because it holds for the whole process and, with the hard limit
    // lowered too, an ordinary process can't raise it again. The parent goes on to the next case
    // without it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // By default this signal would kill the child at the limit. Ignored, it lets the write fail
      // with an error, which is the path under test.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{60, 60};
      setrlimit(RLIMIT_FSIZE, &limit);
      ::testing::internal::CaptureStderr();
      // Carries the tool's status to the parent while skipping the exit handlers and the stdio
      // buffers inherited from the test program, which would otherwise run or be flushed twice.
      _exit(c.run(out.string()));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells a tool that returned a status from one that was ended by a signal, for which
    // WEXITSTATUS has no meaning.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Read(out.filename().string()), "the file of before");
    EXPECT_FALSE(fs::exists(out.string() + ".part"));
  }
}

TEST_F(ReportToolTest, RefusalsGiveTheirNumberedMessage) {
  struct Case {
    std::function<void(ReportCommand&)> change;
    std::string message;
  };
  // Each change breaks a command that is otherwise valid. Field 9 is beyond the five of the
  // screen, and field 1 is the text line, which exists but can't be sorted on.
  const Case cases[] = {
      {[](ReportCommand& c) { c.query = "#9=A"; }, "48- # 9  IS AN INVALID FIELD NUMBER "},
      {[](ReportCommand& c) { c.query = "#3='A"; }, "42-QUERY CONSTRUCTION (QUOTES) ERROR"},
      {[](ReportCommand& c) { c.sort = {{1, false}}; }, "39-FIELD NUMBER WAS NOT SPECIFIED"},
      {[&](ReportCommand& c) { c.form = (dir.path() / "C" / "NONE.FRM").string(); },
       "01-" + (dir.path() / "C" / "NONE.FRM").string() + " IS A NEW NAME IN THE SPECIFIED DRIVE"},
      {[&](ReportCommand& c) { c.screen = (dir.path() / "C" / "NONE.SCR").string(); },
       "01-" + (dir.path() / "C" / "NONE.SCR").string() + " IS A NEW NAME IN THE SPECIFIED DRIVE"},
  };
  for (const Case& k : cases) {
    ReportCommand c = Command();
    k.change(c);
    std::string error;
    EXPECT_EQ(RunReportCommand(c, nullptr, &error), 1) << k.message;
    EXPECT_EQ(error, k.message);
  }
  FormFile other = ListForm();
  other.base_screen = "C:ORDERS";
  Write("C/OTHER.FRM", FormFileText(other));
  std::string error;
  ReportCommand c = Command();
  c.form = (dir.path() / "C" / "OTHER.FRM").string();
  EXPECT_EQ(RunReportCommand(c, nullptr, &error), 1);
  EXPECT_EQ(error, "88-" + c.form + " IS A FORM OF C:ORDERS, NOT OF " + Scr().string());
  Write("C/BAD.FRM", "\"FORM\",1,\"C:CUST\",2\r\n1,2\r\n");
  EXPECT_EQ(ReportToolMain({Scr().string(), (dir.path() / "C" / "BAD.FRM").string()}), 1);
  // A missing form name and a sort that is no field number are caught as usage errors, status 2,
  // unlike the refused form file above.
  EXPECT_EQ(ReportToolMain({Scr().string()}), 2);
  EXPECT_EQ(ReportToolMain({Scr().string(), Frm().string(), "--sort", "x"}), 2);
}

TEST_F(ReportToolTest, InAHomeTheInstallationsPrinterTypeAndPageLengthServe) {
  Write("A/PARM.SYS",
        "\"A:\",\"C:\",\"COLOR\",\"EPSON\",4,\"NONE\",\"MULTI \",\"1.1*.75\",\"C\",7,7,\"\",\"\",1,\"ACME\"\r\n");
  // With a home set, the names are drive names: "C:CUST" leads to CUST.SCR in the folder C of the
  // home. No printer type or page length is given here, so those of PARM.SYS apply.
  ReportCommand c;
  c.home = dir.path();
  c.screen = "C:CUST";
  c.form = "C:LIST";
  ReportCommandResult result;
  std::string error;
  ASSERT_EQ(RunReportCommand(c, &result, &error), 0) << error;
  EXPECT_EQ(result.records, 5);
  // Five records fit on one page in the first test; here the page length of the installation
  // spreads them over more.
  EXPECT_GT(result.pages, 1);
  EXPECT_EQ(result.text.rfind(" \x1BW1" "CUSTOMER LIST", 0), 0u) << result.text;
  // Names that are no drive names of the installation, or not there.
  for (const auto& [screen, form] : {std::pair<std::string, std::string>{"CUST", "C:LIST"},
                                     {"C:CUST", "C:TOO_LONG_NAME"}, {"C:CUST", "C:NONE"}}) {
    c.screen = screen;
    c.form = form;
    EXPECT_EQ(RunReportCommand(c, nullptr, &error), 1) << screen << " " << form;
  }
  // `error` holds the message of the last pair in the list, so C:NONE has to stay last.
  EXPECT_EQ(error, "01-C:NONE.FRM IS A NEW NAME IN THE SPECIFIED DRIVE");
}

}  // namespace
}  // namespace orbit::testing
