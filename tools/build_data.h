// Builds the shipped data (keyword list, tutorial, glyph file, demo
// application, default settings) from the readable sources in data/ into
// the default installation template.
#pragma once

namespace orbit {

int BuildDataMain(int argc, char** argv);

}  // namespace orbit
