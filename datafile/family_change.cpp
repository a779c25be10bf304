#include "datafile/family_change.h"

#include <algorithm>
#include <set>

#include "common/names.h"
#include "datafile/family.h"
#include "platform/errors.h"
#include "platform/host_io.h"

namespace orbit {

namespace {

constexpr const char* kCommitTitle = "ORBIT FAMILY COMMIT";
constexpr const char* kUndoTitle = "ORBIT FAMILY UNDO";
constexpr const char* kCommitEnd = "END";

// Extensions of the files a family can have (the screen file too: a
// changed screen is staged with its records); their staged names are
// removed when a change was cut short before its commit record.
constexpr const char* kFamilyExtensions[] = {".DAT", ".IND", ".CTL", ".SCR"};

std::string Base(std::string_view name) { return NameWithoutExtension(name); }

// "B:CUST.DAT" -> "CUST.DAT": commit and undo records list the family's
// files without their drive.
std::string WithoutDrive(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  return std::string(name);
}

// A file listed in a commit or undo record, in the folder of the family's
// data file: every file of a family lies beside its data file, and the
// session that finishes a change may name that folder by another drive
// letter than the session that made it.
std::string InFamilyFolder(const CommonBlock& cb, std::string_view listed) {
  const std::string& data = cb.DataFileName;
  const std::string drive = data.size() >= 2 && data[1] == ':' ? data.substr(0, 2) : "";
  return drive + WithoutDrive(listed);
}

int RenameOver(Runtime& rt, const std::string& from, const std::string& to) {
  return rt.files.RenameOver(StoredFileName(rt.cb, from), StoredFileName(rt.cb, to));
}

// The file names a complete commit or undo record lists; false when it is
// not one.
bool ParseCommitRecord(std::string_view text, std::vector<std::string>& names,
                       const char* title = kCommitTitle) {
  names.clear();
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find_first_of("\r\n", p);
    if (e == std::string_view::npos) e = text.size();
    if (e > p) lines.emplace_back(text.substr(p, e - p));
    p = e + 1;
  }
  if (lines.size() < 2 || lines.front() != title || lines.back() != kCommitEnd)
    return false;
  names.assign(lines.begin() + 1, lines.end() - 1);
  return true;
}

void Note(const FileAccess& access, const std::string& text) {
  if (access.message) *access.message = text;
}

// The changes in place that this process is making, by session and undo
// record: their undo records are not taken for ones of a run cut short.
std::set<std::pair<const Files*, std::string>>& ActiveInPlace() {
  static std::set<std::pair<const Files*, std::string>> active;
  return active;
}

bool InPlaceHere(const Runtime& rt) {
  return ActiveInPlace().count({&rt.files, StoredFileName(rt.cb, UndoRecordName(rt.cb.DataFileName))}) > 0;
}

// Makes family file `name` (as the common block names it) reach the disk.
int SyncFile(Runtime& rt, const std::string& stored) {
  rt.files.Close(kSourceChannel);
  int e = rt.files.OpenRandomExisting(kSourceChannel, stored, 1);
  if (!e) e = rt.files.Sync(kSourceChannel);
  rt.files.Close(kSourceChannel);
  return e;
}

// Puts the copies of a change in place back over the family's files and
// removes the undo record. Without a readable undo record nothing is done.
int UndoInPlace(Runtime& rt, const FileAccess& access) {
  const CommonBlock& cb = rt.cb;
  const std::string record = UndoRecordName(cb.DataFileName);
  const std::string stored = StoredFileName(cb, record);
  if (!rt.files.Exists(stored)) return kIndexOk;
  std::vector<std::string> names;
  std::string text;
  if (rt.files.ReadWhole(stored, text) != kOk || !ParseCommitRecord(text, names, kUndoTitle))
    return kIndexOk;  // never complete, so nothing was changed: RecoverFamily removes it
  for (const std::string& line : names) {
    const bool made = !line.empty() && line[0] == '-';  // did not exist before
    const std::string name = InFamilyFolder(cb, made ? line.substr(1) : line);
    const std::string file = StoredFileName(cb, name);
    int e = 0;
    if (made) {
      if (rt.files.Exists(file)) e = rt.files.Kill(file);
    } else if (rt.files.Exists(StoredFileName(cb, StagedFileName(name)))) {
      e = RenameOver(rt, StagedFileName(name), name);
    }
    if (e) {
      Note(access, "cannot undo the change of " + Base(cb.DataFileName) + ": " +
                       FileFailureText(rt, name, e));
      return kIndexIoError;
    }
  }
  if (rt.files.Kill(stored) != kOk) {
    Note(access, "cannot remove the undo record " + record);
    return kIndexIoError;
  }
  return kIndexOk;
}

}  // namespace

