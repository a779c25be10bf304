#include "datafile/control_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/file_messages.h"
#include "common/names.h"
#include "common/text.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_ops.h"
#include "definition/definition.h"
#include "platform/errors.h"

namespace orbit {

namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

// Splits text into lines ended by CR LF, LF or CR; a DOS end-of-file mark
// at the start of a line or inside line 1 ends the text. A line of the
// block table is exactly kBlockLineLength characters and is taken whole
// when its line end follows there, so the high keys in it may hold any
// byte (CR, LF, the end-of-file mark); a shorter line (as an editor may
// leave) is read up to its line end.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  const size_t w = static_cast<size_t>(kBlockLineLength);
  size_t p = 0;
  while (p < text.size()) {
    if (!lines.empty() && text.size() - p >= w &&
        (text.size() - p == w || text[p + w] == '\r' || text[p + w] == '\n')) {
      lines.push_back(text.substr(p, w));
      p += w;
      if (p < text.size() && text[p] == '\r') ++p;
      if (p < text.size() && text[p] == '\n') ++p;
      continue;
    }
    if (text[p] == '\x1a') break;
    size_t e = text.find_first_of("\r\n\x1a", p);
    if (e == std::string_view::npos) {
      lines.push_back(text.substr(p));
      break;
    }
    // Two line ends in a row yield an empty entry, so positions in the list match the line numbers
    // of the file.
    lines.push_back(text.substr(p, e - p));
    if (text[e] == '\x1a') break;
    p = e + 1;
    if (text[e] == '\r' && p < text.size() && text[p] == '\n') ++p;
  }
  return lines;
}

// A whole signed integer, or false.
bool ParseInteger(std::string_view s, long& value) {
  if (s.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (s[0] == '-' || s[0] == '+') {
    negative = s[0] == '-';
    i = 1;
  }
  // Refuses a lone sign and more than nine digits; nine digits fit a 32-bit long, so the sum below
  // cannot overflow. The 16-bit range is tested by ParseControlLine.
  if (i >= s.size() || s.size() - i > 9) return false;
  long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  value = negative ? -v : v;
  return true;
}

// A five-column number of the block table: digits, blanks ignored; all
// blanks read as 0.
bool ParseColumnNumber(std::string_view s, int& value) {
  long v = 0;
  bool any = false;
  for (char c : s) {
    if (IsBlankChar(c)) continue;
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    any = true;
  }
  (void)any;
  // These numbers end up in int16_t fields. 32768 and above are refused here, so To16 never has to
  // change a block number silently.
  if (v > 32767) return false;
  value = static_cast<int>(v);
  return true;
}

// Right-aligns a number in five columns: 42 becomes three blanks and "42", and a negative value is
// written as 0. The callers pass int16_t values, at most 32767, so the final cut to five
// characters loses no digit.
std::string Right5(int value) {
  std::string digits = std::to_string(std::max(0, value));
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), ' ');
  return digits.substr(digits.size() - 5);
}

// Limits instead of wrapping: 40000 becomes 32767, not a negative number.
int16_t To16(long v) {
  return static_cast<int16_t>(std::clamp<long>(v, -32768, 32767));
}

// A size below 2 counts as not set and takes the default. The upper limit is the capacity of
// EntryRecord and EntryKey, which hold one loaded block.
int ClampKeysPerBlock(int k) {
  if (k < 2) return kDefaultKeysPerBlock;
  return std::min(k, kMaxBlockKeys);
}

}  // namespace

// ---- control file ----------------------------------------------------------

