// The lock of a family, and changing a family at one commit point: the
// staged files, the commit record of a change that replaces files and the
// undo record of a change made in place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafile/family.h"

namespace orbit {

// ---- family locks -----------------------------------------------------------
//
// A family has a lock file beside its data file ("B:CUST.DAT" ->
// "B:CUST.LCK"), an advisory lock that the system drops when a process
// ends. A change holds it exclusively, a reader shared:
//   OpenFamily, OpenFamilyWithKeys   shared, held by the index channel
//                                    until CloseFamily;
//   OpenFamilyForUpdate              exclusive, likewise;
//   CheckFamily                      shared while it reads;
//   LockFamilyForReading             as the caller asks, while it reads
//                                    the screen file and the family;
//   FamilyChange (import, rebuild)   exclusive from Begin to Commit.
// Inside one session the holds are counted, so the routines never wait
// for each other, and a shared lock is made exclusive when a change needs
// it. When another session has the lock, the routine waits [files]
// lock-wait milliseconds, then reports "33-FILE d:N IS IN USE BY ANOTHER
// SESSION" and gives kFamilyInUse. A reader reads nothing of a family
// without the lock (ReadControlFile takes it for its own read when the
// caller holds none), and a change cut short is finished or undone only
// under the exclusive lock (FinishFamilyCommit).

// "B:CUST.DAT" -> "B:CUST.LCK".
std::string FamilyLockName(std::string_view data_file);

// One hold of the lock of the family named in the common block (its data
// file), given up when the object goes.
class FamilyLock {
 public:
  FamilyLock() = default;
  ~FamilyLock() { Release(); }
  FamilyLock(const FamilyLock&) = delete;
  FamilyLock& operator=(const FamilyLock&) = delete;
  FamilyLock(FamilyLock&& other) noexcept;
  FamilyLock& operator=(FamilyLock&& other) noexcept;

  // kIndexOk, or kFamilyInUse with its message. A shared lock on a drive
  // where the lock file can be neither made nor opened (a write-protected
  // diskette) is granted without one: nobody can change the family there.
  int Take(Runtime& rt, LockMode mode, const FileAccess& access = {});
  void Release();
  // Moves the hold to a channel, which gives it up when it is closed.
  void HandTo(int channel);
  bool held() const { return rt_ != nullptr; }

