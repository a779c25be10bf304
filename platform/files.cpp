/*
 * Gives programs numbered channels on files, either sequential text or fixed-length records, along
 * with whole-file operations and locks between sessions. Names go through Drives::Resolve and host
 * work goes through io_; most failures pass through Fail, which keeps their details for
 * LastErrorText. Input channels read from a copy in memory, output channels collect text in a
 * buffer, and record channels may hold a RecordCache, so data can be newer here than on the host.
 * For that reason operations that read, replace, rename or delete files by name flush the caches
 * first, and Close flushes before it gives up the handle and the lock.
 */
#include "platform/files.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/errors.h"
#include "platform/settings.h"

namespace orbit {

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Multiplied by the largest record length, 32767, this still fits the 64-bit offsets used below.
constexpr long kMaxRecordNumber = 2147483647L;
constexpr size_t kOutputBuffer = 8192;

// The temporary file lies in the folder of the real one, so the rename that puts it in place stays
// within one folder. CUST.DAT gives CUST.DAT.$$$. ReplaceWhole and RemoveReplaceLeftover must
// agree on this name.
fs::path TemporaryBeside(const fs::path& path) {
  fs::path tmp = path;
  tmp += ".$$$";
  return tmp;
}

}  // namespace

Files::~Files() { CloseAll(); }

void Files::ApplySettings(const Settings& settings) {
  std::string d = settings.Get("files", "durable", "yes");
  for (char& c : d) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Only these four words turn durability off; any other text leaves it on.
  SetDurable(!(d == "no" || d == "off" || d == "false" || d == "0"));
  std::string w = settings.Get("files", "lock-wait");
  double ms = 0;
  // An unreadable or out-of-range wait keeps the one already set, whereas an unusable record-cache
  // value below goes back to the default.
  if (!w.empty() && ParseDecimal(w, &ms) && ms >= 0 && ms <= 600000)
    SetLockWait(static_cast<int>(ms));
  std::string kib = settings.Get("files", "record-cache");
  double k = 0;
  if (kib.empty() || !ParseDecimal(kib, &k) || k < 0 || k > 4194304)
    SetRecordCache(kDefaultRecordCacheBytes);
  else
    SetRecordCache(static_cast<size_t>(k) * 1024);
}

// With host set, the cause is whatever io_ recorded last, so call this before another io_
// operation. It returns the code, which lets callers report and return in one statement.
int Files::Fail(int code, std::string_view file, const fs::path& path, bool host) const {
  last_error_.code = code;
  last_error_.file = std::string(file);
  last_error_.path = path;
  last_error_.cause = host ? io_->LastCause() : std::string();
  return code;
}

// The resolver's own cause is kept, as io_ took no part in this failure.
int Files::Fail(const Drives::Resolved& r, std::string_view file) const {
  Fail(r.error, file, {}, false);
  last_error_.cause = r.cause;
  return r.error;
}

int Files::Fail(int code, const Channel& ch, bool host) const {
  return Fail(code, ch.name, ch.path, host);
}

std::string Files::LastErrorText() const {
  return FileErrorText(last_error_.code, last_error_.file, last_error_.cause);
}

int Files::CheckChannel(int channel) const {
  if (channel < 1 || channel > kMaxChannel) return Fail(kBadFileNumber, {}, {}, false);
  if (channels_.count(channel)) return Fail(kFileAlreadyOpen, channels_.at(channel)->name, {}, false);
  return kOk;
}

bool Files::IsOpen(int channel) const { return channels_.count(channel) > 0; }

// A request for output also accepts an append channel; otherwise the modes must match exactly. The
// map owns the returned channel, so the pointer is good only until Close erases it.
Files::Channel* Files::Get(int channel, Channel::Mode mode, int* error) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) {
    *error = Fail(kBadFileNumber, {}, {}, false);
    return nullptr;
  }
  Channel* ch = it->second.get();
  bool ok = mode == ch->mode ||
            (mode == Channel::kOutput && ch->mode == Channel::kAppend);
  if (!ok) {
    *error = Fail(kBadFileMode, *ch, false);
    return nullptr;
  }
  *error = kOk;
  return ch;
}

