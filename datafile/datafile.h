// Data, index and control files of a screen, and the memory image of the
// index that the data-entry programs keep while they work.
//
// File family of a screen d:N (N up to eight characters):
//   d:N.SCR  screen definition
//   d:N.DAT  data file, fixed-length records of ScreenRecordLength bytes
//   d:N.IND  index file, fixed-length records of 510 bytes
//   d:N.CTL  index control file (text)
//   d:A.INS, d:A.CTS  index and control file of an alternate index A
//
// The index is a chain of blocks of up to KeysPerBlock entries in ascending
// order of the sort field. An entry is a 16-bit record number (low byte
// first) followed by the record key (KeyLength bytes, upper case). Entries
// are packed into 510-byte index records and never cross a record; a block
// occupies RecordsPerBlock consecutive records from its FirstRecord.
//
// Control file: line 1 holds SortFieldLength, RecordCount, BlockCount,
// KeysPerBlock, NextRecord and KeyCount in the number format of NumberText;
// then the block table, five blocks to a line of exactly 120 characters:
// FirstRecord, KeysInBlock, NextBlock in five columns each (right-aligned,
// no sign) and the first nine characters of HighKey. Block lines are read
// by their length, so a high key may hold any byte, CR, LF and code 26
// included.
//
// Beside them: d:N.LCK, the family's lock file (see "family locks"), and
// while a change is made the staged files and the commit or undo record
// (see "changing a family as a whole").
//
// Every routine works on the common block's work fields and reports its
// outcome as one of the IndexResult codes; its numbered messages go to the
// FileAccess, for the program to show. Nothing here uses the console.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/names.h"
#include "common/runtime.h"

