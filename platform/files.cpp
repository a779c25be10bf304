#include "platform/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/errors.h"

namespace orbit {

namespace fs = std::filesystem;

namespace {

int ErrnoToError(int e, int fallback) {
  switch (e) {
    case ENOSPC:
    case EFBIG:
      return kDiskFull;
    case ENOENT:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPathFileAccessError;
    case EISDIR:
      return kPathFileAccessError;
    default:
      return fallback;
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

Files::~Files() { CloseAll(); }

int Files::CheckChannel(int channel) const {
  if (channel < 1 || channel > kMaxChannel) return kBadFileNumber;
  if (channels_.count(channel)) return kFileAlreadyOpen;
  return kOk;
}

bool Files::IsOpen(int channel) const { return channels_.count(channel) > 0; }

Files::Channel* Files::Get(int channel, Channel::Mode mode, int* error) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) {
    *error = kBadFileNumber;
    return nullptr;
  }
  Channel* ch = it->second.get();
  bool ok = mode == ch->mode ||
            (mode == Channel::kOutput && ch->mode == Channel::kAppend);
  if (!ok) {
    *error = kBadFileMode;
    return nullptr;
  }
  *error = kOk;
  return ch;
}

int Files::OpenSequential(int channel, std::string_view name, Channel::Mode mode) {
  if (int e = CheckChannel(channel)) return e;
  auto r = drives_.Resolve(name);
  if (r.error) return r.error;
  auto ch = std::make_unique<Channel>();
  ch->mode = mode;
  std::error_code ec;
  if (mode == Channel::kInput) {
    if (!fs::is_regular_file(r.path, ec)) return kFileNotFound;
    std::ifstream in(r.path, std::ios::binary);
    if (!in) return kPathFileAccessError;
    ch->data.assign(std::istreambuf_iterator<char>(in), {});
  } else {
    if (drives_.IsReadOnly(r.drive)) return kWriteProtected;
    if (!fs::is_directory(r.path.parent_path(), ec)) return kPathNotFound;
    ch->fp = std::fopen(r.path.c_str(), mode == Channel::kAppend ? "ab" : "wb");
    if (!ch->fp) return ErrnoToError(errno, kPathFileAccessError);
  }
  channels_[channel] = std::move(ch);
  return kOk;
}

int Files::OpenInput(int channel, std::string_view name) {
  return OpenSequential(channel, name, Channel::kInput);
}
int Files::OpenOutput(int channel, std::string_view name) {
  return OpenSequential(channel, name, Channel::kOutput);
}
int Files::OpenAppend(int channel, std::string_view name) {
  return OpenSequential(channel, name, Channel::kAppend);
}

int Files::OpenRandomImpl(int channel, std::string_view name, int record_length,
                          bool create) {
  if (int e = CheckChannel(channel)) return e;
  if (record_length < 1 || record_length > 32767) return kBadRecordNumber;
  auto r = drives_.Resolve(name);
  if (r.error) return r.error;
  std::error_code ec;
  bool exists = fs::is_regular_file(r.path, ec);
  if (!exists && fs::exists(r.path, ec)) return kPathFileAccessError;
  auto ch = std::make_unique<Channel>();
  ch->mode = Channel::kRandom;
  ch->record_length = record_length;
  ch->read_only = drives_.IsReadOnly(r.drive);
  if (exists) {
    ch->fp = std::fopen(r.path.c_str(), ch->read_only ? "rb" : "r+b");
  } else {
    if (!create) return kFileNotFound;
    if (ch->read_only) return kWriteProtected;
    if (!fs::is_directory(r.path.parent_path(), ec)) return kPathNotFound;
    ch->fp = std::fopen(r.path.c_str(), "w+b");
  }
  if (!ch->fp) return ErrnoToError(errno, kPathFileAccessError);
  channels_[channel] = std::move(ch);
  return kOk;
}

int Files::OpenRandom(int channel, std::string_view name, int record_length) {
  return OpenRandomImpl(channel, name, record_length, true);
}
int Files::OpenRandomExisting(int channel, std::string_view name, int record_length) {
  return OpenRandomImpl(channel, name, record_length, false);
}

int Files::Close(int channel) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return kOk;
  int result = kOk;
  if (it->second->fp) {
    if (std::fflush(it->second->fp) != 0) result = ErrnoToError(errno, kDeviceIoError);
    if (std::fclose(it->second->fp) != 0 && result == kOk)
      result = ErrnoToError(errno, kDeviceIoError);
  }
  channels_.erase(it);
  return result;
}

void Files::CloseAll() {
  while (!channels_.empty()) Close(channels_.begin()->first);
}

int Files::ReadItem(int channel, std::string& item) {
  int e;
  Channel* ch = Get(channel, Channel::kInput, &e);
  if (!ch) return e;
  const std::string& d = ch->data;
  size_t& p = ch->pos;
  // Leading blanks and line ends are skipped.
  while (p < d.size() && (IsBlank(d[p]) || IsLineEnd(d[p]))) ++p;
  if (p >= d.size() || d[p] == '\x1a') return kInputPastEnd;
  item.clear();
  if (d[p] == '"') {
    ++p;
    while (p < d.size() && d[p] != '"' && !IsLineEnd(d[p])) item += d[p++];
    if (p < d.size() && d[p] == '"') ++p;
    while (p < d.size() && IsBlank(d[p])) ++p;
  } else {
    while (p < d.size() && d[p] != ',' && !IsLineEnd(d[p]) && d[p] != '\x1a')
      item += d[p++];
    while (!item.empty() && IsBlank(item.back())) item.pop_back();
  }
  if (item.size() > 255) item.resize(255);
  // One delimiter: a comma, or a line end.
  if (p < d.size()) {
    if (d[p] == ',') {
      ++p;
    } else if (d[p] == '\r') {
      ++p;
      if (p < d.size() && d[p] == '\n') ++p;
    } else if (d[p] == '\n') {
      ++p;
    }
  }
  return kOk;
}

int Files::ReadNumber(int channel, double& value) {
  std::string item;
  int e = ReadItem(channel, item);
  if (e) return e;
  std::string digits;
  for (char c : item)
    if (c != ' ') digits += c;
  char* end = nullptr;
  value = digits.empty() ? 0.0 : std::strtod(digits.c_str(), &end);
  if (end && *end != '\0') value = 0.0;  // non-numeric text reads as 0
  return kOk;
}

int Files::ReadInt(int channel, int& value) {
  double v = 0;
  int e = ReadNumber(channel, v);
  if (e) return e;
  if (v > 2147483647.0) v = 2147483647.0;
  if (v < -2147483647.0) v = -2147483647.0;
  value = static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
  return kOk;
}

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
  if (text.empty()) return kOk;
  if (std::fwrite(text.data(), 1, text.size(), ch->fp) != text.size())
    return ErrnoToError(errno, kDeviceIoError);
  return kOk;
}