// Returns the bare error code without recording it; the callers know the file's name and call
// Fail.
int Files::ReadHostFile(const fs::path& path, std::string& content) const {
  int fd = -1;
  if (int e = io_->Open(path, OpenMode::kRead, &fd)) return e;
  int64_t size = 0;
  int e = io_->Size(fd, &size);
  if (e == kOk) {
    content.resize(static_cast<size_t>(size));
    size_t got = 0;
    e = io_->Read(fd, 0, content.data(), content.size(), &got);
    // Cuts the buffer to what was really read, in case the file became shorter after its size was
    // taken.
    content.resize(got);
  }
  io_->Close(fd);
  return e;
}

int Files::OpenSequential(int channel, std::string_view name, Channel::Mode mode) {
  if (int e = CheckChannel(channel)) return e;
  auto r = drives_.Resolve(name);
  if (r.error) return Fail(r, name);
  auto ch = std::make_unique<Channel>();
  ch->mode = mode;
  ch->name = std::string(name);
  ch->path = r.path;
  FileKind kind;
  if (mode == Channel::kInput) {
    if (int e = io_->Kind(r.path, &kind)) return Fail(e, name, r.path, true);
    if (kind != FileKind::kFile) return Fail(kFileNotFound, name, r.path, false);
    // The whole file is taken in now, so later changes to it are not seen through this channel.
    if (int e = ReadHostFile(r.path, ch->data)) return Fail(e, name, r.path, true);
  } else {
    if (drives_.IsReadOnly(r.drive)) return Fail(kWriteProtected, name, r.path, false);
    if (int e = io_->Kind(r.path.parent_path(), &kind)) return Fail(e, name, r.path, true);
    if (kind != FileKind::kFolder) return Fail(kPathNotFound, name, r.path, false);
    if (int e = io_->Open(r.path, mode == Channel::kAppend ? OpenMode::kAppend : OpenMode::kTruncate,
                          &ch->fd))
      return Fail(e, name, r.path, true);
  }
  // The channel enters the map only after every step has worked, so a failed open leaves the
  // number free.
  channels_[channel] = std::move(ch);
  return kOk;
}

int Files::OpenInput(int channel, std::string_view name) {
  // The file may also be open as a record channel with records still in its cache, and the read
  // below goes straight to the host.
  FlushAll();
  return OpenSequential(channel, name, Channel::kInput);
}
int Files::OpenOutput(int channel, std::string_view name) {
  return OpenSequential(channel, name, Channel::kOutput);
}
int Files::OpenAppend(int channel, std::string_view name) {
  return OpenSequential(channel, name, Channel::kAppend);
}

// The create flag matters only when the file is missing. A file on a read-only drive can be
// opened, and PutRecord and Truncate then refuse to change it; a missing one is not created there.
int Files::OpenRandomImpl(int channel, std::string_view name, int record_length,
                          bool create) {
  if (int e = CheckChannel(channel)) return e;
  if (record_length < 1 || record_length > 32767) return Fail(kBadRecordNumber, name, {}, false);
  auto r = drives_.Resolve(name);
  if (r.error) return Fail(r, name);
  FileKind kind;
  if (int e = io_->Kind(r.path, &kind)) return Fail(e, name, r.path, true);
  if (kind == FileKind::kFolder || kind == FileKind::kOther)
    return Fail(kPathFileAccessError, name, r.path, false);
  auto ch = std::make_unique<Channel>();
  ch->mode = Channel::kRandom;
  ch->record_length = record_length;
  ch->read_only = drives_.IsReadOnly(r.drive);
  ch->name = std::string(name);
  ch->path = r.path;
  if (kind == FileKind::kFile) {
    int e = io_->Open(r.path, ch->read_only ? OpenMode::kRead : OpenMode::kReadWrite, &ch->fd);
    if (e == kPathFileAccessError && !ch->read_only &&
        io_->Open(r.path, OpenMode::kRead, &ch->fd) == kOk) {
      ch->read_only = true;  // the host lets us only read it
      e = kOk;
    }
    if (e) return Fail(e, name, r.path, true);
  } else {
    if (!create) return Fail(kFileNotFound, name, r.path, false);
    if (ch->read_only) return Fail(kWriteProtected, name, r.path, false);
    if (int e = io_->Kind(r.path.parent_path(), &kind)) return Fail(e, name, r.path, true);
    if (kind != FileKind::kFolder) return Fail(kPathNotFound, name, r.path, false);
    if (int e = io_->Open(r.path, OpenMode::kCreate, &ch->fd)) return Fail(e, name, r.path, true);
  }
  // Must come before the channel is put into the map: AttachCache would otherwise find the channel
  // itself, take the file for shared and give it no cache.
  AttachCache(*ch);
  channels_[channel] = std::move(ch);
  return kOk;
}

