// Builds the tutorial application HELPUSER, whose records are the help
// pages of the system, from its readable sources in data/help/:
//   HELPUSER.screen  the tutorial screen (tools/screen_source.h format):
//                    the help identifier (key), the page title, the text
//                    lines, in that table order
//   pages.txt        the pages, each a header line "=== ID TITLE" and the
//                    page's text lines below it (data/help/README.md)
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orbit {

struct HelpPageSource {
  int line = 0;                    // line of the header in pages.txt
  std::string id;                  // "0.04", "0.04.5"
  std::string title;               // UTF-8, as written
  std::vector<std::string> lines;  // UTF-8, trailing empty lines dropped
};

// Splits a page source into pages: lines before the first header that
// begin with "#" or are empty are comments. Checks the identifier form (a
// digit, a point, two digits, optionally a point and a digit), that the
// pages come in ascending identifier order without repeats, and that no
// line holds a tab. Returns false with "line N: reason" in *error.
bool ParseHelpPages(std::string_view text, std::vector<HelpPageSource>& pages,
                    std::string* error);

// True when every "{" of a page text (PC character codes) has its "}" at
// least two characters later, with no "{" between, and no "}" stands
// alone; *why tells the fault otherwise.
bool CheckHighlights(std::string_view text, std::string* why);

// Writes home_out/B/HELPUSER.SCR from data_dir/help/HELPUSER.screen and
// the data, index and control files HELPUSER.DAT, .IND and .CTL from
// data_dir/help/pages.txt, through the data-file routines the programs
// use. Every page is checked against the screen (field lengths, number of
// lines) before anything is written. Returns 0, or 1 with the reason.
int BuildTutorial(const std::filesystem::path& data_dir, const std::filesystem::path& home_out,
                  std::string* error);

}  // namespace orbit
