// Runs the orbit command itself, headless, on fresh installations.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/unit/test_support.h"

namespace orbit {
namespace {

namespace fs = std::filesystem;

// A status of -1 stands for a run that could not be started or did not exit normally, and so
// differs from each exit status the tests expect.
struct CliRun {
  int status = -1;
  std::string out;  // standard output and error
};

// `env`: assignments of the environment for the run ("LD_DEBUG=files").
CliRun Orbit(const std::string& args, const std::string& env = "") {
  // The line is run by the shell: `env` works as an assignment before the command, and an argument
  // with blanks needs its own quotes. Standard error is joined to the output, so `out` holds both.
  std::string cmd =
      (env.empty() ? "" : env + " ") + std::string(ORBIT_BINARY) + " " + args + " 2>&1";
  CliRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// A file that cannot be opened gives "". A check that some text is absent therefore needs another
// beside it that the file exists or holds something.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Row r (1-based) of a dump's text part.
std::string DumpRow(const std::string& dump, int r) {
  // Each step goes just past one line end: for row 3, `pos` ends behind the second one. The row
  // has to exist in the dump.
  size_t pos = 0;
  for (int i = 1; i < r; ++i) pos = dump.find('\n', pos) + 1;
  // For a last row without a line end, find gives npos and substr takes all that is left.
  return dump.substr(pos, dump.find('\n', pos) - pos);
}

// Each test gets a folder of its own, in which the home does not exist yet; the first run of the
// command creates it. The key script and the dump have one fixed path each, so a second run in the
// same test replaces them and Dump() shows the latest run.
struct CliTest : ::testing::Test {
  testing::TempDir dir;
  fs::path home() const { return dir.path() / "home"; }
  std::string Keys(const std::string& script) {
    fs::path k = dir.path() / "keys.txt";
    std::ofstream(k, std::ios::binary) << script;
    return k.string();
  }
  std::string Common() const {
    // The clock is fixed so that screens do not depend on the time of the test. Its value holds a
    // blank, hence the quotes for the shell.
    return "--home " + home().string() + " --clock \"2026-12-22 10:30:00\" --dump " +
           (dir.path() / "dump.txt").string();
  }
  std::string Dump() const { return ReadFile(dir.path() / "dump.txt"); }
};

TEST_F(CliTest, DefaultRunWithNoKeysCreatesTheHomeAndShowsTheMainMenu) {
  CliRun r = Orbit(Common() + " --keys " + Keys(""));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::exists(home() / "A" / "PARM.SYS"));
  std::string ini = ReadFile(home() / "ORBIT.INI");
  // This is the plain password that AHomeCopiedWithAPlainPasswordKeepsOnlyItsProtectedForm writes
  // by hand; a fresh home must hold only a hash. "$y$" is the prefix of yescrypt hashes.
  EXPECT_EQ(ini.find("QMZV"), std::string::npos);
  EXPECT_NE(ini.find("password-hash = $y$"), std::string::npos);
  // An exact comparison: a single bit for the group or for others makes it fail.
  EXPECT_EQ(fs::status(home() / "ORBIT.INI").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  std::string d = Dump();
  EXPECT_NE(DumpRow(d, 3).find("MAIN MENU"), std::string::npos) << d;
  // The text part ends with this line, so there are 25 rows of screen above it.
  EXPECT_EQ(DumpRow(d, 26), "--");
}

TEST_F(CliTest, TraceWritesAScreenAtEveryWait) {
  fs::path trace = dir.path() / "trace";
  CliRun r = Orbit(Common() + " --keys " + Keys("") + " --trace " + trace.string());
  ASSERT_EQ(r.status, 0) << r.out;
  // The files are numbered from 0001 in the order of the waits, so the welcome screen has to be
  // the first one.
  std::string first = ReadFile(trace / "0001.txt");
  EXPECT_NE(DumpRow(first, 4).find("W E L C O M E   T O"), std::string::npos);
  EXPECT_TRUE(fs::exists(trace / "0002.txt"));
}

TEST_F(CliTest, TheShippedHomeShowsTheWelcomeScreenAtTheStartOfASessionOnly) {
  // Data entry from the short menu, and back to the menu with F1.
  fs::path trace = dir.path() / "trace";
  CliRun r = Orbit(Common() + " --keys " + Keys("A<F1>") + " --trace " + trace.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(ReadFile(home() / "ORBIT.INI").find("\nwelcome = first\n"), std::string::npos);
  int welcomes = 0, menus = 0;
  // The iterator gives the files in no fixed order, so the screens are counted rather than
  // compared in sequence. Two menus are expected: one before the "A" and one after F1.
  for (const auto& e : fs::directory_iterator(trace)) {
    const std::string screen = ReadFile(e.path());
    if (DumpRow(screen, 4).find("W E L C O M E   T O") != std::string::npos) ++welcomes;
    if (DumpRow(screen, 3).find("MAIN MENU") != std::string::npos) ++menus;
  }
  EXPECT_EQ(welcomes, 1);
  EXPECT_EQ(menus, 2);
}

TEST_F(CliTest, DumpsAndTracesWriteHiddenInputAsBlanks) {
  // The full menu asks for the access name, typed hidden: "QZ" so far.
  fs::path trace = dir.path() / "trace";
  CliRun r = Orbit(Common() + " --keys " + Keys("~QZ") + " --trace " + trace.string());
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string row = DumpRow(Dump(), 22);
  // Has to stop the test on failure: without "=>" in the row, the position worked out below would
  // mean nothing.
  ASSERT_NE(row.find("ENTER ACCESS NAME (####)=>"), std::string::npos) << row;
  // All four places of the "####" are blank, the two typed as well as the two still open, so the
  // dump does not tell how many letters were typed.
  EXPECT_EQ(row.substr(row.find("=>") + 2, 4), "    ") << row;
  // Each wait has its own file, so a letter shown for one moment would be found here even if the
  // final dump no longer had it.
  for (const auto& e : fs::directory_iterator(trace))
    EXPECT_EQ(ReadFile(e.path()).find("QZ"), std::string::npos) << e.path();
  EXPECT_EQ(Dump().find("QZ"), std::string::npos);
}

TEST_F(CliTest, AHomeCopiedWithAPlainPasswordKeepsOnlyItsProtectedForm) {
  // A home made by copying the template by hand, its ORBIT.INI given a
  // plain password as older versions shipped it.
  fs::copy(ORBIT_TEST_HOME_TEMPLATE, home(), fs::copy_options::recursive);
  std::string ini = ReadFile(home() / "ORBIT.INI");
  const size_t at = ini.find("password-hash = ");
  ASSERT_NE(at, std::string::npos);
  // Replaces from the key up to the line end, whatever the length of the hash, and leaves the line
  // end and the other settings alone.
  ini.replace(at, ini.find('\n', at) - at, "password = QMZV");
  std::ofstream(home() / "ORBIT.INI", std::ios::binary) << ini;
  // Both files are opened up on purpose. Had they been closed already, the check at the end would
  // pass without the run having changed anything.
  fs::permissions(home() / "ORBIT.INI", fs::perms::owner_all | fs::perms::others_read);
  fs::permissions(home() / "A" / "PARM.SYS", fs::perms::owner_all | fs::perms::others_read);
  CliRun r = Orbit(Common() + " --keys " + Keys(""));
  ASSERT_EQ(r.status, 0) << r.out;
  // Read again, because the run is expected to have rewritten the file.
  ini = ReadFile(home() / "ORBIT.INI");
  EXPECT_EQ(ini.find("QMZV"), std::string::npos);
  EXPECT_NE(ini.find("password-hash = $y$"), std::string::npos);
  for (const fs::path& f : {home() / "ORBIT.INI", home() / "A" / "PARM.SYS"})
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << f;
}

TEST_F(CliTest, RunWithTheAdministrationDriveMissing) {
  // The first run only creates the home. The second finds it there without B, must not fail for
  // that, and still reaches a screen that can be dumped.
  ASSERT_EQ(Orbit(Common() + " --keys " + Keys("")).status, 0);
  fs::remove_all(home() / "B");
  CliRun r = Orbit(Common() + " --keys " + Keys(""));
  ASSERT_EQ(r.status, 0) << r.out;
  std::string d = Dump();
  // The tutorial cannot be read from B: and says so on the message row.
  EXPECT_NE(DumpRow(d, 22).find("23-B:HELPUSER (TUTORIAL) IS NOT FOUND"), std::string::npos) << d;
}

TEST_F(CliTest, ProgramDriveMissingEndsWithAClearError) {
  ASSERT_EQ(Orbit(Common() + " --keys " + Keys("")).status, 0);
  // Unlike a missing B, a missing A ends the run with status 1, and the reason must appear in the
  // output.
  fs::remove_all(home() / "A");
  CliRun r = Orbit(Common() + " --keys " + Keys(""));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("not ready"), std::string::npos) << r.out;
}

TEST_F(CliTest, MissingKeywordListEndsTheSessionWithAFailure) {
  // The home has to exist before the list can be taken out of it.
  ASSERT_EQ(Orbit(Common() + " --keys " + Keys("")).status, 0);
  fs::remove(home() / "A" / "COMLIST.LST");
  // One key for message 21, one for the end-of-session screen.
  CliRun r = Orbit(Common() + " --keys " + Keys("xx"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("COMLIST.LST is not found"), std::string::npos) << r.out;
}

#ifdef ORBIT_LAZY_BINDING
// A session that makes no printout loads neither the printouts' libraries
// nor libxcrypt (the dynamic loader lists what it loads); a report as a
// PDF file or an HTML page loads them and is whole.
TEST_F(CliTest, ThePrintoutLibrariesAreLoadedForAPrintoutOnly) {
  // With LD_DEBUG=files the dynamic loader of glibc writes the objects it loads to standard error,
  // which Orbit() collects in `out`.
  const CliRun session = Orbit(Common() + " --keys " + Keys(" E "), "LD_DEBUG=files");
  EXPECT_EQ(session.status, 0) << session.out;
  // Shows that the loader's list is there at all; on an empty output the absences checked next
  // would hold without proving anything.
  EXPECT_NE(session.out.find("libc.so.6"), std::string::npos) << session.out;
  for (const char* library : {"libcairo", "libfontconfig", "libfreetype", "libcrypt"})
    EXPECT_EQ(session.out.find(library), std::string::npos) << library;
  // A band of the customers' names.
  std::ofstream(home() / "C" / "NAMES.FRM", std::ios::binary)
      << "\"FORM\",1,\"C:CUSTOMER\",1\r\n"
         "3,2,30,3,1,2,0,0,0,0,0,0,0,0,0,0,\"\"\r\n\"NAME:\",\"\",\"\"\r\n";
  for (const char* format : {"pdf", "html"}) {
    const fs::path out = dir.path() / (std::string("names.") + format);
    // Reports on the home that the session above created, with the form just written to its drive
    // C.
    const CliRun report = Orbit("report --home " + home().string() +
                                    " C:CUSTOMER C:NAMES --format " + format + " --out " +
                                    out.string(),
                                "LD_DEBUG=files");
    EXPECT_EQ(report.status, 0) << report.out;
    EXPECT_NE(report.out.find("file=libcairo.so.2"), std::string::npos) << format;
    const std::string text = ReadFile(out);
    const char* start = std::string(format) == "pdf" ? "%PDF-" : "<!DOCTYPE html>";
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // file's first bytes.
    EXPECT_EQ(text.rfind(start, 0), 0u) << format;
  }
}
#endif

TEST_F(CliTest, BadArguments) {
  // Wrong arguments end with 2, apart from the 1 of a session that fails. The bogus key name is in
  // a file, so the shell does not see its angle brackets.
  struct Case { std::string args; int status; std::string says; } cases[] = {
      {"--keys " + Keys("ab<Bogus>"), 2, "unknown key name <Bogus>"},
      {"--clock 2026-13-01", 2, "bad --clock"},
      {"--frobnicate", 2, "unknown argument"},
      {"--keys", 2, "--keys needs"},
  };
  for (const auto& c : cases) {
    // The case's arguments come last, so that the lone "--keys" really has no value after it.
    CliRun r = Orbit("--home " + home().string() + " " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  // Help and version are requests, not errors, so they end with 0 even without a home.
  CliRun help = Orbit("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--keys FILE"), std::string::npos);
  EXPECT_EQ(Orbit("--version").status, 0);
}

}  // namespace
}  // namespace orbit