// ---- locks ---------------------------------------------------------------

std::string FamilyLockName(std::string_view data_file) { return Base(data_file) + ".LCK"; }

FamilyLock::FamilyLock(FamilyLock&& other) noexcept
    : rt_(other.rt_), name_(std::move(other.name_)) {
  other.rt_ = nullptr;
}

FamilyLock& FamilyLock::operator=(FamilyLock&& other) noexcept {
  if (this != &other) {
    Release();
    rt_ = other.rt_;
    name_ = std::move(other.name_);
    other.rt_ = nullptr;
  }
  return *this;
}

int FamilyLock::Take(Runtime& rt, LockMode mode, const FileAccess& access) {
  Release();
  const CommonBlock& cb = rt.cb;
  const std::string name = StoredFileName(cb, FamilyLockName(cb.DataFileName));
  int e = rt.files.AcquireLock(name, mode);
  if (e == kFileInUse) {
    ReportFileMessage(access, FileInUseMessage(NameWithoutExtension(cb.DataFileName)));
    return kFamilyInUse;
  }
  if (e) {
    // No lock file can be had there: nobody can change the family either.
    if (mode == LockMode::kShared && !rt.files.Exists(name)) return kIndexOk;
    Note(access, "cannot lock " + Base(cb.DataFileName) + ": " + rt.files.LastErrorText());
    return kIndexIoError;
  }
  rt_ = &rt;
  name_ = name;
  return kIndexOk;
}

void FamilyLock::Release() {
  if (!rt_) return;
  rt_->files.ReleaseLock(name_);
  rt_ = nullptr;
}

void FamilyLock::HandTo(int channel) {
  if (!rt_) return;
  rt_->files.HoldLockWithChannel(channel, name_);
  rt_ = nullptr;
}

int LockOpenFamilyForChange(Runtime& rt, const FileAccess& access) {
  const CommonBlock& cb = rt.cb;
  const std::string lock_name = StoredFileName(cb, FamilyLockName(cb.DataFileName));
  LockMode mode;
  if (rt.files.HoldsLock(lock_name, &mode) && mode == LockMode::kExclusive) return kIndexOk;
  // Making a shared lock exclusive gives it up for a moment, in which
  // another session may change the family: the control file read before
  // and after tells, and the open family is then out of date.
  const std::string control = StoredFileName(cb, cb.ControlFileName);
  std::string before, after;
  const bool had = rt.files.ReadWhole(control, before) == kOk;
  // A second, exclusive hold makes the session's lock exclusive; the
  // channel's hold keeps it.
  FamilyLock lock;
  if (int r = lock.Take(rt, LockMode::kExclusive, access)) return r;
  const bool has = rt.files.ReadWhole(control, after) == kOk;
  if (had != has || before != after) {
    ReportFileMessage(access, FileInUseMessage(NameWithoutExtension(cb.DataFileName)));
    return kFamilyInUse;
  }
  lock.HandTo(access.data_channel);
  return kIndexOk;
}

// ---- staged files and the commit record ------------------------------------

std::string CommitRecordName(std::string_view data_file) {
  return Base(data_file) + ".$CM";
}

std::string UndoRecordName(std::string_view data_file) { return Base(data_file) + ".$UN"; }