int Files::GetRecord(int channel, long n, std::string& record) {
  int e;
  Channel* ch = Get(channel, Channel::kRandom, &e);
  if (!ch) return e;
  if (n < 1) return kBadRecordNumber;
  record.assign(static_cast<size_t>(ch->record_length), '\0');
  if (std::fseek(ch->fp, (n - 1) * ch->record_length, SEEK_SET) != 0)
    return kDeviceIoError;
  size_t got = std::fread(record.data(), 1, record.size(), ch->fp);
  if (got < record.size()) {
    std::clearerr(ch->fp);
    std::fill(record.begin() + static_cast<long>(got), record.end(), '\0');
  }
  return kOk;
}

int Files::PutRecord(int channel, long n, std::string_view record) {
  int e;
  Channel* ch = Get(channel, Channel::kRandom, &e);
  if (!ch) return e;
  if (n < 1) return kBadRecordNumber;
  if (ch->read_only) return kWriteProtected;
  std::string buf(record.substr(0, static_cast<size_t>(ch->record_length)));
  buf.resize(static_cast<size_t>(ch->record_length), ' ');
  if (std::fseek(ch->fp, (n - 1) * ch->record_length, SEEK_SET) != 0)
    return kDeviceIoError;
  if (std::fwrite(buf.data(), 1, buf.size(), ch->fp) != buf.size())
    return ErrnoToError(errno, kDeviceIoError);
  if (std::fflush(ch->fp) != 0) return ErrnoToError(errno, kDeviceIoError);
  return kOk;
}

long Files::RecordCount(int channel) const {
  auto it = channels_.find(channel);
  if (it == channels_.end() || it->second->mode != Channel::kRandom) return 0;
  FILE* fp = it->second->fp;
  long here = std::ftell(fp);
  std::fseek(fp, 0, SEEK_END);
  long size = std::ftell(fp);
  std::fseek(fp, here, SEEK_SET);
  return size / it->second->record_length;
}

