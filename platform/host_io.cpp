/*
 * Carries out file operations in three ways: by POSIX calls, on files held in memory, and by
 * passing them to another HostIo with planned failures mixed in. Results are error numbers with
 * kOk for success, and errno values are translated in one place. FileLock works on top of
 * whichever HostIo it is given: it opens a lock file, tries repeatedly for the lock, and owns the
 * descriptor until it is released.
 */
#include "platform/host_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/errors.h"

namespace orbit {

namespace fs = std::filesystem;

// Different host causes may share one number. The fallback answers for a cause not listed, so the
// same errno can read differently by operation: EINVAL becomes kDeviceIoError from a read but
// kPathFileAccessError from an open.
int HostErrorNumber(int host_errno, int fallback) {
  switch (host_errno) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDiskFull;
    case ENOENT:
    case ENOTDIR:
      return kPathNotFound;
    case EROFS:
      return kWriteProtected;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kPathFileAccessError;
    case EEXIST:
      return kFileAlreadyExists;
    case EXDEV:
      return 74;  // rename across disks
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENAMETOOLONG:
    case ELOOP:
      return kBadFileName;
    case EIO:
      return kDeviceIoError;
    // PosixIo::Lock sets this errno itself when another holder has the lock, and FileLock keeps
    // waiting only on the resulting kFileInUse.
    case EWOULDBLOCK:
      return kFileInUse;
    default:
      return fallback;
  }
}

// --- PosixIo ---------------------------------------------------------------

int PosixIo::Failed(int fallback) {
  // Saved before strerror, which may itself change errno. Callers must likewise come here before
  // any other host call.
  int e = errno;
  cause_ = std::strerror(e);
  return HostErrorNumber(e, fallback);
}

// Successful calls do not clear the cause, so it means something only right after a failure.
std::string PosixIo::LastCause() const { return cause_; }

int PosixIo::Open(const fs::path& path, OpenMode mode, int* fd) {
  // Close-on-exec keeps descriptors out of programs started from here; an inherited one would also
  // keep a lock alive after this process closed its own.
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kRead: flags |= O_RDONLY; break;
    case OpenMode::kReadWrite: flags |= O_RDWR; break;
    // Unlike the truncating modes, this keeps the content of a file that already exists.
    case OpenMode::kCreate: flags |= O_RDWR | O_CREAT; break;
    case OpenMode::kTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::kTruncatePrivate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::kAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
  }
  // The mode given to open applies only to a file it creates, and the umask may narrow it further.
  const bool owner_only = mode == OpenMode::kTruncatePrivate;
  int f;
  do f = ::open(path.c_str(), flags, owner_only ? 0600 : 0666);
  while (f < 0 && errno == EINTR);
  if (f < 0) return Failed(kPathFileAccessError);
  // A file that was there keeps its mode on open: set it.
  if (owner_only && ::fchmod(f, 0600) != 0) {
    // The cause is taken before the close, which could overwrite errno.
    const int e = Failed(kPathFileAccessError);
    ::close(f);
    return e;
  }
  *fd = f;
  return kOk;
}

// pread may return less than asked, so it is repeated until n bytes are there or the file ends.
// The end is not an error: 100 bytes asked at offset 50 of an 80-byte file give kOk with *got =
// 30. After a failure *got still counts the bytes read before it.
int PosixIo::Read(int fd, int64_t offset, char* buf, size_t n, size_t* got) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd, buf + done, n - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      *got = done;
      return Failed(kDeviceIoError);
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  *got = done;
  return kOk;
}

// A negative offset writes at the descriptor's own position, which for a file opened with kAppend
// is the end. Any other offset leaves that position alone. A failure can come after part of the
// data was written.
int PosixIo::Write(int fd, int64_t offset, const char* buf, size_t n) {
  const bool append = offset < 0;
  size_t done = 0;
  while (done < n) {
    ssize_t r = append ? ::write(fd, buf + done, n - done)
                       : ::pwrite(fd, buf + done, n - done,
                                  static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return Failed(kDeviceIoError);
    }
    // A write that makes no progress would repeat forever, so it is reported as a full disk; errno
    // is set to give LastCause a matching text.
    if (r == 0) {
      errno = ENOSPC;
      return Failed(kDiskFull);
    }
    done += static_cast<size_t>(r);
  }
  return kOk;
}

