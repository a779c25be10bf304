// Keyword list files (COMLIST.LST and the users' lists): 80 records of 55
// bytes, one keyword each, and the keyword list's text table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "main/orbit1.h"

namespace orbit {

constexpr int kKeywordRecordLength = 55;
constexpr int kKeywordRows = 80;
constexpr int kKeywordNameWidth = 15;
constexpr int kKeywordDescriptionWidth = 35;

// One keyword: the fields of a record, text fields at their full widths.
struct KeywordEntry {
  int Sequence = 0;          // bytes 1-2; below 1 ends the list
  std::string Symbol = " ";  // byte 3
  std::string Name = std::string(kKeywordNameWidth, ' ');                // 4-18
  std::string UseFlag = "U";  // byte 19: "Y", "N", or "U" for an empty row
  std::string Description = std::string(kKeywordDescriptionWidth, ' ');  // 20-54
  std::string Group = " ";    // byte 55: "1"-"7"

  bool Empty() const { return UseFlag == "U"; }
};

// An empty row n: blank fields, use flag "U", sequence number n.
KeywordEntry EmptyKeywordEntry(int n);
// The 55 bytes of a record.
std::string KeywordRecordBytes(const KeywordEntry& e);
// A record's fields; control characters of a damaged record read as blanks.
KeywordEntry KeywordEntryFromBytes(std::string_view record);

// Reads the list file's records 1, 2, ... while the sequence number is at
// least 1, up to 80 (a partial record at the end of the file is not read).
// Returns the number of records read: 0 for a file that is missing,
// unreadable or empty.
int ReadKeywordList(Runtime& rt, std::string_view file_name, std::vector<KeywordEntry>& rows);
// Replaces the list file with the rows given (records 1 to rows.size());
// returns the error number, 0 on success.
int WriteKeywordList(Runtime& rt, std::string_view file_name,
                     const std::vector<KeywordEntry>& rows);


// Copies symbol, keyword name and use flag of the rows into KeywordTable
// (rows beyond them emptied); at experience level 1 or below the withheld
// keywords are put out of use.
void FillKeywordTable(CommonBlock& cb, const Orbit1State& st,
                      const std::vector<KeywordEntry>& rows);

// The constant of the user list file-name substitution.
constexpr int kUserListNameConstant = 155;

}  // namespace orbit