namespace orbit {

class DataRecords;

// ---- channels and sizes --------------------------------------------------

constexpr int kIndexChannel = 1;        // index file of the open family
constexpr int kDataChannel = 3;         // data file of the open family
constexpr int kLookupIndexChannel = 5;  // index file of a look-up window
constexpr int kLookupDataChannel = 4;   // data file of a look-up window

constexpr int kHighKeyLength = 10;      // HighKey in memory; 9 reach the file
constexpr int kHighKeyStored = 9;
constexpr int kBlockLineLength = 120;   // one line of the block table
constexpr int kBlockEntryWidth = 24;
constexpr int kBlocksPerLine = 5;
constexpr int kDefaultKeysPerBlock = 100;
constexpr int kDefaultMaxRecordNumber = 32766;

// The numbered messages of a routine's outcome ("04-NOTE: B:CUST IS EMPTY",
// "56-...", "36-...", "47-..."), in the order they arose. The routines of
// this module never show them: the program does (ShowFileMessages,
// common/file_messages.h), right after the call, and a tool prints or
// drops them.
using FileMessages = std::vector<std::string>;

// How a routine reaches the open family, and where its messages go.
struct FileAccess {
  int index_channel = kIndexChannel;
  int data_channel = kDataChannel;
  // Receives each numbered message of the outcome; none are kept when null.
  FileMessages* messages = nullptr;
  // Receives the text of the last message, and the reason of a failure
  // that has no numbered message (for a tool's error line), when set.
  std::string* message = nullptr;
};

// The home family on channels 1 and 3, and a look-up file on 5 and 4, with
// the messages going to `messages`.
inline FileAccess HomeFiles(FileMessages* messages = nullptr) {
  return FileAccess{kIndexChannel, kDataChannel, messages, nullptr};
}
inline FileAccess LookupFiles(FileMessages* messages = nullptr) {
  return FileAccess{kLookupIndexChannel, kLookupDataChannel, messages, nullptr};
}
// The same access with its messages going to `messages` instead.
inline FileAccess WithMessages(FileAccess access, FileMessages* messages) {
  access.messages = messages;
  return access;
}

// Outcome codes; where a numbered message belongs to the outcome, the code
// is its number.
enum IndexResult : int {
  kIndexOk = 0,
  kIndexNotFound = 1,
  kIndexEmpty = 4,         // "04-NOTE: ... IS EMPTY"
  kIndexNotStored = 5,     // "05-CANNOT STORE ..."
  kIndexUnreadable = 6,    // "06-CANNOT READ ... FROM DRIVE .."
  kIndexBadData = 36,      // "36- i  r  BAD DATA"
  kIndexFull = 37,         // no room for another block
  kDataFull = 38,          // no record number left
  kIndexBug = 47,          // "47-UPDATE BUG" / "47-DELETE BUG"
  kIndexIncompatible = 56, // "56-... IS EMPTY OR INCOMPATIBLE WITH SCREEN FILE"
  kFamilyInUse = 33,       // "33-FILE d:N IS IN USE BY ANOTHER SESSION"
  kIndexIoError = -1,      // a file operation failed; nothing is shown
};

// Bytes of an index record: 2 x IndexRecordWords (510).
int IndexRecordBytes(const CommonBlock& cb);
// KeyLength + 2.
int EntryLength(const CommonBlock& cb);
// INT(510 / EntryLength); 0 when the key does not fit an index record.
int EntriesPerRecord(const CommonBlock& cb);
// Index records of one block: KeysPerBlock / EntriesPerRecord, rounded up.
int RecordsPerBlock(const CommonBlock& cb);
// MaxRecordNumber as a whole number (32766 when unset).
int MaxRecordNumberOf(const CommonBlock& cb);

// ---- names -----------------------------------------------------------------

// "B:CUSTOMER.SCR" -> "B:CUSTOMER": the name without its four-character
// extension (unchanged when it has none).
std::string NameWithoutExtension(std::string_view name);
// Sets ScreenFileName, DataFileName, ControlFileName and IndexFileName from
// a screen name with or without its ".SCR" extension.
void SetFamilyNames(CommonBlock& cb, std::string_view screen_name);
// Switches ControlFileName and IndexFileName to the ".CTS" and ".INS"
// files of the alternate index `alternate` (drive, colon, name).
void SetAlternateIndexNames(CommonBlock& cb, std::string_view alternate);

// ---- keys and sort values -------------------------------------------------

// Start of the sort field inside the record key (1-based).
int SortKeyPosition(const CommonBlock& cb);
// The sort-field part of an index key (FirstDataLength characters).
std::string SortValueOfKey(const CommonBlock& cb, std::string_view key);
// The sort value of entry i of the loaded block.
std::string SortValueOfEntry(const CommonBlock& cb, int i);
// A block's HighKey for a sort value: its first min(9, FirstDataLength)
// characters, padded with blanks to 10.
std::string HighKeyOf(const CommonBlock& cb, std::string_view sort_value);

// ---- messages ----------------------------------------------------------

// The text of a failed operation on family file `name` (as stored, "B:CUST.DAT"),
// with the cause of the session's last file failure: "B:CUST.DAT: disk
// full (No space left on device)".
std::string FileFailureText(const Runtime& rt, std::string_view name, int code);

// Hands a numbered message to access.messages and its text to
// access.message, where they are set.
void ReportFileMessage(const FileAccess& access, const std::string& text);
// "56-" + data file name without extension + " IS EMPTY OR INCOMPATIBLE
// WITH SCREEN FILE"; for callers that refuse a file for their own reasons
// (a sort field asked for by name and not found).
std::string IncompatibleText(const CommonBlock& cb);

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
// or empty file, or one whose NextRecord is 1, shows "04-NOTE: ... IS
// EMPTY", sets the empty values and gives kIndexEmpty; a block line that
// cannot be read shows "06-CANNOT READ ... FROM DRIVE .." and gives
// kIndexUnreadable. The file is read under the family's lock (held by the
// caller, or taken for the read): kFamilyInUse ("33-") while another
// session changes the family.
int ReadControlFile(Runtime& rt, const FileAccess& access = {});

// Writes the control values and block table to ControlFileName as a whole
// (a failed write leaves the old file). On failure shows "05-CANNOT STORE
// ... IN DRIVE .." and gives kIndexNotStored.
int WriteControlFile(Runtime& rt, const FileAccess& access = {});

// ---- open and close ------------------------------------------------------

// Opens the family of the definition in the common block (names set with
// SetFamilyNames): numbers keys and offsets, computes the lengths, takes
// the family's lock shared (held until CloseFamily), reads the control
// file and checks it against the definition, and opens the index and data
// files on the access's channels. Refusals show their message ("04-",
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
// otherwise shows "36-" with i and the number, then " BAD DATA".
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

// ---- walking the chain ------------------------------------------------------

// The block that holds ordinal `position` (1-based, in chain order) and
// the entries before it, walking the chain from block 1 in memory. False
// when the position lies beyond the last entry; *bug is set when the chain
// is broken.
bool FindBlockOfPosition(const CommonBlock& cb, int position, int* block, int* passed,
                         bool* bug);
// The ordinal of entry i of the loaded block in the whole chain (0 when
// the loaded block is not in the chain).
int OrdinalOfLoadedEntry(const CommonBlock& cb, int i);

// The index entry of record `record` whose key is `key` (upper case, as in
// the index): loads its block; *entry is its place there and *ordinal its
// ordinal in the whole chain. kIndexNotFound when there is none.
int LocateRecordEntry(Runtime& rt, std::string_view key, int record, int* entry, int* ordinal,
                      const FileAccess& access = {});
// The record number of the first entry whose whole key is `key`, or 0.
int RecordOfKey(Runtime& rt, std::string_view key, const FileAccess& access = {});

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

// The block chain as MoveLastRecord walks it to the first
// block whose high key is not below a sort value, kept from call to call by
// a caller that deletes many records: the blocks in chain order with the
// highest high key met up to each, so that the block is found by halving
// instead of a walk along the chain, with the same result. It is made again
// when BlockCount changes; the caller forgets it whenever NextBlock or a
// HighKey may have changed otherwise (RemoveEntry of a block's last entry).
class BlockChainGuide {
 public:
  void Forget() { made_ = false; }
  // The block the walk from block 1 stops at for `value` (the first
  // `width` characters of a sort value, blank-padded), and the steps it
  // takes to get there.
  void Locate(const CommonBlock& cb, std::string_view value, size_t width, int* block,
              int* steps);