int PosixIo::Size(int fd, int64_t* size) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return Failed(kDeviceIoError);
  *size = static_cast<int64_t>(st.st_size);
  return kOk;
}

// A size beyond the present end lengthens the file with NUL bytes.
int PosixIo::Truncate(int fd, int64_t size) {
  int r;
  do r = ::ftruncate(fd, static_cast<off_t>(size));
  while (r != 0 && errno == EINTR);
  return r == 0 ? kOk : Failed(kDeviceIoError);
}

int PosixIo::Sync(int fd) {
  int r;
  do r = ::fsync(fd);
  while (r != 0 && errno == EINTR);
  // A file or folder that cannot be synced (some file systems refuse it
  // for folders) is not a failure of the data.
  if (r != 0 && (errno == EINVAL || errno == EROFS)) return kOk;
  return r == 0 ? kOk : Failed(kDeviceIoError);
}

int PosixIo::Close(int fd) {
  // Linux releases the descriptor even when close fails; never retried.
  return ::close(fd) == 0 || errno == EINTR ? kOk : Failed(kDeviceIoError);
}

// stat follows links, so a link to a file counts as a file and a link leading nowhere as kNone. A
// missing path is a successful answer; other failures also set kNone, so the return value must be
// checked to tell them apart.
int PosixIo::Kind(const fs::path& path, FileKind* kind) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      *kind = FileKind::kNone;
      return kOk;
    }
    *kind = FileKind::kNone;
    return Failed(kPathFileAccessError);
  }
  *kind = S_ISREG(st.st_mode) ? FileKind::kFile
          : S_ISDIR(st.st_mode) ? FileKind::kFolder
                                : FileKind::kOther;
  return kOk;
}

// unlink refuses folders, with EISDIR on Linux and EPERM by POSIX, so those two causes lead to a
// try with rmdir, which removes only an empty folder.
int PosixIo::Remove(const fs::path& path) {
  if (::unlink(path.c_str()) == 0) return kOk;
  if (errno == EISDIR || errno == EPERM) {
    if (::rmdir(path.c_str()) == 0) return kOk;
  }
  return Failed(kPathFileAccessError);
}

// An existing target file is replaced in one step. The host cannot do this across file systems;
// that comes back as error 74.
int PosixIo::Rename(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? kOk : Failed(kPathFileAccessError);
}

// fsync needs a descriptor, so the folder is opened for reading just for this. Sync's result is
// the one returned; the close that follows has nothing to write.
int PosixIo::SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed(kPathFileAccessError);
  int r = Sync(fd);
  ::close(fd);
  return r;
}

int PosixIo::MakeFolder(const fs::path& folder) {
  return ::mkdir(folder.c_str(), 0777) == 0 ? kOk : Failed(kPathFileAccessError);
}

namespace {

// An open file description's lock on the whole file (Linux OFD locks):
// like flock, it conflicts with every other open of the file, also in this
// process, and goes with the last descriptor of the open; unlike flock, a
// lock changed from shared to exclusive that cannot be had stays shared.
int OfdLock(int fd, short type) {
  // The braces zero the whole structure: the OFD lock commands require l_pid to be 0.
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // the whole file
  int r;
  // This form returns at once when the lock is taken; waiting is left to the loops in FileLock,
  // which have a time limit.
  do r = ::fcntl(fd, F_OFD_SETLK, &fl);
  while (r != 0 && errno == EINTR);
  return r;
}

}  // namespace

int PosixIo::Lock(int fd, LockMode mode) {
  if (OfdLock(fd, mode == LockMode::kShared ? F_RDLCK : F_WRLCK) == 0) return kOk;
  // The host may report a held lock with either errno. Without this, EACCES would become
  // kPathFileAccessError and FileLock would stop waiting.
  if (errno == EAGAIN || errno == EACCES) errno = EWOULDBLOCK;  // another holder has it
  return Failed(kDeviceIoError);
}

int PosixIo::Unlock(int fd) {
  return OfdLock(fd, F_UNLCK) == 0 ? kOk : Failed(kDeviceIoError);
}

// --- MemoryIo --------------------------------------------------------------

MemoryIo::MemoryIo(std::initializer_list<fs::path> folders) : folders_(folders) {}

MemoryIo::Open_* MemoryIo::Find(int fd) {
  auto it = open_.find(fd);
  return it == open_.end() ? nullptr : &it->second;
}