namespace {

// True when the text holds nothing but blanks and line ends.
bool BlankText(const std::vector<std::string_view>& lines) {
  // A text without lines counts as blank too. The parsers rely on this: once the result is false,
  // lines[0] exists.
  for (std::string_view l : lines)
    for (char c : l)
      if (!IsBlankChar(c)) return false;
  return true;
}

// Line 1: six integers separated by blanks (or commas).
int ParseControlLine(std::string_view first, ControlValues& cv, std::string* why) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return static_cast<int>(kIndexUnreadable);
  };
  std::vector<long> numbers;
  size_t p = 0;
  while (p < first.size()) {
    // Runs of separators are skipped as one, so "12, 340" gives two numbers and an empty place
    // between commas is not read as 0.
    while (p < first.size() && (IsBlankChar(first[p]) || first[p] == ','))
      ++p;
    if (p >= first.size()) break;
    size_t e = p;
    while (e < first.size() && !IsBlankChar(first[e]) && first[e] != ',') ++e;
    long v = 0;
    if (!ParseInteger(first.substr(p, e - p), v))
      return refuse("line 1 holds something other than numbers");
    numbers.push_back(v);
    p = e;
  }
  if (numbers.size() < 6) return refuse("line 1 holds fewer than six numbers");
  // Numbers after the sixth are not stored, yet they must still be numbers within the 16-bit
  // range.
  for (long v : numbers)
    if (v < -32768 || v > 32767) return refuse("line 1 holds a number out of range");
  // ControlFileText writes the six values in this same order; the two must be changed together.
  cv.sort_field_length = static_cast<int>(numbers[0]);
  cv.record_count = static_cast<int>(numbers[1]);
  cv.block_count = static_cast<int>(numbers[2]);
  cv.keys_per_block = static_cast<int>(numbers[3]);
  cv.next_record = static_cast<int>(numbers[4]);
  cv.key_count = static_cast<int>(numbers[5]);
  return kIndexOk;
}

// Blocks 1..count of the block table, from the lines after line 1.
int ParseBlockTable(const std::vector<std::string_view>& lines, int count, ControlValues& cv,
                    std::string* why) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return static_cast<int>(kIndexUnreadable);
  };
  // Rounds up to whole lines: one block more than kBlocksPerLine already needs 2 lines.
  int needed = (count + kBlocksPerLine - 1) / kBlocksPerLine;
  if (static_cast<int>(lines.size()) < 1 + needed)
    return refuse("the block table is cut short");
  for (int line = 1; line <= needed; ++line) {
    std::string l(lines[static_cast<size_t>(line)]);
    int in_line = std::min(kBlocksPerLine, count - kBlocksPerLine * (line - 1));
    // The last entry of a line needs only its three five-column numbers, 15 characters. If an
    // editor has stripped the trailing blanks of its high key, the resize below puts them back.
    if (static_cast<int>(l.size()) < kBlockEntryWidth * (in_line - 1) + 15)
      return refuse("block line " + std::to_string(line) + " is cut short");
    l.resize(kBlockLineLength, ' ');
    for (int j = 1; j <= in_line; ++j) {
      size_t at = static_cast<size_t>(kBlockEntryWidth * j - kBlockEntryWidth);
      ControlValues::Block b;
      if (!ParseColumnNumber(std::string_view(l).substr(at, 5), b.first_record) ||
          !ParseColumnNumber(std::string_view(l).substr(at + 5, 5), b.keys) ||
          !ParseColumnNumber(std::string_view(l).substr(at + 10, 5), b.next))
        return refuse("block line " + std::to_string(line) +
                      " holds something other than numbers");
      b.high_key = l.substr(at + 15, kHighKeyStored);
      b.high_key.resize(kHighKeyLength, ' ');
      cv.blocks.push_back(b);
    }
  }
  return kIndexOk;
}

}  // namespace