namespace {

int FinishCommitRecord(Runtime& rt, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  const std::string record = CommitRecordName(cb.DataFileName);
  const std::string stored = StoredFileName(cb, record);
  if (!rt.files.Exists(stored)) return kIndexOk;
  std::vector<std::string> names;
  std::string text;
  if (rt.files.ReadWhole(stored, text) != kOk || !ParseCommitRecord(text, names))
    return kIndexOk;  // not a commit: RecoverFamily removes it
  // The change was committed: finish its renames.
  for (std::string& name : names) {
    name = InFamilyFolder(cb, name);
    const std::string staged = StagedFileName(name);
    if (!rt.files.Exists(StoredFileName(cb, staged))) continue;  // renamed before
    if (int e = RenameOver(rt, staged, name)) {
      Note(access, "cannot finish the change of " + Base(cb.DataFileName) + ": " +
                       FileFailureText(rt, name, e));
      return kIndexIoError;
    }
  }
  if (rt.files.Exists(stored) && rt.files.Kill(stored) != kOk) {
    Note(access, "cannot remove the commit record " + record);
    return kIndexIoError;
  }
  return kIndexOk;
}

}  // namespace

namespace {

// A committed change is finished first; then a change in place cut short
// is undone, unless it is this session's own, still running.
int FinishOrUndo(Runtime& rt, const FileAccess& access) {
  if (int r = FinishCommitRecord(rt, access)) return r;
  return InPlaceHere(rt) ? kIndexOk : UndoInPlace(rt, access);
}

// Whether a record of a change waits beside the family: a complete commit
// record, or a complete undo record of a change that is not this
// session's own, running one. A record that is not complete tells of a
// change that never began (the next change removes it).
bool ChangeLeft(Runtime& rt) {
  const CommonBlock& cb = rt.cb;
  std::vector<std::string> names;
  std::string text;
  const std::string commit = StoredFileName(cb, CommitRecordName(cb.DataFileName));
  if (rt.files.Exists(commit) && rt.files.ReadWhole(commit, text) == kOk &&
      ParseCommitRecord(text, names))
    return true;
  if (InPlaceHere(rt)) return false;
  const std::string undo = StoredFileName(cb, UndoRecordName(cb.DataFileName));
  return rt.files.Exists(undo) && rt.files.ReadWhole(undo, text) == kOk &&
         ParseCommitRecord(text, names, kUndoTitle);
}

}  // namespace

int FinishFamilyCommit(Runtime& rt, const FileAccess& access) {
  if (!ChangeLeft(rt)) return kIndexOk;
  // A writer holds the lock exclusively from the start of its change to
  // its end, so the holder of the exclusive lock knows the writer of what
  // it finds is gone; anybody else would finish or undo a running change.
  FamilyLock lock;
  if (int r = lock.Take(rt, LockMode::kExclusive, access)) return r;
  return FinishOrUndo(rt, access);
}

int LockFamilyForReading(Runtime& rt, FamilyLock& lock, const FileAccess& access,
                         LockMode mode) {
  lock.Release();
  // Finished or undone before the lock is taken, so that two readers that
  // meet such a change do not wait for each other's shared lock.
  if (FinishFamilyCommit(rt, access) == kFamilyInUse) return kFamilyInUse;
  if (int r = lock.Take(rt, mode, access)) {
    // A drive that is not ready holds no family to guard: the read that
    // follows says that it is not ready.
    return r == kIndexIoError && rt.files.last_error().code == kDiskNotReady ? kIndexOk : r;
  }
  // A writer that died in between left its change: finished or undone under
  // the lock made exclusive.
  if (FinishFamilyCommit(rt, access) == kFamilyInUse) {
    lock.Release();
    return kFamilyInUse;
  }
  return kIndexOk;
}

int RecoverFamily(Runtime& rt, const FileAccess& access) {
  if (int r = FinishFamilyCommit(rt, access)) return r;
  if (InPlaceHere(rt)) return kIndexOk;  // the copies of this session's run stay
  CommonBlock& cb = rt.cb;
  // What is left was never committed: the staged files go, and a commit or
  // undo record that does not read as one.
  const std::string base = Base(cb.DataFileName);
  std::vector<std::string> names;
  for (const char* ext : kFamilyExtensions) names.push_back(StagedFileName(base + ext));
  names.push_back(StagedFileName(cb.IndexFileName));
  names.push_back(StagedFileName(cb.ControlFileName));
  names.push_back(CommitRecordName(cb.DataFileName));
  names.push_back(UndoRecordName(cb.DataFileName));
  for (const std::string& name : names) {
    const std::string stored = StoredFileName(cb, name);
    if (rt.files.Exists(stored) && rt.files.Kill(stored) != kOk) {
      Note(access, "cannot remove " + stored + " of a change that was cut short");
      return kIndexIoError;
    }
  }
  // A whole-file replace cut short (the control file, a staged one, a
  // record) leaves its temporary file.
  names.push_back(cb.ControlFileName);
  for (const std::string& name : names)
    if (rt.files.RemoveReplaceLeftover(StoredFileName(cb, name)) != kOk) {
      Note(access, "cannot remove what a write of " + name + " cut short left");
      return kIndexIoError;
    }
  return kIndexOk;
}

