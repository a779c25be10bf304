// Builds the shipped data (keyword list, tutorial, glyph file, demo
// application, default settings) from the readable sources in data/ into
// the default installation template.
#pragma once

#include <string>
#include <vector>

namespace orbit {

// `orbit build-data SOURCE-DIR HOME-TEMPLATE-DIR`, given the words after
// "build-data". Returns the exit status.
int BuildDataMain(const std::vector<std::string>& args);

}  // namespace orbit