 private:
  Runtime* rt_ = nullptr;
  std::string name_;
};

// Makes the session's lock of the open family exclusive, for a program
// that changes the family in place (AddRecord, DeleteRecordEntry, ...,
// SaveFamily) after opening it with OpenFamily; held until CloseFamily.
// kFamilyInUse ("33-") when another session holds the lock, or changed the
// family since it was opened (open it again then).
int LockOpenFamilyForChange(Runtime& rt, const FileAccess& access = {});

// ---- changing a family as a whole ------------------------------------------
//
// A change that replaces files of a family (an import, a rebuild, a run
// over many records, the records carried over to a changed screen) becomes
// visible at one commit point:
//   1. the new version of each file is written under its staged name beside
//      it (StagedFileName: "B:CUST.DAT" -> "B:CUST.$AT");
//   2. Commit writes the commit record "B:CUST.$CM" (as a whole), which
//      lists the files of the change;
//   3. each staged file is renamed over its file; the commit record is
//      removed.
// The family's files are named by the common block (DataFileName,
// IndexFileName, ControlFileName); the family is known by its data file.
// A commit or undo record is a title line ("ORBIT FAMILY COMMIT" or
// "ORBIT FAMILY UNDO"), one file name a line without its drive ("CUST.DAT";
// "-CUST.IND" in an undo record for a file that did not exist before) and
// "END", lines ended by CR LF. The names are taken in the folder of the
// data file, so that a session that names the folder by another drive
// letter (the file tool, another installation) finishes the change alike.
// A change that was cut short is finished or undone when the family is
// next changed or opened (RecoverFamily): with a complete commit record the
// renames are finished, without one the staged files are removed.
//
// A change made in place (a run over many records that changes records,
// the index and the control file where they are) keeps copies instead:
//   1. BeginInPlace copies each family file to its staged name and writes
//      the undo record "B:CUST.$UN" listing them;
//   2. the run changes the family's files;
//   3. Commit writes everything out and removes the undo record: the
//      commit point; then the copies go.
// An undo record found at the next open or change means the run was cut
// short: the copies are renamed back over the files (a file that did not
// exist before is removed), and the family is as before the run.

// Channels the module uses for its own work while a family is changed.
constexpr int kStageChannel = 11;   // a staged file being written
constexpr int kSourceChannel = 12;  // a family file being copied

// StagedFileName ("B:CUST.DAT" -> "B:CUST.$AT") is in common/names.h.
// The commit record of the family whose data file is `data_file`:
// "B:CUST.DAT" -> "B:CUST.$CM".
std::string CommitRecordName(std::string_view data_file);
// The undo record of a change in place: "B:CUST.DAT" -> "B:CUST.$UN".
std::string UndoRecordName(std::string_view data_file);

// Finishes a committed change of the family named in the common block
// whose renames were cut short, or undoes a change in place that was cut
// short (not one this session is making): called whenever a family is
// opened. Only under the family's exclusive lock, which proves that the
// change's writer is gone (a running change holds it): the lock is taken,
// or the session's shared hold made exclusive, while there is something to
// finish. kIndexOk, kFamilyInUse ("33-") when another session holds the
// lock, or kIndexIoError when a file could not be renamed (the reason in
// access.message).
int FinishFamilyCommit(Runtime& rt, const FileAccess& access = {});
// Takes the family's lock for a program about to read the family, from its
// screen file on (a changed screen's commit replaces the screen file with
// the family's other files), and holds it in `lock`: a change cut short is
// finished or undone first, then the lock taken in `mode` (exclusive for a
// program that goes on to change the family, so that what it read stays
// true). kIndexOk, or kFamilyInUse with "33-FILE d:N IS IN USE BY ANOTHER
// SESSION" after [files] lock-wait while another session changes the
// family: nothing of the family may be read then.
int LockFamilyForReading(Runtime& rt, FamilyLock& lock, const FileAccess& access = {},
                         LockMode mode = LockMode::kShared);
// As FinishFamilyCommit, then removes the staged files of a change that
// was cut short before its commit record: called when a change begins.
int RecoverFamily(Runtime& rt, const FileAccess& access = {});

// One change of a family. Begin, write the new files under the names that
// Stage gives (or StageCopy and change the copies in place), then Commit;
// a change that is not committed is abandoned when the object goes.
class FamilyChange {
 public:
  FamilyChange() = default;
  ~FamilyChange();
  FamilyChange(const FamilyChange&) = delete;
  FamilyChange& operator=(const FamilyChange&) = delete;

  // Starts a change of the family named in the common block: takes its
  // lock exclusively (kFamilyInUse when another session has it), then a
  // change that was cut short is finished or undone.
  int Begin(Runtime& rt, const FileAccess& access = {});
  // The name to write the new version of family file `name` under; the
  // file takes part in the commit.
  std::string Stage(std::string_view name);
  // Copies records 1..records of family file `name` (fixed-length records
  // of `record_length` bytes) to its staged name, to be changed in place,
  // and stages it. A missing file gives an empty copy.
  int StageCopy(std::string_view name, int record_length, long records);
  // Starts a change made in place (see above): Begin, then the data, index
  // and control files copied aside and the undo record written. Open the
  // family after this (OpenFamily, OpenFamilyForUpdate) and change it as
  // usual; CloseFamily (or SaveFamily) before Commit.
  int BeginInPlace(Runtime& rt, const FileAccess& access = {});
  // Makes every staged file the family's at one commit point. On failure
  // before the commit record is written nothing has changed; after it, the
  // change is finished by the next RecoverFamily.
  int Commit();
  // Removes the staged files; the family stays as it was. A change in
  // place is undone: the access's index and data channels are closed and
  // the copies put back (by the next open when that fails); the family
  // must be opened again.
  void Abandon();
  bool active() const { return rt_ != nullptr; }
  bool in_place() const { return in_place_; }

 private:
  int CommitInPlace();
  Runtime* rt_ = nullptr;
  FileAccess access_;
  FamilyLock lock_;
  std::vector<std::string> files_;
  bool in_place_ = false;
  std::string undo_;  // the undo record's stored name, while in place
};

}  // namespace orbit
