// ORBIT1, the main program, and STARTUP, the program the user runs.
#pragma once

#include <array>
#include <string>

#include "common/common_defaults.h"
#include "common/program.h"
#include "common/system_parameters.h"

namespace orbit {

// ORBIT1's program-local state; made anew at every start of ORBIT1.
struct Orbit1State {
  SystemParameters params;
  int PrinterBlockChar = 0;        // printer graphics character of glyphs
  std::string StartupAccessName;   // copy of DefaultAccessName at start-up
  // Record numbers of the keywords withheld at experience level 1.
  std::array<int, 15> WithheldKeywords{};
  // Keyword list kind: 0 system list, 1 user list, 2 user list missing
  // (COMLIST loaded in its place; its own name kept for saving).
  int ListKind = 0;
  std::string UserListName;
};

// Copies the parameters into the common block and derives FrameMode, the
// frame characters and ParmString positions 46-54.
void ApplySystemParameters(CommonBlock& cb, Orbit1State& st);
// ParmString: colour names, display type, default access name, clock time.
void CompleteParmString(Runtime& rt, const SystemParameters& p);
// Start-up steps up to the main menu.
void Orbit1Startup(Runtime& rt, Orbit1State& st);
void ShowWelcomeScreen(Runtime& rt);
// Whether this start of ORBIT1 shows the welcome screen: [session] welcome
// = always (or no setting) at every start, = first at the first start of
// the session only.
bool WelcomeWanted(const Settings& settings, const CommonBlock& cb);
void DiskettePresenceCheck(Runtime& rt);
int PrinterBlockCharFor(const std::string& printer_type, int current);

// The main menu (never returns: it chains or ends the session).
[[noreturn]] void MainMenu(Runtime& rt, Orbit1State& st);

void Orbit1Main(Runtime& rt, const PrologueResult& pro);
void StartupMain(Runtime& rt, const PrologueResult& pro);
// Registers STARTUP and ORBIT1.
void RegisterMainPrograms();

}  // namespace orbit
