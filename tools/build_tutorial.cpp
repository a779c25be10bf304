/*
 * Builds the HELPUSER screen and its record family from a screen source and a text file of help
 * pages. BuildTutorial takes the field lengths from the parsed screen, splits the text with
 * ParseHelpPages, and checks each title and line against its field while collecting CSV rows in
 * memory. Output begins only after all pages have passed: first the screen file, then a temporary
 * CSV from which the family is built against that screen. Line numbers are carried along so that a
 * message can point into the page source.
 */
#include "tools/build_tutorial.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>

#include "common/common_block.h"
#include "tools/csv.h"
#include "tools/file_tool.h"
#include "tools/screen_source.h"

namespace fs = std::filesystem;

namespace orbit {

namespace {

constexpr std::string_view kHeader = "===";

bool ReadFile(const fs::path& p, std::string& content) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A digit, a point, two digits, optionally a point and a digit.
bool ValidIdentifier(std::string_view id) {
  // The length test comes first because the indexing after it relies on it. "0.04" and "0.04.5"
  // pass; "0.4" and "0.04." do not.
  if (id.size() != 4 && id.size() != 6) return false;
  if (!IsDigit(id[0]) || id[1] != '.' || !IsDigit(id[2]) || !IsDigit(id[3])) return false;
  return id.size() == 4 || (id[4] == '.' && IsDigit(id[5]));
}

// The identifier as the index holds it: blank-padded to the key length.
std::string IndexKey(std::string_view id) {
  std::string k(id);
  // Padding fixes the order of a page and its subpages: "0.04  " sorts before "0.04.5" because a
  // blank is lower than a point.
  k.resize(6, ' ');
  return k;
}

std::string At(int line, const std::string& why) {
  return "line " + std::to_string(line) + ": " + why;
}

// A private folder for the intermediate CSV file.
fs::path MakeTempFolder() {
  // The process number separates concurrent runs, and the counter separates calls within one
  // process.
  static std::atomic<int> counter{0};
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) return {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = base / ("orbit-tutorial-" + std::to_string(::getpid()) + "-" +
                         std::to_string(counter++));
    // create_directory is true only when it made the folder, so an existing one is never reused.
    // Any failure moves on to the next name; after 100 attempts the empty path tells the caller.
    if (fs::create_directory(p, ec)) return p;
  }
  return {};
}

}  // namespace

bool ParseHelpPages(std::string_view text, std::vector<HelpPageSource>& pages,
                    std::string* error) {
  pages.clear();
  auto fail = [&](int line, const std::string& why) {
    if (error) *error = At(line, why);
    return false;
  };
  // Closes the page being collected by dropping its trailing blank lines. It must run before each
  // new page is added and once more after the loop for the last page; blank lines inside a page
  // stay.
  auto finish = [&] {
    if (pages.empty()) return;
    auto& lines = pages.back().lines;
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
      lines.pop_back();
  };
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int line_no = 0;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find('\n', p);
    // A last line without a line end is still taken: e becomes the text size and p then passes it,
    // which ends the loop.
    if (e == std::string_view::npos) e = text.size();
    std::string line(text.substr(p, e - p));
    p = e + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\t') != std::string::npos) return fail(line_no, "a tab (use blanks)");
    // Any line that begins with "===" is a header, so page text cannot start that way.
    if (line.compare(0, kHeader.size(), kHeader) == 0) {
      finish();
      std::string rest = line.substr(kHeader.size());
      // The identifier is the first word and the title is the rest. For "=== 0.04.5  Keys", rest
      // has s = 1, t = 7 and ts = 9, giving "0.04.5" and "Keys". A header without a title is
      // accepted and leaves it empty.
      size_t s = rest.find_first_not_of(' ');
      if (s == std::string::npos) return fail(line_no, "a page header names its identifier");
      size_t t = rest.find(' ', s);
      HelpPageSource page;
      page.line = line_no;
      page.id = rest.substr(s, t == std::string::npos ? std::string::npos : t - s);
      if (t != std::string::npos) {
        size_t ts = rest.find_first_not_of(' ', t);
        if (ts != std::string::npos) page.title = rest.substr(ts);
      }
      while (!page.title.empty() && page.title.back() == ' ') page.title.pop_back();
      if (!ValidIdentifier(page.id))
        return fail(line_no, "\"" + page.id +
                                 "\" is not a help identifier (digit, point, two digits, "
                                 "optionally a point and a digit)");
      // Compares the padded keys, and the equality case rejects a repeated identifier along with a
      // wrong order.
      if (!pages.empty() && IndexKey(pages.back().id) >= IndexKey(page.id))
        return fail(line_no, "page " + page.id + " comes after page " + pages.back().id +
                                 "; pages are listed in ascending identifier order, each once");
      pages.push_back(std::move(page));
      continue;
    }
    if (pages.empty()) {
      // Comments exist only ahead of the first header; after it, a line starting with "#" is page
      // text. A line of blanks alone is not empty and is refused here.
      if (line.empty() || line[0] == '#') continue;
      return fail(line_no, "text before the first page header \"=== ID TITLE\"");
    }
    pages.back().lines.push_back(line);
  }
  finish();
  if (pages.empty()) return fail(line_no, "no pages");
  return true;
}

