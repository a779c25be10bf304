#include "main/tutorial.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/dialogues.h"
#include "common/names.h"
#include "common/screen_prims.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/index_ops.h"
#include "definition/definition.h"
#include "platform/files.h"

namespace orbit {
namespace {

constexpr int kScreenChannel = 2;   // the screen definition
constexpr int kMaxTutorialFields = 21;
constexpr int kMaxTutorialBlocks = 2;

// Shows a tutorial message on the message row (only that row is blanked)
// and waits for a key.
void TutorialMessage(Runtime& rt, const std::string& text) {
  ShowNumberedText(rt, text, {.fg = 7, .bg = 0, .clear_row_only = true});
}

// Cuts four characters without looking for a dot, so it suits names such as "B:HELPUSER.SCR"; a
// shorter name gives an empty string.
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
  // Entries after the first 21 are ignored, and this is not treated as an error.
  while (!files.AtEnd(kScreenChannel) && fields < kMaxTutorialFields) {
    ScreenFileEntry entry;
    if (ReadScreenFileEntry(files, kScreenChannel, entry) != 0) {
      ok = false;
      break;
    }
    const int f = ++fields;
    const int16_t length = entry.DataLength();
    cb.HelpFieldLayout(1, f) = entry.Attribute(kRow);
    cb.HelpFieldLayout(2, f) = entry.Attribute(kColumn);
    cb.HelpFieldLayout(3, f) = length;
    cb.HelpFieldLayout(4, f) = entry.Attribute(kTitleLength);
    cb.HelpFieldLayout(5, f) = entry.Attribute(kRecordOffset);
    // The key length is the sum over all key fields: two of 6 and 4 characters give 10.
    if (entry.Attribute(kKeyPosition) > 0) cb.KeyLength += static_cast<float>(length);
    // The help key field is the first entry that holds data, whatever its key position. With data
    // lengths 0, 8 and 5 it is field 2.
    if (cb.HelpKeyField == 0 && length > 0) cb.HelpKeyField = static_cast<int16_t>(f);
  }
  files.Close(kScreenChannel);
  cb.HelpFieldCount = static_cast<int16_t>(fields);
  // After a read error the entries already stored remain in the layout, but the result is still
  // false.
  return ok && fields > 0 && cb.HelpKeyField > 0;
}

// Reads the control values and the first one or two blocks of the block
// table. False when the tutorial's control file cannot be used.
bool ReadTutorialControl(Runtime& rt, int* blocks_taken) {
  CommonBlock& cb = rt.cb;
  ControlValues control;
  if (ReadControlHead(rt, kMaxTutorialBlocks, control) != kIndexOk) return false;
  // The screen and the control file must agree on the length of the key field. The test comes
  // before the counts are copied.
  if (cb.HelpFieldLayout(3, cb.HelpKeyField) != control.sort_field_length) return false;
  cb.SortFieldLength = static_cast<int16_t>(control.sort_field_length);
  cb.RecordCount = static_cast<int16_t>(control.record_count);
  cb.BlockCount = static_cast<int16_t>(control.block_count);
  cb.KeysPerBlock = static_cast<int16_t>(control.keys_per_block);
  cb.NextRecord = static_cast<int16_t>(control.next_record);
  cb.KeyCount = static_cast<int16_t>(control.key_count);
  const int taken = static_cast<int>(control.blocks.size());
  for (int b = 1; b <= taken; ++b) {
    const ControlValues::Block& block = control.blocks[static_cast<size_t>(b - 1)];
    cb.HelpIndexBlock(b, 1) = static_cast<int16_t>(block.first_record);
    cb.HelpIndexBlock(b, 2) = static_cast<int16_t>(block.keys);
    cb.HelpIndexBlock(b, 3) = static_cast<int16_t>(block.next);
    // Each pass overwrites this, so it ends as the high key of the last block taken.
    cb.HelpLastKey = block.high_key.substr(0, kHighKeyStored);
  }
  *blocks_taken = taken;
  return true;
}

// Loads the index entries of the blocks taken, record by record; a read
// error ends the loading where it stands, and the table holds at most 200
// entries.
void ReadTutorialIndex(Runtime& rt, int blocks) {
  CommonBlock& cb = rt.cb;
  Files& files = rt.files;
  cb.HelpIndexCount = 0;
  const int record_bytes = IndexRecordBytes(cb);
  const int per_record = EntriesPerRecord(cb);
  // With no usable record size or entry count the index stays empty.
  if (per_record < 1 || record_bytes < 1) return;
  files.Close(kIndexChannel);
  if (files.OpenRandomExisting(kIndexChannel, StoredFileName(cb, cb.IndexFileName),
                               record_bytes) != 0)
    return;
  const long records = files.RecordCount(kIndexChannel);
  std::vector<IndexEntry> entries;
  std::string record;
  // Blocks are taken in table order; the stored next-block value is not followed here.
  for (int b = 1; b <= blocks; ++b) {
    const int keys = cb.HelpIndexBlock(b, 2);
    long n = cb.HelpIndexBlock(b, 1);
    int taken = 0;
    bool stop = false;
    // A block's entries may run over several consecutive records. With 25 keys and 10 entries per
    // record, records n to n + 2 are read, and the limit passed on falls from 25 to 15 to 5.
    while (taken < keys && !stop) {
      // An index record beyond the end of the file counts as a read error.
      if (n < 1 || n > records || files.GetRecord(kIndexChannel, n, record) != 0) {
        stop = true;
        break;
      }
      const size_t before = entries.size();
      EntriesOfIndexRecord(cb, record, keys - taken, entries);
      taken += static_cast<int>(entries.size() - before);
      ++n;
    }
    // An error in the first block also skips the second, so the entries kept have no gap.
    if (stop) break;
  }
  files.Close(kIndexChannel);
  const int count = std::min<int>(static_cast<int>(entries.size()), kHelpIndexCapacity);
  for (int i = 1; i <= count; ++i) {
    cb.HelpIndexRecord(i) = static_cast<int16_t>(entries[static_cast<size_t>(i - 1)].record);
    cb.HelpIndexKey(i) = entries[static_cast<size_t>(i - 1)].key;
  }
  // Set after the copy, so the count covers just the rows filled above.
  cb.HelpIndexCount = static_cast<int16_t>(count);
}

}  // namespace

void LoadTutorial(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  // An earlier failure is remembered, so its message is not shown again.
  if (cb.HelpFieldCount == -1) return;
  const std::string base = cb.AdminDrive + "HELPUSER";
  cb.ScreenFileName = base + ".SCR";
  cb.ControlFileName = base + ".CTL";
  cb.IndexFileName = base + ".IND";
  cb.HelpDataFileName = base + ".DAT";
  // Cleared before any file is read, so a failed load leaves no entries of an earlier one in use.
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
  // Reports no failure: a missing or damaged index leaves the tutorial loaded with fewer entries,
  // or none.
  ReadTutorialIndex(rt, blocks);
  int length = 0;
  // Summed as int so that the total can pass the 16-bit limit before it is capped: lengths 6, 30
  // and 4 give 40, while 40000 is stored as 32767.
  for (int f = 1; f <= cb.HelpFieldCount; ++f) length += cb.HelpFieldLayout(3, f);
  cb.HelpRecordLength = static_cast<int16_t>(length > 32767 ? 32767 : length);
  // A tutorial without data is marked unusable with no message.
  if (length <= 0) cb.HelpFieldCount = -1;
}

}  // namespace orbit