// ---- FamilyChange ----------------------------------------------------------

FamilyChange::~FamilyChange() { Abandon(); }

int FamilyChange::Begin(Runtime& rt, const FileAccess& access) {
  Abandon();
  files_.clear();
  if (int r = lock_.Take(rt, LockMode::kExclusive, access)) return r;
  if (int r = RecoverFamily(rt, access)) {
    lock_.Release();
    return r;
  }
  rt_ = &rt;
  access_ = access;
  return kIndexOk;
}

int FamilyChange::BeginInPlace(Runtime& rt, const FileAccess& access) {
  if (int r = Begin(rt, access)) return r;
  const CommonBlock& cb = rt.cb;
  Files& files = rt.files;
  files.FlushAll();
  std::string text = std::string(kUndoTitle) + "\r\n";
  std::vector<std::string> names = {cb.DataFileName, cb.IndexFileName, cb.ControlFileName};
  for (const std::string& name : names) {
    const std::string stored = StoredFileName(cb, name);
    if (!files.Exists(stored)) {
      text += "-" + WithoutDrive(name) + "\r\n";
      continue;
    }
    files.Close(kSourceChannel);
    long bytes = 0;
    if (files.OpenRandomExisting(kSourceChannel, stored, 1) == kOk)
      bytes = files.RecordCount(kSourceChannel);
    files.Close(kSourceChannel);
    if (int r = StageCopy(name, 1, bytes)) {
      Abandon();
      return r;
    }
    if (files.durable()) {
      if (int e = SyncFile(rt, StoredFileName(cb, StagedFileName(name)))) {
        Note(access_, "cannot write the copy of " + FileFailureText(rt, name, e));
        Abandon();
        return kIndexIoError;
      }
    }
    text += WithoutDrive(name) + "\r\n";
  }
  text += std::string(kCommitEnd) + "\r\n";
  const std::string record = UndoRecordName(cb.DataFileName);
  const std::string stored = StoredFileName(cb, record);
  if (int e = files.ReplaceWhole(stored, text)) {
    Note(access_, "cannot write the undo record " + FileFailureText(rt, record, e));
    Abandon();
    return kIndexIoError;
  }
  in_place_ = true;
  undo_ = stored;
  ActiveInPlace().insert({&files, undo_});
  return kIndexOk;
}

std::string FamilyChange::Stage(std::string_view name) {
  std::string n(name);
  if (std::find(files_.begin(), files_.end(), n) == files_.end()) files_.push_back(n);
  return StagedFileName(n);
}

int FamilyChange::StageCopy(std::string_view name, int record_length, long records) {
  if (!rt_) return kIndexIoError;
  Runtime& rt = *rt_;
  const CommonBlock& cb = rt.cb;
  const std::string staged = Stage(name);
  Files& files = rt.files;
  files.Close(kStageChannel);
  files.Close(kSourceChannel);
  const std::string to = StoredFileName(cb, staged);
  if (files.Exists(to)) files.Kill(to);
  if (int e = files.OpenOutput(kStageChannel, to)) {
    Note(access_, "cannot write the copy of " + FileFailureText(rt, name, e));
    return kIndexIoError;
  }
  const std::string from = StoredFileName(cb, std::string(name));
  long bytes = records * std::max(0, record_length);
  if (bytes > 0 && files.Exists(from)) {
    // Whole chunks of records, each read in one call.
    const int chunk = record_length * std::max(1, 32767 / std::max(1, record_length));
    if (int e = files.OpenRandomExisting(kSourceChannel, from, chunk)) {
      files.Close(kStageChannel);
      Note(access_, "cannot read " + FileFailureText(rt, name, e));
      return kIndexIoError;
    }
    std::string buffer;
    for (long n = 1; bytes > 0; ++n) {
      int e = files.GetRecord(kSourceChannel, n, buffer);
      const size_t take = static_cast<size_t>(std::min<long>(bytes, chunk));
      if (!e) e = files.Write(kStageChannel, std::string_view(buffer).substr(0, take));
      if (e) {
        files.Close(kSourceChannel);
        files.Close(kStageChannel);
        Note(access_, "cannot copy " + FileFailureText(rt, name, e));
        return kIndexIoError;
      }
      bytes -= static_cast<long>(take);
    }
    files.Close(kSourceChannel);
  }
  if (int e = files.Close(kStageChannel)) {
    Note(access_, "cannot write the copy of " + FileFailureText(rt, name, e));
    return kIndexIoError;
  }
  return kIndexOk;
}

