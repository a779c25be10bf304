// The orbit command: runs the program family in the terminal or headless,
// and hosts the tools of the installation keeper.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "tools/file_tool.h"
#include "tools/report_tool.h"
#include "tools/sql_tool.h"

namespace fs = std::filesystem;
using namespace orbit;

namespace {

const char* kUsage =
    "usage: orbit [--home DIR] [--keys FILE|-] [--dump FILE] [--trace DIR]\n"
    "             [--clock \"YYYY-MM-DD HH:MM:SS\"]\n"
    "       orbit file import|export|check|rebuild SCREEN [CSV]\n"
    "       orbit file query SCREEN --where QUERY [--sort N[-],...]\n"
    "       orbit report SCREEN FORM [--where QUERY] [--sort N[-],...] [--out FILE]\n"
    "       orbit sql export|import --home DIR ...\n"
    "       orbit build-data SOURCE-DIR HOME-TEMPLATE-DIR\n"
    "       orbit --help | --version\n";

const char* kHelp =
    "ORBIT - a menu-driven data-management system for 80x25 text screens.\n"
    "\n"
    "Runs the start-up program STARTUP, which starts the main program ORBIT1,\n"
    "on an installation directory (the home). Without --keys it runs in the\n"
    "terminal, which must be at least 80 columns by 25 rows.\n"
    "\n"
    "Options:\n"
    "  --home DIR      installation to use (default: $ORBIT_HOME, else ~/.orbit);\n"
    "                  a home that does not exist is created from the shipped\n"
    "                  defaults\n"
    "  --keys FILE     run headless, keys from a key script (- = standard input);\n"
    "                  the run ends when the session ends or the script runs out\n"
    "  --dump FILE     when the run ends, write the screen to FILE\n"
    "  --trace DIR     write the screen to DIR/0001.txt, 0002.txt, ... each time\n"
    "                  a program waits for a key or pauses\n"
    "  --clock WHEN    fix the clock at \"YYYY-MM-DD HH:MM:SS\"\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "\n"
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
    "Tools: 'orbit file --help' for the data-file tool, 'orbit report --help' for\n"
    "the report through a form, 'orbit sql --help' for the way to SQLite and\n"
    "PostgreSQL.\n";

fs::path ExeDir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = '\0';
  return fs::path(buf).parent_path();
}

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
  fs::copy(tmpl, home, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
  if (ec) {
    *error = "cannot fill " + home.string() + ": " + ec.message();
    return false;
  }
  fs::remove(home / ".built", ec);
  return ProtectSettingsFile(home / kSettingsFileName, error);
}

fs::path DefaultHome() {
  if (const char* h = std::getenv("ORBIT_HOME")) return h;
  if (const char* h = std::getenv("HOME")) return fs::path(h) / ".orbit";
  return fs::current_path() / ".orbit";
}

int Fail(const std::string& message, int status = 2) {
  std::cerr << "orbit: " << message << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "file") == 0) {
    return FileToolMain(argc - 1, argv + 1);
  }
  if (argc >= 2 && std::strcmp(argv[1], "report") == 0)
    return ReportToolMain(std::vector<std::string>(argv + 2, argv + argc));
  if (argc >= 2 && std::strcmp(argv[1], "sql") == 0)
    return SqlToolMain(std::vector<std::string>(argv + 2, argv + argc));
  if (argc >= 2 && std::strcmp(argv[1], "build-data") == 0)
    return BuildDataMain(argc - 1, argv + 1);

  fs::path home = DefaultHome();
  std::string keys_file, dump_file, trace_dir, clock_text;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::cout << kUsage << "\n" << kHelp;
      return 0;
    } else if (a == "--version") {
      std::cout << "orbit " << ORBIT_VERSION << "\n";
      return 0;
    } else if (a == "--home") {
      if (!value(v)) return Fail("--home needs a directory\n" + std::string(kUsage));
      home = v;
    } else if (a == "--keys") {
      if (!value(keys_file)) return Fail("--keys needs a file (or -)\n" + std::string(kUsage));
      headless = true;
    } else if (a == "--dump") {
      if (!value(dump_file)) return Fail("--dump needs a file\n" + std::string(kUsage));
    } else if (a == "--trace") {
      if (!value(trace_dir)) return Fail("--trace needs a directory\n" + std::string(kUsage));
    } else if (a == "--clock") {
      if (!value(clock_text)) return Fail("--clock needs \"YYYY-MM-DD HH:MM:SS\"");
    } else {
      return Fail("unknown argument '" + a + "'\n" + kUsage);
    }
  }

  Clock clock;
  if (!clock_text.empty() && !clock.Fix(clock_text))
    return Fail("bad --clock value '" + clock_text + "' (want \"YYYY-MM-DD HH:MM:SS\")");

  std::error_code ec;
  if (!fs::exists(home, ec)) {
    std::string error;
    if (!CreateHome(home, &error)) return Fail(error, 1);
  } else if (!fs::is_directory(home, ec)) {
    return Fail(home.string() + " is not a directory", 1);
  }
  home = fs::absolute(home, ec);
  // The system password is kept in its protected form only, in files that
  // only their owner reads (a home copied by hand, or made by an older
  // version, may hold it in clear).
  {
    std::string why;
    if (!ProtectSettingsFile(home / kSettingsFileName, &why))
      std::cerr << "orbit: the system password could not be protected: " << why << "\n";
  }

  Settings settings;  // ORBIT.INI, read once for every part that takes settings
  settings.Load(home / kSettingsFileName);
  Drives drives(home);
  drives.ApplySettings(settings);
  Files files(drives);
  files.ApplySettings(settings);
  if (const auto parm = drives.Resolve(std::string(1, drives.current()) + ":PARM.SYS"); !parm.error)
    MakeOwnerOnly(parm.path);
  Printers printers(home);
  printers.ApplySettings(settings);

  std::unique_ptr<Console> console;
  if (headless) {
    std::string script;
    if (keys_file == "-") {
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
    auto term = TerminalConsole::Open(&error);
    if (!term) return Fail(error, 1);
    console = std::move(term);
  }

  int trace_count = 0;
  if (!trace_dir.empty()) {
    fs::create_directories(trace_dir, ec);
    if (ec) return Fail("cannot create trace directory " + trace_dir);
    console->SetWaitHook([&](const Screen& s) {
      char name[32];
      std::snprintf(name, sizeof name, "%04d.txt", ++trace_count);
      std::ofstream(fs::path(trace_dir) / name, std::ios::binary) << s.Dump();
    });
  }

  RegisterAllPrograms();
  Runtime rt(*console, drives, files, clock, printers, settings);
  int status = 0;
  try {
    status = RunFamily(rt, "STARTUP");
  } catch (const std::exception& e) {
    RestoreTerminal();
    if (!dump_file.empty()) std::ofstream(dump_file, std::ios::binary) << console->screen().Dump();
    return Fail(std::string("internal error: ") + e.what(), 3);
  }
  RestoreTerminal();
  if (!dump_file.empty()) {
    std::ofstream out(dump_file, std::ios::binary);
    out << console->screen().Dump();
    if (!out) return Fail("cannot write " + dump_file, 1);
  }
  if (!rt.exit_message.empty()) std::cerr << "orbit: " << rt.exit_message << "\n";
  return status;
}
