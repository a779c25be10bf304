#include "main/tutorial.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/names.h"
#include "common/screen_prims.h"
#include "platform/files.h"

namespace orbit {
namespace {

constexpr int kScreenChannel = 2;   // the screen definition, then the control file
constexpr int kIndexChannel = 1;    // the index
constexpr int kMaxTutorialFields = 21;
constexpr int kMaxTutorialBlocks = 2;
constexpr int kBlockEntryWidth = 24;

// Shows a tutorial message on the message row and waits for a key.
void TutorialMessage(Runtime& rt, const std::string& text) {
  CommonBlock& cb = rt.cb;
  rt.con.Color(7, 0);
  rt.con.Locate(cb.MessageRow, cb.LeftMargin);
  rt.con.PrintRepeat(' ', cb.RightMargin - cb.LeftMargin + 1);
  PrintAt(rt, cb.MessageRow, cb.LeftMargin, text);
  PressAnyKey(rt);
}

std::string WithoutExtension(const std::string& name) {
  return name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
}

// Reads the tutorial screen definition into HelpFieldLayout. False when
// the file cannot be opened or read, holds no field, or has no key field.
bool ReadTutorialScreen(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  Files& files = rt.files;
  cb.HelpFieldCount = 1;
  cb.HelpKeyField = 0;
  cb.KeyLength = 0;
  files.Close(kScreenChannel);
  if (files.OpenInput(kScreenChannel, StoredFileName(cb, cb.ScreenFileName)) != 0) return false;
  int fields = 0;
  bool ok = true;
  while (!files.AtEnd(kScreenChannel) && fields < kMaxTutorialFields) {
    int values[16] = {};
    std::string title, ignored;
    for (int& v : values)
      if (ok && files.ReadInt(kScreenChannel, v) != 0) ok = false;
    if (ok && files.ReadItem(kScreenChannel, title) != 0) ok = false;
    for (int k = 0; ok && k < 3; ++k)
      if (files.ReadItem(kScreenChannel, ignored) != 0) ok = false;
    if (!ok) break;
    const int f = ++fields;
    auto to16 = [](int v) {
      return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    };
    cb.HelpFieldLayout(1, f) = to16(values[0]);
    cb.HelpFieldLayout(2, f) = to16(values[1]);
    cb.HelpFieldLayout(3, f) = to16(values[2]);
    cb.HelpFieldLayout(4, f) = to16(static_cast<int>(title.size()));
    cb.HelpFieldLayout(5, f) = to16(values[3]);
    if (values[9] > 0) cb.KeyLength += static_cast<float>(values[2]);
    if (cb.HelpKeyField == 0 && values[2] > 0) cb.HelpKeyField = static_cast<int16_t>(f);
  }
  files.Close(kScreenChannel);
  cb.HelpFieldCount = static_cast<int16_t>(fields);
  return ok && fields > 0 && cb.HelpKeyField > 0;
}

// Splits a line into blank-separated whole numbers.
bool ParseNumbers(const std::string& line, std::vector<long>& numbers) {
  numbers.clear();
  size_t p = 0;
  while (p < line.size()) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    if (p >= line.size()) break;
    size_t e = p;
    if (line[e] == '-' || line[e] == '+') ++e;
    size_t digits = e;
    while (e < line.size() && line[e] >= '0' && line[e] <= '9') ++e;
    if (e == digits || e - digits > 9) return false;
    if (e < line.size() && line[e] != ' ' && line[e] != '\t') return false;
    numbers.push_back(std::stol(line.substr(p, e - p)));
    p = e;
  }
  return true;
}

// A five-column number of the block directory (blanks ignored).
bool ParseColumn(const std::string& text, int16_t& value) {
  long v = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > 32767) return false;
  }
  value = static_cast<int16_t>(v);
  return true;
}

