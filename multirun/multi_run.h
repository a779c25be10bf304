// The run of a multi-record update or delete over the open file family:
// the scan of the index from IndexPosition with its key-range tests, the
// update or deletion of every record that satisfies the active query, the
// index log of the changes, and the end of the scan that writes the loaded
// block and the control file back. PANMULTI and `orbit file update|delete`
// run these same routines; only the console around them differs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/runtime.h"
#include "datafile/data_records.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_log.h"

namespace orbit {

// Outcome codes of a run beyond IndexResult: the run was stopped by a key.
// (kIndexBadData 36, kIndexNotStored 5, kIndexBug 47 and kIndexIoError keep
// their meaning.)

// Looks at the keyboard without waiting: the run's key code of a key
// pressed since the last look, in GetKey's numbers (kKeyOrdinary, kKeyF1,
// kKeyF2, kKeyF3, ...; common/screen_prims.h), 0 when none.
using KeyLook = std::function<int()>;

struct MultiRunProgress {
  int looked_at = 0;  // records looked at (entries that reached the query)
  int changed = 0;    // records updated or deleted
};

struct MultiRunOptions {
  // Index and data channels; the run's numbered messages go to its
  // messages and message as the data-file routines leave them.
  FileAccess access;
  // Shows the run's numbered messages ("33-", "36-", "47-", "05-") as they
  // arise, before the run reports progress, looks at the keyboard or ends;
  // none: nothing is shown.
  std::function<void(const FileMessages&)> show;
  int log_channel = kIndexLogChannel;    // 0: no index log is written
  KeyLook look;                          // none: no key stops the run
  std::function<void(const MultiRunProgress&)> progress;
  int progress_every = 256;              // records looked at between reports
};

// State of one run, made anew at each start.
struct MultiRun {
  int operation = 0;        // kMultiUpdate or kMultiDelete
  int processed = 0;        // records updated or deleted
  int looked_at = 0;
  int key_code = 0;         // last key read during the run, 0 none
  bool failed = false;      // a "47-" bug, a broken query or a file error
  bool damaged = false;     // a change of the files failed part-way: the
                            // run's change is abandoned
  int outcome = 0;          // 0, or the IndexResult that ended the scan
  int packs = 0;            // times the index was packed to make room
  // Record numbers updated in this run: an entry that an update moved
  // further on is met again and left alone.
  std::vector<uint8_t> changed;
  // The run's change of the family: the scan works on a staged copy of the
  // index file and on the data file's records in memory, which FinishScan
  // writes under the data file's staged name; both become the family's at
  // one commit point together with the new control file.
  std::unique_ptr<FamilyChange> change;
  DataRecords data;  // records 1 .. NextRecord - 1 of the data file
  // Records whose whole key an update changed, each once, for a caller
  // that checks the keys before the commit.
  std::vector<int> rekeyed;
  // Set by RefuseRun: the caller refused the run's result.
  int refused = 0;
};

// Refuses the result of a scan before FinishScan: FinishScan then abandons
// the run's change (the family stays as it was) and returns `outcome`.
void RefuseRun(MultiRun& run, int outcome);

// The start of a run: the operation, the trimmed update patterns (cut to
// their fields' lengths, empty for a field without a place in the
// record). False when there is nothing to do: a delete without an active
// query, an update without any pattern, or another operation.
bool PrepareMultiRun(CommonBlock& cb, MultiRun& run);

// The scan: from IndexPosition to the end of the chain, the key range, a
// stop key, an empty file or a failure. Takes the family's lock for the
// change, reads the data file's records into memory and stages a copy of
// the index file on the access's index channel (the data channel is
// closed), then changes them and writes the index log as it goes. When the change cannot begin (another session holds the
// family, "33-", or the copies cannot be made) nothing changes and the run
// is failed with that outcome.
void ScanRecords(Runtime& rt, MultiRun& run, const MultiRunOptions& options);

// The end of the scan: the loaded block is written back when dirty, after
// deletions the data file is cut to its live records, and the control file
// is written; then the staged files become the family's at one commit
// point. This happens also after "36-" or a failed run, so that index and
// control file always agree with the data file; a run interrupted before
// the commit point leaves the family as it was. When the commit fails
// ("05-") nothing of the run reaches the family. Returns kIndexOk or the
// outcome that skips the count message (36, 5, 33, or 47 for a failed
// run, or the outcome of RefuseRun); the key code becomes kKeyF3 after
// "05-", a failed or a refused run. The channels are closed.
int FinishScan(Runtime& rt, MultiRun& run, const MultiRunOptions& options);

// The count message: processed count, " RECORDS ", "UPDATED" or "DELETED".
std::string CountMessage(const MultiRun& run);

// Number of key fields of the definition in the common block.
int KeyFieldCount(const CommonBlock& cb);

}  // namespace orbit
