// The orbit command: runs the program family in the terminal or headless,
// and hosts the tools of the installation keeper.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/runtime.h"
#include "platform/headless_console.h"
#include "platform/password.h"
#include "platform/terminal_console.h"
#include "tools/build_data.h"
#include "tools/command_line.h"
#include "tools/file_tool.h"
#include "tools/report_tool.h"
#include "tools/sql_tool.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;
using namespace orbit;

namespace {

const char* kUsage =
    "usage: orbit [--home DIR] [--keys FILE|-] [--dump FILE] [--trace DIR]\n"
    "             [--clock \"YYYY-MM-DD HH:MM:SS\"]\n"
    "       orbit file import|export|check|rebuild|update|delete|query SCREEN ...\n"
    "       orbit report SCREEN FORM [--where QUERY] [--sort N[-],...] [--out FILE] ...\n"
    "       orbit sql export|import --home DIR ...\n"
    "       orbit build-data SOURCE-DIR HOME-TEMPLATE-DIR\n"
    "       orbit --help | --version";

const char* kDescription =
    "ORBIT - a menu-driven data-management system for 80x25 text screens.\n"
    "\n"
    "Runs the start-up program STARTUP, which starts the main program ORBIT1,\n"
    "on an installation directory (the home). Without --keys it runs in the\n"
    "terminal, which must be at least 80 columns by 25 rows.";

const char* kFooter =
    "Key scripts: each character stands for itself; <NAME> is a key: <F1>..<F10>,\n"
    "<A-F4>, <A-1>..<A-8>, <Up>, <Down>, <Left>, <Right>, <Home>, <End>, <PgUp>,\n"
    "<PgDn>, <Ins>, <Del>, <BS>, <Enter>, <Esc>, and <lt> for \"<\". Line ends are\n"
    "ignored.\n"
    "\n"
    "Screen dumps: 25 lines of 80 characters, a line \"--\", 25 lines of 160 hex\n"
    "digits (the attribute of each cell), and \"cursor ROW COLUMN on|off\".\n"
    "\n"
    "Keys in the terminal: F1-F10, arrows, Home, End, PgUp, PgDn, Ins, Del as\n"
    "usual. Where the terminal or desktop takes a key: Ctrl+F then 1..9, 0 gives\n"
    "F1..F10; Ctrl+N (or Ctrl+F then N) gives Alt+F4 (user notes); Ctrl+A then\n"
    "1..8 gives Alt+1..Alt+8.\n"
    "\n"
    "Exit status: 0 after a normal end, 1 when the system cannot start, 2 for bad\n"
    "arguments or a bad key script, 3 after an internal error.";

// The commands of orbit besides the session itself: the tools of the
// installation keeper. A new command is one row here and an entry that
// reads its own command line (tools/command_line.h).
const std::vector<ToolCommand> kTools = {
    {"file", "import, export, check, rebuild, update, delete or query a file family",
     FileToolMain},
    {"report", "print a report through a form, without the screens", ReportToolMain},
    {"sql", "an application into SQLite or PostgreSQL, or a table's rows back", SqlToolMain},
    {"build-data", "make the default installation from data/ (the build runs it)",
     BuildDataMain},
};

// Directory of the running executable, from Linux's /proc/self/exe. readlink does not terminate
// its result, so one byte of buf is kept back for the '\0'. On failure the path is empty, and
// HomeTemplate then looks for default-home relative to the current directory.
fs::path ExeDir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = '\0';
  return fs::path(buf).parent_path();
}

// Chooses the template in a fixed order: ORBIT_HOME_TEMPLATE, taken without a check; default-home
// next to the executable; then the directory built in, if there is one. Without a built-in
// directory the path beside the executable is returned even when it is absent, so that
// CreateHome's message can name it.
fs::path HomeTemplate() {
  if (const char* t = std::getenv("ORBIT_HOME_TEMPLATE")) return t;
  fs::path beside = ExeDir() / "default-home";
  std::error_code ec;
  if (fs::is_directory(beside, ec)) return beside;
#ifdef ORBIT_BUILD_HOME_TEMPLATE
  return ORBIT_BUILD_HOME_TEMPLATE;
#else
  return beside;
#endif
}