// A descriptor records the path, not the content, so several opens of one file share its bytes.
// Only the creating modes make a missing file, and its folder must exist already. Descriptor
// numbers are counted up and not reused, so a closed one is refused later with kBadFileNumber.
int MemoryIo::Open(const fs::path& path, OpenMode mode, int* fd) {
  bool exists = files_.count(path) > 0;
  if (folders_.count(path)) return kPathFileAccessError;
  if (!exists) {
    if (mode == OpenMode::kRead || mode == OpenMode::kReadWrite) return kPathNotFound;
    if (!folders_.count(path.parent_path())) return kPathNotFound;
    files_[path];
  }
  if (mode == OpenMode::kTruncate || mode == OpenMode::kTruncatePrivate) files_[path].clear();
  Open_ o;
  o.path = path;
  o.write = mode != OpenMode::kRead;
  o.append = mode == OpenMode::kAppend;
  *fd = next_fd_++;
  open_[*fd] = o;
  return kOk;
}

int MemoryIo::Read(int fd, int64_t offset, char* buf, size_t n, size_t* got) {
  *got = 0;
  Open_* o = Find(fd);
  if (!o || offset < 0) return kBadFileNumber;
  auto it = files_.find(o->path);
  // The content is looked up by path at each call, so a file removed while open can no longer be
  // read.
  if (it == files_.end()) return kDeviceIoError;
  const std::string& d = it->second;
  // Reading at or past the end succeeds with no bytes. Before it the count is cut to what is left:
  // 5 bytes asked at offset 8 of a 10-byte file give 2.
  if (static_cast<uint64_t>(offset) >= d.size()) return kOk;
  *got = std::min(n, d.size() - static_cast<size_t>(offset));
  std::memcpy(buf, d.data() + offset, *got);
  return kOk;
}

int MemoryIo::Write(int fd, int64_t offset, const char* buf, size_t n) {
  Open_* o = Find(fd);
  if (!o) return kBadFileNumber;
  if (!o->write) return kPathFileAccessError;
  auto it = files_.find(o->path);
  if (it == files_.end()) return kDeviceIoError;
  std::string& d = it->second;
  // A given offset wins; otherwise an appending descriptor writes at the present end and others at
  // their own position.
  int64_t at = offset >= 0 ? offset : (o->append ? static_cast<int64_t>(d.size()) : o->pos);
  // Tested before the content is touched, so a refused write changes nothing.
  if (at + static_cast<int64_t>(n) > max_file_size_) return kDiskFull;
  // A gap before the write is filled with NUL bytes: writing at 20 in a 10-byte file zeroes bytes
  // 10 to 19.
  if (d.size() < static_cast<size_t>(at) + n) d.resize(static_cast<size_t>(at) + n, '\0');
  std::memcpy(d.data() + at, buf, n);
  if (offset < 0) o->pos = at + static_cast<int64_t>(n);
  return kOk;
}

int MemoryIo::Size(int fd, int64_t* size) {
  Open_* o = Find(fd);
  if (!o) return kBadFileNumber;
  auto it = files_.find(o->path);
  *size = it == files_.end() ? 0 : static_cast<int64_t>(it->second.size());
  return kOk;
}

int MemoryIo::Truncate(int fd, int64_t size) {
  Open_* o = Find(fd);
  if (!o || size < 0) return kBadFileNumber;
  if (size > max_file_size_) return kDiskFull;
  auto it = files_.find(o->path);
  if (it != files_.end()) it->second.resize(static_cast<size_t>(size), '\0');
  return kOk;
}

int MemoryIo::Sync(int fd) { return Find(fd) ? kOk : kBadFileNumber; }

int MemoryIo::Close(int fd) { return open_.erase(fd) ? kOk : kBadFileNumber; }

int MemoryIo::Kind(const fs::path& path, FileKind* kind) {
  *kind = files_.count(path) ? FileKind::kFile
          : folders_.count(path) ? FileKind::kFolder
                                 : FileKind::kNone;
  return kOk;
}

int MemoryIo::Remove(const fs::path& path) {
  if (files_.erase(path)) return kOk;
  if (folders_.count(path)) {
    auto it = files_.lower_bound(path);
    if (it != files_.end() && it->first.parent_path() == path) return kPathFileAccessError;
    folders_.erase(path);
    return kOk;
  }
  return kPathNotFound;
}

