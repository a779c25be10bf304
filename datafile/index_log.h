// The index log of a data file: the changes a multi-record run made to the
// index it maintained, for the program that brings the other indexes of
// the file up to date (PANINDEX).
//
// File: d:N.LOG beside the data file d:N.DAT, a text file opened for the
// run on channel 2 by the program that sets the run up, written by
// PANMULTI, read and removed by PANINDEX. One line per logged change,
// ended by CR LF:
//
//   bytes 1-2     tag: "DE" a deleted record, "UP" a changed key, "IN" a
//                 record moved into another record number
//   then          the record number in the number format of NumberText: a
//                 blank (a minus sign when negative), the digits, a blank
//   then          the whole index key, exactly KeyLength bytes (any byte
//                 may occur in it; the reader takes it by length)
//
// "UP" and "IN" lines come in pairs: the old record number and key, then
// the new ones. A "DE" line stands alone and is normally followed by the
// "IN" pair of the last record moved into the deleted one's number.
//
// WriteIndexLog makes each line in a buffer kept from call to call, one
// per thread (`thread_local`): storage only, cleared for every line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"

namespace orbit {

constexpr int kIndexLogChannel = 2;

// d:N.LOG for the data file d:N.DAT in DataFileName.
std::string IndexLogName(const CommonBlock& cb);

// One line: tag, record number and key (cut or padded to key_length).
std::string IndexLogLine(std::string_view tag, int record, std::string_view key,
                         int key_length);

// Opens the log of the data file in the common block for a new run on
// `channel` (an existing log is replaced). Returns the file error, 0 if none.
int OpenIndexLog(Runtime& rt, int channel = kIndexLogChannel);

// Appends one line to the log open on `channel`. Returns the file error.
int WriteIndexLog(Runtime& rt, std::string_view tag, int record,
                  std::string_view key, int channel = kIndexLogChannel);

// One change read back from a log.
struct IndexChange {
  enum Kind { kDelete, kRekey, kMove };
  Kind kind = kDelete;
  int old_record = 0;
  std::string old_key;
  int new_record = 0;  // kRekey and kMove
  std::string new_key;
};

// Parses a log's text. Returns true, or false with the 1-based line number
// and the reason when a line is damaged or a pair is broken; the changes
// before the damaged line are kept in `changes`.
bool ParseIndexLog(std::string_view text, int key_length,
                   std::vector<IndexChange>& changes, int* bad_line = nullptr,
                   std::string* why = nullptr);

// Reads the log of the data file in the common block (keys of its key
// length) and parses it as ParseIndexLog does; *whole tells whether every
// line was read. Returns the file error, 0 when the log was read.
int ReadIndexLog(Runtime& rt, std::vector<IndexChange>& changes, bool* whole,
                 int* bad_line = nullptr, std::string* why = nullptr);

// Removes the log of the data file in the common block.
void RemoveIndexLog(Runtime& rt);

}  // namespace orbit
