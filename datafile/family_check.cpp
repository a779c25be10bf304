/*
 * Checks whether a data file, its index and its control file agree, walks an index for a caller's
 * function, and rebuilds index and control file from the data records. CheckFamily reads the three
 * files under a shared lock and passes their bytes to CheckFamilyContents, which does no file
 * access itself. RebuildFamily collects one key per record in a KeyArray, sorts it, streams it
 * through PackedIndexWriter into a staged index, then stages the control text and commits. Both
 * prepare key numbers and lengths in the common block first, since the record and entry sizes come
 * from there. Records, blocks and entries count from 1, byte offsets from 0.
 */
#include "datafile/family_check.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

#include "common/text.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_build.h"
#include "definition/definition.h"
#include "platform/errors.h"

namespace orbit {

namespace {

// How many of the records of `data` past the first `count` are not copies
// of one of those (records added whose index was lost, or deleted ones of
// a file written before data files were cut at the count).
long RecordsPastTheCount(std::string_view data, long len, long count) {
  // The length must be at least 1, as it divides here; both callers test ScreenRecordLength before
  // they call. A partial record at the end is not counted.
  const size_t n = static_cast<size_t>(len);
  const long total = static_cast<long>(data.size() / n);
  if (count < 0 || total <= count) return 0;
  // The set holds views into the data, not copies of the records. With 4-byte records AAAA BBBB
  // BBBB CCCC and a count of 2, the third record equals a counted one and the fourth does not, so
  // the result is 1.
  std::unordered_set<std::string_view> counted;
  for (long r = 0; r < count; ++r) counted.insert(data.substr(static_cast<size_t>(r) * n, n));
  long past = 0;
  for (long r = count; r < total; ++r)
    if (!counted.count(data.substr(static_cast<size_t>(r) * n, n))) ++past;
  return past;
}

}  // namespace

namespace {

std::string Quoted(std::string_view s) { return "\"" + WithoutTrailingBlanks(s) + "\""; }

// Keeps the first kMaxFaultsListed texts and only counts the rest, so a badly damaged index cannot
// produce an endless list. With 103 faults, Take returns 100 texts and a last line telling of 3
// more.
class FaultList {
 public:
  void Add(std::string text) {
    if (static_cast<int>(faults_.size()) < kMaxFaultsListed)
      faults_.push_back(std::move(text));
    else
      ++more_;
  }
  std::vector<std::string> Take() {
    if (more_ > 0)
      faults_.push_back("... and " + std::to_string(more_) + " more faults");
    // The list is moved out, so Take is the last call made on a FaultList.
    return std::move(faults_);
  }