int FamilyChange::Commit() {
  if (!rt_) return kIndexIoError;
  if (in_place_) return CommitInPlace();
  Runtime& rt = *rt_;
  const CommonBlock& cb = rt.cb;
  // Every staged file complete on the disk before the commit record says
  // so: records still cached written out, each file synced.
  if (rt.files.FlushAll()) {
    Note(access_, "cannot write the new files of " + Base(cb.DataFileName) + ": " +
                      rt.files.LastErrorText());
    Abandon();
    return kIndexIoError;
  }
  if (rt.files.durable()) {
    for (const std::string& name : files_) {
      if (int e = SyncFile(rt, StoredFileName(cb, StagedFileName(name)))) {
        Note(access_, "cannot write the new " + FileFailureText(rt, name, e));
        Abandon();
        return kIndexIoError;
      }
    }
  }
  // The screen file is renamed first: a program reads it before it opens
  // the family (which finishes the renames), so that once the new screen
  // file is there the rest of the change is found and finished.
  std::stable_partition(files_.begin(), files_.end(), [](const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".SCR") == 0;
  });
  std::string text = std::string(kCommitTitle) + "\r\n";
  for (const std::string& name : files_) text += WithoutDrive(name) + "\r\n";
  text += std::string(kCommitEnd) + "\r\n";
  const std::string record = CommitRecordName(cb.DataFileName);
  if (int e = rt.files.ReplaceWhole(StoredFileName(cb, record), text)) {
    Note(access_, "cannot write the commit record " + FileFailureText(rt, record, e));
    Abandon();
    return kIndexIoError;
  }
  // From here on the change is made, now or by the next open.
  files_.clear();
  int r = FinishFamilyCommit(rt, access_);
  rt_ = nullptr;
  lock_.Release();
  return r;
}

int FamilyChange::CommitInPlace() {
  Runtime& rt = *rt_;
  const CommonBlock& cb = rt.cb;
  // The changed files complete on the disk before the undo record goes.
  int e = rt.files.FlushAll();
  if (!e && rt.files.durable()) {
    for (const std::string& name : {cb.DataFileName, cb.IndexFileName, cb.ControlFileName}) {
      const std::string stored = StoredFileName(cb, name);
      if (rt.files.Exists(stored) && (e = SyncFile(rt, stored))) break;
    }
  }
  if (!e) e = rt.files.Kill(undo_);
  if (e) {
    Note(access_, "cannot write the changes of " + Base(cb.DataFileName) + ": " +
                      rt.files.LastErrorText());
    Abandon();
    return kIndexIoError;
  }
  if (rt.files.durable()) rt.files.SyncFolderOf(undo_);
  // The change is made; the copies are of no use now (what is left of
  // them goes at the next change).
  ActiveInPlace().erase({&rt.files, undo_});
  in_place_ = false;
  Abandon();
  return kIndexOk;
}

void FamilyChange::Abandon() {
  if (!rt_) return;
  Runtime& rt = *rt_;
  if (in_place_) {
    // The run is undone: its channels closed, the copies put back.
    rt.files.Close(access_.index_channel);
    rt.files.Close(access_.data_channel);
    ActiveInPlace().erase({&rt.files, undo_});
    in_place_ = false;
    if (UndoInPlace(rt, access_) != kIndexOk) {
      files_.clear();  // the next open puts them back
    }
  }
  for (const std::string& name : files_) {
    const std::string staged = StoredFileName(rt.cb, StagedFileName(name));
    if (rt.files.Exists(staged)) rt.files.Kill(staged);
  }
  files_.clear();
  rt_ = nullptr;
  lock_.Release();
}

}  // namespace orbit