// Creates a new home from the shipped defaults. The settings' plain default
// password is kept only in its protected form.
bool CreateHome(const fs::path& home, std::string* error) {
  // The template is checked before any directory is made. Otherwise a failed first start would
  // leave an empty home, which main would take for an existing installation at the next start.
  fs::path tmpl = HomeTemplate();
  std::error_code ec;
  if (!fs::is_directory(tmpl, ec)) {
    *error = "the shipped default installation is missing (" + tmpl.string() + ")";
    return false;
  }
  fs::create_directories(home, ec);
  if (ec) {
    *error = "cannot create " + home.string() + ": " + ec.message();
    return false;
  }
  // skip_existing keeps a file already in the home instead of failing on it or replacing it.
  fs::copy(tmpl, home, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
  if (ec) {
    *error = "cannot fill " + home.string() + ": " + ec.message();
    return false;
  }
  // The marker belongs to the template, not to a home. The result of the removal is not looked at,
  // so a template without the marker works too.
  fs::remove(home / ".built", ec);
  return ProtectSettingsFile(home / kSettingsFileName, error);
}

// A session that cannot start or end as asked: the message, the status.
int Fail(const std::string& message, int status = 2) {
  // Returns the status it is given, so that a caller can report and leave main in one statement.
  // The default 2 stands for bad arguments or a bad key script; start-up failures pass 1 and
  // internal errors 3.
  std::cerr << "orbit: " << message << "\n";
  return status;
}

}  // namespace

