// The file family of a screen, and what every routine of the data-file
// module shares: the channels, the FileAccess through which a routine
// reaches the open family and hands back its messages, the outcome codes,
// the sizes of index entries and records, the family's names and the sort
// values of its keys.
//
// File family of a screen d:N (N up to eight characters):
//   d:N.SCR  screen definition (definition/definition.h)
//   d:N.DAT  data file, fixed-length records of ScreenRecordLength bytes,
//            numbered from 1 (datafile/data_records.h reads it whole)
//   d:N.IND  index file, fixed-length records of 510 bytes
//            (datafile/index_ops.h)
//   d:N.CTL  index control file, text (datafile/control_file.h)
//   d:A.INS, d:A.CTS  index and control file of an alternate index A
//            (datafile/other_indexes.h)
//   d:N.LOG  index log of a multi-record run (datafile/index_log.h)
//
// Beside them: d:N.LCK, the family's lock file, and while a change is made
// the staged files and the commit or undo record (datafile/family_change.h).
//
// Every routine works on the common block's work fields and reports its
// outcome as one of the IndexResult codes; its numbered messages go to the
// FileAccess, for the program to show. Nothing here uses the console.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/names.h"
#include "common/runtime.h"

namespace orbit {

// ---- channels and sizes --------------------------------------------------

constexpr int kIndexChannel = 1;        // index file of the open family
constexpr int kDataChannel = 3;         // data file of the open family
constexpr int kLookupIndexChannel = 5;  // index file of a look-up window
constexpr int kLookupDataChannel = 4;   // data file of a look-up window

constexpr int kHighKeyLength = 10;      // HighKey in memory; 9 reach the file
constexpr int kHighKeyStored = 9;
constexpr int kBlockLineLength = 120;   // one line of the block table
constexpr int kBlockEntryWidth = 24;
constexpr int kBlocksPerLine = 5;
constexpr int kDefaultKeysPerBlock = 100;
constexpr int kDefaultMaxRecordNumber = 32766;

// The numbered messages of a routine's outcome ("04-NOTE: B:CUST IS EMPTY",
// "56-...", "36-...", "47-..."), in the order they arose. The routines of
// this module never show them: the program does (ShowFileMessages,
// common/file_messages.h), right after the call, and a tool prints or
// drops them.
using FileMessages = std::vector<std::string>;

// How a routine reaches the open family, and where its messages go.
struct FileAccess {
  int index_channel = kIndexChannel;
  int data_channel = kDataChannel;
  // Receives each numbered message of the outcome; none are kept when null.
  FileMessages* messages = nullptr;
  // Receives the text of the last message, and the reason of a failure
  // that has no numbered message (for a tool's error line), when set.
  std::string* message = nullptr;
};

// The home family on channels 1 and 3, and a look-up file on 5 and 4, with
// the messages going to `messages`.
inline FileAccess HomeFiles(FileMessages* messages = nullptr) {
  return FileAccess{kIndexChannel, kDataChannel, messages, nullptr};
}
inline FileAccess LookupFiles(FileMessages* messages = nullptr) {
  return FileAccess{kLookupIndexChannel, kLookupDataChannel, messages, nullptr};
}
// The same access with its messages going to `messages` instead.
inline FileAccess WithMessages(FileAccess access, FileMessages* messages) {
  access.messages = messages;
  return access;
}

// Outcome codes; where a numbered message belongs to the outcome, the code
// is its number.
enum IndexResult : int {
  kIndexOk = 0,
  kIndexNotFound = 1,
  kIndexEmpty = 4,         // "04-NOTE: ... IS EMPTY"
  kIndexNotStored = 5,     // "05-CANNOT STORE ..."
  kIndexUnreadable = 6,    // "06-CANNOT READ ... FROM DRIVE .."
  kIndexBadData = 36,      // "36- i  r  BAD DATA"
  kIndexFull = 37,         // no room for another block
  kDataFull = 38,          // no record number left
  kIndexBug = 47,          // "47-UPDATE BUG" / "47-DELETE BUG"
  kIndexIncompatible = 56, // "56-... IS EMPTY OR INCOMPATIBLE WITH SCREEN FILE"
  kFamilyInUse = 33,       // "33-FILE d:N IS IN USE BY ANOTHER SESSION"
  kIndexIoError = -1,      // a file operation failed; no numbered message
};

// Bytes of an index record: 2 x IndexRecordWords (510).
int IndexRecordBytes(const CommonBlock& cb);
// KeyLength + 2.
int EntryLength(const CommonBlock& cb);
// INT(510 / EntryLength); 0 when the key does not fit an index record.
int EntriesPerRecord(const CommonBlock& cb);
// Index records of one block: KeysPerBlock / EntriesPerRecord, rounded up.
int RecordsPerBlock(const CommonBlock& cb);
// MaxRecordNumber as a whole number (32766 when unset).
int MaxRecordNumberOf(const CommonBlock& cb);

// ---- names -----------------------------------------------------------------

// "B:CUSTOMER.SCR" -> "B:CUSTOMER": the name without its four-character
// extension (unchanged when it has none).
std::string NameWithoutExtension(std::string_view name);
// Sets ScreenFileName, DataFileName, ControlFileName and IndexFileName from
// a screen name with or without its ".SCR" extension.
void SetFamilyNames(CommonBlock& cb, std::string_view screen_name);
// Switches ControlFileName and IndexFileName to the ".CTS" and ".INS"
// files of the alternate index `alternate` (drive, colon, name).
void SetAlternateIndexNames(CommonBlock& cb, std::string_view alternate);

// ---- keys and sort values -------------------------------------------------

// Start of the sort field inside the record key (1-based).
int SortKeyPosition(const CommonBlock& cb);
// The sort-field part of an index key (FirstDataLength characters).
std::string SortValueOfKey(const CommonBlock& cb, std::string_view key);
// The sort value of entry i of the loaded block.
std::string SortValueOfEntry(const CommonBlock& cb, int i);
// A block's HighKey for a sort value: its first min(9, FirstDataLength)
// characters, padded with blanks to 10.
std::string HighKeyOf(const CommonBlock& cb, std::string_view sort_value);

// ---- messages ----------------------------------------------------------

// The text of a failed operation on family file `name` (as stored, "B:CUST.DAT"),
// with the cause of the session's last file failure: "B:CUST.DAT: disk
// full (No space left on device)".
std::string FileFailureText(const Runtime& rt, std::string_view name, int code);

// Hands a numbered message to access.messages and its text to
// access.message, where they are set.
void ReportFileMessage(const FileAccess& access, const std::string& text);
// "56-" + data file name without extension + " IS EMPTY OR INCOMPATIBLE
// WITH SCREEN FILE"; for callers that refuse a file for their own reasons
// (a sort field asked for by name and not found).
std::string IncompatibleText(const CommonBlock& cb);

// An index entry: record number and key.
struct IndexEntry {
  int record = 0;
  std::string key;
};

}  // namespace orbit
