// Keyword lists: loading KeywordTable, the user list's file name, and the
// keyword list editor.
#pragma once

#include <string>

#include <string_view>
#include <vector>

#include "common/keyword_file.h"
#include "common/runtime.h"
#include "main/orbit1.h"

namespace orbit {

// Replaces the list file with the rows given while the installation's lock
// is held (message 33 when another session holds it); returns the error
// number, 0 on success.
int WriteKeywordList(Runtime& rt, std::string_view file_name,
                     const std::vector<KeywordEntry>& rows);
// Copies symbol, keyword name and use flag of the rows into KeywordTable
// (rows beyond them emptied); at experience level 1 or below the withheld
// keywords are put out of use.
void FillKeywordTable(CommonBlock& cb, const Orbit1State& st,
                      const std::vector<KeywordEntry>& rows);
// File name of the user keyword list of an access name ("XXXX.LST").
std::string UserListFileName(const std::string& access_name);
// Loads KeywordTable from the list that DefaultAccessName selects.
void LoadKeywordTable(Runtime& rt, Orbit1State& st);
// The keyword list editor, on the system list (system = true) or on the
// user's list.
void KeywordListEditor(Runtime& rt, Orbit1State& st, bool system);

}  // namespace orbit