void Files::AttachCache(Channel& ch) {
  // Two channels on one file would each hold their own copy: neither is
  // cached.
  bool shared = false;
  // Resolved paths are compared, so "CUST.DAT" and "A:CUST.DAT" match when A is the current drive.
  // The older channel loses its cache for good; it is not given a new one when the other channel
  // closes.
  for (auto& [n, other] : channels_)
    if (other->mode == Channel::kRandom && other->path == ch.path) {
      if (other->cache) other->cache->Drop();
      other->cache.reset();
      shared = true;
    }
  int64_t size = 0;
  if (shared || record_cache_bytes_ == 0 || io_->Size(ch.fd, &size) != kOk) return;
  RecordCache::Io io;
  // The callbacks keep the handle by value, so the cache must be flushed while that handle is
  // still open, as Close does.
  const int fd = ch.fd;
  io.read = [this, fd](int64_t offset, char* buf, size_t n, size_t* got) {
    return io_->Read(fd, offset, buf, n, got);
  };
  io.write = [this, fd](int64_t offset, const char* buf, size_t n) {
    return io_->Write(fd, offset, buf, n);
  };
  ch.cache = std::make_unique<RecordCache>(ch.record_length, record_cache_bytes_, size,
                                           std::move(io));
}

// Concerns cached records only. Text waiting in an output channel is written by Write, Sync or
// Close.
int Files::Flush(int channel) {
  auto it = channels_.find(channel);
  if (it == channels_.end() || !it->second->cache) return kOk;
  int e = it->second->cache->Flush();
  return e ? Fail(e, *it->second, true) : kOk;
}

int Files::FlushAll() const {
  int result = kOk;
  // A failure does not stop the loop, so the other channels still get their records written; the
  // first error is the one recorded and returned.
  for (const auto& [n, ch] : channels_)
    if (ch->cache)
      if (int e = ch->cache->Flush(); e && !result) result = Fail(e, *ch, true);
  return result;
}

int Files::OpenRandom(int channel, std::string_view name, int record_length) {
  return OpenRandomImpl(channel, name, record_length, true);
}
int Files::OpenRandomExisting(int channel, std::string_view name, int record_length) {
  return OpenRandomImpl(channel, name, record_length, false);
}

int Files::FlushOutput(Channel& ch) {
  if (ch.mode != Channel::kOutput && ch.mode != Channel::kAppend) return kOk;
  if (ch.data.empty()) return kOk;
  int e = io_->Write(ch.fd, -1, ch.data.data(), ch.data.size());
  // The buffer is emptied even after a failed write, so the same text is not written again by
  // Close. The error is reported by this call alone.
  ch.data.clear();
  return e ? Fail(e, ch, true) : kOk;
}

// Every step runs even if an earlier one failed, and the first error is returned. Closing a
// channel that is not open succeeds.
int Files::Close(int channel) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return kOk;
  Channel& ch = *it->second;
  int result = FlushOutput(ch);
  if (ch.cache)
    if (int e = ch.cache->Flush(); e && result == kOk) result = Fail(e, ch, true);
  if (ch.fd >= 0) {
    int e = io_->Close(ch.fd);
    if (e && result == kOk) result = Fail(e, ch, true);
  }
  // Copied because erasing the entry destroys the channel. The lock goes last, after the data is
  // written and the handle closed, so that another session does not get in before that.
  const fs::path lock_path = ch.lock_path;
  channels_.erase(it);
  if (!lock_path.empty()) ReleaseLockAt(lock_path);
  return result;
}

void Files::CloseAll() {
  while (!channels_.empty()) Close(channels_.begin()->first);
}