// Only the first argument can select a tool, and the tool gets the arguments after it; options
// placed before a tool name are therefore parsed as session options. A session then goes through
// its arguments, home, settings, console and programs in that order, so that most failures are
// reported before the screen is taken over.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty())
    if (const ToolCommand* tool = FindCommand(kTools, args[0]))
      return tool->run(std::vector<std::string>(args.begin() + 1, args.end()));

  std::string home_dir, keys_file, dump_file, trace_dir, clock_text;
  bool version = false;
  CommandLine cl("orbit", kUsage, kDescription, CommandList(kTools, "orbit") + "\n" + kFooter);
  cl.Value("--home", home_dir, "DIR", "a directory",
           "installation to use (default: $ORBIT_HOME, else ~/.orbit); a home that does not "
           "exist is created from the shipped defaults")
      .Value("--keys", keys_file, "FILE|-", "a file (or -)",
             "run headless, keys from a key script (- = standard input); the run ends when "
             "the session ends or the script runs out")
      .Value("--dump", dump_file, "FILE", "a file", "when the run ends, write the screen to FILE")
      .Value("--trace", trace_dir, "DIR", "a directory",
             "write the screen to DIR/0001.txt, 0002.txt, ... each time a program waits for a "
             "key or pauses")
      .Value("--clock", clock_text, "WHEN", "\"YYYY-MM-DD HH:MM:SS\"",
             "fix the clock at \"YYYY-MM-DD HH:MM:SS\"")
      .Flag("--version", version, "the version");
  // A value here means the command line has already settled the run, and main ends with that
  // status; without one the session goes on.
  if (auto status = cl.Parse(args)) return *status;
  if (version) {
    std::cout << "orbit " << ORBIT_VERSION << "\n";
    return 0;
  }
  // The presence of the option decides, not its text: keys_file may be "-" for standard input.
  const bool headless = cl.Given("--keys");
  fs::path home = cl.Given("--home") ? fs::path(home_dir) : DefaultHome();

  Clock clock;
  // Checked before the home is looked at, so that a bad clock value does not leave a newly created
  // home behind.
  if (!clock_text.empty() && !clock.Fix(clock_text))
    return Fail("bad --clock value '" + clock_text + "' (want \"YYYY-MM-DD HH:MM:SS\")");

  std::error_code ec;
  // Only a path that does not exist is filled from the template. An existing directory is used as
  // it stands, and an existing file ends the run with status 1.
  if (!fs::exists(home, ec)) {
    std::string error;
    if (!CreateHome(home, &error)) return Fail(error, 1);
  } else if (!fs::is_directory(home, ec)) {
    return Fail(home.string() + " is not a directory", 1);
  }
  // Made absolute before Drives and Printers take it, so that their paths do not depend on the
  // current directory.
  home = fs::absolute(home, ec);
  // The system password is kept in its protected form only, in files that
  // only their owner reads (a home copied by hand, or made by an older
  // version, may hold it in clear).
  {
    // A failure here is only a warning and the session goes on, while the same failure inside
    // CreateHome ends the run.
    std::string why;
    if (!ProtectSettingsFile(home / kSettingsFileName, &why))
      std::cerr << "orbit: the system password could not be protected: " << why << "\n";
  }

  Settings settings;  // ORBIT.INI, read once for every part that takes settings
  // Loaded after ProtectSettingsFile, so that the session reads the settings as that call left
  // them.
  settings.Load(home / kSettingsFileName);
  Drives drives(home);
  drives.ApplySettings(settings);
  Files files(drives);
  files.ApplySettings(settings);
  // Resolved after the settings are applied, because they may bear on the drives. If the name
  // cannot be resolved, the step is passed over without a message.
  if (const auto parm = drives.Resolve(std::string(1, drives.current()) + ":PARM.SYS"); !parm.error)
    MakeOwnerOnly(parm.path);
  Printers printers(home);
  printers.ApplySettings(settings);

  std::unique_ptr<Console> console;
  if (headless) {
    std::string script;
    if (keys_file == "-") {
      // The script is read to its end and parsed in full before the session starts, so an error
      // anywhere in it ends the run with status 2 before any program has run.
      script.assign(std::istreambuf_iterator<char>(std::cin), {});
    } else {
      std::ifstream in(keys_file, std::ios::binary);
      if (!in) return Fail("cannot read key script " + keys_file);
      script.assign(std::istreambuf_iterator<char>(in), {});
    }
    KeyScriptResult keys = ParseKeyScript(script);
    if (!keys.error.empty()) return Fail("key script: " + keys.error);
    console = std::make_unique<HeadlessConsole>(keys.keys);
  } else {
    std::string error;
    // Opened only after the checks above, whose messages thus go to an untouched terminal.
    auto term = TerminalConsole::Open(&error);
    if (!term) return Fail(error, 1);
    console = std::move(term);
  }

  int trace_count = 0;
  if (!trace_dir.empty()) {
    fs::create_directories(trace_dir, ec);
    if (ec) return Fail("cannot create trace directory " + trace_dir);
    // The hook holds trace_count and trace_dir by reference; both are locals of main and outlive
    // RunFamily. The count is raised before use, so the first wait writes 0001.txt. Four digits
    // are a minimum: after 9999.txt comes 10000.txt, which no longer sorts by name.
    console->SetWaitHook([&](const Screen& s) {
      char name[32];
      std::snprintf(name, sizeof name, "%04d.txt", ++trace_count);
      std::ofstream(fs::path(trace_dir) / name, std::ios::binary) << s.Dump();
    });
  }

  // Must come before RunFamily, which is given its first program by name only.
  RegisterAllPrograms();
  Runtime rt(*console, drives, files, clock, printers, settings);
  int status = 0;
  try {
    status = RunFamily(rt, "STARTUP");
  } catch (const std::exception& e) {
    // The terminal is restored before anything goes to standard error, here and on the normal
    // path. The dump is still written after an exception, and the status stays 3 whatever becomes
    // of it.
    RestoreTerminal();
    if (!dump_file.empty()) std::ofstream(dump_file, std::ios::binary) << console->screen().Dump();
    return Fail(std::string("internal error: ") + e.what(), 3);
  }
  RestoreTerminal();
  if (!dump_file.empty()) {
    std::ofstream out(dump_file, std::ios::binary);
    out << console->screen().Dump();
    // A file that could not be opened leaves the stream failed and the output without effect, so
    // this test after writing covers that case too. Status 1 then takes the place of the session's
    // own status.
    if (!out) return Fail("cannot write " + dump_file, 1);
  }
  // The message is shown only once the terminal is restored, and it does not alter the status.
  if (!rt.exit_message.empty()) std::cerr << "orbit: " << rt.exit_message << "\n";
  return status;
}
