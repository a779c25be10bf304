// Files by channel number: fixed-length record files and sequential text
// files in the family's item syntax. All operations return an error number
// from errors.h (0 = success) and never throw. Every host operation goes
// through one HostIo (platform/host_io.h), which tests may replace.
//
// Record files keep their records in a cache (platform/record_cache.h)
// while they are open, unless it is turned off: ORBIT.INI [files]
// record-cache = KiB for each file (0 = off).
//
// Durability: with `durable` on (the default; ORBIT.INI [files] durable =
// no turns it off), a whole-file replace syncs the new file before it is
// renamed into place and then its folder, a rename syncs its folder, and
// Sync / SyncFolderOf reach the disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/drives.h"
#include "platform/host_io.h"
#include "platform/record_cache.h"

namespace orbit {

class Settings;

// The last failure of a file operation: its error number, the file as the
// program named it, the host path and the host's words for the cause.
struct FileError {
  int code = 0;
  std::string file;
  std::filesystem::path path;
  std::string cause;
};

class Files {
 public:
  explicit Files(const Drives& drives, HostIo* io = nullptr)
      : drives_(drives), io_(io ? io : &SystemIo()) {}
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  static constexpr int kMaxChannel = 15;
  static constexpr int kDefaultLockWaitMs = 2000;
  // Name of the installation's lock file in the home.
  static constexpr const char* kInstallationLockName = "ORBIT.LCK";

  // The host I/O in use; SetIo(nullptr) goes back to the system's. Change
  // it only while no channel is open.
  HostIo& io() const { return *io_; }
  void SetIo(HostIo* io) { io_ = io ? io : &SystemIo(); }

  // Bytes of the record cache of each record file when it is on.
  static constexpr size_t kDefaultRecordCacheBytes = size_t{2048} * 1024;

  // [files] durable = yes|no, lock-wait = milliseconds, record-cache = KiB
  // (the record cache is on, 2048 KiB, when not set).
  void ApplySettings(const Settings& settings);
  void SetDurable(bool durable) { durable_ = durable; }
  bool durable() const { return durable_; }
  void SetLockWait(int ms) { lock_wait_ms_ = ms < 0 ? 0 : ms; }
  int lock_wait() const { return lock_wait_ms_; }

  // Sequential files.
  int OpenInput(int channel, std::string_view name);
  int OpenOutput(int channel, std::string_view name);  // creates or truncates
  int OpenAppend(int channel, std::string_view name);
  // Fixed-length record file, opened for reading and writing; created when
  // missing (like the original) unless the drive is write-protected. A file
  // the host lets us only read is opened as on a write-protected diskette.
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
  // Reads the next item as a decimal number: optional sign, digits with an
  // optional point, an optional exponent (E or D); blanks ignored. Any other
  // text ("NAN", "INF", "&H1F", "0x1F") reads as 0 like non-numeric text on
  // the original; a number beyond the range of a double reads as the
  // largest one. Error 62 at end.
  int ReadInt(int channel, int& value);  // rounded, limited to +-2147483647
  int ReadNumber(int channel, double& value);
  // Reads up to the next line end (the line end is consumed, not returned).
  int ReadLine(int channel, std::string& line);
  // True when no more items are left (only blanks and line ends remain).
  bool AtEnd(int channel);

  // --- sequential output ------------------------------------------------
  int Write(int channel, std::string_view text);  // raw bytes, buffered

  // --- record files -----------------------------------------------------
  // Reads record n (1-based). A record beyond the end reads as NUL bytes,
  // as on the original; error 63 for n < 1 or beyond 2147483647.
  int GetRecord(int channel, long n, std::string& record);
  // Writes record n (padded or cut to the record length).
  int PutRecord(int channel, long n, std::string_view record);
  // Number of whole records in the file (LOF / record length).
  long RecordCount(int channel) const;
  // Cuts a record file after `records` records (nothing when it is shorter).
  int Truncate(int channel, long records);

  // --- record cache -----------------------------------------------------
  // Record files opened from now on keep up to `bytes` of their records in
  // a cache: reads of records held take no call, changed records are
  // written back by Flush, Sync and Close, before any whole-file operation
  // of these files (ReadWhole, ReplaceWhole, Kill, Rename, OpenInput), and
  // to make room. 0 (the start, until ApplySettings) reads and writes every
  // record directly. A file open on two channels is not cached.
  void SetRecordCache(size_t bytes) { record_cache_bytes_ = bytes; }
  size_t record_cache() const { return record_cache_bytes_; }
  // Writes back the changed records of a channel, or of every channel.
  int Flush(int channel);
  int FlushAll() const;

  // --- durability -------------------------------------------------------
  // Writes out what a channel holds and makes it reach the disk.
  int Sync(int channel);
  // Makes the names of the folder holding `name` reach the disk (after
  // files were created, renamed or removed there).
  int SyncFolderOf(std::string_view name);