// Reads one item of comma-separated text. From the line "SMITH, J" ,12 with its quotes, the first
// call gives SMITH, J: it stops at the closing quote, skips the blank and takes the comma. The
// next call gives 12 and takes the line end.
int Files::ReadItem(int channel, std::string& item) {
  int e;
  Channel* ch = Get(channel, Channel::kInput, &e);
  if (!ch) return e;
  const std::string& d = ch->data;
  size_t& p = ch->pos;
  // Leading blanks and line ends are skipped.
  while (p < d.size() && (IsBlank(d[p]) || IsLineEnd(d[p]))) ++p;
  // Code 1A is the DOS end-of-file mark. Reaching the end leaves item as it was and is not
  // recorded through Fail.
  if (p >= d.size() || d[p] == '\x1a') return kInputPastEnd;
  item.clear();
  if (d[p] == '"') {
    ++p;
    while (p < d.size() && d[p] != '"' && !IsLineEnd(d[p])) item += d[p++];
    if (p < d.size() && d[p] == '"') ++p;
    while (p < d.size() && IsBlank(d[p])) ++p;
  } else {
    // Two commas in a row stop this loop at once and give an empty item, while blank lines vanish
    // in the skipping above.
    while (p < d.size() && d[p] != ',' && !IsLineEnd(d[p]) && d[p] != '\x1a')
      item += d[p++];
    while (!item.empty() && IsBlank(item.back())) item.pop_back();
  }
  // The position has already passed the full item, so the characters beyond 255 are dropped and do
  // not turn up in the next item.
  if (item.size() > 255) item.resize(255);
  // One delimiter: a comma, or a line end.
  if (p < d.size()) {
    if (d[p] == ',') {
      ++p;
    } else if (d[p] == '\r') {
      ++p;
      // CR LF counts as one line end; an LF left behind would make a following ReadLine return an
      // empty line.
      if (p < d.size() && d[p] == '\n') ++p;
    } else if (d[p] == '\n') {
      ++p;
    }
  }
  return kOk;
}

// The whole text must fit the form, so blanks, "inf" and hexadecimal numbers, some of which strtod
// would accept, are refused. On false, *value is untouched.
bool ParseDecimal(std::string_view s, double* value) {
  // [sign] digits [. digits] [E|D [sign] digits], at least one digit.
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - start;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // The digits on both sides of the point are counted together: ".5" and "5." pass, "." does not.
  if (mantissa == 0) return false;
  // This is where the exponent letter stands, if there is one. In "1.5D2" it is 3, the text
  // becomes "1.5E2" and the result is 150.
  size_t end_of_mantissa = i;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != s.size()) return false;
  std::string text(s);
  // strtod reads no "D" exponent; it is the same as "E".
  if (end_of_mantissa < text.size()) text[end_of_mantissa] = 'E';
  double v = std::strtod(text.c_str(), nullptr);
  // A number too large for a double comes back from strtod as infinity; it is held at the largest
  // finite value with its sign.
  if (!std::isfinite(v)) v = v < 0 ? -DBL_MAX : DBL_MAX;
  *value = v;
  return true;
}

int Files::ReadNumber(int channel, double& value) {
  std::string item;
  int e = ReadItem(channel, item);
  if (e) return e;
  std::string digits;
  // Blanks inside an item are dropped too, so "1 234" reads as 1234.
  for (char c : item)
    if (c != ' ') digits += c;
  value = 0.0;
  if (!ParseDecimal(digits, &value)) value = 0.0;  // non-numeric text reads as 0
  return kOk;
}

int Files::ReadInt(int channel, int& value) {
  double v = 0;
  int e = ReadNumber(channel, v);
  if (e) return e;
  // The limits are applied before the conversion, because converting a double outside the range of
  // int is undefined.
  if (v > 2147483647.0) v = 2147483647.0;
  if (v < -2147483647.0) v = -2147483647.0;
  // Halves are rounded away from zero: 2.5 gives 3 and -2.5 gives -3.
  value = static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
  return kOk;
}

// Unlike ReadItem this keeps blanks, commas and quotes, and an empty line counts as a line. CR, LF
// and CR LF each end one line.
int Files::ReadLine(int channel, std::string& line) {
  int e;
  Channel* ch = Get(channel, Channel::kInput, &e);
  if (!ch) return e;
  const std::string& d = ch->data;
  size_t& p = ch->pos;
  if (p >= d.size() || d[p] == '\x1a') return kInputPastEnd;
  line.clear();
  while (p < d.size() && !IsLineEnd(d[p])) line += d[p++];
  if (p < d.size() && d[p] == '\r') ++p;
  if (p < d.size() && d[p] == '\n') ++p;
  return kOk;
}

// Skips what ReadItem would skip, but on a copy of the position, so nothing is consumed. If only
// blank lines remain this is already true, although ReadLine would still return them. A channel
// not open for input also gives true, which ends a reading loop.
bool Files::AtEnd(int channel) {
  int e;
  Channel* ch = Get(channel, Channel::kInput, &e);
  if (!ch) return true;
  size_t p = ch->pos;
  while (p < ch->data.size() && (IsBlank(ch->data[p]) || IsLineEnd(ch->data[p])))
    ++p;
  return p >= ch->data.size() || ch->data[p] == '\x1a';
}

