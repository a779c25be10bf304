/*
 * Checks the help tutorial from both ends: the pages delivered in the data folder, and the
 * builder's refusal of malformed ones. The first group builds the real pages into a temporary
 * home, loads them into a runtime and reads the painted screen. It holds them against the
 * identifiers that the programs ask for, taken from a fixed list and from a scan of the sources.
 * The second group feeds small page texts to the builder and parser and looks at messages, results
 * and files written.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "common/help.h"
#include "main/tutorial.h"
#include "tests/unit/common/help_fixture.h"
#include "tools/build_tutorial.h"

namespace orbit {
namespace {

namespace fs = std::filesystem;
using testing::TestEnv;

const fs::path kData = fs::path(ORBIT_SOURCE_DIR) / "data";

// Every help identifier that a prompt of the system asks for.
const char* const kSystemIdentifiers[] = {
    "0.00.1", "0.03.9", "0.04",   "0.04.3", "0.04.5", "0.05",   "0.06",   "0.06.2",
    "1.02",   "1.02.4", "1.03",   "1.03.2", "1.05",   "1.07",   "1.07.4", "1.07.5",
    "1.08",   "1.08.3", "1.08.5", "1.09",   "1.09.2", "2.04",   "2.05",   "2.09",
    "2.09.2", "8.00",   "8.00.1", "8.00.3", "8.00.4", "8.00.5", "8.01",
    // Data entry.
    "2.01",   "2.01.1", "2.02",   "2.02.1", "2.03",   "2.04.1", "2.04.2", "2.05.1",
    "2.06",   "2.07",   "2.07.1", "2.08",   "2.10",
};

// A file that cannot be opened reads as an empty text, with no error.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Identifiers passed as literals to ShowHelp anywhere in the programs, or
// given to a dialogue or a screen as its help page.
std::set<std::string> IdentifiersInSources() {
  std::set<std::string> ids;
  // The first group captures the identifier: a digit, a dot, two digits and perhaps a dot and one
  // more digit, as in 2.04 or 2.04.1. The text before it must be one of the listed calls or
  // assignments, so other quoted numbers are passed over. Identifiers built at run time are not
  // found.
  const std::regex call(
      R"re((?:ShowHelp\s*\([^,()]*,\s*|help_id\s*=\s*|help\(|Help\s*=\s*|Confirm\([^;]*,\s*|RunDataEntry\([^;]*,\s*)"([0-9]\.[0-9]{2}(\.[0-9])?)")re");
  for (const char* dir : {"common", "main", "layout", "forms", "procedures", "relations",
                          "entry", "multi", "definition", "datafile", "siblings"}) {
    std::error_code ec;
    fs::path d = fs::path(ORBIT_SOURCE_DIR) / dir;
    // A folder that does not exist is skipped, so it adds no identifiers and causes no failure.
    if (!fs::is_directory(d, ec)) continue;
    for (const auto& f : fs::recursive_directory_iterator(d, ec)) {
      if (f.path().extension() != ".cpp") continue;
      std::string text = ReadText(f.path());
      for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
        ids.insert((*it)[1]);
    }
  }
  return ids;
}

// Each test gets a freshly built tutorial in env and, in pages, the same source parsed separately,
// so that what was loaded can be compared with what was written.
struct BuiltTutorialTest : ::testing::Test {
  TestEnv env;
  std::vector<HelpPageSource> pages;
  void SetUp() override {
    testing::SetStartupDefaults(env.rt.cb);
    // The builder puts its files in folder B of the home, the drive named here.
    env.rt.cb.AdminDrive = "B:";
    std::string error;
    ASSERT_EQ(BuildTutorial(kData, env.dir.path(), &error), 0) << error;
    ASSERT_TRUE(ParseHelpPages(ReadText(kData / "help" / "pages.txt"), pages, &error)) << error;
  }
};

TEST_F(BuiltTutorialTest, LoadsWithoutMessagesAndHasAPageForEveryIdentifier) {
  EXPECT_NO_THROW(LoadTutorial(env.rt));  // no message waits for a key
  CommonBlock& cb = env.rt.cb;
  ASSERT_GT(cb.HelpFieldCount, 0);
  EXPECT_EQ(cb.HelpIndexCount, static_cast<int>(pages.size()));
  testing::SetHelpKeywords(cb);
  // The list and the scan are joined: the list covers identifiers that the pattern misses, the
  // scan those that nobody added to the list.
  std::set<std::string> ids(std::begin(kSystemIdentifiers), std::end(kSystemIdentifiers));
  for (const std::string& id : IdentifiersInSources()) ids.insert(id);
  for (const std::string& id : ids) {
    // Without clearing, the page of the previous identifier could still be on the screen and
    // satisfy the checks.
    env.con.screen().Clear(0x07);
    env.Keys("E");
    EXPECT_NO_THROW(ShowHelp(env.rt, id)) << id;
    // The identifier stands in a field of six columns, 73 to 78, so 0.04 is compared with two
    // blanks after it.
    std::string padded = id;
    padded.resize(6, ' ');
    EXPECT_EQ(env.Text(1, 73, 6), padded) << "no page of its own for " << id;
    // The title bar is not empty.
    EXPECT_NE(env.Text(1, 3, 64), std::string(64, ' ')) << id;
  }
}

TEST_F(BuiltTutorialTest, TableOfContentsNamesPagesThatExist) {
  std::set<std::string> have;
  for (const HelpPageSource& p : pages) have.insert(p.id);
  // Blanks may fill up the space before the closing brace, so {0.04  } and {0.04.3} both match.
  const std::regex ref(R"(\{([0-9]\.[0-9]{2}(\.[0-9])?) *\})");
  int listed = 0;
  for (const HelpPageSource& p : pages) {
    // The contents are the pages whose identifier begins with 0.00.; rfind from position 0 tests
    // just the beginning.
    if (p.id.rfind("0.00.", 0) != 0) continue;
    for (const std::string& line : p.lines)
      for (std::sregex_iterator it(line.begin(), line.end(), ref), end; it != end; ++it) {
        EXPECT_TRUE(have.count((*it)[1])) << "the contents list " << (*it)[1];
        ++listed;
      }
  }
  // Guards the loop above, which would pass without checking anything if the pattern matched no
  // entry.
  EXPECT_GE(listed, static_cast<int>(std::size(kSystemIdentifiers)));
  for (const char* id : kSystemIdentifiers) {
    bool in_contents = false;
    for (const HelpPageSource& p : pages)
      if (p.id.rfind("0.00.", 0) == 0)
        for (const std::string& line : p.lines)
          if (line.find("{" + std::string(id)) != std::string::npos) in_contents = true;
    // 0.00.1 is excused because it belongs to the contents pages themselves.
    EXPECT_TRUE(in_contents || std::string(id) == "0.00.1") << id << " is not in the contents";
  }
}

TEST_F(BuiltTutorialTest, PagesFitTheScreenAsPainted) {
  LoadTutorial(env.rt);
  testing::SetHelpKeywords(env.rt.cb);
  env.Keys("E");
  ShowHelp(env.rt, "0.00.1");
  // Title bar on row 1, text from row 3; rows 19 and 20 are left free.
  EXPECT_NE(env.RowText(3).find("Topics and their identifiers"), std::string::npos);
  EXPECT_EQ(env.Attr(3, 3), MakeAttribute(15, 1));
  // The text area runs over columns 3 to 78 and rows 3 to 18, that is 76 characters and 16 lines,
  // the same limits that the builder enforces on the pages.
  EXPECT_EQ(env.Attr(18, 78), MakeAttribute(15, 1));
  EXPECT_EQ(env.Attr(18, 79), MakeAttribute(7, 0));
  EXPECT_EQ(env.RowText(19), std::string(80, ' '));
  EXPECT_EQ(env.Attr(5, 3), MakeAttribute(15, 4));  // the identifier is highlighted
}

// ---- the builder's checks --------------------------------------------------

struct BuildCheckTest : ::testing::Test {
  testing::TempDir dir;
  // Lays out a data folder with the real screen source and the given pages, then returns the
  // builder's status. It may be called repeatedly in a test, hence the overwriting copy; the home
  // is kept between calls.
  int Build(const std::string& pages, std::string* error) {
    fs::create_directories(dir.path() / "data" / "help");
    fs::copy_file(kData / "help" / "HELPUSER.screen", dir.path() / "data" / "help" / "HELPUSER.screen",
                  fs::copy_options::overwrite_existing);
    std::ofstream(dir.path() / "data" / "help" / "pages.txt", std::ios::binary) << pages;
    return BuildTutorial(dir.path() / "data", dir.path() / "home", error);
  }
};

TEST_F(BuildCheckTest, RefusesPagesThatDoNotFit) {
  const std::string ok = "=== 0.04 MAIN MENU\nA LINE\n";
  // Several cases go just past a limit: 65 characters where a title may have 64, 77 where a line
  // may have 76. Empty lines before the last text count, so 17 of them and END make 18. Pages must
  // rise strictly, which refuses a repeated identifier and also 0.04 after 0.04.3. Columns in
  // messages count from 1.
  struct Case { std::string pages; const char* reason; } cases[] = {
      {"=== 0.4 X\n", "line 1: \"0.4\" is not a help identifier"},
      {"=== 0.04.12 X\n", "is not a help identifier"},
      {"=== 0.05 X\n=== 0.04 Y\n", "line 2: page 0.04 comes after page 0.05"},
      {"=== 0.04 X\n=== 0.04 Y\n", "line 2: page 0.04 comes after page 0.04"},
      {"=== 0.04.3 X\n=== 0.04 Y\n", "line 2:"},
      {"TEXT\n" + ok, "line 1: text before the first page header"},
      {"=== 0.04 X\n" + std::string(77, 'A') + "\n", "line 2: the line has 77 characters, at most 76"},
      {"=== 0.04 " + std::string(65, 'T') + "\n", "line 1: the title has 65 characters"},
      {"=== 0.04 X\n" + std::string(17, '\n') + "END\n", "page 0.04 has 18 lines, a page holds 16"},
      {"=== 0.04 X\nA {B\n", "line 2: the \"{\" at column 3"},
      {"=== 0.04 X\nA {}\n", "line 2: the \"{\" at column 3"},
      {"=== 0.04 X\nA }\n", "line 2: a \"}\" without its \"{\""},
      {"=== 0.04 X\nA\tB\n", "line 2: a tab"},
      {"# only a comment\n", "no pages"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Build(c.pages, &error), 1) << c.pages;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The cases share one home, so the accepted build has to come after the loop: its data file
    // would fail this check.
    EXPECT_FALSE(fs::exists(dir.path() / "home" / "B" / "HELPUSER.DAT")) << c.pages;
  }
  std::string error;
  EXPECT_EQ(Build("# comment\n\n" + ok + "\n\n", &error), 0) << error;
  EXPECT_TRUE(fs::exists(dir.path() / "home" / "B" / "HELPUSER.DAT"));
}

TEST_F(BuildCheckTest, ParsesPagesAsWritten) {
  std::vector<HelpPageSource> pages;
  std::string error;
  ASSERT_TRUE(ParseHelpPages("# c\n=== 0.04   THE MENU  \r\n  indented\r\n\r\nlast\r\n\r\n"
                             "=== 0.04.5\n",
                             pages, &error))
      << error;
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].id, "0.04");
  EXPECT_EQ(pages[0].title, "THE MENU");
  // The line number is that of the header in the source, with the comment line before it counted.
  EXPECT_EQ(pages[0].line, 2);
  // Carriage returns and the blank lines at the end of a page go; indentation and blank lines
  // between texts stay.
  EXPECT_EQ(pages[0].lines, (std::vector<std::string>{"  indented", "", "last"}));
  EXPECT_EQ(pages[1].title, "");
  EXPECT_TRUE(pages[1].lines.empty());
}

}  // namespace
}  // namespace orbit
