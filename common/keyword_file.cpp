/*
 * Converts keyword entries to and from fixed-length records, and reads or replaces whole list
 * files made of them. Both conversions begin with a buffer of the full record length, so short
 * fields or short input cannot shift a later field. Reading takes the file in one piece and then
 * cuts it up record by record.
 */
#include "common/keyword_file.h"

#include <cstdint>

#include "platform/files.h"

namespace orbit {

namespace {

std::string Printable(std::string_view bytes) {
  std::string s(bytes);
  // The cast keeps bytes from 128 up; as negative chars they would be blanked too.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return s;
}

}  // namespace

KeywordEntry EmptyKeywordEntry(int n) {
  KeywordEntry e;
  e.Sequence = n;
  return e;
}

std::string KeywordRecordBytes(const KeywordEntry& e) {
  std::string rec(kKeywordRecordLength, ' ');
  PutInt16(rec, 0, static_cast<int16_t>(e.Sequence));
  // Each field over the blanks at its place, cut to its width.
  auto put = [&rec](size_t at, std::string_view text, size_t width) {
    // Replacing exactly as many characters as are written keeps the record at 55: "ADD" as Name
    // fills offsets 3 to 5 and leaves 6 to 17 blank.
    const std::string_view cut = text.substr(0, width);
    rec.replace(at, cut.size(), cut);
  };
  put(2, e.Symbol, 1);
  put(3, e.Name, kKeywordNameWidth);
  put(18, e.UseFlag, 1);
  put(19, e.Description, kKeywordDescriptionWidth);
  put(54, e.Group, 1);
  return rec;
}

KeywordEntry KeywordEntryFromBytes(std::string_view record) {
  std::string rec(record.substr(0, kKeywordRecordLength));
  // NUL padding makes a missing sequence number read as 0, which ends a list.
  rec.resize(kKeywordRecordLength, '\0');
  KeywordEntry e;
  e.Sequence = GetInt16(rec, 0);
  e.Symbol = Printable(rec.substr(2, 1));
  e.Name = Printable(rec.substr(3, kKeywordNameWidth));
  e.UseFlag = Printable(rec.substr(18, 1));
  e.Description = Printable(rec.substr(19, kKeywordDescriptionWidth));
  e.Group = Printable(rec.substr(54, 1));
  return e;
}

int ReadKeywordList(Runtime& rt, std::string_view file_name, std::vector<KeywordEntry>& rows) {
  rows.clear();
  std::string content;
  if (rt.files.ReadWhole(file_name, content) != 0) return 0;
  const size_t whole = content.size() / kKeywordRecordLength;
  for (size_t n = 1; n <= whole && n <= static_cast<size_t>(kKeywordRows); ++n) {
    KeywordEntry e = KeywordEntryFromBytes(
        std::string_view(content).substr((n - 1) * kKeywordRecordLength, kKeywordRecordLength));
    if (e.Sequence < 1) break;
    rows.push_back(e);
  }
  return static_cast<int>(rows.size());
}

int WriteKeywordListFile(Runtime& rt, std::string_view file_name,
                         const std::vector<KeywordEntry>& rows) {
  std::string content;
  content.reserve(rows.size() * kKeywordRecordLength);
  // Rows go out unchecked; those after a Sequence below 1 are not read back.
  for (const KeywordEntry& e : rows) content += KeywordRecordBytes(e);
  return rt.files.ReplaceWhole(file_name, content);
}

}  // namespace orbit