int Files::Write(int channel, std::string_view text) {
  int e;
  Channel* ch = Get(channel, Channel::kOutput, &e);
  if (!ch) return e;
  ch->data.append(text);
  // Text goes to the host once 8192 bytes have gathered, so a full disk may show only in a later
  // Write, Sync or Close.
  return ch->data.size() >= kOutputBuffer ? FlushOutput(*ch) : kOk;
}

int Files::GetRecord(int channel, long n, std::string& record) {
  int e;
  Channel* ch = Get(channel, Channel::kRandom, &e);
  if (!ch) return e;
  if (n < 1 || n > kMaxRecordNumber) return Fail(kBadRecordNumber, *ch, false);
  if (ch->cache) {
    e = ch->cache->Get(n, record);
    return e ? Fail(e, *ch, true) : kOk;
  }
  record.assign(static_cast<size_t>(ch->record_length), '\0');
  size_t got = 0;
  // Records count from 1: with length 128, record 3 starts at byte 256.
  e = io_->Read(ch->fd, static_cast<int64_t>(n - 1) * ch->record_length, record.data(),
                record.size(), &got);
  if (e) return Fail(e, *ch, true);
  // Reading at or past the end is no error; the bytes not there become zeros. In a file of 300
  // bytes, record 3 of length 128 has 44 real bytes and 84 zeros.
  std::fill(record.begin() + static_cast<long>(got), record.end(), '\0');
  return kOk;
}

int Files::PutRecord(int channel, long n, std::string_view record) {
  int e;
  Channel* ch = Get(channel, Channel::kRandom, &e);
  if (!ch) return e;
  if (n < 1 || n > kMaxRecordNumber) return Fail(kBadRecordNumber, *ch, false);
  if (ch->read_only) return Fail(kWriteProtected, *ch, false);
  // The record is fitted to the exact length, so it cannot run into the next one: with length 4,
  // "ABCDE" is stored as "ABCD" and "AB" gets two blanks.
  std::string buf(record.substr(0, static_cast<size_t>(ch->record_length)));
  buf.resize(static_cast<size_t>(ch->record_length), ' ');
  if (ch->cache) {
    e = ch->cache->Put(n, buf);
    return e ? Fail(e, *ch, true) : kOk;
  }
  e = io_->Write(ch->fd, static_cast<int64_t>(n - 1) * ch->record_length, buf.data(), buf.size());
  return e ? Fail(e, *ch, true) : kOk;
}

long Files::RecordCount(int channel) const {
  auto it = channels_.find(channel);
  if (it == channels_.end() || it->second->mode != Channel::kRandom) return 0;
  // The cache's size is used because the host file may still lack records that were put but not
  // flushed. The division leaves out a partial last record: 300 bytes of length 128 count as 2.
  // Zero also stands for a channel not open for records.
  if (it->second->cache)
    return static_cast<long>(it->second->cache->size() / it->second->record_length);
  int64_t size = 0;
  if (int e = io_->Size(it->second->fd, &size)) {
    Fail(e, *it->second, true);
    return 0;
  }
  return static_cast<long>(size / it->second->record_length);
}

// Only ever shortens the file. Keeping 2 records of length 128 in a file of 300 bytes cuts it to
// 256; asking for more records than there are changes nothing.
int Files::Truncate(int channel, long records) {
  int e;
  Channel* ch = Get(channel, Channel::kRandom, &e);
  if (!ch) return e;
  if (records < 0 || records > kMaxRecordNumber) return Fail(kBadRecordNumber, *ch, false);
  if (ch->read_only) return Fail(kWriteProtected, *ch, false);
  // A torn last record (a partial one) is cut too.
  const int64_t keep = static_cast<int64_t>(records) * ch->record_length;
  // The cache is emptied before the size is taken, so it cannot bring back records from beyond the
  // cut later.
  if (ch->cache)
    if ((e = ch->cache->Drop())) return Fail(e, *ch, true);
  int64_t size = 0;
  if ((e = io_->Size(ch->fd, &size))) return Fail(e, *ch, true);
  if (size <= keep) return kOk;
  e = io_->Truncate(ch->fd, keep);
  if (!e && ch->cache) ch->cache->SetSize(keep);
  return e ? Fail(e, *ch, true) : kOk;
}

