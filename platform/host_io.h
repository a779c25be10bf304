// The host's file operations. Every channel, record-file and whole-file
// operation of `Files` goes through one `HostIo`, so that tests can wrap it
// (`FaultyIo`) and make the Nth operation fail: a drive that is not ready,
// a write-protected diskette, a full disk, a torn write.
//
// Every operation returns an error number of errors.h (0 = success); the
// host's own words for the last failure are kept for error texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>

namespace orbit {

// Kinds of operation, for counting and for choosing which ones a fault hits.
enum class IoOp : int {
  kOpen, kRead, kWrite, kSize, kTruncate, kSync, kClose,
  kKind, kRemove, kRename, kSyncFolder, kMakeFolder, kLock,
  kCount
};
using IoOpMask = uint32_t;
constexpr IoOpMask OpBit(IoOp op) { return IoOpMask{1} << static_cast<int>(op); }
constexpr IoOpMask kAnyOp = ~IoOpMask{0};
// The operations that change what is stored.
constexpr IoOpMask kChangingOps = OpBit(IoOp::kWrite) | OpBit(IoOp::kTruncate) |
                                  OpBit(IoOp::kSync) | OpBit(IoOp::kRemove) |
                                  OpBit(IoOp::kRename) | OpBit(IoOp::kSyncFolder) |
                                  OpBit(IoOp::kMakeFolder);

enum class OpenMode {
  kRead,       // existing file, reading only
  kReadWrite,  // existing file, reading and writing
  kCreate,     // reading and writing; created when missing
  kTruncate,   // writing from the start; created or emptied
  kTruncatePrivate,  // as kTruncate, the file readable and writable by its owner only
  kAppend,     // writing at the end; created when missing
};

enum class FileKind { kNone, kFile, kFolder, kOther };

enum class LockMode { kShared, kExclusive };

class HostIo {
 public:
  virtual ~HostIo() = default;

  virtual int Open(const std::filesystem::path& path, OpenMode mode, int* fd) = 0;
  // Reads up to n bytes at `offset`; *got is short only at the end of file.
  virtual int Read(int fd, int64_t offset, char* buf, size_t n, size_t* got) = 0;
  // Writes all n bytes at `offset`; an offset below 0 writes at the file's
  // position (its end for kAppend), moving it on.
  virtual int Write(int fd, int64_t offset, const char* buf, size_t n) = 0;
  virtual int Size(int fd, int64_t* size) = 0;
  virtual int Truncate(int fd, int64_t size) = 0;
  virtual int Sync(int fd) = 0;  // data and size reach the disk
  virtual int Close(int fd) = 0;

  // What a path names; a missing path is kNone with result 0.
  virtual int Kind(const std::filesystem::path& path, FileKind* kind) = 0;
  virtual int Remove(const std::filesystem::path& path) = 0;  // a file or empty folder
  // Replaces `to` when it exists (callers that must not check first).
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Makes the names in a folder (new, removed, renamed) reach the disk.
  virtual int SyncFolder(const std::filesystem::path& folder) = 0;
  virtual int MakeFolder(const std::filesystem::path& folder) = 0;

  // An advisory lock on an open file, released by Unlock, Close or the
  // death of the process. Never waits: kFileInUse when another holder has
  // it in a conflicting mode. Locking a locked file again changes its mode
  // in one step; when the new mode is refused the old one is kept.
  virtual int Lock(int fd, LockMode mode) = 0;
  virtual int Unlock(int fd) = 0;

  // The host's words for the last failure ("No space left on device").
  virtual std::string LastCause() const = 0;
};

// The operating system's files (POSIX).
class PosixIo : public HostIo {
 public:
  int Open(const std::filesystem::path& path, OpenMode mode, int* fd) override;
  int Read(int fd, int64_t offset, char* buf, size_t n, size_t* got) override;
  int Write(int fd, int64_t offset, const char* buf, size_t n) override;
  int Size(int fd, int64_t* size) override;
  int Truncate(int fd, int64_t size) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Kind(const std::filesystem::path& path, FileKind* kind) override;
  int Remove(const std::filesystem::path& path) override;
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int SyncFolder(const std::filesystem::path& folder) override;
  int MakeFolder(const std::filesystem::path& folder) override;
  int Lock(int fd, LockMode mode) override;
  int Unlock(int fd) override;
  std::string LastCause() const override;

 private:
  int Failed(int fallback);  // keeps errno's text, maps it to an error number
  std::string cause_;
};

// Files in memory, for fuzzing and fast tests: a path is a file once it has
// been created, a folder once it has been made (or named to the
// constructor). Locks are always granted.
class MemoryIo : public HostIo {
 public:
  MemoryIo() = default;
  explicit MemoryIo(std::initializer_list<std::filesystem::path> folders);
  // Direct access to the stored files, for setting up and looking.
  std::map<std::filesystem::path, std::string>& files() { return files_; }
  void AddFolder(const std::filesystem::path& folder) { folders_.insert(folder); }

