#include "main/keywords.h"

namespace orbit {

// Placeholder until the keyword lists are built.
std::string UserListFileName(const std::string& access_name) { return access_name + ".LST"; }
void LoadKeywordTable(Runtime&, Orbit1State&) {}
void KeywordListEditor(Runtime&, Orbit1State&, bool) {}

}  // namespace orbit