int Files::Sync(int channel) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return Fail(kBadFileNumber, {}, {}, false);
  Channel& ch = *it->second;
  // Buffered text and cached records must reach the host before io_->Sync, which can cover only
  // what the host already has. They are written even when durability is off.
  if (int e = FlushOutput(ch)) return e;
  if (ch.cache)
    if (int e = ch.cache->Flush()) return Fail(e, ch, true);
  if (!durable_ || ch.fd < 0 || ch.read_only) return kOk;
  int e = io_->Sync(ch.fd);
  return e ? Fail(e, ch, true) : kOk;
}

// On POSIX systems a new or changed name lasts through a crash only once its folder is synced,
// which syncing the file alone does not promise.
int Files::SyncFolderOf(std::string_view name) {
  if (!durable_) return kOk;
  auto r = drives_.Resolve(name);
  if (r.error) return Fail(r, name);
  int e = io_->SyncFolder(r.path.parent_path());
  return e ? Fail(e, name, r.path.parent_path(), true) : kOk;
}

int Files::Kill(std::string_view name) {
  FlushAll();  // the records of open files reach them first
  auto r = drives_.Resolve(name);
  if (r.error) return Fail(r, name);
  FileKind kind;
  if (int e = io_->Kind(r.path, &kind)) return Fail(e, name, r.path, true);
  if (kind != FileKind::kFile) return Fail(kFileNotFound, name, r.path, false);
  if (drives_.IsReadOnly(r.drive)) return Fail(kWriteProtected, name, r.path, false);
  if (int e = io_->Remove(r.path)) return Fail(e, name, r.path, true);
  return kOk;
}

int Files::Rename(std::string_view from, std::string_view to) {
  FlushAll();  // the records of open files reach them first
  auto a = drives_.Resolve(from);
  if (a.error) return Fail(a, from);
  auto b = drives_.Resolve(to);
  if (b.error) return Fail(b, to);
  if (a.drive != b.drive) return Fail(74, to, b.path, false);  // rename across disks
  FileKind kind;
  if (int e = io_->Kind(a.path, &kind)) return Fail(e, from, a.path, true);
  if (kind != FileKind::kFile) return Fail(kFileNotFound, from, a.path, false);
  if (int e = io_->Kind(b.path, &kind)) return Fail(e, to, b.path, true);
  // The new name must be free here; RenameOver is the variant that accepts an existing file.
  if (kind != FileKind::kNone) return Fail(kFileAlreadyExists, to, b.path, false);
  if (drives_.IsReadOnly(a.drive)) return Fail(kWriteProtected, from, a.path, false);
  if (int e = io_->Rename(a.path, b.path)) return Fail(e, from, a.path, true);
  if (durable_) {
    // An error from this point comes after the rename: the file already bears its new name.
    if (int e = io_->SyncFolder(b.path.parent_path())) return Fail(e, to, b.path, true);
  }
  return kOk;
}

int Files::RenameOver(std::string_view from, std::string_view to) {
  FlushAll();  // the records of open files reach them first
  auto a = drives_.Resolve(from);
  if (a.error) return Fail(a.error, from, {}, false);
  auto b = drives_.Resolve(to);
  if (b.error) return Fail(b.error, to, {}, false);
  if (a.drive != b.drive) return Fail(74, to, b.path, false);  // rename across disks
  FileKind kind;
  if (int e = io_->Kind(a.path, &kind)) return Fail(e, from, a.path, true);
  if (kind != FileKind::kFile) return Fail(kFileNotFound, from, a.path, false);
  if (int e = io_->Kind(b.path, &kind)) return Fail(e, to, b.path, true);
  // An existing plain file may be replaced, but not a folder or another kind of entry.
  if (kind == FileKind::kFolder || kind == FileKind::kOther)
    return Fail(kPathFileAccessError, to, b.path, false);
  if (drives_.IsReadOnly(a.drive)) return Fail(kWriteProtected, from, a.path, false);
  if (int e = io_->Rename(a.path, b.path)) return Fail(e, from, a.path, true);
  if (durable_) {
    if (int e = io_->SyncFolder(b.path.parent_path())) return Fail(e, to, b.path, true);
  }
  return kOk;
}