 private:
  std::vector<std::string> faults_;
  int more_ = 0;
};

}  // namespace

// The checks run from the definition to the control file, the data file size, the block table, the
// chain and at last the entries. It returns early where later checks would have nothing to stand
// on; otherwise a fault is noted and checking goes on, so one damaged spot can show up under
// several headings.
std::vector<std::string> CheckFamilyContents(const CommonBlock& def,
                                             const std::string* control,
                                             const std::string* index,
                                             const std::string* data) {
  FaultList faults;
  if (def.ScreenRecordLength < 1 || def.FirstDataField < 1 ||
      EntriesPerRecord(def) < 1) {
    faults.Add("screen file: the definition has no usable record or key");
    return faults.Take();
  }
  if (!control) {
    faults.Add("control file: missing");
    return faults.Take();
  }
  ControlValues cv;
  std::string why;
  int parsed = ParseControlText(*control, cv, &why);
  if (parsed == kIndexUnreadable) {
    faults.Add("control file: cannot be read: " + why);
    return faults.Take();
  }
  // A sort field length of 0 is accepted when the parse result is not kIndexOk, as with an empty
  // control file; a control file that parsed fully must match the definition exactly.
  if (cv.sort_field_length != 0 || parsed == kIndexOk) {
    if (cv.sort_field_length != def.FirstDataLength)
      faults.Add("control file: sort field length " +
                 std::to_string(cv.sort_field_length) +
                 " differs from the first data field's length " +
                 std::to_string(def.FirstDataLength));
  }
  const long len = def.ScreenRecordLength;
  if (data && data->size() % static_cast<size_t>(len) != 0)
    faults.Add("data file: its size " + std::to_string(data->size()) +
               " is not a whole number of " + std::to_string(len) +
               "-byte records");
  // An empty family has no blocks to follow, so only its counts are checked. A missing data or
  // index file is not reported in this case.
  if (parsed == kIndexEmpty) {
    if (cv.record_count != 0 || cv.key_count != 0 || cv.block_count != 0)
      faults.Add("control file: an empty file with counts that are not 0");
    return faults.Take();
  }
  const long data_records = data ? static_cast<long>(data->size()) / len : 0;
  if (!data) faults.Add("data file: missing");
  // The next record is the number the next added record will get, so 12 records go with next
  // record 13.
  if (cv.record_count != cv.next_record - 1)
    faults.Add("control file: record count " + std::to_string(cv.record_count) +
               " does not match next record " + std::to_string(cv.next_record));
  if (cv.key_count != cv.record_count)
    faults.Add("control file: key count " + std::to_string(cv.key_count) +
               " differs from record count " + std::to_string(cv.record_count));
  if (data && data_records < cv.record_count)
    faults.Add("data file: holds " + std::to_string(data_records) +
               " records, the control file counts " +
               std::to_string(cv.record_count));
  // More data records than the count is not a fault in itself; it becomes one only when some of
  // the extra records differ from every counted one.
  if (data && cv.record_count >= 0 && data_records > cv.record_count) {
    // Records past the count are stale copies of counted ones when a
    // removal moved the last record and the cut of the file was lost;
    // any other record there was added without its index.
    const long added = RecordsPastTheCount(*data, len, cv.record_count);
    if (added > 0)
      faults.Add("data file: holds " + std::to_string(data_records) +
                 " records, the control file counts " + std::to_string(cv.record_count) +
                 "; " + std::to_string(added) +
                 " of the records past the count are in no index ('rebuild' takes them in)");
  }
  if (!index) {
    faults.Add("index file: missing");
    return faults.Take();
  }
  const int bytes = IndexRecordBytes(def);
  if (index->size() % static_cast<size_t>(bytes) != 0)
    faults.Add("index file: its size " + std::to_string(index->size()) +
               " is not a whole number of " + std::to_string(bytes) +
               "-byte records");
  // A partial record at the end of the index is left out, so a block reaching into it counts as
  // lying beyond the file.
  const long index_records = static_cast<long>(index->size()) / bytes;
  const int epr = EntriesPerRecord(def);
  const int el = EntryLength(def);
  const int kl = def.KeyBytes();
  // Index records set aside for one full block, rounded up: 50 keys at 12 entries a record give
  // (50 + 11) / 12 = 5.
  const int rpb = (cv.keys_per_block + epr - 1) / epr;
  const int nb = cv.block_count;
  // Block numbers start at 1 while the table starts at 0; the number must already be known to be
  // in range.
  auto block = [&](int j) -> const ControlValues::Block& {
    return cv.blocks[static_cast<size_t>(j - 1)];
  };

  long sum = 0;
  std::vector<bool> readable(static_cast<size_t>(nb) + 1, true);
  for (int j = 1; j <= nb; ++j) {
    const auto& b = block(j);
    sum += b.keys;
    if (b.keys < 1) faults.Add("block " + std::to_string(j) + ": holds no entries");
    // Records the entries really occupy, rounded up. With 12 entries a record, 25 keys use 3
    // records, so a block starting at record 6 ends at 8.
    long used = (b.keys + epr - 1) / epr;
    if (b.first_record + used - 1 > index_records) {
      faults.Add("block " + std::to_string(j) + ": records " +
                 std::to_string(b.first_record) + " to " +
                 std::to_string(b.first_record + used - 1) +
                 " lie beyond the end of the index file (" +
                 std::to_string(index_records) + " records)");
      // The entry loop below skips such a block, because its offsets would run past the end of the
      // index text.
      readable[static_cast<size_t>(j)] = false;
    }
  }
  // Overlapping record ranges: the blocks in the order of their first
  // records, each against those that start before it ends.
  {
    std::vector<int> by_start(static_cast<size_t>(nb));
    for (int j = 1; j <= nb; ++j) by_start[static_cast<size_t>(j - 1)] = j;
    // Equal first records are ordered by block number, which keeps the order of the fault texts
    // fixed.
    std::sort(by_start.begin(), by_start.end(), [&](int a, int b) {
      return std::make_pair(block(a).first_record, a) < std::make_pair(block(b).first_record, b);
    });
    for (size_t x = 0; x < by_start.size(); ++x) {
      const int j = by_start[x];
      // Each block is taken at its full allotment of rpb records, not just those in use. With rpb
      // 5, a block at record 1 overlaps one at 5 but not one at 6. Since starts ascend, the first
      // block beyond the end finishes the inner loop.
      for (size_t y = x + 1; y < by_start.size() &&
                             block(by_start[y]).first_record < block(j).first_record + rpb;
           ++y) {
        const int o = by_start[y];
        faults.Add("blocks " + std::to_string(std::min(j, o)) + " and " +
                   std::to_string(std::max(j, o)) + ": their index records overlap");
      }
    }
  }
  if (sum != cv.key_count)
    faults.Add("control file: the blocks hold " + std::to_string(sum) +
               " entries, the key count is " + std::to_string(cv.key_count));

  // The chain from block 1.
  std::vector<int> order;
  std::vector<bool> visited(static_cast<size_t>(nb) + 1, false);
  // The walk ends at a next value of 0. Block 1 is expected even when the table is empty, so a
  // control file that parsed as not empty but has no blocks gets a fault here.
  for (int b = 1; b != 0;) {
    // The range test must come before the lookups in visited and the block table, which are
    // indexed by this number.
    if (b < 1 || b > nb) {
      faults.Add("chain: leads to block " + std::to_string(b) +
                 ", which does not exist");
      break;
    }
    // Stopping at a block already seen keeps a circular chain from looping forever and puts each
    // block into the order once.
    if (visited[static_cast<size_t>(b)]) {
      faults.Add("chain: returns to block " + std::to_string(b));
      break;
    }
    visited[static_cast<size_t>(b)] = true;
    order.push_back(b);
    b = block(b).next;
  }
  for (int j = 1; j <= nb; ++j)
    if (!visited[static_cast<size_t>(j)])
      faults.Add("chain: block " + std::to_string(j) + " is not in the chain");

  // The entries, in chain order.
  std::vector<int> seen(static_cast<size_t>(std::max(0, cv.record_count)) + 1, 0);
  std::string previous;
  // False until an entry has been read, so the first entry is not compared with an empty text.
  bool have_previous = false;
  for (int j : order) {
    if (!readable[static_cast<size_t>(j)]) {
      // The skipped block's sort values are unknown, so the order check starts afresh at the next
      // block instead of comparing across the gap.
      have_previous = false;
      continue;
    }
    const auto& b = block(j);
    for (int i = 1; i <= b.keys; ++i) {
      size_t rec = static_cast<size_t>(b.first_record - 1 + (i - 1) / epr);
      // With 12 entries a record, entry 14 falls in the block's second record, (14 - 1) / 12 = 1,
      // at slot 13 % 12 = 1. The slot starts with a two-byte record number and the key follows it.
      size_t at = rec * static_cast<size_t>(bytes) +
                  static_cast<size_t>(((i - 1) % epr) * el);
      int r = GetInt16(*index, at);
      const std::string_view key = std::string_view(*index).substr(at + 2, static_cast<size_t>(kl));
      // The entry's place, named only in a fault.
      auto where = [&] { return "block " + std::to_string(j) + " entry " + std::to_string(i); };
      std::string sort = SortValueOfKey(def, key);
      // Only the sort values are compared, and equal neighbours are in order. The tie-breaks by
      // whole key and record number that a packed index follows are not demanded here.
      if (have_previous && sort < previous)
        faults.Add(where() + ": " + Quoted(sort) + " is out of order after " +
                   Quoted(previous));
      // The swap happens before the record number is judged, so an entry with a bad number still
      // counts for the order and high key checks. After a misplaced entry, the next one is
      // measured against that misplaced value.
      previous.swap(sort);
      have_previous = true;
      if (r < 1 || r > cv.record_count) {
        faults.Add(where() + ": record number " + std::to_string(r) +
                   " is out of range");
        // The number cannot be used as an index into seen or the data file.
        continue;
      }
      // The old value is 1 only at the second entry for a record, so a third or later one adds no
      // further fault.
      if (seen[static_cast<size_t>(r)]++ == 1)
        faults.Add(where() + ": record " + std::to_string(r) +
                   " has a second index entry");
      // A record the data file is too short for has no key to compare; the shortage was reported
      // with the counts.
      if (data && r <= data_records) {
        const std::string_view record = std::string_view(*data).substr(
            static_cast<size_t>((r - 1) * len), static_cast<size_t>(len));
        std::string expected = RecordKey(def, record);
        // Both sides must have the full key length, or a shorter built key would differ merely by
        // its padding.
        expected.resize(static_cast<size_t>(kl), ' ');
        if (expected != key)
          faults.Add(where() + ": key " + Quoted(key) + " differs from record " +
                     std::to_string(r) + "'s key fields " + Quoted(expected));
      }
    }
    // At this point previous holds the sort value of the block's last entry. Only the first
    // kHighKeyStored characters are compared on either side.
    if (b.keys >= 1) {
      std::string expect = HighKeyOf(def, previous).substr(0, kHighKeyStored);
      if (b.high_key.substr(0, kHighKeyStored) != expect)
        faults.Add("block " + std::to_string(j) + ": high key " + Quoted(b.high_key) +
                   " differs from its last entry's " + Quoted(expect));
    }
  }
  for (int r = 1; r <= cv.record_count; ++r)
    if (seen[static_cast<size_t>(r)] == 0)
      faults.Add("record " + std::to_string(r) + ": has no index entry");
  return faults.Take();
}

// Entries are handed over as they are reached, so a false result can follow calls already made.
// The key passed is a view into the index bytes and lasts only as long as they do.
bool VisitIndexEntries(const CommonBlock& def, const ControlValues& cv,
                       std::string_view index,
                       const std::function<void(int record, std::string_view key)>& visit) {
  const int bytes = IndexRecordBytes(def);
  const int epr = EntriesPerRecord(def);
  const int el = EntryLength(def);
  const size_t kl = static_cast<size_t>(def.KeyBytes());
  // The smaller of the stated count and the real table size, so that a count larger than the table
  // cannot lead past its end.
  const int nb = std::min<int>(cv.block_count, static_cast<int>(cv.blocks.size()));
  if (epr < 1) return false;
  std::vector<bool> visited(static_cast<size_t>(nb) + 1, false);
  // With no blocks the walk does not start and the result is true.
  for (int b = nb > 0 ? 1 : 0; b != 0;) {
    if (b < 1 || b > nb || visited[static_cast<size_t>(b)]) return false;
    visited[static_cast<size_t>(b)] = true;
    const auto& blk = cv.blocks[static_cast<size_t>(b - 1)];
    for (int i = 1; i <= blk.keys; ++i) {
      size_t at = static_cast<size_t>(blk.first_record - 1 + (i - 1) / epr) *
                      static_cast<size_t>(bytes) +
                  static_cast<size_t>(((i - 1) % epr) * el);
      // Tested before the slot is read. A first record below 1 would wrap around in the unsigned
      // offset, so it is refused separately.
      if (blk.first_record < 1 || at + 2 + kl > index.size()) return false;
      visit(GetInt16(index, at), index.substr(at + 2, kl));
    }
    b = blk.next;
  }
  return true;
}

std::vector<std::string> CheckFamily(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  NumberKeysAndOffsets(cb);
  ComputeLengths(rt);
  std::string message;
  // The lock's message goes into a string and is returned as the only fault when locking fails.
  FileAccess quiet;
  quiet.message = &message;
  FamilyLock lock;  // shared while the files are read
  if (LockFamilyForReading(rt, lock, quiet) != kIndexOk) return {"family: " + message};
  // A file that is there but cannot be read (a drive not ready, a refused
  // link) is named with its cause, not taken for a missing one.
  std::vector<std::string> unreadable;
  auto read = [&](const std::string& name, const char* what, std::string& text) {
    const int e = rt.files.ReadWhole(StoredFileName(cb, name), text);
    // A file or path that was not found is left to the contents check, which gets a null pointer
    // for it.
    if (e && e != kFileNotFound && e != kPathNotFound)
      unreadable.push_back(std::string(what) + " file: cannot be read: " + rt.files.LastErrorText());
    return e == kOk;
  };
  std::string control, index, data;
  const bool hc = read(cb.ControlFileName, "control", control);
  const bool hi = read(cb.IndexFileName, "index", index);
  const bool hd = read(cb.DataFileName, "data", data);
  // Comparing the remaining files would report the unread one as missing, so only the causes are
  // returned.
  if (!unreadable.empty()) return unreadable;
  return CheckFamilyContents(cb, hc ? &control : nullptr, hi ? &index : nullptr,
                             hd ? &data : nullptr);
}

// Until Commit the new index and control file exist only under their staged names, and the data
// file is only read. The order matters: the writer fills the block table from which the control
// text is made, and the data file is cut last.
int RebuildFamily(Runtime& rt, std::string* error, int* records) {
  CommonBlock& cb = rt.cb;
  std::string message;
  FileAccess access;
  access.message = &message;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return 1;
  };
  NumberKeysAndOffsets(cb);
  ComputeLengths(rt);
  if (cb.ScreenRecordLength < 1 || cb.FirstDataField < 1 || EntriesPerRecord(cb) < 1)
    return fail("the screen definition has no usable record or key");
  FamilyChange change;
  if (change.Begin(rt, access) != kIndexOk) return fail(message);
  std::string data;
  if (rt.files.ReadWhole(StoredFileName(cb, cb.DataFileName), data) != kOk)
    return fail("the data file cannot be read: " + rt.files.LastErrorText());
  const long len = cb.ScreenRecordLength;
  // Whole records only: 1050 bytes at 100 a record give 10, and the last 50 bytes are not indexed.
  long n = static_cast<long>(data.size()) / len;

