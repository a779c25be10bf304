// Files by channel number: fixed-length record files and sequential text
// files in the family's item syntax. All operations return an error number
// from errors.h (0 = success) and never throw.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/drives.h"

namespace orbit {

class Files {
 public:
  explicit Files(const Drives& drives) : drives_(drives) {}
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  static constexpr int kMaxChannel = 15;

  // Sequential files.
  int OpenInput(int channel, std::string_view name);
  int OpenOutput(int channel, std::string_view name);  // creates or truncates
  int OpenAppend(int channel, std::string_view name);
  // Fixed-length record file, opened for reading and writing; created when
  // missing (like the original) unless the drive is write-protected.
  int OpenRandom(int channel, std::string_view name, int record_length);
  // Opens a record file only when it exists (no file is created).
  int OpenRandomExisting(int channel, std::string_view name, int record_length);

  int Close(int channel);
  void CloseAll();
  bool IsOpen(int channel) const;

  // --- sequential input -------------------------------------------------
  // Reads the next item: a quoted string (quotes removed) or an unquoted
  // run up to a comma or line end (leading and trailing blanks removed).
  // Error 62 at end of file.
  int ReadItem(int channel, std::string& item);
  // Reads the next item as a number (decimal, optional sign, blanks
  // ignored). A non-numeric item reads as 0 like the original; error 62 at
  // end.
  int ReadInt(int channel, int& value);
  int ReadNumber(int channel, double& value);
  // Reads up to the next line end (the line end is consumed, not returned).
  int ReadLine(int channel, std::string& line);
  // True when no more items are left (only blanks and line ends remain).
  bool AtEnd(int channel);

  // --- sequential output ------------------------------------------------
  int Write(int channel, std::string_view text);  // raw bytes

  // --- record files -----------------------------------------------------
  // Reads record n (1-based). A record beyond the end reads as NUL bytes,
  // as on the original; error 63 for n < 1.
  int GetRecord(int channel, long n, std::string& record);
  // Writes record n (padded or cut to the record length).
  int PutRecord(int channel, long n, std::string_view record);
  // Number of whole records in the file (LOF / record length).
  long RecordCount(int channel) const;
  // Cuts a record file after `records` records (nothing when it is shorter).
  int Truncate(int channel, long records);

  // --- whole files ------------------------------------------------------
  int Kill(std::string_view name);
  int Rename(std::string_view from, std::string_view to);
  bool Exists(std::string_view name) const;
  // Replaces a file as a whole: writes content to a temporary file beside
  // it and renames it over the old one.
  int ReplaceWhole(std::string_view name, std::string_view content);
  int ReadWhole(std::string_view name, std::string& content) const;

  const Drives& drives() const { return drives_; }

 private:
  struct Channel {
    FILE* fp = nullptr;
    enum Mode { kInput, kOutput, kAppend, kRandom } mode = kInput;
    int record_length = 0;
    bool read_only = false;
    std::string data;   // input files are read whole
    size_t pos = 0;
  };
  int OpenSequential(int channel, std::string_view name, Channel::Mode mode);
  int OpenRandomImpl(int channel, std::string_view name, int record_length,
                     bool create);
  int CheckChannel(int channel) const;
  Channel* Get(int channel, Channel::Mode mode, int* error);

  const Drives& drives_;
  std::map<int, std::unique_ptr<Channel>> channels_;
};

// The family's number format inside messages and text files: one sign
// position (blank or "-"), the digits, one blank.
std::string NumberText(long value);
// Quotes a string item for a sequential file.
std::string QuoteItem(std::string_view text);

// 16-bit little-endian integers inside records.
int16_t GetInt16(std::string_view bytes, size_t offset);
void PutInt16(std::string& bytes, size_t offset, int16_t value);

}  // namespace orbit
