// The relation file NAME.CTR: how the data files of one application are
// combined into a multi-file view. This module owns the format; LAYREL
// writes it, the multi-record run marks it, the report program reads it.
//
// A record file of 510-byte records (two index records). Record j holds
// relation line j; records 1..n are in use, records beyond n are left as
// they are and never read. Bytes of every record, numbered from 1:
//
//   1-10    record 1: five 16-bit integers, low byte first (written as 0;
//           the fifth, bytes 9-10, must be non-zero before the multi-record
//           run marks the file); other records: blanks
//   11-12   record 1: n, the number of lines, 16-bit, low byte first;
//           other records: blanks
//   13-192  nine slots of 20 bytes; slot k (1..9) at bytes 20k-7..20k+12.
//           In record j, slots 9-j..8 are the line's A cells and slot 9 its
//           B cell; slots below 9-j are blanks. A slot holds the file's
//           master name (10) and its entry name (10), each a drive letter,
//           ":" and a name, blank-padded; 20 blanks for an empty cell.
//           Bytes 21-30 of record 1 (inside slot 1, which line 1 never
//           uses) carry the mark of the multi-record run: the name of a
//           data file that changed, without extension, padded to 10.
//   193-195 "DUP" when duplicates are allowed, else blanks
//   196-197 blanks
//   198     the match type as one digit, "0" to "7"
//   199-510 blanks
//
// The file is valid when record 1 has 0 < n <= 8 and a character above
// the blank at byte 153 (the first character of line 1's A cell).
//
// The seven match types of a line (a type of 0 or out of range counts as
// 2), and what each keeps of the rows combined so far and the line's B
// file's records (constant table kMatchTypeRules):
//   1  A + B                      every row and every B record: matched
//                                 pairs combined, the others alone
//   2  A + MATCH from B           every row, with its matching B records
//   3  MATCH from A + B           every B record, with its matching rows
//   4  MATCH from A + MATCH from B  only matched pairs
//   5  NO_MATCH from A + NO_MATCH from B  rows without a match and B records
//                                 without a match, each alone
//   6  NO_MATCH from A            rows without a match
//   7  NO_MATCH from B            B records without a match
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/table.h"
#include "platform/files.h"

namespace orbit {

constexpr int kRelationRecordBytes = 510;
constexpr int kRelationSlots = 9;      // eight A slots and the B slot
constexpr int kRelationBSlot = 9;
constexpr int kRelationLinesMax = 8;   // lines of the staircase table
constexpr int kRelationNameWidth = 10;

// Byte offset (0-based) of slot k (1..9) in a record.
constexpr size_t RelationSlotOffset(int k) { return static_cast<size_t>(20 * k - 8); }
// 0-based offsets of the other fields.
constexpr size_t kRelationCountOffset = 10;   // bytes 11-12, record 1
constexpr size_t kRelationMarkOffset = 20;    // bytes 21-30, record 1
constexpr size_t kRelationMarkWidth = 10;
constexpr size_t kRelationDupOffset = 192;    // bytes 193-195
constexpr size_t kRelationTypeOffset = 197;   // byte 198
constexpr size_t kRelationValidOffset = 152;  // byte 153

// What a match type keeps.
struct MatchTypeRule {
  bool pairs;        // matched row + B record, combined
  bool rows_alone;   // rows without a matching B record
  bool b_alone;      // B records without a matching row
};
// The rule of a type; 0 and values outside 1..7 give type 2's.
const MatchTypeRule& RuleOfType(int type);

// One cell of a line: the file's master name and entry name (10 each), or
// both blank.
struct RelationCell {
  std::string master;
  std::string entry;
  bool Empty() const;
};

// One record (relation line j): slots 1..9, the duplicates flag, the type
// digit as stored ('0'..'7', or whatever the file holds).
struct RelationRecord {
  Table1<RelationCell, kRelationSlots> slots;
  bool duplicates = false;
  char type = '0';
};

// The head of record 1.
struct RelationHeader {
  Table1<int16_t, 5> words;  // bytes 1-10
  int16_t count = 0;         // bytes 11-12
  std::string mark;          // bytes 21-30
};

// Record j's bytes: 510 bytes, starting as blanks. For record 1 the header
// is written too (with its mark; a blank mark for a new file).
std::string EncodeRelationRecord(const RelationRecord& rec, int j,
                                 const RelationHeader* header = nullptr);
// Decodes a record (short records read as blank-padded).
RelationRecord DecodeRelationRecord(std::string_view bytes);
RelationHeader DecodeRelationHeader(std::string_view record1);
// Record 1 is that of a valid relation file.
bool IsValidRelationRecord1(std::string_view record1);

// Puts the mark of the multi-record run into record 1's bytes.
void SetRelationMark(std::string& record1, std::string_view padded_name);

// Marks the relation file `name` (a host name as Files opens it, on
// `channel`, closed at the end) for the data file whose name without
// extension, padded to 10, is `padded`, when it is not marked yet and one
// of its lines names that data file: slots base - j + 1 .. base + 1 of
// line j (`base` the table size base) hold the line's cells, compared by
// their master names from the third character on. Lines are read one by
// one, so that the file is marked as soon as a line names the data file; a
// line that cannot be read ends the file. True when the file was marked.
bool MarkRelationFile(Files& files, int channel, std::string_view name, std::string_view padded,
                      int base);

// A relation file as a whole: its lines in order (line j = lines[j-1]).
struct RelationFile {
  RelationHeader header;
  std::vector<RelationRecord> lines;
};

// Outcome of reading a relation file.
enum class RelationRead {
  kOk,        // a valid file was read
  kInvalid,   // record 1 is not that of a valid file
  kUnreadable // it could not be opened or read
};

// Reads the relation file `name` (a host name as Files opens it) on
// `channel`, closing it at the end. A missing file is unreadable and is
// not created.
RelationRead ReadRelationFile(Files& files, int channel, std::string_view name,
                              RelationFile& out);
// Writes the lines as records 1..n (the header with the five integers 0
// and n); records beyond n stay (those of `old_file` when it is given: a
// new version written beside the file). The file is replaced as a whole,
// so that a failed write leaves it as it was. Returns 0 or the file error.
// LAYREL writes a relation it saves under its staged name (StagedFileName,
// "C:NAME.$TR"); DESIGN makes it the relation's file with the registration
// of its multi-file view, so that the two change together or neither.
int WriteRelationFile(Files& files, int channel, std::string_view name,
                      const std::vector<RelationRecord>& lines, std::string_view old_file = {});

}  // namespace orbit
