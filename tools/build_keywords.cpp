/*
 * Turns the CSV keyword table into COMLIST.LST and generates the default large-symbol file on the
 * home's A drive. ReadKeywordSource parses and checks the whole table into fixed row slots, so
 * BuildKeywords opens its tool session only once the source has passed. Both output files are then
 * written through that one session, the keyword list first, and the first failure ends the build
 * with its reason in the error string.
 */
#include "tools/build_keywords.h"

#include <fstream>
#include <iterator>
#include <set>

#include "common/keyword_file.h"
#include "common/symbol_file.h"
#include "tools/csv.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;

namespace orbit {

namespace {

// Yields false so that a check can report and return in one statement; BuildKeywords ignores that
// value and returns 1 itself.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Printer block character of the default printer (OKI).
constexpr int kDefaultBlockChar = 191;

}  // namespace

bool ReadKeywordSource(const fs::path& file, std::vector<KeywordEntry>& rows,
                       std::string* error) {
  // Every slot starts as a valid empty entry, so source rows may come in any order and leave gaps.
  // After a failure, rows holds the entries accepted so far.
  rows.clear();
  for (int n = 1; n <= kKeywordRows; ++n) rows.push_back(EmptyKeywordEntry(n));
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(error, "cannot read " + file.string());
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<CsvRow> csv;
  int line = 0;
  std::string why;
  if (!ParseCsv(text, csv, &line, &why))
    return Fail(error, file.string() + ":" + std::to_string(line) + ": " + why);
  const std::vector<std::string> header = {"sequence", "symbol", "keyword",
                                           "use",      "description", "group"};
  if (csv.empty() || csv[0].fields != header)
    return Fail(error, file.string() + ":1: the header must be "
                       "sequence,symbol,keyword,use,description,group");
  std::set<int> seen;
  for (size_t i = 1; i < csv.size(); ++i) {
    const CsvRow& r = csv[i];
    auto bad = [&](const std::string& what) {
      return Fail(error, file.string() + ":" + std::to_string(r.line) + ": " + what);
    };
    if (r.fields.size() != header.size()) return bad("six fields expected");
    // Converting before the width checks makes them count PC characters, one byte each, instead of
    // UTF-8 bytes.
    std::vector<std::string> f(r.fields.size());
    for (size_t k = 0; k < f.size(); ++k) {
      std::string reason;
      if (!Utf8ToPcText(r.fields[k], f[k], &reason)) return bad(reason);
    }
    int seq = 0;
    for (char c : f[0]) {
      // The cap is tested before the multiplication, so a long digit string cannot overflow:
      // "10010" stops at its fifth digit, when seq is 1001. Shorter excesses such as 81 fall to
      // the range check below.
      if (c < '0' || c > '9' || seq > 1000) return bad("bad sequence number \"" + f[0] + "\"");
      seq = seq * 10 + (c - '0');
    }
    if (f[0].empty() || seq < 1 || seq > kKeywordRows) return bad("sequence number outside 1-80");
    // The prefilled slots cannot show whether a number was already given, so the set does; insert
    // reports false for a repeat.
    if (!seen.insert(seq).second) return bad("sequence number " + f[0] + " given twice");
    if (f[1].size() != 1 || f[1][0] < 'A' || f[1][0] > 'Z')
      return bad("the symbol must be one letter A-Z");
    if (f[2].empty() || f[2].size() > static_cast<size_t>(kKeywordNameWidth))
      return bad("the keyword must have 1 to 15 characters");
    if (f[3] != "Y" && f[3] != "N") return bad("the use flag must be Y or N");
    if (f[4].size() > static_cast<size_t>(kKeywordDescriptionWidth))
      return bad("the description must have at most 35 characters");
    if (f[5].size() != 1 || f[5][0] < '1' || f[5][0] > '7')
      return bad("the group must be a digit 1-7");
    KeywordEntry& e = rows[static_cast<size_t>(seq - 1)];
    e.Sequence = seq;
    e.Symbol = f[1];
    e.Name = f[2];
    // Pads with blanks to the fixed width. The length checks above ensure that resize never cuts
    // text here.
    e.Name.resize(kKeywordNameWidth, ' ');
    e.UseFlag = f[3];
    e.Description = f[4];
    e.Description.resize(kKeywordDescriptionWidth, ' ');
    e.Group = f[5];
  }
  return true;
}

int BuildKeywords(const fs::path& data_dir, const fs::path& home_out, std::string* error) {
  fs::path source = data_dir / "keywords" / "comlist.csv";
  // With an error code, a missing folder selects the second location instead of throwing. If that
  // file is missing too, ReadKeywordSource reports it.
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) source = data_dir / "comlist.csv";
  std::vector<KeywordEntry> rows;
  if (!ReadKeywordSource(source, rows, error)) return 1;
  // Both files go through the modules that own their formats, on a tool
  // session whose drive A: is the home's program drive.
  fs::create_directories(home_out / "A", ec);
  ToolSession s(home_out / "A");
  if (WriteKeywordListFile(s.rt, "A:COMLIST.LST", rows) != 0) {
    Fail(error, "cannot write " + (home_out / "A" / "COMLIST.LST").string());
    return 1;
  }
  // WriteSymbolRecords gets no size argument; the common block is set to the same 7 x 7 the glyphs
  // below are made with, so change both together.
  s.rt.cb.SymbolWidth = 7;
  s.rt.cb.SymbolHeight = 7;
  SymbolGlyphSet glyphs;
  for (int i = 1; i <= kSymbolGlyphs; ++i)
    glyphs[static_cast<size_t>(i - 1)] = SymbolGlyph(i, 7, 7, kDefaultBlockChar);
  if (WriteSymbolRecords(s.rt, glyphs) != 0) {
    Fail(error, "cannot write " + (home_out / "A" / "SYMBOLW.LOG").string());
    return 1;
  }
  return 0;
}

}  // namespace orbit
