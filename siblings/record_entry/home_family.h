// The home file as the data-entry siblings work on it: the family of the
// screen in the common block on channels 1 (index) and 3 (data), the
// search for a record's index entry, and the three changes a user makes
// (add, change, delete), each written through the data-file module so that
// data, index and control file stay in step. The routines show their
// messages, the data-file module's as they arise (the access gives the
// channels).
#pragma once

#include <string>
#include <string_view>

#include "common/runtime.h"
#include "datafile/family.h"

namespace orbit {

// Outcomes beyond the data-file module's IndexResult codes; each equals
// the number of its message.
enum HomeResult : int {
  kHomeDuplicateKey = 26,  // "26-KEY ... ALREADY EXISTS IN ..."
  kHomeNotWritten = 27,    // "27-RECORD CANNOT BE WRITTEN, THE FILE IS UNCHANGED"
  kHomeNoFile = 28,        // "28-NO FILE IS OPEN FOR DATA ENTRY"
};

// True when records may be changed: the home file was opened through the
// screen's own index and AccessRights allows it.
bool HomeChangeable(const CommonBlock& cb);

// (Re)opens the home family from the names and definition in the common
// block. A family that is empty or missing opens as an empty one when
// records may be changed. Returns kIndexOk or the message number shown.
int OpenHomeFamily(Runtime& rt, const FileAccess& access = HomeFiles());

// The search for a record's index entry is the data-file module's
// (LocateRecordEntry, RecordOfKey).

// Adds a record (its key must not exist yet: kHomeDuplicateKey); *number
// receives its record number.
int AddHomeRecord(Runtime& rt, std::string_view record, int* number,
                  const FileAccess& access = HomeFiles());

// Changes record `number` from `old_record` to `new_record`; a new key
// moves its index entry (a key of another record: kHomeDuplicateKey).
int ChangeHomeRecord(Runtime& rt, int number, std::string_view old_record,
                     std::string_view new_record, const FileAccess& access = HomeFiles());

// Deletes record `number` (its contents `record`); the last record moves
// into its number, and *moved_from receives that record's old number (0
// when none moved).
int DeleteHomeRecord(Runtime& rt, int number, std::string_view record, int* moved_from,
                     const FileAccess& access = HomeFiles());

}  // namespace orbit
