#include "siblings/record_entry/home_family.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "common/entry_status.h"
#include "common/file_messages.h"
#include "definition/definition.h"
#include "definition/record_check.h"

namespace orbit {
namespace {

std::string KeyOfRecord(const CommonBlock& cb, std::string_view record) {
  std::string key = RecordKey(cb, record);
  key.resize(static_cast<size_t>(std::max<long>(0, std::lround(cb.KeyLength))), ' ');
  return key;
}

// Brings the memory image back to what the files hold after a change that
// could not be finished.
void ReloadImage(Runtime& rt, const FileAccess& access) {
  FileAccess quiet = access;
  quiet.quiet = true;
  rt.cb.BlockDirty = false;
  ReadControlFile(rt, quiet);
  if (rt.cb.NextRecord > 1) rt.cb.LoadedBlock = 0;
}

// "27-RECORD CANNOT BE WRITTEN, THE FILE IS UNCHANGED", with the family's
// name and the cause when a file operation failed (`code`, else 0).
void ShowNotWritten(Runtime& rt, const FileAccess& access, int code) {
  const std::string text = "27-RECORD CANNOT BE WRITTEN, THE FILE IS UNCHANGED";
  ShowFileMessage(rt, access,
                  code ? WithFailureNote(rt, text, NameWithoutExtension(rt.cb.DataFileName), code)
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
  ShowNotWritten(rt, access, code);
  return result == kIndexOk ? kHomeNotWritten : result;
}

int Duplicate(Runtime& rt, const FileAccess& access, std::string_view key) {
  ShowFileMessage(rt, access, DuplicateKeyText(SortValueOfKey(rt.cb, key), NameWithoutExtension(rt.cb.DataFileName)));
  return kHomeDuplicateKey;
}

// One change of the home file at a commit point: the family's files are
// copied aside first, so that a change that fails part-way (a write that
// fails after some index records were written) is undone as a whole and
// the family is as it was; a change whose copies cannot be made is not
// tried. After a failure the family is opened again.
int AtCommitPoint(Runtime& rt, const FileAccess& access, const std::function<int()>& change) {
  FamilyChange commit;
  if (commit.BeginInPlace(rt, access) != kIndexOk) {
    const int code = LastFailure(rt);
    commit.Abandon();
    OpenHomeFamily(rt, access);
    ShowNotWritten(rt, access, code);
    return kHomeNotWritten;
  }
  int r = change();
  if (r == kIndexOk) {
    if (commit.Commit() == kIndexOk) return kIndexOk;
    const int code = LastFailure(rt);
    OpenHomeFamily(rt, access);
    ShowNotWritten(rt, access, code);
    return kHomeNotWritten;
  }
  commit.Abandon();
  OpenHomeFamily(rt, access);
  return r;
}

int AddInPlace(Runtime& rt, std::string_view record, int* number, const FileAccess& access);
int ChangeInPlace(Runtime& rt, int number, std::string_view old_record,
                  std::string_view new_record, const FileAccess& access);
int DeleteInPlace(Runtime& rt, int number, std::string_view record, int* moved_from,
                  const FileAccess& access);

}  // namespace

bool HomeChangeable(const CommonBlock& cb) {
  return MayChangeRecords(cb) && cb.HomeFieldName.empty();
}

int OpenHomeFamily(Runtime& rt, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  CloseFamily(rt, access);
  if (cb.FieldTotal < 1 || cb.ScreenFileName.empty() || cb.DataFileName.empty()) {
    ShowFileMessage(rt, access, "28-NO FILE IS OPEN FOR DATA ENTRY");
    return kHomeNoFile;
  }
  if (cb.HomeFieldName.empty()) return OpenFamilyForUpdate(rt, access);
  return OpenFamilyWithKeys(rt, access);
}

// A key that exists is refused before anything is copied or written.
int AddHomeRecord(Runtime& rt, std::string_view record, int* number, const FileAccess& access) {
  const std::string key = KeyOfRecord(rt.cb, record);
  if (RecordOfKey(rt, key, access) != 0) return Duplicate(rt, access, key);
  return AtCommitPoint(rt, access, [&] { return AddInPlace(rt, record, number, access); });
}

int ChangeHomeRecord(Runtime& rt, int number, std::string_view old_record,
                     std::string_view new_record, const FileAccess& access) {
  const std::string new_key = KeyOfRecord(rt.cb, new_record);
  if (new_key != KeyOfRecord(rt.cb, old_record)) {
    const int other = RecordOfKey(rt, new_key, access);
    if (other != 0 && other != number) return Duplicate(rt, access, new_key);
  }
  return AtCommitPoint(
      rt, access, [&] { return ChangeInPlace(rt, number, old_record, new_record, access); });
}

int DeleteHomeRecord(Runtime& rt, int number, std::string_view record, int* moved_from,
                     const FileAccess& access) {
  return AtCommitPoint(rt, access,
                       [&] { return DeleteInPlace(rt, number, record, moved_from, access); });
}

namespace {

int AddInPlace(Runtime& rt, std::string_view record, int* number, const FileAccess& access) {
  int n = 0;
  int r = AddRecord(rt, record, &n, access);
  if (r == kIndexFull) {
    // The block table is full of half-filled blocks: pack them and go on.
    ReloadImage(rt, access);
    if (CompactIndex(rt, access) == kIndexOk && SaveFamily(rt, access) == kIndexOk)
      r = AddRecord(rt, record, &n, access);
  }
  if (r == kIndexOk) r = SaveFamily(rt, access);
  if (r != kIndexOk) return NotWritten(rt, access, r);
  if (number) *number = n;
  return kIndexOk;
}

int ChangeInPlace(Runtime& rt, int number, std::string_view old_record,
                  std::string_view new_record, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  const std::string old_key = KeyOfRecord(cb, old_record);
  const std::string new_key = KeyOfRecord(cb, new_record);
  std::string record(new_record);
  record.resize(static_cast<size_t>(std::max<int>(0, cb.ScreenRecordLength)), ' ');
  if (new_key == old_key) {
    if (rt.files.PutRecord(access.data_channel, number, record)) return NotWritten(rt, access, kIndexOk);
    return kIndexOk;
  }
  int entry = 0;
  if (int r = LocateRecordEntry(rt, old_key, number, &entry, nullptr, access)) {
    ShowFileMessage(rt, access, "47-UPDATE BUG");
    return r == kIndexNotFound ? static_cast<int>(kIndexBug) : r;
  }
  if (rt.files.PutRecord(access.data_channel, number, record)) return NotWritten(rt, access, kIndexOk);
  // The entry takes the new key, in its place when the sort value stays.
  int r = RekeyEntry(rt, entry, old_record, record, {}, nullptr, access);
  if (r == kIndexOk) r = SaveFamily(rt, access);
  if (r != kIndexOk) {
    std::string old(old_record);
    old.resize(record.size(), ' ');
    rt.files.PutRecord(access.data_channel, number, old);
    return NotWritten(rt, access, r);
  }
  return kIndexOk;
}

int DeleteInPlace(Runtime& rt, int number, std::string_view record, int* moved_from,
                  const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  const std::string key = KeyOfRecord(cb, record);
  int entry = 0;
  if (int r = LocateRecordEntry(rt, key, number, &entry, nullptr, access)) {
    ShowFileMessage(rt, access, "47-DELETE BUG");
    return r == kIndexNotFound ? static_cast<int>(kIndexBug) : r;
  }
  const int last = cb.NextRecord - 1;
  int r = DeleteRecordEntry(rt, entry, {}, access);
  if (r == kIndexOk) r = SaveFamily(rt, access);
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