// Any failure, even a bad name, gives false and records nothing; Probe tells the reasons apart.
bool Files::Exists(std::string_view name) const {
  auto r = drives_.Resolve(name);
  FileKind kind = FileKind::kNone;
  return r.error == 0 && io_->Kind(r.path, &kind) == kOk && kind == FileKind::kFile;
}

int Files::Probe(std::string_view name) const {
  auto r = drives_.Resolve(name);
  if (r.error) return Fail(r, name);
  FileKind kind = FileKind::kNone;
  if (int e = io_->Kind(r.path, &kind)) return Fail(e, name, r.path, true);
  if (kind == FileKind::kFile) return kOk;
  return Fail(kind == FileKind::kNone ? kFileNotFound : kPathFileAccessError, name, r.path, false);
}

int Files::RemoveReplaceLeftover(std::string_view name) {
  auto r = drives_.Resolve(name);
  if (r.error) return Fail(r.error, name, {}, false);
  const fs::path tmp = TemporaryBeside(r.path);
  FileKind kind;
  // Nothing to remove counts as success, and so does a leftover on a read-only drive, which stays
  // where it is.
  if (io_->Kind(tmp, &kind) != kOk || kind != FileKind::kFile) return kOk;
  if (drives_.IsReadOnly(r.drive)) return kOk;
  if (int e = io_->Remove(tmp)) return Fail(e, name, tmp, true);
  return kOk;
}

// Writes the content to a temporary file and renames that over the real one, so a failure before
// the rename leaves the old content whole.
int Files::ReplaceWhole(std::string_view name, std::string_view content, Readers readers) {
  FlushAll();  // the records of open files reach them first
  auto r = drives_.Resolve(name);
  if (r.error) return Fail(r, name);
  if (drives_.IsReadOnly(r.drive)) return Fail(kWriteProtected, name, r.path, false);
  FileKind kind;
  if (int e = io_->Kind(r.path.parent_path(), &kind)) return Fail(e, name, r.path, true);
  if (kind != FileKind::kFolder) return Fail(kPathNotFound, name, r.path, false);
  const fs::path tmp = TemporaryBeside(r.path);
  int fd = -1;
  // The mode is chosen for the temporary file because that file becomes the real one.
  const OpenMode open = readers == Readers::kOwnerOnly ? OpenMode::kTruncatePrivate : OpenMode::kTruncate;
  if (int e = io_->Open(tmp, open, &fd)) return Fail(e, name, tmp, true);
  int e = io_->Write(fd, 0, content.data(), content.size());
  // The content is synced before the rename; in the other order a crash could leave the name on a
  // file whose content never reached the disk.
  if (e == kOk && durable_) e = io_->Sync(fd);
  // Recorded before Close, so that the cause kept is that of the failed write or sync.
  if (e) Fail(e, name, tmp, true);
  int c = io_->Close(fd);
  if (e == kOk && c) e = Fail(c, name, tmp, true);
  if (e == kOk) {
    e = io_->Rename(tmp, r.path);
    if (e) Fail(e, name, r.path, true);
  }
  if (e) {
    io_->Remove(tmp);
    return e;
  }
  if (durable_) {
    // The new content is already in place when this fails, so the error does not mean that the old
    // file is still there.
    if (int s = io_->SyncFolder(r.path.parent_path())) return Fail(s, name, r.path, true);
  }
  return kOk;
}

int Files::ReadWhole(std::string_view name, std::string& content) const {
  FlushAll();  // the records of open files reach them first
  auto r = drives_.Resolve(name);
  if (r.error) return Fail(r, name);
  FileKind kind;
  if (int e = io_->Kind(r.path, &kind)) return Fail(e, name, r.path, true);
  if (kind != FileKind::kFile) return Fail(kFileNotFound, name, r.path, false);
  if (int e = ReadHostFile(r.path, content)) return Fail(e, name, r.path, true);
  return kOk;
}

// The lock belongs to the caller's FileLock and is not counted in session_locks_, so HoldsLock
// does not know of it. For kFileInUse no host cause is kept.
int Files::Lock(std::string_view name, LockMode mode, FileLock& lock) const {
  auto r = drives_.Resolve(name);
  if (r.error) return Fail(r, name);
  int e = lock.Acquire(*io_, r.path, mode, lock_wait_ms_);
  return e ? Fail(e, name, r.path, e != kFileInUse) : kOk;
}

