#include "siblings/record_entry/home_family.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "common/entry_status.h"
#include "common/file_messages.h"
#include "datafile/chain_walk.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_ops.h"
#include "definition/definition.h"
#include "definition/record_check.h"

namespace orbit {
namespace {

std::string KeyOfRecord(const CommonBlock& cb, std::string_view record) {
  std::string key = RecordKey(cb, record);
  key.resize(static_cast<size_t>(cb.KeyBytes()), ' ');
  return key;
}

// The home family's channels with the data-file routines' messages
// collected; Shown shows them right after each routine, as the data-entry
// screen does.
class Messages {
 public:
  Messages(Runtime& rt, const FileAccess& access)
      : rt_(rt), access_(WithMessages(access, &list_)) {}
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;
  const FileAccess& access() const { return access_; }
  // Shows what the last routine left and hands its outcome back.
  int Shown(int outcome) {
    ShowFileMessages(rt_, list_);
    list_.clear();
    return outcome;
  }

 private:
  Runtime& rt_;
  FileMessages list_;
  const FileAccess access_;
};

// Brings the memory image back to what the files hold after a change that
// could not be finished.
void ReloadImage(Runtime& rt, const FileAccess& access) {
  rt.cb.BlockDirty = false;
  ReadControlFile(rt, WithMessages(access, nullptr));
  if (rt.cb.NextRecord > 1) rt.cb.LoadedBlock = 0;
}

// "27-RECORD CANNOT BE WRITTEN, THE FILE IS UNCHANGED", with the family's
// name and the cause when a file operation failed (`code`, else 0).
void ShowNotWritten(Runtime& rt, int code) {
  const std::string text = "27-RECORD CANNOT BE WRITTEN, THE FILE IS UNCHANGED";
  ShowFileMessage(rt, code ? WithFailureNote(rt, text, NameWithoutExtension(rt.cb.DataFileName), code)
                           : text);
}

// A failure of the change itself: a file operation (PutRecord, an index
// or control file write) tells its cause; the index's own refusals
// ("36-", "37-", "38-", "47-") have shown theirs.
int NotWritten(Runtime& rt, const FileAccess& access, int result) {
  const bool file_failure =
      result == kIndexOk || result == kIndexIoError || result == kIndexNotStored;
  const int code = file_failure ? LastFailure(rt) : 0;
  ReloadImage(rt, access);
  ShowNotWritten(rt, code);
  return result == kIndexOk ? kHomeNotWritten : result;
}

int Duplicate(Runtime& rt, std::string_view key) {
  ShowFileMessage(rt, DuplicateKeyText(SortValueOfKey(rt.cb, key), NameWithoutExtension(rt.cb.DataFileName)));
  return kHomeDuplicateKey;
}

// One change of the home file at a commit point: the family's files are
// copied aside first, so that a change that fails part-way (a write that
// fails after some index records were written) is undone as a whole and
// the family is as it was; a change whose copies cannot be made is not
// tried. After a failure the family is opened again.
int AtCommitPoint(Runtime& rt, const FileAccess& access, const std::function<int(Messages&)>& change) {
  Messages m(rt, access);
  FamilyChange commit;
  if (m.Shown(commit.BeginInPlace(rt, m.access())) != kIndexOk) {
    const int code = LastFailure(rt);
    commit.Abandon();
    OpenHomeFamily(rt, access);
    ShowNotWritten(rt, code);
    return kHomeNotWritten;
  }
  int r = change(m);
  if (r == kIndexOk) {
    if (commit.Commit() == kIndexOk) return kIndexOk;
    const int code = LastFailure(rt);
    OpenHomeFamily(rt, access);
    ShowNotWritten(rt, code);
    return kHomeNotWritten;
  }
  commit.Abandon();
  OpenHomeFamily(rt, access);
  return r;
}

int AddInPlace(Runtime& rt, std::string_view record, int* number, Messages& m);
int ChangeInPlace(Runtime& rt, int number, std::string_view old_record,
                  std::string_view new_record, Messages& m);
int DeleteInPlace(Runtime& rt, int number, std::string_view record, int* moved_from,
                  Messages& m);

}  // namespace

bool HomeChangeable(const CommonBlock& cb) {
  return MayChangeRecords(cb) && cb.HomeFieldName.empty();
}

int OpenHomeFamily(Runtime& rt, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  CloseFamily(rt, access);
  if (cb.FieldTotal < 1 || cb.ScreenFileName.empty() || cb.DataFileName.empty()) {
    ShowFileMessage(rt, "28-NO FILE IS OPEN FOR DATA ENTRY");
    return kHomeNoFile;
  }
  Messages m(rt, access);
  if (cb.HomeFieldName.empty()) return m.Shown(OpenFamilyForUpdate(rt, m.access()));
  return m.Shown(OpenFamilyWithKeys(rt, m.access()));
}

// A key that exists is refused before anything is copied or written.
int AddHomeRecord(Runtime& rt, std::string_view record, int* number, const FileAccess& access) {
  const std::string key = KeyOfRecord(rt.cb, record);
  Messages m(rt, access);
  if (m.Shown(RecordOfKey(rt, key, m.access())) != 0) return Duplicate(rt, key);
  return AtCommitPoint(rt, access, [&](Messages& change) { return AddInPlace(rt, record, number, change); });
}

int ChangeHomeRecord(Runtime& rt, int number, std::string_view old_record,
                     std::string_view new_record, const FileAccess& access) {
  const std::string new_key = KeyOfRecord(rt.cb, new_record);
  if (new_key != KeyOfRecord(rt.cb, old_record)) {
    Messages m(rt, access);
    const int other = m.Shown(RecordOfKey(rt, new_key, m.access()));
    if (other != 0 && other != number) return Duplicate(rt, new_key);
  }
  return AtCommitPoint(rt, access, [&](Messages& change) {
    return ChangeInPlace(rt, number, old_record, new_record, change);
  });
}

int DeleteHomeRecord(Runtime& rt, int number, std::string_view record, int* moved_from,
                     const FileAccess& access) {
  return AtCommitPoint(rt, access, [&](Messages& change) {
    return DeleteInPlace(rt, number, record, moved_from, change);
  });
}

namespace {

int AddInPlace(Runtime& rt, std::string_view record, int* number, Messages& m) {
  const FileAccess& access = m.access();
  int n = 0;
  int r = m.Shown(AddRecord(rt, record, &n, access));
  if (r == kIndexFull) {
    // The block table is full of half-filled blocks: pack them and go on.
    ReloadImage(rt, access);
    if (m.Shown(CompactIndex(rt, access)) == kIndexOk && m.Shown(SaveFamily(rt, access)) == kIndexOk)
      r = m.Shown(AddRecord(rt, record, &n, access));
  }
  if (r == kIndexOk) r = m.Shown(SaveFamily(rt, access));
  if (r != kIndexOk) return NotWritten(rt, access, r);
  if (number) *number = n;
  return kIndexOk;
}

int ChangeInPlace(Runtime& rt, int number, std::string_view old_record,
                  std::string_view new_record, Messages& m) {
  CommonBlock& cb = rt.cb;
  const FileAccess& access = m.access();
  const std::string old_key = KeyOfRecord(cb, old_record);
  const std::string new_key = KeyOfRecord(cb, new_record);
  std::string record(new_record);
  record.resize(static_cast<size_t>(std::max<int>(0, cb.ScreenRecordLength)), ' ');
  if (new_key == old_key) {
    if (rt.files.PutRecord(access.data_channel, number, record)) return NotWritten(rt, access, kIndexOk);
    return kIndexOk;
  }
  int entry = 0;
  if (int r = m.Shown(LocateRecordEntry(rt, old_key, number, &entry, nullptr, access))) {
    ShowFileMessage(rt, "47-UPDATE BUG");
    return r == kIndexNotFound ? static_cast<int>(kIndexBug) : r;
  }
  if (rt.files.PutRecord(access.data_channel, number, record)) return NotWritten(rt, access, kIndexOk);
  // The entry takes the new key, in its place when the sort value stays.
  int r = m.Shown(RekeyEntry(rt, entry, old_record, record, new_key, {}, nullptr, access));
  if (r == kIndexOk) r = m.Shown(SaveFamily(rt, access));
  if (r != kIndexOk) {
    std::string old(old_record);
    old.resize(record.size(), ' ');
    rt.files.PutRecord(access.data_channel, number, old);
    return NotWritten(rt, access, r);
  }
  return kIndexOk;
}

int DeleteInPlace(Runtime& rt, int number, std::string_view record, int* moved_from,
                  Messages& m) {
  CommonBlock& cb = rt.cb;
  const FileAccess& access = m.access();
  const std::string key = KeyOfRecord(cb, record);
  int entry = 0;
  if (int r = m.Shown(LocateRecordEntry(rt, key, number, &entry, nullptr, access))) {
    ShowFileMessage(rt, "47-DELETE BUG");
    return r == kIndexNotFound ? static_cast<int>(kIndexBug) : r;
  }
  const int last = cb.NextRecord - 1;
  int r = m.Shown(DeleteRecordEntry(rt, entry, {}, access));
  if (r == kIndexOk) r = m.Shown(SaveFamily(rt, access));
  if (r != kIndexOk) {
    // The last record may already stand in the deleted one's place.
    std::string old(record);
    old.resize(static_cast<size_t>(std::max<int>(0, cb.ScreenRecordLength)), ' ');
    rt.files.PutRecord(access.data_channel, number, old);
    return NotWritten(rt, access, r);
  }
  rt.files.Truncate(access.data_channel, std::max<int>(0, cb.RecordCount));
  if (moved_from) *moved_from = number != last ? last : 0;
  return kIndexOk;
}

}  // namespace

}  // namespace orbit
