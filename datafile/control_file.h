// The index control file d:N.CTL of a family, and opening, saving and
// closing a family through it.
//
// Control file: line 1 holds SortFieldLength, RecordCount, BlockCount,
// KeysPerBlock, NextRecord and KeyCount in the number format of NumberText;
// then the block table, five blocks to a line of exactly 120 characters:
// FirstRecord, KeysInBlock, NextBlock in five columns each (right-aligned,
// no sign) and the first nine characters of HighKey. Block lines are read
// by their length, so a high key may hold any byte, CR, LF and code 26
// included. Control files are always replaced as a whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafile/family.h"

namespace orbit {

// ---- control file ----------------------------------------------------------

// The six control values and the block table as read from a control file.
struct ControlValues {
  int sort_field_length = 0;
  int record_count = 0;
  int block_count = 0;
  int keys_per_block = 0;
  int next_record = 1;
  int key_count = 0;
  struct Block {
    int first_record = 0;
    int keys = 0;
    int next = 0;
    std::string high_key;  // ten characters
  };
  std::vector<Block> blocks;  // 1..block_count at [0..block_count-1]
};

// Parses a control file's text. Returns kIndexOk for a file in use,
// kIndexEmpty for an empty file or one whose NextRecord is 1 or less, and
// kIndexUnreadable when a line cannot be read or holds values that no
// writer produces (counts out of range, a block table that does not fit).
// `why`, when given, receives the reason of a refusal.
int ParseControlText(std::string_view text, ControlValues& values,
                     std::string* why = nullptr);
// What a reader that only looks records up needs: line 1 and the first
// `blocks` entries of the block table, without the checks that a family to
// be changed must pass (keys per block, the rest of the table). kIndexEmpty
// for an empty file or one whose NextRecord is 1 or less, kIndexUnreadable
// when line 1 or those entries cannot be read or there is no block. The
// tutorial reader takes its index this way.
int ParseControlHead(std::string_view text, int blocks, ControlValues& values,
                     std::string* why = nullptr);
// Reads ControlFileName and parses its head (ParseControlHead); a missing
// file is kIndexEmpty, one that cannot be read kIndexUnreadable. Nothing is
// shown and the common block is not changed.
int ReadControlHead(Runtime& rt, int blocks, ControlValues& values);
// Control file text of the common block's control values and block table.
std::string ControlFileText(const CommonBlock& cb);
// Copies parsed values into the common block, and back.
void StoreControlValues(CommonBlock& cb, const ControlValues& values);
ControlValues TakeControlValues(const CommonBlock& cb);

// Sets the control values of an empty file: SortFieldLength =
// FirstDataLength, counts 0, KeysPerBlock = KeysPerBlockDefault,
// NextRecord 1, LoadedBlock -1, block 1 = (1, 0, 0).
void SetEmptyControlValues(CommonBlock& cb);
// The memory image of an empty index: no records, keys or blocks, block 1's
// table entry (1, 0, 0), nothing loaded.
void ClearIndexImage(CommonBlock& cb);

// Reads ControlFileName into the control values and block table. A missing
// or empty file, or one whose NextRecord is 1, reports "04-NOTE: ... IS
// EMPTY", sets the empty values and gives kIndexEmpty; a block line that
// cannot be read reports "06-CANNOT READ ... FROM DRIVE .." and gives
// kIndexUnreadable. The file is read under the family's lock (held by the
// caller, or taken for the read): kFamilyInUse ("33-") while another
// session changes the family.
int ReadControlFile(Runtime& rt, const FileAccess& access = {});

// Writes the control values and block table to ControlFileName as a whole
// (a failed write leaves the old file). On failure reports "05-CANNOT
// STORE ... IN DRIVE .." and gives kIndexNotStored.
int WriteControlFile(Runtime& rt, const FileAccess& access = {});

// ---- open and close ------------------------------------------------------

// Opens the family of the definition in the common block (names set with
// SetFamilyNames): numbers keys and offsets, computes the lengths, takes
// the family's lock shared (held until CloseFamily), reads the control
// file and checks it against the definition, and opens the index and data
// files on the access's channels. Refusals report their messages ("04-",
// "06-", "33-", "56-") and leave both files closed. On success no block is
// loaded (LoadedBlock 0).
int OpenFamily(Runtime& rt, const FileAccess& access = {});

// As OpenFamily, but with the keys as they stand: for an index on another
// key field, the caller numbers keys and offsets, computes the lengths and
// then makes that field the sort field (FirstDataField, FirstDataLength)
// before the control file is read and checked against it.
int OpenFamilyWithKeys(Runtime& rt, const FileAccess& access = {});

// As OpenFamily, but for adding records: the lock is held exclusively, a
// missing or empty control file is an empty family (no message), and
// missing index and data files are created.
int OpenFamilyForUpdate(Runtime& rt, const FileAccess& access = {});

// Writes back the loaded block when it is dirty and writes the control
// file: the end of a run that changed the index.
int SaveFamily(Runtime& rt, const FileAccess& access = {});

// Closes the index and data channels.
void CloseFamily(Runtime& rt, const FileAccess& access = {});

}  // namespace orbit
