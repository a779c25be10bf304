/*
 * Builds screen files, and whole applications, from plain text sources. ParseScreenSource reads a
 * source line by line into the field table of a CommonBlock and gathers the screen's name, access
 * name and description in a ScreenSourceInfo. BuildScreenFromSource runs it in a fresh tool
 * session and writes the table out as a .SCR file, and BuildApplicationFromSources does this for a
 * folder of sources, loading a CSV of the same name where there is one. The functions that can
 * fail return 0 or 1 and stop at the first fault.
 */
#include "tools/screen_source.h"

#include <algorithm>
#include <fstream>

#include "definition/definition.h"
#include "tools/file_tool.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;

namespace orbit {

namespace {

// Splits a line into words; "..." is one word (quotes removed, "" inside
// stands for nothing else: titles hold no quotes). `quoted` tells which.
bool SplitWords(std::string_view line, std::vector<std::string>& words,
                std::vector<bool>& quoted, std::string* why) {
  // Quoted and plain parts that touch form one word: rule="A B" becomes the single word rule=A B,
  // marked as quoted. An empty pair of quotes still gives a word, though an empty one.
  words.clear();
  quoted.clear();
  size_t p = 0;
  while (p < line.size()) {
    if (line[p] == ' ' || line[p] == '\t') {
      ++p;
      continue;
    }
    std::string w;
    bool q = false;
    while (p < line.size() && line[p] != ' ' && line[p] != '\t') {
      if (line[p] == '"') {
        q = true;
        size_t e = line.find('"', p + 1);
        if (e == std::string_view::npos) {
          *why = "a quoted text is not closed";
          return false;
        }
        w += line.substr(p + 1, e - p - 1);
        p = e + 1;
      } else {
        w += line[p++];
      }
    }
    words.push_back(w);
    quoted.push_back(q);
  }
  return true;
}

// Accepts one to five digits and no sign, so the value stays at or below 99999 and cannot overflow
// an int.
bool ToInt(const std::string& s, int& v) {
  if (s.empty() || s.size() > 5) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return true;
}

// Treats words as a table of entries of the given width, padded with spaces, and returns the
// position counted from 1, or 0 when nothing matches. With "READ WRITE" and width 5, READ gives 1
// and WRITE gives 2.
int WordIndex(std::string_view words, int width, std::string_view word) {
  for (int i = 0; i * width < static_cast<int>(words.size()); ++i) {
    std::string w(words.substr(static_cast<size_t>(i * width), static_cast<size_t>(width)));
    while (!w.empty() && w.back() == ' ') w.pop_back();
    if (w == word) return i + 1;
  }
  return 0;
}

}  // namespace

int ParseScreenSource(std::string_view text, CommonBlock& cb, ScreenSourceInfo* info,
                      std::string* error) {
  // Entries go straight into cb as their lines are read, so a refused source can leave some of
  // them behind; *info is filled only on success.
  ScreenSourceInfo si;
  int total = 0;
  int line_no = 0;
  std::string why;
  auto fail = [&](const std::string& reason) {
    if (error) *error = line_no > 0 ? "line " + std::to_string(line_no) + ": " + reason : reason;
    return 1;
  };
  // Entries must end two rows above the message row. When cb has no usable message row, 22 is
  // assumed and the last row is 20.
  const int last_row = (cb.MessageRow > 2 ? cb.MessageRow : 22) - 2;
  const int width = cb.ScreenWidth > 0 ? cb.ScreenWidth : 80;
  const int max_fields = std::clamp<int>(cb.MaxFields > 0 ? cb.MaxFields : 60, 1,
                                         kMaxFieldsCapacity);
  size_t p = 0;
  while (p <= text.size()) {
    size_t e = text.find('\n', p);
    if (e == std::string_view::npos) e = text.size();
    std::string line(text.substr(p, e - p));
    p = e + 1;
    ++line_no;
    // Sources with CR LF line ends are accepted; a CR left in place would become part of the last
    // word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> w;
    std::vector<bool> q;
    if (!SplitWords(line, w, q, &why)) return fail(why);
    // A leading # makes a comment only when it is not in quotes. The quote test comes first
    // because a quoted word may be empty and then has no first character.
    if (w.empty() || (!q[0] && w[0][0] == '#')) {
      if (e == text.size()) break;
      continue;
    }
    const std::string& kind = w[0];
    if (kind == "screen" || kind == "access" || kind == "base") {
      if (w.size() != 2) return fail(kind + " takes one word");
      (kind == "screen" ? si.name : kind == "access" ? si.access : si.base) = w[1];
      // AdminRecordOf gives the access name four places, filling a shorter one with spaces.
      if (kind == "access" && w[1].size() > 4) return fail("an access name has four characters");
    } else if (kind == "description") {
      // Taken from the raw line and not from the words, so quotes and runs of spaces inside the
      // description are kept.
      size_t at = line.find("description") + 11;
      size_t s = line.find_first_not_of(" \t", at);
      si.description = s == std::string::npos ? "" : line.substr(s);
    } else if (kind == "text" || kind == "field") {
      const bool field = kind == "field";
      // Position of the title counted in words: the fifth for a field, which has a LENGTH, and the
      // fourth for a text. It must be quoted, even when it is a single word.
      const size_t need = field ? 5 : 4;
      if (w.size() < need || !q[need - 1])
        return fail(kind + " takes ROW COL" + (field ? " LENGTH" : "") + " \"TITLE\"");
      int row = 0, col = 0, len = 0;
      if (!ToInt(w[1], row) || !ToInt(w[2], col) || (field && !ToInt(w[3], len)))
        return fail("ROW, COL and LENGTH are numbers");
      if (field && len < 1) return fail("a data field has a length");
      const std::string& title = w[need - 1];
      if (title.find_first_of("\"()") != std::string::npos)
        return fail("a title holds no quotes or parentheses");
      if (row < 1 || row > last_row)
        return fail("rows are 1 to " + std::to_string(last_row));
      // The data follows its title directly. A field at column 10 with the title "Name" and length
      // 20 ends at 10 + 4 + 20 - 1 = 33. Checking this against the width also limits the length
      // before it is stored in 16 bits.
      const int end = col + static_cast<int>(title.size()) + len - 1;
      if (col < 1 || end > width)
        return fail("the item ends at column " + std::to_string(end) + ", past " +
                    std::to_string(width));
      if (total >= max_fields) return fail("more than " + std::to_string(max_fields) + " entries");
      for (int o = 1; o <= total; ++o) {
        if (cb.FieldTable(o, kRow) != row) continue;
        int oc = cb.FieldTable(o, kColumn);
        int oe = oc + cb.FieldTable(o, kTitleLength) + cb.FieldTable(o, kDataLength) - 1;
        // Two spans on one row overlap when each begins no later than the other ends. After an
        // entry in columns 10 to 33, a new one may begin at 34 but not at 33.
        if (col <= oe && oc <= end) return fail("the item overlaps entry " + std::to_string(o));
      }
      const int i = ++total;
      // Clears the row first, so that options not given on this line read as 0 and nothing from an
      // earlier use of the table remains.
      for (int c = 1; c <= 17; ++c) cb.FieldTable(i, c) = 0;
      cb.FieldTable(i, kRow) = static_cast<int16_t>(row);
      cb.FieldTable(i, kColumn) = static_cast<int16_t>(col);
      cb.FieldTable(i, kDataLength) = static_cast<int16_t>(len);
      cb.FieldTable(i, kTitleLength) = static_cast<int16_t>(title.size());
      cb.FieldTitle(i) = title;
      cb.FieldEditSpec(i).clear();
      cb.FieldRule(i).clear();
      cb.FieldReserve(i).clear();
      for (size_t k = need; k < w.size(); ++k) {
        const std::string& opt = w[k];
        // Splits at the first "=", so a rule may itself contain that sign: rule=A=B has the value
        // A=B.
        size_t eq = opt.find('=');
        std::string name = opt.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : opt.substr(eq + 1);
        int n = 0;
        if (name == "key" && eq == std::string::npos && field) {
          cb.FieldTable(i, kKeyPosition) = 1;
        } else if (name == "keep" && eq == std::string::npos && field) {
          cb.FieldTable(i, kKeepValue) = 1;
        } else if (name == "type" && value.size() == 1 && field && len <= 220) {
          // The length is packed into one character as 35 + length, followed by the type letter:
          // length 20 with type=N gives "7N", as character 55 is 7. The limit of 220 on the length
          // keeps the sum at 255, the most a byte holds.
          cb.FieldEditSpec(i) = std::string(1, static_cast<char>(35 + len)) + value;
        } else if (name == "rule" && field) {
          cb.FieldRule(i) = value;
        } else if ((name == "fg" || name == "bg") && ToInt(value, n) && n >= 1 && n <= 9) {
          cb.FieldTable(i, name == "fg" ? kForeground : kBackground) = static_cast<int16_t>(n);
        } else if (name == "video" && WordIndex("NORMALBRIGHTHIDDEN", 6, value) > 0) {
          cb.FieldTable(i, kVideoAttribute) =
              static_cast<int16_t>(WordIndex("NORMALBRIGHTHIDDEN", 6, value));
        } else if (name == "mode" && WordIndex("READ WRITE", 5, value) > 0) {
          cb.FieldTable(i, kAccessMode) = static_cast<int16_t>(WordIndex("READ WRITE", 5, value));
        } else {
          return fail("unknown option " + opt);
        }
      }
    } else {
      return fail("unknown line kind " + kind);
    }
    if (e == text.size()) break;
  }
  // The remaining checks concern the source as a whole, so their messages carry no line number.
  line_no = 0;
  if (si.name.empty()) return fail("the screen line is missing");
  if (total == 0) return fail("no entries");
  cb.FieldTotal = static_cast<int16_t>(total);
  NumberKeysAndOffsets(cb);
  int first = 0;
  // Text entries have data length 0 and are passed over, so the key title comes from the first
  // data field in source order.
  for (int f = 1; f <= total && !first; ++f)
    if (cb.FieldTable(f, kDataLength) > 0) first = f;
  if (!first) return fail("no data fields");
  si.key_title = cb.FieldTitle(first);
  if (info) *info = si;
  return 0;
}

int BuildScreenFromSource(const fs::path& source, const fs::path& screen_file,
                          std::string* error, ScreenSourceInfo* info) {
  // Read in binary, so line ends arrive as they are stored; ParseScreenSource deals with the CR.
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + source.string();
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), {});
  ScreenPath sp;
  if (ResolveScreenPath(screen_file, sp, error, false)) return 1;
  std::error_code ec;
  // The folder has to exist before the session puts its drive A: on it.
  fs::create_directories(sp.folder, ec);
  ToolSession s(sp.folder);
  ScreenSourceInfo si;
  std::string why;
  if (ParseScreenSource(text, s.rt.cb, &si, &why)) {
    if (error) *error = source.string() + ": " + why;
    return 1;
  }
  // A screen carries its name inside as well as in its file name, and the two must agree. Nothing
  // is written before this test has passed.
  if (si.name != sp.name) {
    if (error) *error = source.string() + ": the screen is named " + si.name + ", the file " + sp.name;
    return 1;
  }
  if (int err = WriteScreenFile(s.rt, "A:" + sp.name + ".SCR")) {
    if (error) *error = "cannot write " + screen_file.string() + " (error " + std::to_string(err) + ")";
    return 1;
  }
  if (info) *info = si;
  return 0;
}