// Reads the control values and the first one or two blocks of the block
// directory. False when the tutorial's control file cannot be used.
bool ReadTutorialControl(Runtime& rt, int* blocks_taken) {
  CommonBlock& cb = rt.cb;
  Files& files = rt.files;
  files.Close(kScreenChannel);
  if (files.OpenInput(kScreenChannel, StoredFileName(cb, cb.ControlFileName)) != 0) return false;
  struct Closer {
    Files& f;
    ~Closer() { f.Close(kScreenChannel); }
  } closer{files};
  if (files.AtEnd(kScreenChannel)) return false;
  std::string line;
  std::vector<long> v;
  if (files.ReadLine(kScreenChannel, line) != 0 || !ParseNumbers(line, v) || v.size() < 6)
    return false;
  for (long x : v)
    if (x < -32768 || x > 32767) return false;
  cb.SortFieldLength = static_cast<int16_t>(v[0]);
  cb.RecordCount = static_cast<int16_t>(v[1]);
  cb.BlockCount = static_cast<int16_t>(v[2]);
  cb.KeysPerBlock = static_cast<int16_t>(v[3]);
  cb.NextRecord = static_cast<int16_t>(v[4]);
  cb.KeyCount = static_cast<int16_t>(v[5]);
  if (cb.NextRecord < 2) return false;
  if (cb.HelpFieldLayout(3, cb.HelpKeyField) != cb.SortFieldLength) return false;
  // A tutorial in use has at least one block.
  if (cb.BlockCount < 1) return false;
  if (files.ReadLine(kScreenChannel, line) != 0) return false;
  const int taken = cb.BlockCount < kMaxTutorialBlocks ? cb.BlockCount : kMaxTutorialBlocks;
  if (static_cast<int>(line.size()) < kBlockEntryWidth * taken) return false;
  for (int b = 1; b <= taken; ++b) {
    const std::string entry = line.substr(static_cast<size_t>((b - 1) * kBlockEntryWidth),
                                          kBlockEntryWidth);
    for (int k = 1; k <= 3; ++k)
      if (!ParseColumn(entry.substr(static_cast<size_t>((k - 1) * 5), 5),
                       cb.HelpIndexBlock(b, k)))
        return false;
    cb.HelpLastKey = entry.substr(15, 9);
  }
  *blocks_taken = taken;
  return true;
}

// Loads the index entries of the blocks taken; a read error ends the
// loading where it stands, and the table holds at most 200 entries.
void ReadTutorialIndex(Runtime& rt, int blocks) {
  CommonBlock& cb = rt.cb;
  Files& files = rt.files;
  cb.HelpIndexCount = 0;
  const int key_length = static_cast<int>(std::lround(cb.KeyLength));
  const int entry_size = key_length + 2;
  const int record_bytes = 2 * cb.IndexRecordWords;
  const int per_record = entry_size > 0 ? record_bytes / entry_size : 0;
  if (per_record < 1 || record_bytes < 1) return;
  files.Close(kIndexChannel);
  if (files.OpenRandomExisting(kIndexChannel, StoredFileName(cb, cb.IndexFileName),
                               record_bytes) != 0)
    return;
  const long records = files.RecordCount(kIndexChannel);
  std::string record;
  bool stop = false;
  for (int b = 1; b <= blocks && !stop; ++b) {
    long n = cb.HelpIndexBlock(b, 1);
    const int keys = cb.HelpIndexBlock(b, 2);
    int taken = 0;
    while (taken < keys && !stop) {
      // An index record beyond the end of the file counts as a read error.
      if (n < 1 || n > records || files.GetRecord(kIndexChannel, n, record) != 0) {
        stop = true;
        break;
      }
      for (int p = 1; p <= per_record && taken < keys; ++p) {
        if (cb.HelpIndexCount >= kHelpIndexCapacity) {
          stop = true;
          break;
        }
        const size_t at = static_cast<size_t>((p - 1) * entry_size);
        const int i = ++cb.HelpIndexCount;
        cb.HelpIndexRecord(i) = GetInt16(record, at);
        cb.HelpIndexKey(i) = record.substr(at + 2, static_cast<size_t>(key_length));
        ++taken;
      }
      ++n;
    }
  }
  files.Close(kIndexChannel);
}

}  // namespace

void LoadTutorial(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  if (cb.HelpFieldCount == -1) return;
  const std::string base = cb.AdminDrive + "HELPUSER";
  cb.ScreenFileName = base + ".SCR";
  cb.ControlFileName = base + ".CTL";
  cb.IndexFileName = base + ".IND";
  cb.HelpDataFileName = base + ".DAT";
  cb.HelpIndexCount = 0;

  if (!ReadTutorialScreen(rt)) {
    TutorialMessage(rt, "23-" + WithoutExtension(cb.ScreenFileName) + " (TUTORIAL) IS NOT FOUND");
    cb.HelpFieldCount = -1;
    return;
  }
  int blocks = 0;
  if (!ReadTutorialControl(rt, &blocks)) {
    TutorialMessage(rt, "22-NOTE: CANNOT READ TUTORIAL FILE FROM DRIVE " +
                            cb.ControlFileName.substr(0, 2));
    cb.HelpFieldCount = -1;
    return;
  }
  ReadTutorialIndex(rt, blocks);
  int length = 0;
  for (int f = 1; f <= cb.HelpFieldCount; ++f) length += cb.HelpFieldLayout(3, f);
  cb.HelpRecordLength = static_cast<int16_t>(length > 32767 ? 32767 : length);
  if (length <= 0) cb.HelpFieldCount = -1;
}

}  // namespace orbit