int ParseControlText(std::string_view text, ControlValues& values,
                     std::string* why) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return static_cast<int>(kIndexUnreadable);
  };
  std::vector<std::string_view> lines = SplitLines(text);
  if (BlankText(lines)) {
    if (why) *why = "the control file is empty";
    return kIndexEmpty;
  }
  ControlValues cv;
  if (int r = ParseControlLine(lines[0], cv, why)) return r;
  // The next record is one past the last, so 1 means no records. This must come before the block
  // checks: ControlFileText writes an empty family with 0 blocks, which they would refuse.
  if (cv.next_record <= 1) {
    values = cv;
    values.blocks.clear();
    if (why) *why = "the control file shows an empty data file";
    return kIndexEmpty;
  }
  if (cv.block_count < 1 || cv.block_count > kMaxBlocks)
    return refuse("the block count " + std::to_string(cv.block_count) +
                  " is out of range");
  // A bad size is refused here, not replaced by the default as in ClampKeysPerBlock: it belongs to
  // an index already on disk, and RecordsPerBlock is computed from it.
  if (cv.keys_per_block < 2 || cv.keys_per_block > kMaxBlockKeys)
    return refuse("the keys per block " + std::to_string(cv.keys_per_block) +
                  " are out of range");
  if (cv.record_count < 0 || cv.key_count < 0 || cv.sort_field_length < 0)
    return refuse("line 1 holds a negative count");
  if (int r = ParseBlockTable(lines, cv.block_count, cv, why)) return r;
  for (int j = 1; j <= cv.block_count; ++j) {
    const auto& b = cv.blocks[static_cast<size_t>(j - 1)];
    // A next block of 0 is allowed, as ClearIndexImage sets it for a block without successor. With
    // 3 blocks, block 2 may link to 0, 1 or 3, but not to itself or to 4.
    if (b.first_record < 1 || b.keys > cv.keys_per_block ||
        b.next > cv.block_count || b.next == j)
      return refuse("block " + std::to_string(j) + " of the block table is damaged");
  }
  values = cv;
  return kIndexOk;
}

int ParseControlHead(std::string_view text, int blocks, ControlValues& values,
                     std::string* why) {
  // For a caller that needs only the first blocks. With 40 blocks in the file and 1 asked for,
  // block_count stays 40 while the list holds one entry, so loops must go by the size of the list.
  // The checks that ParseControlText makes on block size and links are not made here.
  std::vector<std::string_view> lines = SplitLines(text);
  if (BlankText(lines)) {
    if (why) *why = "the control file is empty";
    return kIndexEmpty;
  }
  ControlValues cv;
  if (int r = ParseControlLine(lines[0], cv, why)) return r;
  if (cv.next_record <= 1) {
    if (why) *why = "the control file shows an empty data file";
    values = cv;
    return kIndexEmpty;
  }
  if (cv.block_count < 1) {
    if (why) *why = "the control file shows no block";
    return kIndexUnreadable;
  }
  if (int r = ParseBlockTable(lines, std::min(blocks, cv.block_count), cv, why)) return r;
  values = cv;
  return kIndexOk;
}

int ReadControlHead(Runtime& rt, int blocks, ControlValues& values) {
  std::string text;
  int err = rt.files.ReadWhole(StoredFileName(rt.cb, rt.cb.ControlFileName), text);
  // A missing file means an empty family; any other read error must stay distinct from that. No
  // message is shown, and the result goes to the caller's values, not to the control fields of the
  // common block.
  if (err) return err == kFileNotFound ? kIndexEmpty : kIndexUnreadable;
  return ParseControlHead(text, blocks, values);
}

// Rows of the block table beyond the parsed blocks keep their old contents, so readers must stop
// at BlockCount. The loaded block is not reset here; ReadControl does that after the call.
void StoreControlValues(CommonBlock& cb, const ControlValues& v) {
  cb.SortFieldLength = To16(v.sort_field_length);
  cb.RecordCount = To16(v.record_count);
  cb.BlockCount = To16(v.block_count);
  cb.KeysPerBlock = To16(v.keys_per_block);
  cb.NextRecord = To16(v.next_record);
  cb.KeyCount = To16(v.key_count);
  int n = std::min<int>(static_cast<int>(v.blocks.size()), kMaxBlocks);
  for (int j = 1; j <= n; ++j) {
    const auto& b = v.blocks[static_cast<size_t>(j - 1)];
    cb.FirstRecord(j) = To16(b.first_record);
    cb.KeysInBlock(j) = To16(b.keys);
    cb.NextBlock(j) = To16(b.next);
    cb.HighKey(j) = b.high_key;
  }
}