std::string AdminRecordOf(const ScreenSourceInfo& info, char drive) {
  // Pads with spaces or cuts to exactly n characters, which gives the record a fixed length of 10
  // + 10 + 4 + 2 + 12 + 2 + 40 = 80. A drive, a colon and an eight-character name fill the ten
  // places exactly.
  auto field = [](std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
  };
  std::string name = std::string(1, drive) + ":" + info.name;
  std::string r;
  r += field(name, 10);
  r += field(name, 10);
  r += field(info.access, 4);
  r += "SC";
  r += field(info.key_title, 12);
  r += "  ";
  r += field(info.description, 40);
  return r;
}

int BuildApplicationFromSources(const fs::path& source_dir, const fs::path& target_dir,
                                std::string* error, std::vector<std::string>* admin_records,
                                char drive) {
  std::vector<fs::path> sources;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(source_dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".screen")
      sources.push_back(entry.path());
  // A folder that cannot be opened gives an empty loop and sets ec, so the error is picked up only
  // here. A readable folder without sources is no error.
  if (ec) {
    if (error) *error = "cannot read " + source_dir.string() + ": " + ec.message();
    return 1;
  }
  // Directory order is unspecified; sorting makes the build order, and with it the order of the
  // admin records, the same on every run.
  std::sort(sources.begin(), sources.end());
  fs::create_directories(target_dir, ec);
  if (admin_records) admin_records->clear();
  for (const fs::path& src : sources) {
    const std::string name = src.stem().string();
    const fs::path scr = target_dir / (name + ".SCR");
    ScreenSourceInfo info;
    // The screen is built before its data, since BuildFamilyFromCsv works from the finished .SCR
    // file. A failure ends the run, and the screens already built stay in the target folder.
    if (BuildScreenFromSource(src, scr, error, &info)) return 1;
    const fs::path csv = source_dir / (name + ".csv");
    if (fs::exists(csv, ec)) {
      std::string why;
      if (BuildFamilyFromCsv(scr, csv, &why)) {
        if (error) *error = why;
        return 1;
      }
    }
    // Added only once the screen and any CSV have succeeded, so after a failure the list holds
    // just the screens completed before it.
    if (admin_records) admin_records->push_back(AdminRecordOf(info, drive));
  }
  return 0;
}

}  // namespace orbit
