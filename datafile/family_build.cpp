/*
 * Builds new data, index and control files for a family as staged files, either from nothing or on
 * top of the records it already holds. Begin must come first, then Add for each record, then
 * Finish. Add writes data records through a buffer and collects their keys in memory; Finish
 * merges those keys with the kept entries into a packed index and writes the control file last.
 * The three outputs share kStageChannel, so each is closed before the next is opened. Nothing here
 * puts the staged files in place of the family's own.
 */
#include "datafile/family_build.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/names.h"
#include "common/text.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_build.h"
#include "datafile/index_ops.h"
#include "definition/definition.h"
#include "platform/errors.h"

namespace orbit {

namespace {

constexpr size_t kWriteBytes = 64 * 1024;

}  // namespace

// Releases the channel when a build is abandoned between Begin and the end of Finish.
FamilyBuilder::~FamilyBuilder() { rt_.files.Close(kStageChannel); }

// Callers compose the text before this runs, so a cause taken from the last file error is still
// that of the failed operation, not of the Close here.
int FamilyBuilder::Fail(const std::string& text, int code) {
  if (access_.message) *access_.message = text;
  rt_.files.Close(kStageChannel);
  return code;
}

// Sets the common block's control values, from the existing control file when keep is set and it
// parses, otherwise to those of an empty family. Add and Finish go on from these values.
int FamilyBuilder::Begin(FamilyChange& change, bool keep) {
  CommonBlock& cb = rt_.cb;
  Files& files = rt_.files;
  change_ = &change;
  old_ = KeyArray(cb.KeyBytes());
  new_ = KeyArray(cb.KeyBytes());
  kept_ = added_ = 0;
  pending_.clear();
  int parsed = kIndexEmpty;
  if (keep) {
    std::string text;
    ControlValues cv;
    if (files.ReadWhole(StoredFileName(cb, cb.ControlFileName), text) == kOk)
      parsed = ParseControlText(text, cv);
    if (parsed == kIndexUnreadable)
      return Fail("the control file " + cb.ControlFileName + " cannot be read");
    if (parsed == kIndexOk) {
      StoreControlValues(cb, cv);
      // The control values have just been replaced, so a block loaded earlier must no longer count
      // as present or waiting to be written.
      cb.LoadedBlock = 0;
      cb.LoadedKeys = 0;
      cb.BlockDirty = false;
    }
  }
  if (parsed != kIndexOk) {
    const int16_t kpb = cb.KeysPerBlock;
    SetEmptyControlValues(cb);
    // An empty family keeps its block size; a new one takes the default.
    if (parsed == kIndexEmpty && keep && kpb >= 2) cb.KeysPerBlock = kpb;
  }
  if (cb.NextRecord > 1) {
    // The entries of the records taken over, in chain order.
    FileAccess quiet = access_;
    // Messages from reading the old index are not collected; a failure is reported once, through
    // Fail.
    quiet.messages = nullptr;
    if (int e = files.OpenRandomExisting(quiet.index_channel,
                                         StoredFileName(cb, cb.IndexFileName),
                                         IndexRecordBytes(cb)))
      return Fail("cannot read " + FileFailureText(rt_, cb.IndexFileName, e));
    std::vector<IndexEntry> entries;
    int r = ReadAllEntries(rt_, entries, quiet);
    files.Close(quiet.index_channel);
    if (r != kIndexOk) return Fail("the index file " + cb.IndexFileName + " cannot be read");
    old_.Reserve(entries.size());
    for (const IndexEntry& e : entries) old_.Add(e.record, e.key);
    kept_ = cb.RecordCount;
    if (int c = change.StageCopy(cb.DataFileName, cb.ScreenRecordLength, cb.RecordCount))
      return c;
  }
  // Room for every record the file can still take: the key array never
  // moves as it grows (no copy beside the old one at each doubling), and
  // a reservation this large is only address space until it is written.
  new_.Reserve(static_cast<size_t>(std::max(0, MaxRecordNumberOf(cb) - cb.NextRecord + 1)));
  data_out_ = StoredFileName(cb, change.Stage(cb.DataFileName));
  // Appending is right only after StageCopy has put the kept records into the staged file; with
  // none kept, the file is started afresh.
  int e = kept_ > 0 ? files.OpenAppend(kStageChannel, data_out_)
                    : files.OpenOutput(kStageChannel, data_out_);
  if (e) return Fail("cannot write the new " + FileFailureText(rt_, cb.DataFileName, e));
  return kIndexOk;
}

// The record takes number NextRecord, and its place in the file follows from the order of the
// calls. After a result other than kIndexOk the channel is closed and the build cannot go on.
int FamilyBuilder::Add(std::string_view record) {
  CommonBlock& cb = rt_.cb;
  const int n = cb.NextRecord;
  if (n > MaxRecordNumberOf(cb)) {
    ReportFileMessage(access_,
                    "38-" + NameWithoutExtension(cb.DataFileName) + " CANNOT HOLD MORE THAN" +
                        NumberText(MaxRecordNumberOf(cb)) + "RECORDS");
    rt_.files.Close(kStageChannel);
    return kDataFull;
  }
  const size_t len = static_cast<size_t>(std::max<int>(0, cb.ScreenRecordLength));
  const size_t at = pending_.size();
  pending_.append(record.substr(0, std::min(record.size(), len)));
  // Brings each record to exactly ScreenRecordLength bytes: with length 80, a 50-character record
  // gets 30 blanks and a longer one is cut. Fixed lengths are what let a record be found by its
  // number.
  pending_.resize(at + len, ' ');
  // The key is taken from the padded copy, so it matches the bytes that reach the file even for a
  // short record.
  new_.Add(n, RecordKey(cb, std::string_view(pending_).substr(at, len)));
  cb.NextRecord = static_cast<int16_t>(n + 1);
  cb.RecordCount = static_cast<int16_t>(n);
  ++added_;
  // With 80-byte records the buffer is written after the 820th, at 65600 bytes; whatever remains
  // at the end is left to Finish.
  if (pending_.size() >= kWriteBytes) {
    if (int e = rt_.files.Write(kStageChannel, pending_))
      return Fail("cannot write the new " + FileFailureText(rt_, cb.DataFileName, e));
    pending_.clear();
  }
  return kIndexOk;
}

int FamilyBuilder::Finish() {
  CommonBlock& cb = rt_.cb;
  Files& files = rt_.files;
  auto write_failed = [&](const std::string& name, int e) {
    return Fail("cannot write the new " + FileFailureText(rt_, name, e));
  };
  if (!pending_.empty())
    if (int e = files.Write(kStageChannel, pending_)) return write_failed(cb.DataFileName, e);
  pending_.clear();
  pending_.shrink_to_fit();
  // Close is checked too, as an error may surface only then, and the channel has to be free for
  // the index.
  if (int e = files.Close(kStageChannel)) return write_failed(cb.DataFileName, e);

  // The index: kept entries and sorted new ones, merged.
  new_.Sort(cb);
  const long total = static_cast<long>(old_.size() + new_.size());
  int sink_error = 0;
  // The sink keeps the file error code in sink_error, because the writer's own result does not
  // tell the message which file error occurred.
  PackedIndexWriter writer(cb, PackedFillFor(cb, total), [&](std::string_view bytes) {
    sink_error = files.Write(kStageChannel, bytes);
    return sink_error;
  });
  // An index that would be too large is refused before an index file is staged.
  if (writer.Start(total) != kIndexOk)
    return Fail("the records need more index blocks than an index can hold", kIndexFull);
  const std::string index_out = StoredFileName(cb, change_->Stage(cb.IndexFileName));
  if (int e = files.OpenOutput(kStageChannel, index_out)) return write_failed(cb.IndexFileName, e);
  const size_t pos = static_cast<size_t>(SortKeyPosition(cb) - 1);
  const size_t len = static_cast<size_t>(std::max<int>(0, cb.FirstDataLength));
  // Yields a view into the key, so comparing makes no strings; a key that ends before the sort
  // field gives an empty view, which sorts first.
  auto sort_of = [&](std::string_view key) {
    return pos < key.size() ? key.substr(pos, std::min(len, key.size() - pos)) : std::string_view();
  };
  size_t i = 0, j = 0;
  while (i < old_.size() || j < new_.size()) {
    // Both lists must already be in sort order. On equal values the kept entry goes first: kept A,
    // C and new A, B come out as kept A, new A, B, C.
    bool take_old = j >= new_.size() ||
                    (i < old_.size() && sort_of(old_.Key(i)) <= sort_of(new_.Key(j)));
    int r = take_old ? writer.Add(old_.Record(i), old_.Key(i))
                     : writer.Add(new_.Record(j), new_.Key(j));
    if (r) return write_failed(cb.IndexFileName, sink_error);
    take_old ? ++i : ++j;
  }
  if (writer.Finish() != kIndexOk) return write_failed(cb.IndexFileName, sink_error);
  if (int e = files.Close(kStageChannel)) return write_failed(cb.IndexFileName, e);

  // The control file.
  if (total > 0) {
    cb.SortFieldLength = cb.FirstDataLength;
    // Counts follow the merged index: 3 kept and 2 added entries give RecordCount 5 and NextRecord
    // 6. They must be set before ControlFileText reads the common block.
    cb.RecordCount = static_cast<int16_t>(total);
    cb.NextRecord = static_cast<int16_t>(total + 1);
  }
  const std::string control_out = StoredFileName(cb, change_->Stage(cb.ControlFileName));
  if (int e = files.OpenOutput(kStageChannel, control_out)) return write_failed(cb.ControlFileName, e);
  if (int e = files.Write(kStageChannel, ControlFileText(cb))) return write_failed(cb.ControlFileName, e);
  if (int e = files.Close(kStageChannel)) return write_failed(cb.ControlFileName, e);
  return kIndexOk;
}

}  // namespace orbit
