// Access names: the hidden access-name prompt, checking a name against
// SCREEN.ADM or renaming it everywhere it is recorded, the data diskette
// drive, and the access states the main menu keeps between its options.
#pragma once

#include <string>

#include "common/runtime.h"
#include "main/orbit1.h"

namespace orbit {

// Outcomes of the access-name prompt and of the menu's access operations.
enum AccessOutcome : int {
  kAccessAccepted = 0,     // a name was typed (or the operation is done)
  kAccessRebuildMenu = 1,  // help was shown or the rename was not confirmed
  kAccessEndSession = 2,   // F1, F2 or F3 at the prompt
};

// Access states of the main menu.
enum AccessStateCode : int {
  kAccessNothingPending = -1,
  kAccessVerified = 0,
  kAccessRenameRequested = 1,
  kAccessOtherName = 2,
  kAccessRenameConfirmed = 3,
};

// What the main menu keeps about the access name between its options.
struct AccessState {
  std::string working;   // the name being entered or changed
  std::string previous;  // AccessName before the pending change
  int state = kAccessNothingPending;
  bool rename = false;   // set while a rename is being carried out
};

// Reads a hidden four-character name into `working`. In rename mode the
// user first confirms the rename.
int AskAccessName(Runtime& rt, std::string& working, bool rename_mode);

// Normal mode: true when SCREEN.ADM holds `working`. Rename mode: gives
// the records of AccessName the name `working` in SCREEN.ADM and, when any
// changed, in FORM.ADM, and carries the user keyword list over. An invalid
// name is reported with message 20.
bool VerifyAccessName(Runtime& rt, Orbit1State& st, const std::string& working,
                      bool rename_mode);

// Moves the user keyword list of `old_name` to `new_name` (a list already
// held by the new name wins) and lets the default access name follow the
// rename, rewriting PARM.SYS.
void CarryUserKeywordList(Runtime& rt, Orbit1State& st, const std::string& old_name,
                          const std::string& new_name);

// True when the user keyword list file exists with a positive sequence
// number in its first record; a file that fails the test is deleted.
bool UserListPresent(Runtime& rt, const std::string& file_name);

// Outcomes of AskDataDrive.
enum DataDriveOutcome : int {
  kDriveDone = 0,
  kDriveAskAgain = 1,  // help was shown: redraw the menu and ask again
};
// Key D of the main menu: sets DataDriveLetter.
int AskDataDrive(Runtime& rt);

// ParmString positions 51-54 hold a default access name (not "????").
bool HasDefaultAccessName(const CommonBlock& cb);

// Main-menu key U: another access name, taken at once and checked later.
int UseAnotherAccessName(Runtime& rt, AccessState& acc);
// Main-menu key R: rename the current access name.
int RenameCurrentAccessName(Runtime& rt, Orbit1State& st, AccessState& acc);
// Before an option is carried out: verifies the pending access name unless
// it was verified after a rename. False when the option is to be dropped
// (the previous access name is then restored).
bool CheckAccessBeforeOption(Runtime& rt, Orbit1State& st, AccessState& acc);

}  // namespace orbit
