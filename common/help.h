// Help pages from the tutorial application, and the user notes.
#pragma once

#include <string>
#include <string_view>

#include "common/runtime.h"

namespace orbit {

// True when the tutorial was loaded (HelpFieldCount greater than 0).
inline bool HelpAvailable(const CommonBlock& cb) { return cb.HelpFieldCount > 0; }

// The help dialogue for an identifier such as "0.04" or "0.04.5".
void ShowHelp(Runtime& rt, std::string_view identifier);
// Shows a tutorial record as a help page.
void ShowHelpPage(Runtime& rt, std::string_view record);
// The three lines of user notes in the command area.
void EditUserNotes(Runtime& rt);

}  // namespace orbit