// The counterpart of StoreControlValues. BlockCount is limited to the table size because Table1
// throws on an index outside its range.
ControlValues TakeControlValues(const CommonBlock& cb) {
  ControlValues v;
  v.sort_field_length = cb.SortFieldLength;
  v.record_count = cb.RecordCount;
  v.block_count = cb.BlockCount;
  v.keys_per_block = cb.KeysPerBlock;
  v.next_record = cb.NextRecord;
  v.key_count = cb.KeyCount;
  int n = std::clamp<int>(cb.BlockCount, 0, kMaxBlocks);
  for (int j = 1; j <= n; ++j)
    v.blocks.push_back({cb.FirstRecord(j), cb.KeysInBlock(j), cb.NextBlock(j),
                        cb.HighKey(j)});
  return v;
}

std::string ControlFileText(const CommonBlock& cb) {
  // An empty family is written in one fixed form, with zero counts, next record 1 and no block
  // lines, whatever the fields still hold. The sort field length and the keys per block are
  // written as they stand.
  bool empty = cb.NextRecord <= 1;
  int blocks = empty ? 0 : std::clamp<int>(cb.BlockCount, 0, kMaxBlocks);
  std::string out;
  out += NumberText(cb.SortFieldLength);
  out += NumberText(empty ? 0 : cb.RecordCount);
  out += NumberText(blocks);
  out += NumberText(cb.KeysPerBlock);
  out += NumberText(empty ? 1 : cb.NextRecord);
  out += NumberText(empty ? 0 : cb.KeyCount);
  out += "\r\n";
  for (int first = 1; first <= blocks; first += kBlocksPerLine) {
    std::string line;
    for (int j = first; j < first + kBlocksPerLine && j <= blocks; ++j) {
      line += Right5(cb.FirstRecord(j));
      line += Right5(cb.KeysInBlock(j));
      line += Right5(cb.NextBlock(j));
      std::string h = cb.HighKey(j).substr(0, kHighKeyStored);
      h.resize(kHighKeyStored, ' ');
      line += h;
    }
    // A last line with fewer blocks is padded to full width too. SplitLines recognises a row by
    // that width, which is what lets a high key contain line-end bytes.
    line.resize(kBlockLineLength, ' ');
    out += line;
    out += "\r\n";
  }
  return out;
}

// Sets the state of a family without records: no blocks counted and LoadedBlock at -1. Row 1 is
// still prepared as a block without keys that starts at index record 1, ready for the first entry.
// SortFieldLength and KeysPerBlock are left alone.
void ClearIndexImage(CommonBlock& cb) {
  cb.RecordCount = 0;
  cb.NextRecord = 1;
  cb.LoadedBlock = -1;
  cb.KeyCount = 0;
  cb.BlockCount = 0;
  cb.LoadedKeys = 0;
  cb.FirstRecord(1) = 1;
  cb.KeysInBlock(1) = 0;
  cb.NextBlock(1) = 0;
  cb.HighKey(1) = std::string(kHighKeyLength, ' ');
  cb.BlockDirty = false;
}

// FirstDataLength must already be computed, because the empty family takes its sort field length
// from the definition in hand.
void SetEmptyControlValues(CommonBlock& cb) {
  cb.SortFieldLength = cb.FirstDataLength;
  cb.KeysPerBlock = static_cast<int16_t>(ClampKeysPerBlock(cb.KeysPerBlockDefault));
  ClearIndexImage(cb);
}

