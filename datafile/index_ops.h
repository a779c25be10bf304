// The index file d:N.IND of a family and its memory image in the common
// block: the loaded block, finding entries, the records they name, and the
// changes to the index (insert, split, remove, drop a block, re-key, pack).
//
// The index is a chain of blocks of up to KeysPerBlock entries in ascending
// order of the sort field. An entry is a 16-bit record number (low byte
// first) followed by the record key (KeyLength bytes, upper case). Entries
// are packed into 510-byte index records and never cross a record; a block
// occupies RecordsPerBlock consecutive records from its FirstRecord. The
// block table (FirstRecord, KeysInBlock, NextBlock, HighKey) is kept in the
// control file.
//
// Kept from call to call, one of each per thread (`thread_local`):
//   - LoadBlock's read buffer: storage only; every load fills it anew.
//   - FindByKey's chain order (the blocks in chain order and the entries
//     before each): a function of the block table's NextBlock and
//     KeysInBlock columns alone. Each look-up compares both columns with
//     the copy the order was made from and makes it again when either
//     differs (a split, a dropped block, an insert or a removal, another
//     family or common block), so it never outlives what it was made of.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/family.h"

namespace orbit {

// ---- the loaded block ------------------------------------------------------

// Loads block k into EntryRecord/EntryKey (a dirty loaded block is written
// back first). kIndexIoError when the index cannot be read.
int LoadBlock(Runtime& rt, int k, const FileAccess& access = {});
// Writes entries a..b of the loaded block into index records from `first`;
// clears BlockDirty.
int WriteBackEntries(Runtime& rt, int a, int b, int first,
                     const FileAccess& access = {});
// Writes the whole loaded block to its own records.
int WriteBackBlock(Runtime& rt, const FileAccess& access = {});
// Loads block k unless it is loaded or the file is empty.
int EnsureBlockLoaded(Runtime& rt, int k, const FileAccess& access = {});

// ---- records ---------------------------------------------------------------

// Fills FieldValue from a data record: every field with a DataLength and a
// RecordOffset other than -1 gets its characters, the others "".
void FieldValuesOfRecord(CommonBlock& cb, std::string_view record);

// Reads data record n into `record` (ScreenRecordLength bytes).
int ReadDataRecord(Runtime& rt, int n, std::string& record,
                   const FileAccess& access = {});

// Checks the record number of entry i of the loaded block (1..RecordCount);
// otherwise reports "36-" with i and the number, then " BAD DATA".
int CheckEntryRecord(Runtime& rt, int i, const FileAccess& access = {});

// ---- finding -------------------------------------------------------------

// Find by key: `typed` is the value typed for the sort field, without the
// entry field's filler (trailing blanks are dropped, the rest upper-cased;
// a "_" is a character of the value) and works as a prefix. When found, IndexPosition is the ordinal after the entry, the
// record is read into `record` and FieldValue is filled.
int FindByKey(Runtime& rt, std::string_view typed, std::string* record,
              const FileAccess& access = {});

// Find by position: the entry numbered IndexPosition. When found, reads the
// record as FindByKey does and IndexPosition moves past the entry; beyond
// the last entry the result is kIndexNotFound and IndexPosition becomes 1.
int FindByPosition(Runtime& rt, std::string* record,
                   const FileAccess& access = {});

// Locates the block for a sort value (upper case) and loads it: the first
// block whose HighKey is not less than the value, else the last block
// (*append is then set). *block receives its number.
int LocateBlock(Runtime& rt, std::string_view sort_value, int* block,
                bool* append, const FileAccess& access = {});

// ---- changing the index ------------------------------------------------

// Splits the loaded block, which holds KeysPerBlock entries: it keeps the
// first KeysPerBlock / 2 (rounded down), a new block linked directly after
// it takes the rest. The new block's records never overlap a live block's.
// Past 360 blocks the split is refused ("37-") and nothing changes.
int SplitBlock(Runtime& rt, const FileAccess& access = {});

// Inserts the index entry of a record. `record` holds the record's field
// values; `record_number` 0 means a new record, which takes NextRecord
// (refused with "38-" when that would pass MaxRecordNumber); otherwise the
// entry gets that number (a record being re-keyed), and when `taken_off`
// says its removal took it off the count as the last record, NextRecord and
// RecordCount are raised again. On success *entry (when given) is the new
// entry's place in the loaded block.
int InsertEntry(Runtime& rt, std::string_view record, int record_number,
                bool taken_off, int* entry = nullptr,
                const FileAccess& access = {});

// What RemoveEntry took out.
struct RemovedEntry {
  int record = 0;         // record number of the entry
  // The record left the count (it was the last one, or the only one):
  // no other record moves into its number.
  bool was_last = false;
  std::string key;
};

// Removes entry i of the loaded block; drops the block when it was its only
// entry ("47-UPDATE BUG" when the chain does not hold it).
int RemoveEntry(Runtime& rt, int i, RemovedEntry* removed = nullptr,
                const FileAccess& access = {});

// Called with "IN", a record number and a key for each index-log line of a
// moved record (old number and key, then new).
using IndexLogHook =
    std::function<void(std::string_view tag, int record, std::string_view key)>;

// Adds a new record: writes it at NextRecord and inserts its entry.
// Returns kIndexOk and the record number in *number.
int AddRecord(Runtime& rt, std::string_view record, int* number = nullptr,
              const FileAccess& access = {});

// How RekeyEntry goes about an entry whose sort value changes.
struct RekeyOptions {
  // A block table that is full while the records fit is packed and the
  // insert tried again (a run over many records); otherwise the insert is
  // refused ("37-").
  bool pack_when_full = false;
  // An insert that fails puts the entry back under its old key, so that
  // the record stays indexed.
  bool put_back = false;
};
// What RekeyEntry did.
struct Rekeyed {
  bool moved = false;  // the sort value changed: removed and inserted anew
  int place = 0;       // the entry's place in the loaded block afterwards
  int packs = 0;       // times the index was packed to make room
};

// Gives entry i of the loaded block the key of its record's new values
// `new_record` (the record number stays); `new_key` is that record's whole
// key (RecordKey, KeyLength bytes). With the same sort value the key
// changes in place and the block keeps its order; with another the entry
// is removed and inserted anew under the new key. `old_record` is the
// record as it was (for a put-back).
int RekeyEntry(Runtime& rt, int i, std::string_view old_record, std::string_view new_record,
               std::string_view new_key, const RekeyOptions& options = {},
               Rekeyed* done = nullptr, const FileAccess& access = {});

// Deletes the record of entry i of the loaded block: removes the entry and
// moves the last record into its number.
int DeleteRecordEntry(Runtime& rt, int i, const IndexLogHook& log = {},
                      const FileAccess& access = {});

// The first `count` entries of one index record as stored (at most
// EntriesPerRecord), appended to `out`: for readers that walk a block's
// records themselves and keep what they read before an error.
void EntriesOfIndexRecord(const CommonBlock& cb, std::string_view record, int count,
                          std::vector<IndexEntry>& out);

// Every entry in chain order (loads each block in turn).
int ReadAllEntries(Runtime& rt, std::vector<IndexEntry>& entries,
                   const FileAccess& access = {});

// Rewrites the open family's index from entries in key order (PackIndex,
// written through the index channel); no block is loaded afterwards.
int WritePackedIndex(Runtime& rt, const std::vector<IndexEntry>& entries,
                     int fill, const FileAccess& access = {});

// Packs the open family's index, `fill` entries to a block (full blocks
// when 0), to make room in the block table.
int CompactIndex(Runtime& rt, const FileAccess& access = {}, int fill = 0);

}  // namespace orbit