// Walks from one brace pair to the next. In "a{b}c" open is 1 and close is 3, which meets the
// minimum of open + 2, and the scan resumes at 4. "{}" fails because close is 1 where at least 2
// is needed. Columns in the messages count from 1.
bool CheckHighlights(std::string_view text, std::string* why) {
  size_t p = 0;
  while (p < text.size()) {
    size_t open = text.find('{', p);
    size_t stray = text.find('}', p);
    // A closing brace found before the next opening one, or with none following, has no partner.
    if (stray != std::string_view::npos && (open == std::string_view::npos || stray < open)) {
      if (why) *why = "a \"}\" without its \"{\" at column " + std::to_string(stray + 1);
      return false;
    }
    if (open == std::string_view::npos) return true;
    size_t close = text.find('}', open + 1);
    size_t inner = text.find('{', open + 1);
    if (close == std::string_view::npos || close < open + 2 ||
        (inner != std::string_view::npos && inner < close)) {
      if (why)
        *why = "the \"{\" at column " + std::to_string(open + 1) +
               " needs a \"}\" after at least one character";
      return false;
    }
    p = close + 1;
  }
  return true;
}

int BuildTutorial(const fs::path& data_dir, const fs::path& home_out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return 1;
  };
  const fs::path src = data_dir / "help";
  const fs::path screen_source = src / "HELPUSER.screen";
  const fs::path page_source = src / "pages.txt";

  // The tutorial screen: which data fields a page fills, and how long each is.
  std::string screen_text;
  if (!ReadFile(screen_source, screen_text)) return fail("cannot read " + screen_source.string());
  auto cb = std::make_unique<CommonBlock>();
  std::string why;
  if (ParseScreenSource(screen_text, *cb, nullptr, &why))
    return fail(screen_source.string() + ": " + why);
  // Keeps only fields that hold data, in table order: entry 0 is the identifier, entry 1 the
  // title, and the rest are text lines. The CSV columns below follow the same positions.
  std::vector<int> lengths;
  for (int f = 1; f <= cb->FieldTotal; ++f)
    if (cb->FieldTable(f, kDataLength) > 0) lengths.push_back(cb->FieldTable(f, kDataLength));
  if (lengths.size() < 3)
    return fail(screen_source.string() +
                ": the tutorial screen needs an identifier, a title and text lines");
  // Six is the length of the longer identifier form, as in "0.04.5".
  if (lengths[0] < 6)
    return fail(screen_source.string() + ": the identifier field holds six characters");
  for (int f = 2; f <= cb->FieldTotal; ++f)
    if (cb->FieldTable(f, kKeyPosition) > 0)
      return fail(screen_source.string() + ": only the identifier is a key field");
  // Cannot wrap below zero, since at least three lengths were required above.
  const size_t max_lines = lengths.size() - 2;

  // The pages, checked as a whole.
  std::string page_text;
  if (!ReadFile(page_source, page_text)) return fail("cannot read " + page_source.string());
  std::vector<HelpPageSource> pages;
  if (!ParseHelpPages(page_text, pages, &why)) return fail(page_source.string() + ": " + why);
  std::vector<std::string> rows;
  std::vector<std::string> head = {"HELP", "TITLE"};
  for (size_t k = 1; k <= max_lines; ++k) head.push_back("LINE " + std::to_string(k));
  rows.push_back(CsvLine(head));
  for (const HelpPageSource& page : pages) {
    if (page.lines.size() > max_lines)
      return fail(page_source.string() + ": " +
                  At(page.line, "page " + page.id + " has " + std::to_string(page.lines.size()) +
                                    " lines, a page holds " + std::to_string(max_lines)));
    std::vector<std::string> fields = {page.id, page.title};
    fields.insert(fields.end(), page.lines.begin(), page.lines.end());
    // Fills a short page with empty fields so that its row has as many columns as the heading. The
    // line count was checked first because this resize would otherwise silently drop surplus
    // lines.
    fields.resize(lengths.size());
    for (size_t k = 1; k < fields.size(); ++k) {
      const int line = k == 1 ? page.line : page.line + static_cast<int>(k) - 1;
      std::string codes;
      // The converted text serves only for measuring and checking; the CSV row keeps the UTF-8
      // fields. Highlight braces count towards the field length.
      if (!Utf8ToPcText(fields[k], codes, &why))
        return fail(page_source.string() + ": " + At(line, why));
      if (codes.size() > static_cast<size_t>(lengths[k]))
        return fail(page_source.string() + ": " +
                    At(line, std::string(k == 1 ? "the title" : "the line") + " has " +
                                 std::to_string(codes.size()) + " characters, at most " +
                                 std::to_string(lengths[k]) + " fit"));
      if (!CheckHighlights(codes, &why)) return fail(page_source.string() + ": " + At(line, why));
    }
    rows.push_back(CsvLine(fields));
  }

  // The screen file, then the family built from the pages.
  const fs::path out = home_out / "B";
  std::error_code ec;
  fs::create_directories(out, ec);
  const fs::path scr = out / "HELPUSER.SCR";
  // The screen file has to exist before the family is built, because BuildFamilyFromCsv is given
  // its path.
  if (BuildScreenFromSource(screen_source, scr, &why)) return fail(why);
  fs::path temp = MakeTempFolder();
  if (temp.empty()) return fail("cannot make a temporary folder");
  // Removes the temporary folder on every return from here on. The error code form keeps the
  // destructor from throwing if removal fails.
  struct Cleanup {
    fs::path p;
    ~Cleanup() {
      std::error_code e;
      fs::remove_all(p, e);
    }
  } cleanup{temp};
  const fs::path csv = temp / "HELPUSER.csv";
  {
    // The inner block ends the stream's life, which flushes and closes the file before the import
    // reads it.
    std::ofstream o(csv, std::ios::binary);
    for (const std::string& r : rows) o << r;
    if (!o) return fail("cannot write " + csv.string());
  }
  // The pages keep their small letters: they are the system's own text,
  // not values typed at data entry.
  ImportOptions as_written;
  as_written.keep_case = true;
  if (BuildFamilyFromCsv(scr, csv, &why, as_written))
    return fail("the tutorial family: " + why);
  return 0;
}

}  // namespace orbit