// Locks are counted per path within the session. A shared request followed by an exclusive one
// gives two holders of one exclusive lock; it stays exclusive after the first release and is given
// up with the second.
int Files::AcquireLock(std::string_view name, LockMode mode) {
  auto r = drives_.Resolve(name);
  if (r.error) return Fail(r.error, name, {}, false);
  SessionLock& held = session_locks_[r.path];
  if (held.holders > 0 && (mode == LockMode::kShared || held.mode == LockMode::kExclusive)) {
    ++held.holders;
    return kOk;
  }
  // Held shared and wanted exclusive: the lock is changed where it is, so
  // that it stays shared when the exclusive one cannot be had and no other
  // session comes in meanwhile. Not held: taken.
  int e = held.holders > 0 && held.lock.held() ? held.lock.Change(mode, lock_wait_ms_)
                                               : held.lock.Acquire(*io_, r.path, mode, lock_wait_ms_);
  if (e) {
    // Looking the path up above created an entry; without a holder it must go again. A lock that
    // was already held shared keeps its entry and its count.
    if (held.holders == 0) session_locks_.erase(r.path);
    return Fail(e, name, r.path, e != kFileInUse);
  }
  held.mode = mode;
  ++held.holders;
  return kOk;
}

void Files::ReleaseLockAt(const fs::path& path) {
  auto it = session_locks_.find(path);
  if (it == session_locks_.end()) return;
  if (--it->second.holders <= 0) session_locks_.erase(it);  // FileLock releases
}

void Files::ReleaseLock(std::string_view name) {
  auto r = drives_.Resolve(name);
  if (!r.error) ReleaseLockAt(r.path);
}

// Hands one hold, taken before with AcquireLock, over to the channel, whose Close then releases
// it. If the channel is not open, as after a failed open, the hold is released at once.
void Files::HoldLockWithChannel(int channel, std::string_view name) {
  auto r = drives_.Resolve(name);
  auto it = channels_.find(channel);
  if (r.error) return;
  if (it == channels_.end()) {
    ReleaseLockAt(r.path);
    return;
  }
  // A channel carries one lock path, so the hold it had before is given back first.
  if (!it->second->lock_path.empty()) ReleaseLockAt(it->second->lock_path);
  it->second->lock_path = r.path;
}

bool Files::HoldsLock(std::string_view name, LockMode* mode) const {
  auto r = drives_.Resolve(name);
  if (r.error) return false;
  auto it = session_locks_.find(r.path);
  if (it == session_locks_.end() || it->second.holders <= 0) return false;
  if (mode) *mode = it->second.mode;
  return true;
}

int Files::LockInstallation(LockMode mode, FileLock& lock) const {
  const fs::path path = drives_.home() / kInstallationLockName;
  int e = lock.Acquire(*io_, path, mode, lock_wait_ms_);
  return e ? Fail(e, kInstallationLockName, path, e != kFileInUse) : kOk;
}

// Calls may nest: only the outermost takes the lock and only its matching EndInstallationWrite
// releases it. A failed call does not raise the depth and so needs no matching end.
int Files::BeginInstallationWrite() {
  if (installation_depth_ == 0) {
    if (int e = LockInstallation(LockMode::kExclusive, installation_lock_)) return e;
  }
  ++installation_depth_;
  return kOk;
}

void Files::EndInstallationWrite() {
  if (installation_depth_ == 0) return;
  if (--installation_depth_ == 0) installation_lock_.Release();
}

std::string QuoteItem(std::string_view text) {
  std::string s = "\"";
  // ReadItem ends a quoted item at the next quote and knows no escape, so quotes inside the text
  // become backquotes.
  for (char c : text) s += c == '"' ? '`' : c;
  s += '"';
  return s;
}

// The low byte comes first: bytes 34 12 in hexadecimal give 4660, and FF FF give -1. A number that
// would reach past the end reads as 0.
int16_t GetInt16(std::string_view bytes, size_t offset) {
  if (offset + 2 > bytes.size()) return 0;
  auto lo = static_cast<uint8_t>(bytes[offset]);
  auto hi = static_cast<uint8_t>(bytes[offset + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

void PutInt16(std::string& bytes, size_t offset, int16_t value) {
  // A buffer that is too short grows with blanks up to the end of the number; bytes beyond the
  // number are left alone.
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, ' ');
  auto u = static_cast<uint16_t>(value);
  bytes[offset] = static_cast<char>(u & 0xFF);
  bytes[offset + 1] = static_cast<char>(u >> 8);
}

}  // namespace orbit