namespace {

// Reads and parses the control file; `quiet_empty` suppresses the note.
int ReadControl(Runtime& rt, const FileAccess& access, bool note_empty) {
  CommonBlock& cb = rt.cb;
  // Read under the family's lock (a further hold when the caller has it),
  // and a change cut short finished or undone first; nothing is read while
  // another session changes the family.
  FamilyLock lock;
  if (int l = lock.Take(rt, LockMode::kShared, access)) return l;
  if (FinishFamilyCommit(rt, access) == kFamilyInUse) return kFamilyInUse;
  std::string text;
  int err = rt.files.ReadWhole(StoredFileName(cb, cb.ControlFileName), text);
  ControlValues cv;
  // Only a missing file is an empty family; a file that is there but
  // cannot be read (a drive not ready, a device error) must not be taken
  // for one, or the next save would write an empty family over it.
  int r = err == kFileNotFound ? static_cast<int>(kIndexEmpty)
          : err               ? static_cast<int>(kIndexUnreadable)
                              : ParseControlText(text, cv);
  if (r == kIndexUnreadable) {
    // A file that could not be read says why (a drive not ready, a refused
    // link); one that reads but holds no control values is damaged.
    const std::string name = NameWithoutExtension(cb.ControlFileName);
    ReportFileMessage(access,
                      "06-" + (err ? CannotReadText(rt, name, err) : CannotReadText(name)));
    return r;
  }
  if (r == kIndexEmpty) {
    if (note_empty)
      ReportFileMessage(access,
                      "04-NOTE: " + NameWithoutExtension(cb.ControlFileName) +
                          " IS EMPTY");
    SetEmptyControlValues(cb);
    return r;
  }
  StoreControlValues(cb, cv);
  cb.LoadedBlock = 0;
  cb.LoadedKeys = 0;
  cb.BlockDirty = false;
  return kIndexOk;
}

// The open checks that do not depend on the control file being in use.
bool DefinitionFits(const CommonBlock& cb) {
  // Covers the sizes that the opening depends on: a record length from 1 up to the limit, an
  // existing sort field of at least one character, and room for one entry or more in an index
  // record.
  return cb.ScreenRecordLength >= 1 &&
         cb.ScreenRecordLength <= MaxRecordNumberOf(cb) &&
         cb.FirstDataField >= 1 && cb.FirstDataLength >= 1 &&
         EntriesPerRecord(cb) >= 1;
}

int OpenChannels(Runtime& rt, const FileAccess& access, bool create) {
  CommonBlock& cb = rt.cb;
  rt.files.Close(access.index_channel);
  rt.files.Close(access.data_channel);
  std::string index = StoredFileName(cb, cb.IndexFileName);
  std::string data = StoredFileName(cb, cb.DataFileName);
  int e1 = create ? rt.files.OpenRandom(access.index_channel, index, IndexRecordBytes(cb))
                  : rt.files.OpenRandomExisting(access.index_channel, index,
                                                IndexRecordBytes(cb));
  // The data file is tried only after the index file has opened. If either fails, both channels
  // are closed, so the caller never holds half a family.
  int e2 = e1 ? e1
              : (create ? rt.files.OpenRandom(access.data_channel, data,
                                              cb.ScreenRecordLength)
                        : rt.files.OpenRandomExisting(access.data_channel, data,
                                                      cb.ScreenRecordLength));
  if (e1 || e2) {
    rt.files.Close(access.index_channel);
    rt.files.Close(access.data_channel);
    return e1 ? e1 : e2;
  }
  return kOk;
}

// An index or data file that cannot be opened: a missing one makes the
// family incompatible with its control file ("56-"); one that is there but
// cannot be had says why ("06-", a drive not ready, a refused link).
int OpenFailure(Runtime& rt, const FileAccess& access, int e) {
  if (e == kFileNotFound || e == kPathNotFound) {
    ReportFileMessage(access, IncompatibleText(rt.cb));
    return kIndexIncompatible;
  }
  const std::string& file = rt.files.last_error().file;
  const std::string name = file.size() >= 2 && file[1] == ':' ? NameWithoutExtension(file)
                                                              : NameWithoutExtension(rt.cb.DataFileName);
  ReportFileMessage(access, "06-" + CannotReadText(rt, name, e));
  return kIndexUnreadable;
}

}  // namespace

int ReadControlFile(Runtime& rt, const FileAccess& access) {
  return ReadControl(rt, access, true);
}

int WriteControlFile(Runtime& rt, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  // The records the control file counts reach the index and data files
  // first.
  int err = rt.files.Flush(access.index_channel);
  if (!err) err = rt.files.Flush(access.data_channel);
  if (!err)
    err = rt.files.ReplaceWhole(StoredFileName(cb, cb.ControlFileName), ControlFileText(cb));
  if (err) {
    ReportFileMessage(access, "05-" + CannotStoreText(rt, NameWithoutExtension(cb.ControlFileName), err));
    return kIndexNotStored;
  }
  return kIndexOk;
}