  // What the old control file still tells.
  std::string control;
  int kpb = cb.KeysPerBlockDefault >= 2 ? std::min<int>(cb.KeysPerBlockDefault, kMaxBlockKeys)
                                        : kDefaultKeysPerBlock;
  if (rt.files.ReadWhole(StoredFileName(cb, cb.ControlFileName), control) == kOk) {
    ControlValues cv;
    int parsed = ParseControlText(control, cv);
    // A sound control file supplies the block size and may lower n to its count. An empty one with
    // next record 1 and some visible text sets n to 0. In other cases every whole record is
    // indexed at the default block size.
    if (parsed == kIndexOk) {
      kpb = cv.keys_per_block;
      // The records past a sound count stay out when they are stale
      // copies; records there that are in no index are taken in.
      if (cv.record_count >= 0 && cv.record_count <= n &&
          cv.record_count == cv.next_record - 1 &&
          RecordsPastTheCount(data, len, cv.record_count) == 0)
        n = cv.record_count;
    } else if (parsed == kIndexEmpty && cv.next_record == 1 &&
               control.find_first_not_of(" \r\n\t") != std::string::npos) {
      n = 0;  // the records left in the data file were all deleted
    }
  }
  if (n > MaxRecordNumberOf(cb))
    return fail("the data file holds more than " +
                std::to_string(MaxRecordNumberOf(cb)) + " records");

