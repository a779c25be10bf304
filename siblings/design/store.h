// Storing what LAYSUB hands back: the screen file through the definition
// module, the registration in SCREEN.ADM, the file family through the
// data-file module (empty for a new screen; for a changed screen holding
// records the records carried over to the new layout), and for a derived
// screen its alternate index over the base's data file.
#pragma once

#include <string>

#include "common/runtime.h"
#include "siblings/design/design.h"

namespace orbit {

// DESIGN's own numbered messages.
constexpr int kMsgDataWithoutScreen = 60;  // a new name whose data file holds records
constexpr int kMsgTooManyEntries = 61;     // a screen file beyond MaxFields
constexpr int kMsgNotDerivedOfBase = 62;   // a derived name taken by another screen
constexpr int kMsgIsDerivedScreen = 65;    // a screen name that names a derived screen
constexpr int kMsgCannotStore = 5;         // a file could not be written
constexpr int kMsgCannotRead = 6;          // a file could not be read

// True when the screen file holds anything but blanks.
bool ScreenFileHoldsEntries(Runtime& rt, const std::string& screen_file);
// True when the family named in the common block holds records (its
// control file counts some, or its data file is not empty).
bool FamilyHoldsRecords(Runtime& rt);
// A new screen name (family names set) may be taken: no data file of
// records is left under it. Shows message 60 otherwise.
bool NewScreenNameFree(Runtime& rt);
// `derived` ("d:NAME") may be designed as a derived screen of `base`: it
// is not the base, and not a screen registered as a master or as a view of
// another screen. Shows message 62 otherwise.
bool DerivedNameFree(Runtime& rt, const std::string& base, const std::string& derived);

// `name` ("d:NAME") may be designed as a screen of its own, or be the base
// of a derived screen: it is not registered as a derived screen of another
// screen. Shows message 65 with `hint` appended otherwise.
bool ScreenNameFree(Runtime& rt, const std::string& name, const std::string& hint);

// The origins of the entries while a design goes back to LAYSUB: kept
// (composed with those kept before) or forgotten at a new design.
void KeepCarriedOrigins(CommonBlock& cb);
void ForgetCarriedOrigins(CommonBlock& cb);
// The entry of the stored screen file that entry j stands for (0: made
// since LAYSUB started).
int StoredOrigin(const CommonBlock& cb, int j);

// Numbers keys and offsets (not for a derived screen, whose offsets are
// its base's), computes the lengths and runs the consistency check. False
// when faults were listed (after a key).
bool DefinitionConsistent(Runtime& rt, bool derived);
// "THE SCREEN HAS FAULTS - BACK TO THE LAYOUT ? (Y/N)".
bool AskBackToLayout(Runtime& rt);

// "THE SCREEN COULD NOT BE STORED - TRY AGAIN ? (Y/N)"; true for Y.
bool AskTryAgain(Runtime& rt);

// Stores a screen (DesignKind 1 or 2) and shows "SCREEN d:NAME SAVED";
// a failure shows its numbered message and leaves the old files whole.
// False when nothing was written; when only the registration could not
// be written, it is offered again (AskTryAgain) and true is returned.
bool StoreScreen(Runtime& rt, DesignState& st);
// Stores a derived screen with its registration and, when its control and
// index names are ".CTS" and ".INS", its alternate index. False when it
// could not be stored: whatever it had written is put back.
bool StoreDerivedScreen(Runtime& rt, DesignState& st);

}  // namespace orbit