// ---- open and close ------------------------------------------------------

int OpenFamily(Runtime& rt, const FileAccess& access) {
  // The order matters: key positions, offsets and lengths come from the definition and decide the
  // record sizes used for opening. A caller that goes straight to OpenFamilyWithKeys must have set
  // them itself.
  NumberKeysAndOffsets(rt.cb);
  ComputeLengths(rt);
  return OpenFamilyWithKeys(rt, access);
}

int OpenFamilyWithKeys(Runtime& rt, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  CloseFamily(rt, access);
  FamilyLock lock;  // shared while the family is open
  if (int l = LockFamilyForReading(rt, lock, access)) return l;
  int r = ReadControl(rt, access, true);
  if (r == kIndexUnreadable || r == kFamilyInUse) return r;
  if (!DefinitionFits(cb) || cb.NextRecord <= 1 || cb.SortFieldLength != cb.FirstDataLength) {
    ReportFileMessage(access, IncompatibleText(rt.cb));
    return kIndexIncompatible;
  }
  if (int e = OpenChannels(rt, access, false)) return OpenFailure(rt, access, e);
  lock.HandTo(access.index_channel);
  cb.LoadedBlock = 0;
  cb.LoadedKeys = 0;
  cb.BlockDirty = false;
  return kIndexOk;
}

int OpenFamilyForUpdate(Runtime& rt, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  NumberKeysAndOffsets(cb);
  ComputeLengths(rt);
  CloseFamily(rt, access);
  FamilyLock lock;  // exclusive while the family is open for changes
  if (int l = LockFamilyForReading(rt, lock, access, LockMode::kExclusive)) return l;
  int r = ReadControl(rt, access, false);
  if (r == kIndexUnreadable || r == kFamilyInUse) return r;
  if (!DefinitionFits(cb) || (r == kIndexOk && cb.SortFieldLength != cb.FirstDataLength)) {
    ReportFileMessage(access, IncompatibleText(rt.cb));
    return kIndexIncompatible;
  }
  if (int e = OpenChannels(rt, access, true)) return OpenFailure(rt, access, e);
  lock.HandTo(access.index_channel);
  if (r == kIndexOk) {
    cb.LoadedBlock = 0;
    cb.LoadedKeys = 0;
    cb.BlockDirty = false;
  }
  return kIndexOk;
}

int SaveFamily(Runtime& rt, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  int result = kIndexOk;
  if (cb.BlockDirty && cb.NextRecord > 1) {
    if (cb.LoadedBlock == -1) cb.LoadedBlock = 1;
    if (cb.LoadedBlock > 0) result = WriteBackBlock(rt, access);
  }
  int w = WriteControlFile(rt, access);
  if (result != kIndexOk) return result;
  if (w != kIndexOk) return w;
  // Records past the count belong to no one (a deleted last record, the
  // old place of a moved one): the family's own index cuts its data file
  // there, so a longer data file tells of records whose index was lost.
  // A count of 0 with records counted may be a size that could not be
  // had: the cut then tells.
  const int count = std::max(0, cb.NextRecord - 1);
  if (cb.IndexFileName != NameWithoutExtension(cb.DataFileName) + ".IND" ||
      !rt.files.IsOpen(access.data_channel))
    return kIndexOk;
  const long have = rt.files.RecordCount(access.data_channel);
  if ((have > count || (have == 0 && count > 0)) &&
      rt.files.Truncate(access.data_channel, count) != kOk)
    return kIndexIoError;
  return kIndexOk;
}

// Saves nothing: a changed block and the control values reach the disk through SaveFamily, which
// must be called before this.
void CloseFamily(Runtime& rt, const FileAccess& access) {
  rt.files.Close(access.index_channel);
  rt.files.Close(access.data_channel);
}

}  // namespace orbit
