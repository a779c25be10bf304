// The ad-hoc listing of PANQRY: the selected records of the home file, a
// line per record under the fields' titles, paged on the screen or sent to
// a printer. (A report through a form is the report module's.)
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"

namespace orbit {

// The fields listed and their columns.
struct ListingColumns {
  std::vector<int> fields;  // in the order listed
  std::vector<int> widths;  // width of each column
  int left_out = 0;         // fields that did not fit the line
};

// The columns for a line of `width` characters: OutputFields when chosen,
// else every data field with a place in the record that is not hidden.
ListingColumns ChooseColumns(const CommonBlock& cb, int width);

// The heading line (titles without their colons) and the line of dashes.
std::string HeadingLine(const CommonBlock& cb, const ListingColumns& columns);
std::string RuleLine(const ListingColumns& columns);
// The line of a record.
std::string RecordLine(const CommonBlock& cb, const ListingColumns& columns,
                       std::string_view record);

// One line of the listing body; `new_page` starts a new page before it (a
// group with the new-page flag changed), `gap` leaves a blank line before
// it (another group).
struct ListingLine {
  std::string text;
  bool new_page = false;
  bool gap = false;
};

// The body: a line per record in the order given (record numbers), with
// the group breaks of the grouping entries. `read` fetches a record.
std::vector<ListingLine> ListingBody(const CommonBlock& cb, const ListingColumns& columns,
                                     const std::vector<int>& records,
                                     const std::function<std::string(int)>& read);

// Pages of at most `lines` body lines each.
std::vector<std::vector<std::string>> Paginate(const std::vector<ListingLine>& body, int lines);

// The printer text: each page headed by the title, the date and the page
// number, the column heads and dashes; lines end with CR LF, pages with a
// form feed.
std::string PrinterText(const std::string& title, const std::string& date,
                        const std::string& heading, const std::string& rule,
                        const std::vector<std::vector<std::string>>& pages);

// Shows the pages on the screen: PgDn or Enter the next page, PgUp the one
// before, F3, End or E back. `title` heads every page.
void ShowListing(Runtime& rt, const std::string& title, const std::string& heading,
                 const std::string& rule, const std::vector<std::vector<std::string>>& pages);

}  // namespace orbit
