// Keyword lists: loading KeywordTable, the user list's file name, and the
// keyword list editor.
#pragma once

#include <string>

#include "common/runtime.h"
#include "main/orbit1.h"

namespace orbit {

// File name of the user keyword list of an access name ("XXXX.LST").
std::string UserListFileName(const std::string& access_name);
// Loads KeywordTable from the list that DefaultAccessName selects.
void LoadKeywordTable(Runtime& rt, Orbit1State& st);
// The keyword list editor, on the system list (system = true) or on the
// user's list.
void KeywordListEditor(Runtime& rt, Orbit1State& st, bool system);

}  // namespace orbit
