/*
 * Lays out records as a columned text listing and either builds printer text from it or pages it
 * on the screen. ChooseColumns fixes the fields and widths that HeadingLine, RuleLine and
 * RecordLine share, which keeps the columns in line. ListingBody makes the record lines and marks
 * where a group changes, Paginate turns those marks into blank lines and page breaks, and the
 * pages then go to PrinterText or ShowListing.
 */
#include "siblings/panqry/listing.h"

#include <algorithm>

#include "common/screen_prims.h"
#include "common/text.h"
#include "definition/definition.h"

namespace orbit {
namespace {

constexpr int kFirstBodyRow = 6;

// " NAME : " becomes "NAME"; a title of blanks and colons only becomes empty.
std::string TitleWithoutColon(const CommonBlock& cb, int f) {
  std::string t = cb.FieldTitle(f);
  while (!t.empty() && (t.back() == ' ' || t.back() == ':')) t.pop_back();
  const size_t first = t.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : t.substr(first);
}

bool Listable(const CommonBlock& cb, int f) {
  // The range test comes first so that a field number outside 1 to FieldTotal never reaches the
  // table.
  return f >= 1 && f <= cb.FieldTotal && cb.FieldTable(f, kDataLength) > 0 &&
         cb.FieldTable(f, kRecordOffset) >= 1 && cb.FieldTable(f, kVideoAttribute) != 3;
}

std::string PaddedCell(std::string text, int width) {
  // resize both pads and cuts; a negative width is raised to 0, as the cast would turn it into a
  // huge size.
  text.resize(static_cast<size_t>(std::max(0, width)), ' ');
  return text;
}

std::string Joined(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ' ';
    line += cells[i];
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

ListingColumns ChooseColumns(const CommonBlock& cb, int width) {
  std::vector<int> wanted;
  for (int16_t f : cb.OutputFields)
    if (Listable(cb, f)) wanted.push_back(f);
  if (wanted.empty())
    for (int f = 1; f <= cb.FieldTotal; ++f)
      if (Listable(cb, f)) wanted.push_back(f);
  ListingColumns c;
  int used = 0;
  for (int f : wanted) {
    // Neither data nor title is cut: a field of length 3 titled "STATE:" gets width 5.
    const int w = std::max<int>(cb.FieldTable(f, kDataLength),
                                static_cast<int>(TitleWithoutColon(cb, f).size()));
    const int need = (c.fields.empty() ? 0 : 1) + w;
    // A column that does not fit is skipped and counted, but later narrower ones may still enter:
    // in width 20, columns of 10, 12 and 5 give the first and third, using 10 + 6 = 16.
    if (used + need > width) {
      ++c.left_out;
      continue;
    }
    used += need;
    c.fields.push_back(f);
    c.widths.push_back(w);
  }
  return c;
}

std::string HeadingLine(const CommonBlock& cb, const ListingColumns& columns) {
  std::vector<std::string> cells;
  for (size_t i = 0; i < columns.fields.size(); ++i)
    cells.push_back(PaddedCell(TitleWithoutColon(cb, columns.fields[i]), columns.widths[i]));
  return Joined(cells);
}

std::string RuleLine(const ListingColumns& columns) {
  std::vector<std::string> cells;
  for (int w : columns.widths) cells.push_back(std::string(static_cast<size_t>(w), '-'));
  return Joined(cells);
}

std::string RecordLine(const CommonBlock& cb, const ListingColumns& columns,
                       std::string_view record) {
  std::vector<std::string> cells;
  for (size_t i = 0; i < columns.fields.size(); ++i)
    cells.push_back(PaddedCell(FieldOfRecord(cb, columns.fields[i], record), columns.widths[i]));
  return Joined(cells);
}

std::vector<ListingLine> ListingBody(const CommonBlock& cb, const ListingColumns& columns,
                                     const std::vector<int>& records,
                                     const std::function<std::string(int)>& read) {
  const int groups = std::clamp<int>(cb.GroupCount, 0, kMaxGroups);
  auto group_values = [&](std::string_view record) {
    std::vector<std::string> v;
    for (int g = 1; g <= groups; ++g) {
      std::string value = FieldOfRecord(cb, cb.GroupField(g), record);
      // GroupStart counts from 1: start 3 and length 2 compare the "12" of "AB1234".
      const size_t start = static_cast<size_t>(std::max<int>(1, cb.GroupStart(g)) - 1);
      const size_t length = static_cast<size_t>(std::max<int>(0, cb.GroupLength(g)));
      // The start is tested because substr throws beyond the end; upper case keeps "Smith" and
      // "SMITH" in one group.
      v.push_back(start < value.size() ? UpperCased(cb, value.substr(start, length)) : std::string());
    }
    return v;
  };
  std::vector<ListingLine> body;
  std::vector<std::string> previous;
  for (size_t k = 0; k < records.size(); ++k) {
    const std::string record = read(records[k]);
    ListingLine line;
    line.text = RecordLine(cb, columns, record);
    std::vector<std::string> now = group_values(record);
    if (k > 0) {
      for (int g = 1; g <= groups; ++g) {
        if (now[static_cast<size_t>(g - 1)] == previous[static_cast<size_t>(g - 1)]) continue;
        if (cb.GroupFlag(g) == 1) line.new_page = true;
        else line.gap = true;
      }
    }
    previous = std::move(now);
    body.push_back(std::move(line));
  }
  return body;
}

std::vector<std::vector<std::string>> Paginate(const std::vector<ListingLine>& body, int lines) {
  lines = std::max(1, lines);
  // Starting with one page means an empty body still yields a page, which ShowListing needs for
  // pages[0].
  std::vector<std::vector<std::string>> pages(1);
  for (const ListingLine& l : body) {
    if (l.new_page && !pages.back().empty()) pages.emplace_back();
    if (l.gap && !pages.back().empty()) {
      // A gap needs room for the blank and the line after it: with 3 lines a page, a page holding
      // 2 is left and the blank dropped.
      if (static_cast<int>(pages.back().size()) + 1 >= lines) pages.emplace_back();
      else pages.back().push_back("");
    }
    if (static_cast<int>(pages.back().size()) >= lines) pages.emplace_back();
    pages.back().push_back(l.text);
  }
  return pages;
}

std::string PrinterText(const std::string& title, const std::string& date,
                        const std::string& heading, const std::string& rule,
                        const std::vector<std::vector<std::string>>& pages) {
  std::string out;
  for (size_t p = 0; p < pages.size(); ++p) {
    std::string head = title + "   " + date;
    const std::string page = "PAGE " + std::to_string(p + 1);
    // Padding brings the line to 80 characters: a head of 30 and "PAGE 1" get 44 blanks between
    // them.
    if (head.size() + page.size() + 2 < 80) head += std::string(80 - head.size() - page.size(), ' ');
    else head += "  ";
    out += head + page + "\r\n\r\n" + heading + "\r\n" + rule + "\r\n";
    for (const std::string& line : pages[p]) out += line + "\r\n";
    out += "\f";
  }
  return out;
}

void ShowListing(Runtime& rt, const std::string& title, const std::string& heading,
                 const std::string& rule, const std::vector<std::vector<std::string>>& pages) {
  CommonBlock& cb = rt.cb;
  Console& con = rt.con;
  size_t p = 0;
  for (;;) {
    ClearScreenWithFrame(rt, Context::kDataEntry);
    con.Color(9, 0);
    PrintAt(rt, 2, cb.LeftMargin + 1, title);
    const std::string page = "PAGE " + std::to_string(p + 1) + " OF " + std::to_string(pages.size());
    PrintAt(rt, 2, cb.RightMargin - static_cast<int>(page.size()), page);
    con.Color(15, 0);
    PrintAt(rt, 4, cb.LeftMargin, heading.substr(0, 78));
    con.Color(7, 0);
    PrintAt(rt, 5, cb.LeftMargin, rule.substr(0, 78));
    int row = kFirstBodyRow;
    // Rows are not limited here, so the pages must already be cut to fit above the key line.
    for (const std::string& line : pages[p]) PrintAt(rt, row++, cb.LeftMargin, line.substr(0, 78));
    con.Color(0, 7);
    PrintAt(rt, cb.KeyLineRow, cb.LeftMargin,
            "PgDn OR ENTER - NEXT PAGE,  PgUp - PREVIOUS PAGE,  F3 OR End - END OF LISTING");
    con.Color(7, 0);
    con.Locate(cb.MessageRow, cb.LeftMargin);
    Key k = con.WaitKey();
    if (k.IsExt(scan::kF3) || k.IsExt(scan::kEnd) || k.IsChar('E') || k.IsChar('e') ||
        k.IsChar(chr::kEscape))
      return;
    if (k.IsExt(scan::kPgUp) || k.IsExt(scan::kUp)) {
      // p is unsigned, so stepping back from page 0 would wrap; the first page is simply drawn
      // again.
      if (p > 0) --p;
      continue;
    }
    if (k.IsExt(scan::kPgDn) || k.IsExt(scan::kDown) || k.IsChar(chr::kEnter)) {
      // Going on from the last page ends the listing, while a key that matches no test redraws the
      // same page.
      if (p + 1 >= pages.size()) return;
      ++p;
    }
  }
}

}  // namespace orbit