  int Open(const std::filesystem::path& path, OpenMode mode, int* fd) override;
  int Read(int fd, int64_t offset, char* buf, size_t n, size_t* got) override;
  int Write(int fd, int64_t offset, const char* buf, size_t n) override;
  int Size(int fd, int64_t* size) override;
  int Truncate(int fd, int64_t size) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Kind(const std::filesystem::path& path, FileKind* kind) override;
  int Remove(const std::filesystem::path& path) override;
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int SyncFolder(const std::filesystem::path& folder) override;
  int MakeFolder(const std::filesystem::path& folder) override;
  int Lock(int fd, LockMode mode) override;
  int Unlock(int fd) override;
  std::string LastCause() const override { return {}; }

  // Files larger than this fail to grow with error 61 (a full disk).
  static constexpr int64_t kMaxFileSize = int64_t{1} << 30;
  void SetMaxFileSize(int64_t bytes) { max_file_size_ = bytes; }

 private:
  struct Open_ {
    std::filesystem::path path;
    bool write = false;
    bool append = false;
    int64_t pos = 0;
  };
  Open_* Find(int fd);
  std::map<std::filesystem::path, std::string> files_;
  std::set<std::filesystem::path> folders_;
  std::map<int, Open_> open_;
  int next_fd_ = 3;
  int64_t max_file_size_ = kMaxFileSize;
};

// The process's PosixIo, which every `Files` uses unless given another.
HostIo& SystemIo();

// Error number of a host errno (ENOSPC 61, EROFS 70, ENOENT 76, ...).
int HostErrorNumber(int host_errno, int fallback);

// A wrapper that passes every operation to another HostIo and makes one of
// them fail on purpose. Operations are counted from 1 among those of the
// plan's mask; the plan's fault strikes the Nth, once or from then on.
class FaultyIo : public HostIo {
 public:
  enum class Fault {
    kNotReady,        // error 71
    kWriteProtected,  // error 70
    kDiskFull,        // error 61
    kTornWrite,       // a write stores only its first half, then error 61;
                      // any other operation fails with 57
  };
  struct Plan {
    long nth = 0;               // 0: no fault, only counting
    Fault fault = Fault::kDiskFull;
    bool from_then_on = false;  // every later operation of the mask fails too
    IoOpMask ops = kAnyOp;
  };

  explicit FaultyIo(HostIo& inner) : inner_(inner) {}
  void SetPlan(const Plan& plan);  // and starts counting afresh
  long count() const { return count_; }    // operations of the mask so far
  bool struck() const { return struck_; }  // the fault has happened
  IoOp struck_op() const { return struck_op_; }  // the operation it hit first
  static int ErrorOf(Fault fault);

  int Open(const std::filesystem::path& path, OpenMode mode, int* fd) override;
  int Read(int fd, int64_t offset, char* buf, size_t n, size_t* got) override;
  int Write(int fd, int64_t offset, const char* buf, size_t n) override;
  int Size(int fd, int64_t* size) override;
  int Truncate(int fd, int64_t size) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Kind(const std::filesystem::path& path, FileKind* kind) override;
  int Remove(const std::filesystem::path& path) override;
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int SyncFolder(const std::filesystem::path& folder) override;
  int MakeFolder(const std::filesystem::path& folder) override;
  int Lock(int fd, LockMode mode) override;
  int Unlock(int fd) override;
  std::string LastCause() const override;

 private:
  // 0 when the operation may go ahead, else the error it fails with.
  int Strike(IoOp op);

  HostIo& inner_;
  Plan plan_;
  long count_ = 0;
  bool struck_ = false;
  IoOp struck_op_ = IoOp::kCount;
  std::string cause_;  // of the last injected failure, empty after a real one
};

// Holds an advisory lock on a lock file while it lives; the kernel drops it
// when the process dies. Locks of two holders conflict even inside one
// process (each holder has its own open file).
class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock of `path` (the file is created when missing; a file that
  // cannot be created, as in a read-only folder, is opened for reading).
  // Tries again for up to wait_ms milliseconds while another holder has it
  // in a conflicting mode, then returns kFileInUse. A lock held before is
  // released first.
  int Acquire(HostIo& io, const std::filesystem::path& path, LockMode mode, int wait_ms);
  // Makes the lock held shared or exclusive, waiting as Acquire does; when
  // the new mode cannot be had, the lock stays as it was (it is never given
  // up in between, so that no other holder can come in).
  int Change(LockMode mode, int wait_ms);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  HostIo* io_ = nullptr;
  int fd_ = -1;
};

}  // namespace orbit