  // --- whole files ------------------------------------------------------
  int Kill(std::string_view name);
  int Rename(std::string_view from, std::string_view to);
  // Renames `from` over `to` in one step: an existing `to` is replaced,
  // and a reader sees the old file or the new one, never neither.
  int RenameOver(std::string_view from, std::string_view to);
  bool Exists(std::string_view name) const;
  // What stands in the way of a file: 0 when it exists, kFileNotFound when
  // its drive is ready and the name is free, else the name's error (71 the
  // drive is not ready, 64 a refused name or link), kept as last_error.
  int Probe(std::string_view name) const;
  // Replaces a file as a whole: writes content to a temporary file beside
  // it and renames it over the old one; a reader sees the old content or
  // the new, never a part. A file that holds a secret (PARM.SYS and the
  // protected system password) is written readable by its owner only.
  enum class Readers { kAnyone, kOwnerOnly };
  int ReplaceWhole(std::string_view name, std::string_view content,
                   Readers readers = Readers::kAnyone);
  // Removes the temporary file that a ReplaceWhole of `name` left beside
  // it when the process was killed in the middle (nothing when none).
  int RemoveReplaceLeftover(std::string_view name);
  int ReadWhole(std::string_view name, std::string& content) const;

  // --- locks --------------------------------------------------------------
  // Takes an advisory lock on the lock file `name` (say "B:CUST.LCK"),
  // waiting up to lock_wait() for another holder; kFileInUse after that.
  int Lock(std::string_view name, LockMode mode, FileLock& lock) const;
  // The installation's lock (ORBIT.LCK in the home), held while shared
  // files of the installation are written.
  int LockInstallation(LockMode mode, FileLock& lock) const;
  // This session's hold of the installation's exclusive lock, re-entrant:
  // Begin takes the lock at the outermost level (kFileInUse after waiting)
  // and counts; End releases it when the count returns to 0. An End after
  // a Begin that failed does nothing.
  int BeginInstallationWrite();
  void EndInstallationWrite();
  bool HoldsInstallation() const { return installation_depth_ > 0; }

  // Locks held in common by everything of this session (a file family's
  // "B:CUST.LCK"): the first AcquireLock of a name takes the lock, the last
  // ReleaseLock gives it up, and holders inside the session never wait for
  // each other. Asking for exclusive while it is held shared makes it
  // exclusive in one step (waits as Lock does; kFileInUse, the shared lock
  // kept and never given up meanwhile, when another session has it); it
  // stays exclusive until the last release.
  int AcquireLock(std::string_view name, LockMode mode);
  void ReleaseLock(std::string_view name);
  // Moves one hold of `name` to a channel: released when it is closed.
  void HoldLockWithChannel(int channel, std::string_view name);
  // Whether the session holds the lock of `name`, and in which mode.
  bool HoldsLock(std::string_view name, LockMode* mode = nullptr) const;

  // --- errors -------------------------------------------------------------
  // The last failure of an operation of these files, and its text:
  // "B:CUST.DAT: disk full (No space left on device)".
  const FileError& last_error() const { return last_error_; }
  std::string LastErrorText() const;

  const Drives& drives() const { return drives_; }

 private:
  struct Channel {
    int fd = -1;
    enum Mode { kInput, kOutput, kAppend, kRandom } mode = kInput;
    int record_length = 0;
    bool read_only = false;
    std::string name;  // as the program named it
    std::filesystem::path path;
    std::string data;  // input files are read whole; output waits here
    size_t pos = 0;
    std::unique_ptr<RecordCache> cache;  // record files, when cached
    std::filesystem::path lock_path;     // a hold released at the close
  };
  int OpenSequential(int channel, std::string_view name, Channel::Mode mode);
  int OpenRandomImpl(int channel, std::string_view name, int record_length,
                     bool create);
  int CheckChannel(int channel) const;
  Channel* Get(int channel, Channel::Mode mode, int* error);
  int FlushOutput(Channel& ch);
  void AttachCache(Channel& ch);
  // Records a failure and returns its code; `host` takes the host's cause.
  int Fail(int code, std::string_view file, const std::filesystem::path& path,
           bool host) const;
  int Fail(int code, const Channel& ch, bool host) const;
  // A name that did not resolve, with the reason.
  int Fail(const Drives::Resolved& r, std::string_view file) const;
  int ReadHostFile(const std::filesystem::path& path, std::string& content) const;

  const Drives& drives_;
  HostIo* io_;
  bool durable_ = true;
  int lock_wait_ms_ = kDefaultLockWaitMs;
  size_t record_cache_bytes_ = 0;
  std::map<int, std::unique_ptr<Channel>> channels_;
  struct SessionLock {
    FileLock lock;
    LockMode mode = LockMode::kShared;
    int holders = 0;
  };
  std::map<std::filesystem::path, SessionLock> session_locks_;
  void ReleaseLockAt(const std::filesystem::path& path);
  mutable FileError last_error_;
  FileLock installation_lock_;
  int installation_depth_ = 0;
};

// Parses a decimal number as ReadNumber does (blanks already removed):
// false for anything else.
bool ParseDecimal(std::string_view text, double* value);

// Quotes a string item for a sequential file.
std::string QuoteItem(std::string_view text);

// 16-bit little-endian integers inside records.
int16_t GetInt16(std::string_view bytes, size_t offset);
void PutInt16(std::string& bytes, size_t offset, int16_t value);

}  // namespace orbit
