#include "multirun/multi_run.h"

#include <algorithm>
#include <cmath>

#include "common/file_messages.h"
#include "common/names.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "datafile/chain_walk.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_ops.h"
#include "datafile/index_repoint.h"
#include "definition/definition.h"
#include "query/query_eval.h"
#include "multirun/update_pattern.h"

namespace orbit {

namespace {

constexpr int kRecordNumbers = 32768;

// The run's numbered messages: each routine leaves its messages in
// `pending`, and they are handed on (to access.messages, and to the
// caller's `show`) before the run reports progress, looks at the keyboard
// or ends, in the order they arose.
void PassMessages(const MultiRunOptions& o, FileMessages& pending) {
  if (pending.empty()) return;
  if (o.access.messages)
    o.access.messages->insert(o.access.messages->end(), pending.begin(), pending.end());
  if (o.show) o.show(pending);
  pending.clear();
}

// Compares the first c characters of a and b, each blank-padded to c.
int ComparePrefix(std::string_view a, std::string_view b, size_t c) {
  for (size_t i = 0; i < c; ++i) {
    auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool ValidBlock(const CommonBlock& cb, int b) {
  return b >= 1 && b <= cb.BlockCount && b <= kMaxBlocks;
}

bool EmptyFile(const CommonBlock& cb) {
  return cb.NextRecord <= 1 || cb.BlockCount < 1 || cb.LoadedBlock == -1;
}

// Begins the run's change of the family: the family's lock for a change,
// the data file's live records read into run.data, a staged copy of the
// index file on the access's index channel (the data channel closed).
// kIndexOk, or kFamilyInUse or kIndexIoError with the family unchanged.
int BeginChange(Runtime& rt, MultiRun& run, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  Files& files = rt.files;
  if (int r = LockOpenFamilyForChange(rt, access)) return r;
  auto change = std::make_unique<FamilyChange>();
  if (int r = change->Begin(rt, access)) return r;
  // What the channels hold reaches the files before they are read.
  if (cb.BlockDirty && cb.LoadedBlock > 0 && WriteBackBlock(rt, access) != kIndexOk)
    return kIndexIoError;
  if (files.Flush(access.index_channel) || files.Flush(access.data_channel)) return kIndexIoError;
  const long index_records = files.RecordCount(access.index_channel);
  CloseFamily(rt, access);
  DataRecords data;
  if (data.Read(rt, cb.DataFileName, cb.ScreenRecordLength)) return kIndexIoError;
  data.Resize(cb.NextRecord - 1);  // records beyond the end read as NUL bytes
  change->Stage(cb.DataFileName);
  if (change->StageCopy(cb.IndexFileName, IndexRecordBytes(cb), index_records) != kIndexOk)
    return kIndexIoError;
  if (files.OpenRandomExisting(access.index_channel,
                               StoredFileName(cb, StagedFileName(cb.IndexFileName)),
                               IndexRecordBytes(cb))) {
    files.Close(access.index_channel);
    return kIndexIoError;  // the change is abandoned with its object
  }
  run.data = std::move(data);
  run.change = std::move(change);
  return kIndexOk;
}

// Record n of the data in memory (valid until the data is changed).
bool GetData(const MultiRun& run, int n, std::string_view& record) {
  if (!run.data.Has(n)) return false;
  record = run.data.Record(n);
  return true;
}

class Scanner {
 public:
  Scanner(Runtime& rt, MultiRun& run, const MultiRunOptions& o)
      : rt_(rt), cb_(rt.cb), run_(run), o_(o), access_(WithMessages(o.access, &pending_)) {}

  void Run();

 private:
  enum Step { kNext, kRestart, kStop };

  Step Entry(int i, int ordinal);
  Step Delete(int i);
  Step Update(int i, std::string_view record);
  bool Log(std::string_view tag, int record, std::string_view key);
  Step Fail(int outcome) {
    run_.failed = true;
    run_.damaged = true;
    if (!run_.outcome) run_.outcome = outcome;
    return kStop;
  }
  void Report(bool force) {
    if (!pending_.empty()) PassMessages(o_, pending_);
    if (!o_.progress) return;
    if (force || run_.looked_at - reported_ >= std::max(1, o_.progress_every)) {
      reported_ = run_.looked_at;
      o_.progress({run_.looked_at, run_.processed});
    }
  }

  Runtime& rt_;
  CommonBlock& cb_;
  MultiRun& run_;
  const MultiRunOptions& o_;
  FileMessages pending_;
  const FileAccess access_;  // the options' access, its messages to pending_
  int reported_ = 0;
  // Set by a change that left the block chain and every entry before the
  // changed entry's block as they were (a delete whose block keeps
  // entries, an update that keeps the sort value): the scan goes on in
  // that block without walking the chain again.
  bool chain_kept_ = false;
  // The records of the entries a few places on are asked into the
  // processor's cache while this one is looked at: the index order visits
  // the data in no order of its own.
  static constexpr int kPrefetchAhead = 4;
  void Prefetch(int i) const {
    if (i > cb_.LoadedKeys) return;
    const char* at = run_.data.At(std::max(1, static_cast<int>(cb_.EntryRecord(i))));
    if (!at) return;
    const size_t len = static_cast<size_t>(std::max<int>(0, cb_.ScreenRecordLength));
    for (size_t k = 0; k < len; k += 64) __builtin_prefetch(at + k);
  }
  int resume_block_ = 0, resume_passed_ = 0, resume_blocks_ = 0;
  // The way to the block of a moved record's entry, kept from one delete
  // to the next.
  BlockChainGuide guide_;
  // The fields the query compares, and the record whose values only they
  // hold (0 none).
  std::vector<int> query_fields_ = QueryFields(cb_);
  int partial_ = 0;
};

bool Scanner::Log(std::string_view tag, int record, std::string_view key) {
  if (o_.log_channel <= 0) return true;
  if (WriteIndexLog(rt_, tag, record, key, o_.log_channel) != 0) return false;
  if (tag != "IN") cb_.IndexLogUsed = 1;
  return true;
}

void Scanner::Run() {
  cb_.KeyRangeBlock = 0;
  const int op = cb_.KeyRangeOp;
  const std::string& bound = cb_.KeyRangeValue;
  const size_t w = std::min<size_t>(kHighKeyStored, bound.size());
  for (;;) {
    // Step 1: the block that holds IndexPosition. After a change the walk
    // is made in memory and the block is loaded only when another one was
    // loaded meanwhile, so going on costs no more than carrying on.
    if (EmptyFile(cb_)) break;
    if (cb_.IndexPosition < 1) cb_.IndexPosition = 1;
    int b = 0, p = 0;
    bool bug = false;
    if (resume_block_ > 0 && ValidBlock(cb_, resume_block_) && cb_.BlockCount == resume_blocks_ &&
        cb_.KeysInBlock(resume_block_) > 0 && cb_.IndexPosition > resume_passed_ &&
        cb_.IndexPosition <= resume_passed_ + cb_.KeysInBlock(resume_block_) + 1) {
      // The change kept the chain and the entries before its block: the
      // walk from block 1 would end where the scan stood.
      b = resume_block_;
      p = resume_passed_;
    } else if (!FindBlockOfPosition(cb_, cb_.IndexPosition, &b, &p, &bug)) {
      if (bug) Fail(kIndexBug);
      break;
    }
    resume_block_ = 0;
    Step step = kNext;
    while (step == kNext && ValidBlock(cb_, b)) {
      // Step 2: the range test on the block.
      if (op > 0) {
        const int cmp = ComparePrefix(bound, cb_.HighKey(b), w);
        if (cmp > 0 && (op == 1 || op == 4 || op == 5)) {
          p += cb_.KeysInBlock(b);
          cb_.IndexPosition = static_cast<int16_t>(p + 1);
          b = cb_.NextBlock(b);
          continue;
        }
        // An upper bound below the block's high key: the block is noted;
        // the entry test stops the scan at the first entry past the bound.
        if (cmp < 0 && (op == 2 || op == 3) && cb_.KeyRangeBlock == 0)
          cb_.KeyRangeBlock = static_cast<int16_t>(b);
      }
      // Step 3: load the block.
      if (EnsureBlockLoaded(rt_, b, access_) != kIndexOk) {
        step = Fail(kIndexIoError);
        break;
      }
      // Step 4: its entries from IndexPosition on.
      for (int i = std::max(1, cb_.IndexPosition - p); i <= cb_.LoadedKeys; ++i) {
        Prefetch(i + kPrefetchAhead);
        step = Entry(i, p + i);
        if (step != kNext) break;
      }
      if (step == kRestart && chain_kept_) {
        resume_block_ = b;
        resume_passed_ = p;
        resume_blocks_ = cb_.BlockCount;
      }
      if (step != kNext) break;
      p += cb_.KeysInBlock(b);
      b = cb_.NextBlock(b);
    }
    if (step != kRestart) break;
  }
  // The last record looked at holds all its values, as after a scan that
  // fills every field.
  std::string_view last;
  if (partial_ > 0 && GetData(run_, partial_, last)) FieldValuesOfRecord(cb_, last);
  partial_ = 0;
  Report(true);
}

Scanner::Step Scanner::Entry(int i, int ordinal) {
  const int op = cb_.KeyRangeOp;
  // a. The range test on the entry.
  if (op > 0) {
    const std::string& bound = cb_.KeyRangeValue;
    std::string v = cb_.EntryKey(i).substr(
        std::min<size_t>(cb_.EntryKey(i).size(), static_cast<size_t>(SortKeyPosition(cb_) - 1)),
        bound.size());
    const int cmp = ComparePrefix(v, bound, bound.size());
    if (cmp > 0 && op >= 1 && op <= 3) return kStop;
    if (cmp < 0 && (op == 4 || op == 5)) {
      cb_.IndexPosition = static_cast<int16_t>(ordinal + 1);
      return kNext;
    }
  }
  // b. The record number.
  if (CheckEntryRecord(rt_, i, access_) != kIndexOk) {
    run_.outcome = kIndexBadData;
    return kStop;
  }
  const int q = cb_.EntryRecord(i);
  if (run_.operation == kMultiUpdate && run_.changed[static_cast<size_t>(q)]) {
    cb_.IndexPosition = static_cast<int16_t>(ordinal + 1);
    return kNext;
  }
  // c. The record, or the key fields from the entry.
  std::string_view record;
  if (cb_.KeyOnlyTest == 0) {
    if (!GetData(run_, q, record)) return Fail(kIndexIoError);
  } else {
    const std::string& key = cb_.EntryKey(i);
    for (int f = 1; f <= cb_.FieldTotal && f <= kMaxFieldsCapacity; ++f) {
      const int pos = cb_.FieldTable(f, kKeyPosition);
      const int len = cb_.FieldTable(f, kDataLength);
      if (pos < 1 || len < 1) continue;
      std::string v = static_cast<size_t>(pos - 1) < key.size()
                          ? key.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(len))
                          : std::string();
      v.resize(static_cast<size_t>(len), ' ');
      cb_.FieldValue(f) = std::move(v);
    }
  }
  // d. The keyboard, without waiting.
  if (o_.look) {
    if (!pending_.empty()) PassMessages(o_, pending_);
    if (int k = o_.look()) {
      run_.key_code = k;
      if (IsF1ToF3(k)) return kStop;
    }
  }
  // e. The position, and the values: with a query only the fields it
  // compares, all of them once the record is selected (or when it is the
  // last one looked at, at the end of the scan).
  cb_.IndexPosition = static_cast<int16_t>(ordinal + 1);
  partial_ = 0;
  if (cb_.KeyOnlyTest == 0) {
    if (cb_.QueryText.empty()) {
      FieldValuesOfRecord(cb_, record);
    } else {
      QueryFieldValues(cb_, query_fields_, record);
      partial_ = q;
    }
  }
  ++run_.looked_at;
  Report(false);
  // f. The query.
  if (!cb_.QueryText.empty()) {
    const int r = EvaluateQuery(rt_, access_);
    if (r == kQueryBug) {
      run_.failed = true;
      if (!run_.outcome) run_.outcome = kIndexBug;
    }
    if (r != kQueryTrue) return kNext;
  }
  if (partial_ > 0) {
    FieldValuesOfRecord(cb_, record);
    partial_ = 0;
  }
  // g. The whole record after a key-only test.
  if (cb_.KeyOnlyTest > 0) {
    if (!GetData(run_, q, record)) return Fail(kIndexIoError);
    FieldValuesOfRecord(cb_, record);
  }
  // h. The change.
  if (run_.operation == kMultiDelete) return Delete(i);
  if (run_.operation == kMultiUpdate) return Update(i, record);
  return kNext;
}

Scanner::Step Scanner::Delete(int i) {
  ++run_.processed;
  const int block = cb_.LoadedBlock;
  const int blocks = cb_.BlockCount;
  if (!Log("DE", cb_.EntryRecord(i), cb_.EntryKey(i))) return Fail(kIndexIoError);
  const std::string high_key = cb_.HighKey(block);
  RemovedEntry removed;
  if (int r = RemoveEntry(rt_, i, &removed, access_)) return Fail(r);
  // The guide to the chain holds while the removal kept the block table's
  // chain and high keys.
  if (cb_.BlockCount != blocks || cb_.LoadedBlock != block || cb_.HighKey(block) != high_key)
    guide_.Forget();
  bool log_ok = true;
  IndexLogHook hook = [&](std::string_view tag, int record, std::string_view key) {
    if (!Log(tag, record, key)) log_ok = false;
  };
  if (int r = MoveLastRecord(rt_, removed, hook, access_, &run_.data, &guide_))
    return Fail(r);
  if (!log_ok) return Fail(kIndexIoError);
  Report(true);
  if (cb_.NextRecord <= 1) return kStop;
  chain_kept_ = cb_.LoadedBlock == block && cb_.BlockCount == blocks && cb_.KeysInBlock(block) > 0;
  return kRestart;
}

Scanner::Step Scanner::Update(int i, std::string_view given) {
  const std::string record(given);
  ++run_.processed;
  const int q = cb_.EntryRecord(i);
  const std::string old_key = cb_.EntryKey(i);
  run_.changed[static_cast<size_t>(q)] = 1;

  // The patterns, and the record with the changed fields.
  std::string rec = record;
  rec.resize(static_cast<size_t>(std::max<int>(0, cb_.ScreenRecordLength)), ' ');
  for (int f = 1; f <= cb_.FieldTotal && f <= kMaxFieldsCapacity; ++f) {
    std::string& u = cb_.UpdateValue(f);
    if (u.empty()) continue;
    const int len = cb_.FieldTable(f, kDataLength);
    PatternResult pr = ApplyPattern(u, cb_.FieldValue(f), len, IsNumericField(cb_, f));
    if (pr.stars_only) {
      u.clear();
      continue;
    }
    cb_.FieldValue(f) = pr.value;
    const size_t at = static_cast<size_t>(cb_.FieldTable(f, kRecordOffset) - 1);
    if (at < rec.size()) rec.replace(at, std::min(pr.value.size(), rec.size() - at), pr.value);
  }

  std::string new_key = RecordKey(cb_, rec);
  new_key.resize(static_cast<size_t>(cb_.KeyBytes()), ' ');
  // The same sort value keeps the entry in its place; another moves it,
  // packing the index when the block table is full, and a move that fails
  // leaves the record indexed under its old key.
  Rekeyed rekeyed;
  const int r = RekeyEntry(rt_, i, record, rec, new_key,
                           {.pack_when_full = true, .put_back = true}, &rekeyed, access_);
  run_.packs += rekeyed.packs;
  chain_kept_ = !rekeyed.moved;
  if (r != kIndexOk) return Fail(r);
  if (rekeyed.moved) {
    // An entry that moved back before the scan's position pushes the
    // entries after it one place on.
    const int ordinal = rekeyed.place ? OrdinalOfLoadedEntry(cb_, rekeyed.place) : 0;
    if (ordinal >= 1 && ordinal <= cb_.IndexPosition)
      cb_.IndexPosition = static_cast<int16_t>(cb_.IndexPosition + 1);
  }
  if (new_key != old_key) {
    if (!Log("UP", q, old_key) || !Log("UP", q, new_key)) return Fail(kIndexIoError);
    run_.rekeyed.push_back(q);
  }
  if (!run_.data.Put(q, rec)) return Fail(kIndexIoError);
  Report(true);
  return kRestart;
}

}  // namespace

bool PrepareMultiRun(CommonBlock& cb, MultiRun& run) {
  run = MultiRun{};
  run.operation = cb.MultiOperation;
  run.changed.assign(kRecordNumbers, 0);
  if (run.operation == kMultiDelete) return !cb.QueryText.empty();
  if (run.operation != kMultiUpdate) return false;
  bool any = false;
  for (int f = 1; f <= kMaxFieldsCapacity; ++f) {
    std::string& u = cb.UpdateValue(f);
    if (f > cb.FieldTotal || cb.FieldTable(f, kRecordOffset) < 1) {
      u.clear();
      continue;
    }
    u = TrimPattern(u, cb.FieldTable(f, kDataLength));
    if (!u.empty()) any = true;
  }
  return any;
}

void ScanRecords(Runtime& rt, MultiRun& run, const MultiRunOptions& options) {
  if (run.changed.size() < kRecordNumbers) run.changed.assign(kRecordNumbers, 0);
  if (!run.change) {
    FileMessages pending;
    const int r = BeginChange(rt, run, WithMessages(options.access, &pending));
    PassMessages(options, pending);
    if (r) {
      run.failed = true;
      run.outcome = r;
      return;
    }
  }
  Scanner(rt, run, options).Run();
}

int FinishScan(Runtime& rt, MultiRun& run, const MultiRunOptions& options) {
  CommonBlock& cb = rt.cb;
  const FileAccess& access = options.access;
  if (!run.change) {
    // The change never began: nothing was changed.
    CloseFamily(rt, access);
    run.key_code = kKeyF3;
    if (!run.outcome) run.outcome = kIndexIoError;
    return run.outcome;
  }
  FamilyChange& change = *run.change;
  int saved = kIndexOk;
  if (!run.damaged && !run.refused) {
    if (cb.BlockDirty && cb.NextRecord > 1) {
      if (cb.LoadedBlock == -1) cb.LoadedBlock = 1;
      if (cb.LoadedBlock > 0) saved = WriteBackBlock(rt, access);
    }
    // The data file's live records and the control file under their staged
    // names; the commit makes them reach the disk.
    run.data.Resize(std::min<long>(run.data.count(), cb.RecordCount));
    auto write_staged = [&](const std::string& name, std::string_view bytes) {
      const std::string staged = StoredFileName(cb, change.Stage(name));
      rt.files.Close(kStageChannel);
      int e = rt.files.OpenOutput(kStageChannel, staged);
      if (!e) e = rt.files.Write(kStageChannel, bytes);
      const int closed = rt.files.Close(kStageChannel);
      return e ? e : closed;
    };
    if (saved == kIndexOk && write_staged(cb.DataFileName, run.data.bytes())) saved = kIndexIoError;
    if (saved == kIndexOk && write_staged(cb.ControlFileName, ControlFileText(cb)))
      saved = kIndexIoError;
    if (saved == kIndexOk) saved = change.Commit();
  }
  const bool abandoned = run.damaged || run.refused || saved != kIndexOk;
  if (abandoned) change.Abandon();
  run.change.reset();
  run.data = DataRecords();
  CloseFamily(rt, access);
  if (abandoned) {
    // Nothing of the run reached the family: no other index is to follow,
    // and the image in the common block is the family's again.
    cb.IndexLogUsed = 0;
    FileAccess quiet = access;
    quiet.messages = nullptr;
    quiet.message = nullptr;
    ReadControlFile(rt, quiet);
    run.key_code = kKeyF3;
  }
  if (run.refused) return run.refused;
  if (saved != kIndexOk) {
    FileMessages pending{
        "05-" + CannotStoreText(rt, NameWithoutExtension(cb.ControlFileName), LastFailure(rt))};
    if (access.message) *access.message = pending.back();
    PassMessages(options, pending);
    if (run.outcome != kIndexBadData) run.outcome = kIndexNotStored;
    return kIndexNotStored;
  }
  if (run.outcome == kIndexBadData) return kIndexBadData;
  if (run.failed) {
    run.key_code = kKeyF3;
    return kIndexBug;
  }
  return kIndexOk;
}

void RefuseRun(MultiRun& run, int outcome) { run.refused = outcome ? outcome : kIndexBug; }

std::string CountMessage(const MultiRun& run) {
  return NumberText(run.processed) + " RECORDS " +
         (run.operation == kMultiDelete ? "DELETED" : "UPDATED");
}

int KeyFieldCount(const CommonBlock& cb) {
  int n = 0;
  for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity; ++f)
    if (cb.FieldTable(f, kDataLength) > 0 && cb.FieldTable(f, kKeyPosition) > 0) ++n;
  return n;
}

}  // namespace orbit