int MemoryIo::Rename(const fs::path& from, const fs::path& to) {
  auto it = files_.find(from);
  if (it == files_.end()) return kPathNotFound;
  if (!folders_.count(to.parent_path())) return kPathNotFound;
  // The content is taken out and the old entry erased before the new one is stored, so renaming a
  // file to its own name keeps it, and an existing target is overwritten.
  std::string content = std::move(it->second);
  files_.erase(it);
  files_[to] = std::move(content);
  // Open descriptors find their content by path and must follow the file; otherwise their next
  // read would fail with kDeviceIoError.
  for (auto& [fd, o] : open_)
    if (o.path == from) o.path = to;
  return kOk;
}

int MemoryIo::SyncFolder(const fs::path& folder) {
  return folders_.count(folder) ? kOk : kPathNotFound;
}

int MemoryIo::MakeFolder(const fs::path& folder) {
  if (folders_.count(folder) || files_.count(folder)) return kFileAlreadyExists;
  folders_.insert(folder);
  return kOk;
}

// Locks never conflict here: each open descriptor gets one whatever the mode, so waiting for
// another holder cannot be tried out with MemoryIo.
int MemoryIo::Lock(int fd, LockMode) { return Find(fd) ? kOk : kBadFileNumber; }
int MemoryIo::Unlock(int fd) { return Find(fd) ? kOk : kBadFileNumber; }

// Built at the first call, so it is ready even for code that runs while other globals are being
// set up. Its users share one instance and therefore one last cause.
HostIo& SystemIo() {
  static PosixIo io;
  return io;
}

// --- FaultyIo --------------------------------------------------------------

void FaultyIo::SetPlan(const Plan& plan) {
  plan_ = plan;
  // Counting starts again with each plan, so nth is relative to this call.
  count_ = 0;
  struck_ = false;
  struck_op_ = IoOp::kCount;
  cause_.clear();
}

int FaultyIo::ErrorOf(Fault fault) {
  switch (fault) {
    case Fault::kNotReady: return kDiskNotReady;
    case Fault::kWriteProtected: return kWriteProtected;
    case Fault::kDiskFull: return kDiskFull;
    case Fault::kTornWrite: return kDeviceIoError;
  }
  return kDeviceIoError;
}

// Only operations in the plan's mask are counted, starting at 1. With nth = 3 the third one fails,
// and with from_then_on all later ones too; nth = 0 never strikes. struck_op_ keeps the first
// operation hit.
int FaultyIo::Strike(IoOp op) {
  if ((plan_.ops & OpBit(op)) == 0) return kOk;
  ++count_;
  bool hit = plan_.nth > 0 && (count_ == plan_.nth || (plan_.from_then_on && count_ > plan_.nth));
  if (!hit) return kOk;
  if (!struck_) struck_op_ = op;
  struck_ = true;
  cause_ = "injected fault at operation " + std::to_string(count_);
  // A torn write reports a full disk on the write itself; the same plan striking another operation
  // gets kDeviceIoError from ErrorOf.
  if (plan_.fault == Fault::kTornWrite && op == IoOp::kWrite) return kDiskFull;
  return ErrorOf(plan_.fault);
}

// An empty cause means the last call was passed on, so the inner object knows the reason.
std::string FaultyIo::LastCause() const { return cause_.empty() ? inner_.LastCause() : cause_; }

// A real failure of the inner operation keeps its own cause.
#define ORBIT_FAULTY_PASS(op, call)       \
  do {                                    \
    if (int e = Strike(op)) return e;     \
    cause_.clear();                       \
    return call;                          \
  } while (0)

