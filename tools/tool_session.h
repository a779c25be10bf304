// A runtime for the tools: drive A: on a host folder, a headless console,
// and the common-block values the definition and data-file routines use.
#pragma once

#include <filesystem>
#include <string>

#include "common/runtime.h"
#include "platform/headless_console.h"
#include "platform/host_io.h"

namespace orbit {

// A screen file given by host path: its folder and its family name.
struct ScreenPath {
  std::filesystem::path folder;
  std::string name;  // NAME of NAME.SCR
};

// Splits a host path of a screen file (NAME.SCR or NAME) into folder and
// name. Family names are upper case, at most eight characters. Returns 0,
// or 2 with the reason in *error.
int ResolveScreenPath(const std::filesystem::path& screen_file, ScreenPath& out,
                      std::string* error, bool must_exist = true);

// The start-up values of the common block that the file routines read
// (geometry, alphabets, index sizes, limits).
void SetToolDefaults(CommonBlock& cb);

// The [files] settings every ToolSession applies (durable writes, lock
// wait, record cache); empty, so the defaults, unless a tool loads them.
Settings& ToolSettings();

// The host I/O every ToolSession's files go through: the system's, unless
// a test puts another in (a FaultyIo that fills the disk).
HostIo*& ToolHostIo();

struct ToolSession {
  explicit ToolSession(const std::filesystem::path& folder);

  // Loads the screen definition A:NAME.SCR and derives keys and lengths;
  // sets the family names. Returns 0, or 1 with the reason.
  int LoadDefinition(const std::string& name, std::string* error);

  HeadlessConsole con;
  Drives drives;
  Files files{drives, ToolHostIo()};
  Clock clock;
  Printers printers;
  Settings settings;
  Runtime rt{con, drives, files, clock, printers, settings};
};

// A runtime over a home's drives, with the settings the programs see.
struct HomeSession {
  explicit HomeSession(const std::filesystem::path& home);
  // Reads the home's PARM.SYS as ORBIT1 does at start-up: the
  // administration drive, the directory and the data drive (C:, or B: for
  // an installation on diskettes) of the common block.
  void ReadParameters();

  HeadlessConsole con;
  Drives drives;
  Files files{drives};
  Clock clock;
  Printers printers;
  Settings settings;
  Runtime rt{con, drives, files, clock, printers, settings};
};

// True when `home` is a folder; otherwise false with the reason.
bool IsHomeDirectory(const std::filesystem::path& home, std::string* error);

// A screen of a home given as a drive and a name ("C:CUSTOMER", ".SCR"
// may follow): the session reads its parameters (ReadParameters);
// *screen receives the name, *admin the stored name of SCREEN.ADM.
// Returns 0, or 2 with the reason.
int HomeScreen(HomeSession& s, const std::string& given, std::string* screen, std::string* admin,
               std::string* error);

// Loads the definition of the screen (a drive and a name) and names its
// family; keys and lengths are derived. Returns 0, or 1 with the reason.
int LoadHomeDefinition(Runtime& rt, HeadlessConsole& con, const std::string& screen,
                       std::string* error);

}  // namespace orbit