  KeyArray keys(cb.KeyBytes());
  keys.Reserve(static_cast<size_t>(n));
  for (long r = 1; r <= n; ++r)
    keys.Add(static_cast<int>(r),
             RecordKey(cb, std::string_view(data).substr(static_cast<size_t>((r - 1) * len),
                                                         static_cast<size_t>(len))));
  // The keys were copied into the array, so the data is no longer needed. Clearing alone would
  // normally keep the memory allocated; shrinking asks for its release before the sort.
  data.clear();
  data.shrink_to_fit();
  keys.Sort(cb);

  // Must be set before the writer is built, since both PackedFillFor and Start read it.
  cb.KeysPerBlock = static_cast<int16_t>(kpb);
  const std::string index_out = StoredFileName(cb, change.Stage(cb.IndexFileName));
  // The writer reports any sink failure as kIndexIoError; the actual file error is kept here for
  // the message.
  int sink_error = 0;
  if (int e = rt.files.OpenOutput(kStageChannel, index_out))
    return fail("cannot write the new " + FileFailureText(rt, cb.IndexFileName, e));
  PackedIndexWriter writer(cb, PackedFillFor(cb, n), [&](std::string_view bytes) {
    sink_error = rt.files.Write(kStageChannel, bytes);
    return sink_error;
  });
  int w = writer.Start(n);
  for (size_t i = 0; w == kIndexOk && i < keys.size(); ++i)
    w = writer.Add(keys.Record(i), keys.Key(i));
  if (w == kIndexOk) w = writer.Finish();
  // Closed whether or not writing succeeded, before any return below. A failing close counts as a
  // failed write.
  int closed = rt.files.Close(kStageChannel);
  if (w == kIndexFull) return fail("the records need more index blocks than an index can hold");
  if (w != kIndexOk || closed != kOk)
    return fail("cannot write the new " +
                FileFailureText(rt, cb.IndexFileName, sink_error ? sink_error : closed));
  // The block size is set again after the empty values, so it holds whatever those put there.
  if (n == 0) {
    SetEmptyControlValues(cb);
    cb.KeysPerBlock = static_cast<int16_t>(kpb);
  } else {
    cb.SortFieldLength = cb.FirstDataLength;
    cb.RecordCount = static_cast<int16_t>(n);
    // Keeps the relation the check demands: the record count equals next record minus 1, and the
    // key count equals both counts of records.
    cb.NextRecord = static_cast<int16_t>(n + 1);
    cb.KeyCount = static_cast<int16_t>(n);
  }
  if (int e = rt.files.ReplaceWhole(StoredFileName(cb, change.Stage(cb.ControlFileName)),
                                    ControlFileText(cb)))
    return fail("cannot write the new " + FileFailureText(rt, cb.ControlFileName, e));
  if (change.Commit() != kIndexOk) return fail(message);
  // Records past the count belong to no one: the data file is cut after
  // the last one.
  if (rt.files.OpenRandomExisting(kStageChannel, StoredFileName(cb, cb.DataFileName),
                                  cb.ScreenRecordLength) == kOk) {
    // Done only after Commit, so a failure before it leaves the data file at its old length.
    rt.files.Truncate(kStageChannel, n);
    rt.files.Close(kStageChannel);
  }
  if (records) *records = static_cast<int>(n);
  return 0;
}

}  // namespace orbit