 private:
  void Make(const CommonBlock& cb, size_t width);
  bool made_ = false;
  size_t width_ = 0;
  int blocks_ = 0;
  std::vector<int> chain_;  // blocks in chain order
  std::string most_;        // width_ bytes a place: the highest high key so far
  int end_ = 0;             // where the walk ends past the chain
};

// Moves the last data record into the freed record number q and re-points
// its index entry; nothing happens when the removed record was the last
// one or the file is empty ("47-DELETE BUG" when its entry is not found).
// The loaded block stays loaded: when the moved record's entry lies in
// another block it is re-pointed in that block's index records on the file
// (datafile/index_repoint.cpp), so that a run deleting many records in one
// block does not load another block for every record it deletes. With
// `data`, the data file's records are those held there and the record is
// moved there instead of on the data channel. With `guide`, the block of
// the moved record's sort value is found through it.
int MoveLastRecord(Runtime& rt, const RemovedEntry& removed, const IndexLogHook& log = {},
                   const FileAccess& access = {}, DataRecords* data = nullptr,
                   BlockChainGuide* guide = nullptr);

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
// `new_record` (the record number stays): with the same sort value the
// key changes in place and the block keeps its order; with another the
// entry is removed and inserted anew under the new key. `old_record` is the
// record as it was (for a put-back).
int RekeyEntry(Runtime& rt, int i, std::string_view old_record, std::string_view new_record,
               const RekeyOptions& options = {}, Rekeyed* done = nullptr,
               const FileAccess& access = {});

// Deletes the record of entry i of the loaded block: removes the entry and
// moves the last record into its number.
int DeleteRecordEntry(Runtime& rt, int i, const IndexLogHook& log = {},
                      const FileAccess& access = {});

// An index entry: record number and key.
struct IndexEntry {
  int record = 0;
  std::string key;
};

// The first `count` entries of one index record as stored (at most
// EntriesPerRecord), appended to `out`: for readers that walk a block's
// records themselves and keep what they read before an error.
void EntriesOfIndexRecord(const CommonBlock& cb, std::string_view record, int count,
                          std::vector<IndexEntry>& out);

// Every entry in chain order (loads each block in turn).
int ReadAllEntries(Runtime& rt, std::vector<IndexEntry>& entries,
                   const FileAccess& access = {});

// Builds a packed index from entries in key order: `fill` entries to a
// block (KeysPerBlock when 0), chained in table order, block j from record
// (j - 1) x RecordsPerBlock + 1. Sets the block table, BlockCount and
// KeyCount and gives the index file's bytes in *image. kIndexFull when the
// entries need more than 360 blocks (nothing is changed then).
int PackIndex(CommonBlock& cb, const std::vector<IndexEntry>& entries,
              int fill, std::string* image);

// Rewrites the open family's index from entries in key order (PackIndex,
// written through the index channel); no block is loaded afterwards.
int WritePackedIndex(Runtime& rt, const std::vector<IndexEntry>& entries,
                     int fill, const FileAccess& access = {});

// Packs the open family's index, `fill` entries to a block (full blocks
// when 0), to make room in the block table.
int CompactIndex(Runtime& rt, const FileAccess& access = {}, int fill = 0);

// Entries to a block of a packed index: FillFactor (0.9) of KeysPerBlock,
// at least 1.
int PackedFill(const CommonBlock& cb);

// Entries to a block for a packed index of `entries` entries: PackedFill,
// raised as far as the 360 blocks of the block table need (at most
// KeysPerBlock).
int PackedFillFor(const CommonBlock& cb, long entries);

// ---- building an index in one pass --------------------------------------

// Index order of two keys: sort value, then the whole key (bytes compared
// as unsigned), then the record number. Below 0, 0 or above 0.
int CompareIndexOrder(const CommonBlock& cb, std::string_view key_a, int record_a,
                      std::string_view key_b, int record_b);

// Keys and record numbers of many records, held compactly (KeyLength bytes
// and two bytes a record, four more once sorted).
class KeyArray {
 public:
  explicit KeyArray(int key_length = 0) : key_length_(static_cast<size_t>(key_length)) {}
  void Reserve(size_t n);
  // Adds a key (cut or blank-padded to the key length).
  void Add(int record, std::string_view key);
  size_t size() const { return records_.size(); }
  // Entry i (0-based) in the array's order: as added, or sorted.
  std::string_view Key(size_t i) const;
  int Record(size_t i) const;
  // Puts the entries in index order (CompareIndexOrder).
  void Sort(const CommonBlock& cb);

