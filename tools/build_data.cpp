/*
 * Builds a complete home folder from a source folder, in steps that end at the first reported
 * failure with a message and status 1. The folders and the copied home files come first, because
 * the protection of the settings and PARM.SYS works on files already in place. The administration
 * lists, keywords, optional tutorial and demo application follow, sharing one error string that
 * the failing step fills. The administration lists are read from CSV in full before they are
 * written through a tool session.
 */
#include "tools/build_data.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/admin_files.h"
#include "platform/settings.h"
#include "tools/build_keywords.h"
#if __has_include("tools/build_tutorial.h")
#include "tools/build_tutorial.h"
// Lets the tutorial step drop out where its header isn't found, instead of failing to compile.
#define ORBIT_HAVE_TUTORIAL 1
#endif
#include "tools/build_demo.h"
#include "tools/command_line.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;

namespace orbit {
namespace {

// One administration file from its CSV source (plain fields, no quotes),
// written through the module that owns the format. `folder` is the home's
// folder of the file (drive A: of a tool session there).
bool BuildAdminFile(const fs::path& csv, const fs::path& folder, const std::string& name,
                    std::string* error) {
  std::ifstream in(csv);
  if (!in) {
    *error = "cannot read " + csv.string();
    return false;
  }
  std::vector<AdminRecord> list;
  std::string line;
  int number = 0;
  std::getline(in, line);  // header
  ++number;
  while (std::getline(in, line)) {
    ++number;
    // The carriage return goes before the test for an empty line, so a blank line ending in \r\n
    // is skipped too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string item;
    while (std::getline(ss, item, ',')) f.push_back(item);
    // Reading up to commas yields nothing after a final one: "a,b," gives two items. The empty
    // last field is added here so that the count comes out right.
    if (!line.empty() && line.back() == ',') f.push_back("");
    AdminRecord rec;
    int bad = 0;
    size_t width = 0;
    // `bad` is the number of a field that is too long, with `width` its limit; if it stays 0, the
    // number of fields was wrong.
    if (!AdminRecord::FromFields(f, rec, &bad, &width)) {
      *error = csv.string() + ":" + std::to_string(number) +
               (bad ? ": field " + std::to_string(bad) + " longer than " + std::to_string(width)
                    : std::string(": 7 fields wanted"));
      return false;
    }
    list.push_back(rec);
  }
  // The session treats `folder` as its drive A:, so "A:SCREEN.ADM" lands in the folder B of the
  // home when that folder is passed.
  ToolSession s(folder);
  if (WriteAdminListFile(s.rt, "A:" + name, list) != 0) {
    *error = "cannot write " + (folder / name).string() + ": " + s.rt.files.LastErrorText();
    return false;
  }
  return true;
}

}  // namespace

int BuildDataMain(const std::vector<std::string>& args) {
  std::vector<std::string> operands;
  CommandLine cl("orbit build-data", "usage: orbit build-data SOURCE-DIR HOME-TEMPLATE-DIR",
                 "Makes the default installation from the readable sources in SOURCE-DIR\n"
                 "(the data/ folder): the settings, PARM.SYS, the administration files, the\n"
                 "keyword list, the glyph file, the tutorial and the DEMO application. The\n"
                 "build runs it.");
  cl.Operands(operands, "SOURCE-DIR HOME-TEMPLATE-DIR", "the sources and the installation to make");
  // A status comes back only when the run is to end here; otherwise the operands are filled and
  // work goes on.
  if (auto status = cl.Parse(args)) return *status;
  if (operands.size() != 2) return cl.Usage("a source folder and a home folder are needed");
  fs::path src = operands[0], out = operands[1];
  std::error_code ec;
  fs::create_directories(out, ec);
  for (const char* d : {"A", "B", "C", "PRINTER"}) fs::create_directories(out / d, ec);
  if (fs::is_directory(src / "home"))
    fs::copy(src / "home", out, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::cerr << "orbit build-data: " << ec.message() << "\n";
    return 1;
  }
  std::string error;
  // The shipped system password is kept in its protected form only, and
  // the files that hold it are readable by their owner alone; a home made
  // from the template keeps their modes.
  if (!ProtectSettingsFile(out / kSettingsFileName, &error) ||
      !MakeOwnerOnly(out / "A" / "PARM.SYS", &error)) {
    std::cerr << "orbit build-data: " << error << "\n";
    return 1;
  }
  // Each step runs only if all before it succeeded, so `error` still holds the message of the one
  // that failed.
  bool ok = BuildAdminFile(src / "admin" / "SCREEN.ADM.csv", out / "B", "SCREEN.ADM", &error) &&
            BuildAdminFile(src / "admin" / "FORM.ADM.csv", out / "B", "FORM.ADM", &error);
  ok = ok && BuildKeywords(src, out, &error) == 0;
#ifdef ORBIT_HAVE_TUTORIAL
  ok = ok && BuildTutorial(src, out, &error) == 0;
#endif
  ok = ok && BuildDemo(src, out, &error) == 0;
  if (!ok) {
    std::cerr << "orbit build-data: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace orbit
