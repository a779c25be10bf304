/*
 * Writes index changes to a text log and turns that log back into a list of changes. A run opens
 * the log once and then appends lines through the same channel; the reading side loads the whole
 * file, cuts it into lines and joins paired lines into one change. Writer and reader must use the
 * same key length, because nothing in the file states it. The common block supplies both that
 * length and the file name.
 */
#include "datafile/index_log.h"

#include <algorithm>

#include "common/names.h"
#include "common/text.h"
#include "datafile/family.h"

namespace orbit {

std::string IndexLogName(const CommonBlock& cb) {
  return NameWithoutExtension(cb.DataFileName) + ".LOG";
}

namespace {

// Appends the line IndexLogLine makes.
void AppendIndexLogLine(std::string& line, std::string_view tag, int record,
                        std::string_view key, int key_length) {
  // A negative length counts as 0; cast directly, it would become a huge size.
  const size_t kl = static_cast<size_t>(std::max(0, key_length));
  const size_t take = std::min(key.size(), kl);
  const size_t start = line.size();
  line.append(tag.substr(0, 2));
  // Counted from start, so the tag takes exactly two columns even when it is shorter. Tag "DE",
  // record 12, key "AB" and length 4 give "DE 12 AB", two blanks and CR LF.
  line.resize(start + 2, ' ');
  line += NumberText(record);
  line.append(key.substr(0, take));
  line.append(kl - take, ' ');
  line += "\r\n";
}

}  // namespace

std::string IndexLogLine(std::string_view tag, int record, std::string_view key,
                         int key_length) {
  std::string line;
  AppendIndexLogLine(line, tag, record, key, key_length);
  return line;
}

int OpenIndexLog(Runtime& rt, int channel) {
  rt.files.Close(channel);
  return rt.files.OpenOutput(channel, StoredFileName(rt.cb, IndexLogName(rt.cb)));
}

int WriteIndexLog(Runtime& rt, std::string_view tag, int record,
                  std::string_view key, int channel) {
  // Made in a buffer kept from line to line: a run writes a line or three
  // for every record it changes.
  thread_local std::string line;
  line.clear();
  // An index entry is a two-byte record number followed by the key, so the key length is the entry
  // length less 2.
  AppendIndexLogLine(line, tag, record, key, EntryLength(rt.cb) - 2);
  return rt.files.Write(channel, line);
}

namespace {

struct LogLine {
  std::string tag;
  int record = 0;
  std::string key;
};

// Reads one line at `at`; false with the reason when it is damaged.
bool ReadLine(std::string_view text, size_t& at, int key_length, LogLine& out,
              std::string& why) {
  // Callers pass `at` below the text size, so the subtraction cannot wrap.
  if (text.size() - at < 4) {
    why = "the line is cut short";
    return false;
  }
  out.tag = std::string(text.substr(at, 2));
  if (out.tag != "DE" && out.tag != "UP" && out.tag != "IN") {
    why = "unknown tag \"" + out.tag + "\"";
    return false;
  }
  size_t p = at + 2;
  const char sign = text[p];
  if (sign != ' ' && sign != '-') {
    why = "the record number has no sign position";
    return false;
  }
  ++p;
  long value = 0;
  size_t digits = 0;
  // Six digits at most keep value far from overflow; a seventh fails the blank test below.
  while (p < text.size() && text[p] >= '0' && text[p] <= '9' && digits < 6) {
    value = value * 10 + (text[p] - '0');
    ++p;
    ++digits;
  }
  if (digits == 0 || p >= text.size() || text[p] != ' ' || value > 32767) {
    why = "the record number is damaged";
    return false;
  }
  ++p;
  const size_t kl = static_cast<size_t>(std::max(0, key_length));
  // The key is taken by length, so a CR LF inside it does not end the line.
  if (text.size() - p < kl + 2 || text.substr(p + kl, 2) != "\r\n") {
    why = "the key is not " + std::to_string(kl) + " characters followed by the line end";
    return false;
  }
  out.record = static_cast<int>(sign == '-' ? -value : value);
  out.key = std::string(text.substr(p, kl));
  // Moves on only after a whole line was accepted.
  at = p + kl + 2;
  return true;
}

}  // namespace

bool ParseIndexLog(std::string_view text, int key_length,
                   std::vector<IndexChange>& changes, int* bad_line,
                   std::string* why) {
  changes.clear();
  size_t at = 0;
  int line = 0;
  std::string reason;
  auto fail = [&](int n, const std::string& r) {
    if (bad_line) *bad_line = n;
    if (why) *why = r;
    return false;
  };
  while (at < text.size()) {
    LogLine a;
    ++line;
    if (!ReadLine(text, at, key_length, a, reason)) return fail(line, reason);
    IndexChange c;
    c.old_record = a.record;
    c.old_key = a.key;
    if (a.tag == "DE") {
      c.kind = IndexChange::kDelete;
      changes.push_back(std::move(c));
      continue;
    }
    // Checked before the second read, which relies on text being left.
    if (at >= text.size())
      return fail(line, "the \"" + a.tag + "\" line has no second line");
    LogLine b;
    ++line;
    if (!ReadLine(text, at, key_length, b, reason)) return fail(line, reason);
    if (b.tag != a.tag)
      return fail(line, "a \"" + a.tag + "\" line is followed by \"" + b.tag + "\"");
    c.kind = a.tag == "UP" ? IndexChange::kRekey : IndexChange::kMove;
    c.new_record = b.record;
    c.new_key = b.key;
    changes.push_back(std::move(c));
  }
  return true;
}

int ReadIndexLog(Runtime& rt, std::vector<IndexChange>& changes, bool* whole, int* bad_line,
                 std::string* why) {
  changes.clear();
  *whole = false;
  std::string text;
  // A file error returns with no changes and *whole false. A damaged log still returns 0, so
  // callers must test *whole as well.
  if (int e = rt.files.ReadWhole(StoredFileName(rt.cb, IndexLogName(rt.cb)), text)) return e;
  *whole = ParseIndexLog(text, EntryLength(rt.cb) - 2, changes, bad_line, why);
  return 0;
}

void RemoveIndexLog(Runtime& rt) { rt.files.Kill(StoredFileName(rt.cb, IndexLogName(rt.cb))); }

}  // namespace orbit