 private:
  size_t Slot(size_t i) const { return order_.empty() ? i : order_[i]; }
  size_t key_length_;
  std::string keys_;
  std::vector<int16_t> records_;
  std::vector<uint32_t> order_;
};

// Writes a packed index block by block, as PackIndex lays it out, handing
// the index file's bytes to a sink in file order; sets the block table,
// BlockCount and KeyCount as it goes. Entries must come in index order.
class PackedIndexWriter {
 public:
  // Receives the next bytes of the index file; returns 0 or an error.
  using Sink = std::function<int(std::string_view bytes)>;
  // kIndexFull from Start when `entries` entries at `fill` to a block need
  // more than 360 blocks or index record numbers beyond 32767.
  PackedIndexWriter(CommonBlock& cb, int fill, Sink sink);
  int Start(long entries);
  int Add(int record, std::string_view key);
  // Writes the last block; no block is loaded afterwards.
  int Finish();

 private:
  int FlushBlock();
  CommonBlock& cb_;
  int fill_;
  Sink sink_;
  int bytes_ = 0, epr_ = 0, el_ = 0, kl_ = 0, rpb_ = 0;
  int block_ = 0;      // block being filled
  int in_block_ = 0;   // its entries so far
  long written_ = 0;   // entries written
  std::string buffer_;
  std::string last_key_;
};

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
// lock-wait milliseconds, then shows "33-FILE d:N IS IN USE BY ANOTHER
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

// ---- building a family in one pass --------------------------------------

// Writes the files of a family anew inside a FamilyChange: the records
// taken over from the family and the records added, one after another, to
// a new data file; then the index, packed to the fill factor, and the
// control file. Cost linear in the records (n log n for the sort), memory
// a KeyArray.
class FamilyBuilder {
 public:
  explicit FamilyBuilder(Runtime& rt, const FileAccess& access = {})
      : rt_(rt), access_(access) {}
  ~FamilyBuilder();
  FamilyBuilder(const FamilyBuilder&) = delete;
  FamilyBuilder& operator=(const FamilyBuilder&) = delete;

  // Starts the new files of the family named in the common block (the
  // definition loaded, keys and lengths computed). With `keep`, the
  // family's records and index entries are taken over (its control file,
  // when it reads, must agree with the other files: CheckFamily).
  int Begin(FamilyChange& change, bool keep);
  // Appends a record (ScreenRecordLength bytes). kDataFull ("38-") past
  // MaxRecordNumber.
  int Add(std::string_view record);
  // Sorts the new keys, merges them with the kept entries (kept ones first
  // among equal sort values), and writes the index and the control file.
  int Finish();
  long kept() const { return kept_; }
  long added() const { return added_; }

 private:
  int Fail(const std::string& text, int code = kIndexIoError);
  Runtime& rt_;
  FileAccess access_;
  FamilyChange* change_ = nullptr;
  KeyArray old_, new_;
  long kept_ = 0, added_ = 0;
  std::string data_out_;  // staged data file name
  std::string pending_;   // records not yet written
};

}  // namespace orbit