int Files::Truncate(int channel, long records) {
  int e;
  Channel* ch = Get(channel, Channel::kRandom, &e);
  if (!ch) return e;
  if (records < 0) return kBadRecordNumber;
  if (ch->read_only) return kWriteProtected;
  if (RecordCount(channel) <= records) return kOk;
  if (std::fflush(ch->fp) != 0) return ErrnoToError(errno, kDeviceIoError);
  if (::ftruncate(::fileno(ch->fp), static_cast<off_t>(records) * ch->record_length) != 0)
    return ErrnoToError(errno, kDeviceIoError);
  return kOk;
}

int Files::Kill(std::string_view name) {
  auto r = drives_.Resolve(name);
  if (r.error) return r.error;
  std::error_code ec;
  if (!fs::is_regular_file(r.path, ec)) return kFileNotFound;
  if (drives_.IsReadOnly(r.drive)) return kWriteProtected;
  if (!fs::remove(r.path, ec)) return kPathFileAccessError;
  return kOk;
}

int Files::Rename(std::string_view from, std::string_view to) {
  auto a = drives_.Resolve(from);
  if (a.error) return a.error;
  auto b = drives_.Resolve(to);
  if (b.error) return b.error;
  if (a.drive != b.drive) return 74;  // rename across disks
  std::error_code ec;
  if (!fs::is_regular_file(a.path, ec)) return kFileNotFound;
  if (fs::exists(b.path, ec)) return kFileAlreadyExists;
  if (drives_.IsReadOnly(a.drive)) return kWriteProtected;
  fs::rename(a.path, b.path, ec);
  return ec ? kPathFileAccessError : kOk;
}

bool Files::Exists(std::string_view name) const {
  auto r = drives_.Resolve(name);
  std::error_code ec;
  return r.error == 0 && fs::is_regular_file(r.path, ec);
}

int Files::ReplaceWhole(std::string_view name, std::string_view content) {
  auto r = drives_.Resolve(name);
  if (r.error) return r.error;
  if (drives_.IsReadOnly(r.drive)) return kWriteProtected;
  std::error_code ec;
  if (!fs::is_directory(r.path.parent_path(), ec)) return kPathNotFound;
  fs::path tmp = r.path;
  tmp += ".$$$";
  FILE* fp = std::fopen(tmp.c_str(), "wb");
  if (!fp) return ErrnoToError(errno, kPathFileAccessError);
  bool ok = std::fwrite(content.data(), 1, content.size(), fp) == content.size();
  int err = ok ? 0 : errno;
  if (std::fflush(fp) != 0 && ok) { ok = false; err = errno; }
  if (std::fclose(fp) != 0 && ok) { ok = false; err = errno; }
  if (!ok) {
    fs::remove(tmp, ec);
    return ErrnoToError(err, kDeviceIoError);
  }
  fs::rename(tmp, r.path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return kPathFileAccessError;
  }
  return kOk;
}

int Files::ReadWhole(std::string_view name, std::string& content) const {
  auto r = drives_.Resolve(name);
  if (r.error) return r.error;
  std::error_code ec;
  if (!fs::is_regular_file(r.path, ec)) return kFileNotFound;
  std::ifstream in(r.path, std::ios::binary);
  if (!in) return kPathFileAccessError;
  content.assign(std::istreambuf_iterator<char>(in), {});
  return kOk;
}

std::string NumberText(long value) {
  std::string s = value < 0 ? "-" : " ";
  s += std::to_string(value < 0 ? -value : value);
  s += ' ';
  return s;
}

std::string QuoteItem(std::string_view text) {
  std::string s = "\"";
  for (char c : text) s += c == '"' ? '`' : c;
  s += '"';
  return s;
}

int16_t GetInt16(std::string_view bytes, size_t offset) {
  if (offset + 2 > bytes.size()) return 0;
  auto lo = static_cast<uint8_t>(bytes[offset]);
  auto hi = static_cast<uint8_t>(bytes[offset + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

void PutInt16(std::string& bytes, size_t offset, int16_t value) {
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, ' ');
  auto u = static_cast<uint16_t>(value);
  bytes[offset] = static_cast<char>(u & 0xFF);
  bytes[offset + 1] = static_cast<char>(u >> 8);
}

}  // namespace orbit
