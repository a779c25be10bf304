// Keyword list files (COMLIST.LST, the system list on the program drive,
// and the users' lists XXXX.LST): 80 records of 55 bytes, one keyword each
// (bytes 1-2 the sequence number, low byte first; 3 the symbol; 4-18 the
// keyword; 19 the use flag; 20-54 the description; 55 the group), read up
// to the first record whose sequence number is below 1. Only this module
// reads or writes the files; ORBIT1 loads KeywordTable from them and edits
// them (main/keywords.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"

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
// Replaces the list file with the rows given (records 1 to rows.size()) as
// a whole; returns the error number, 0 on success. ORBIT1 writes a list
// under the installation's lock (WriteKeywordList, main/keywords.h).
int WriteKeywordListFile(Runtime& rt, std::string_view file_name,
                         const std::vector<KeywordEntry>& rows);

// The constant of the user list file-name substitution.
constexpr int kUserListNameConstant = 155;

}  // namespace orbit
