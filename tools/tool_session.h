// A runtime for the tools: drive A: on a host folder, a headless console,
// and the common-block values the definition and data-file routines use.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "common/runtime.h"
#include "datafile/family_change.h"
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

// A message of a tool run on a screen file given by host path, with the
// file named by that path instead of by drive A, which the tool gives the
// file's folder: for data/C/ZONE.SCR, "33-FILE A:ZONE IS IN USE BY
// ANOTHER SESSION" becomes "33-FILE data/C/ZONE IS IN USE BY ANOTHER
// SESSION", and a drive named alone ("FROM DRIVE A:") becomes the folder.
void NameByHostPath(std::string* text, const std::filesystem::path& screen_file);

// Writes an output file of a tool (a report, an export) whole or not at
// all: `write` fills a file beside the target (TARGET.part), which takes
// the target's place once it is complete; a failure (of `write`, which
// returns false with the reason in *error, or of the disk) removes it and
// leaves the target as it was. Returns 0, or 1 with the reason.
int WriteOutputFile(const std::filesystem::path& target,
                    const std::function<bool(std::ostream&, std::string*)>& write,
                    std::string* error);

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
  // sets the family names. The family's lock is taken first (`mode`:
  // exclusive for a tool that changes the family) and held in family_lock
  // until the session ends, so that nothing of the family is read while
  // another session changes it. Returns 0, or 1 with the reason ("33-FILE
  // ... IS IN USE BY ANOTHER SESSION" among them).
  int LoadDefinition(const std::string& name, std::string* error,
                     LockMode mode = LockMode::kShared);

  HeadlessConsole con;
  Drives drives;
  Files files{drives, ToolHostIo()};
  Clock clock;
  Printers printers;
  Settings settings;
  Runtime rt{con, drives, files, clock, printers, settings};
  FamilyLock family_lock;  // given up before the files go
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

// The home when none is named: $ORBIT_HOME, else ~/.orbit (./.orbit
// without a HOME).
std::filesystem::path DefaultHome();

// True when `home` is a folder; otherwise false with the reason.
bool IsHomeDirectory(const std::filesystem::path& home, std::string* error);

// A screen of a home given as a drive and a name ("C:CUSTOMER", ".SCR"
// may follow): the session reads its parameters (ReadParameters);
// *screen receives the name, *admin the stored name of SCREEN.ADM.
// Returns 0, or 2 with the reason.
int HomeScreen(HomeSession& s, const std::string& given, std::string* screen, std::string* admin,
               std::string* error);

// Loads the definition of the screen (a drive and a name) and names its
// family; keys and lengths are derived. The family's lock is taken first
// and held in `lock` (exclusive for a command that changes the family).
// Returns 0, or 1 with the reason.
int LoadHomeDefinition(Runtime& rt, const std::string& screen, FamilyLock& lock, LockMode mode,
                       std::string* error);

}  // namespace orbit