int FaultyIo::Open(const fs::path& path, OpenMode mode, int* fd) {
  ORBIT_FAULTY_PASS(IoOp::kOpen, inner_.Open(path, mode, fd));
}
int FaultyIo::Read(int fd, int64_t offset, char* buf, size_t n, size_t* got) {
  *got = 0;
  ORBIT_FAULTY_PASS(IoOp::kRead, inner_.Read(fd, offset, buf, n, got));
}
int FaultyIo::Write(int fd, int64_t offset, const char* buf, size_t n) {
  int e = Strike(IoOp::kWrite);
  if (e == 0) {
    cause_.clear();
    return inner_.Write(fd, offset, buf, n);
  }
  // Half of the data really goes out before the failure is reported: of 100 bytes, 50 are written,
  // of a single byte none. The inner result is dropped so that the planned error stands.
  if (plan_.fault == Fault::kTornWrite && n > 1) inner_.Write(fd, offset, buf, n / 2);
  return e;
}
int FaultyIo::Size(int fd, int64_t* size) {
  ORBIT_FAULTY_PASS(IoOp::kSize, inner_.Size(fd, size));
}
int FaultyIo::Truncate(int fd, int64_t size) {
  ORBIT_FAULTY_PASS(IoOp::kTruncate, inner_.Truncate(fd, size));
}
int FaultyIo::Sync(int fd) { ORBIT_FAULTY_PASS(IoOp::kSync, inner_.Sync(fd)); }
int FaultyIo::Close(int fd) {
  // The descriptor is released whatever is reported.
  int e = Strike(IoOp::kClose);
  int r = inner_.Close(fd);
  if (e) return e;
  cause_.clear();
  return r;
}
int FaultyIo::Kind(const fs::path& path, FileKind* kind) {
  *kind = FileKind::kNone;
  ORBIT_FAULTY_PASS(IoOp::kKind, inner_.Kind(path, kind));
}
int FaultyIo::Remove(const fs::path& path) {
  ORBIT_FAULTY_PASS(IoOp::kRemove, inner_.Remove(path));
}
int FaultyIo::Rename(const fs::path& from, const fs::path& to) {
  ORBIT_FAULTY_PASS(IoOp::kRename, inner_.Rename(from, to));
}
int FaultyIo::SyncFolder(const fs::path& folder) {
  ORBIT_FAULTY_PASS(IoOp::kSyncFolder, inner_.SyncFolder(folder));
}
int FaultyIo::MakeFolder(const fs::path& folder) {
  ORBIT_FAULTY_PASS(IoOp::kMakeFolder, inner_.MakeFolder(folder));
}
int FaultyIo::Lock(int fd, LockMode mode) { ORBIT_FAULTY_PASS(IoOp::kLock, inner_.Lock(fd, mode)); }
// Unlocking counts as kLock too, so in lock, unlock, lock the second lock is operation 3. FileLock
// gives up its lock by closing, which counts as kClose instead.
int FaultyIo::Unlock(int fd) { ORBIT_FAULTY_PASS(IoOp::kLock, inner_.Unlock(fd)); }

#undef ORBIT_FAULTY_PASS

// --- FileLock --------------------------------------------------------------

FileLock::FileLock(FileLock&& other) noexcept : io_(other.io_), fd_(other.fd_) {
  // Leaves the source holding nothing; otherwise its Release would close the descriptor that now
  // belongs to this object.
  other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    io_ = other.io_;
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

// A present hold is given up first, even if the new lock then fails; Change alters the mode
// without that gap. On failure the object holds nothing.
int FileLock::Acquire(HostIo& io, const fs::path& path, LockMode mode, int wait_ms) {
  Release();
  int fd = -1;
  int e = io.Open(path, OpenMode::kCreate, &fd);
  // A lock file that may only be read can still carry a shared lock; on the host an exclusive one
  // needs a descriptor open for writing. When both opens fail, the first error is reported.
  if (e != kOk && io.Open(path, OpenMode::kRead, &fd) != kOk) return e;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    e = io.Lock(fd, mode);
    // The deadline is tested after the try, so a wait of 0 still tries once, and a wait of 25 ms
    // tries at about 0, 10, 20 and 30 ms. Errors other than kFileInUse end the loop at once.
    if (e != kFileInUse || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (e != kOk) {
    io.Close(fd);
    return e;
  }
  // Only a pointer is kept, so io must outlive the hold.
  io_ = &io;
  fd_ = fd;
  return kOk;
}

// The lock is converted on the same descriptor, so a failed change leaves the old hold in place.
// Two shared holders both asking for exclusive block each other until one releases or its wait
// runs out.
int FileLock::Change(LockMode mode, int wait_ms) {
  if (fd_ < 0) return kBadFileNumber;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    const int e = io_->Lock(fd_, mode);
    if (e != kFileInUse || std::chrono::steady_clock::now() >= deadline) return e;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void FileLock::Release() {
  // Makes a repeated release harmless, as fd_ is -1 whenever nothing is held.
  if (fd_ < 0) return;
  io_->Close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
}

}  // namespace orbit
