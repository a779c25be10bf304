#include "datafile/index_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "common/text.h"
#include "datafile/chain_walk.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/index_build.h"
#include "datafile/index_repoint.h"
#include "definition/definition.h"
#include "platform/errors.h"

namespace orbit {

namespace {

// Compares the first c characters of a and b, each taken as blank-padded
// to c: below 0, 0 or above 0.
int ComparePrefix(std::string_view a, std::string_view b, size_t c) {
  // Keys mostly differ in their first characters: a plain loop stops there.
  const size_t whole = std::min({c, a.size(), b.size()});
  // Characters are compared as unsigned codes, so those above 127 sort after the letters whether
  // or not plain char is signed.
  for (size_t i = 0; i < whole; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // Past the end of the shorter text its missing characters count as blanks: "AB" equals "AB  ",
  // but is greater than "AB" followed by a code below 32.
  for (size_t i = whole; i < c; ++i) {
    auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Character i of a text blank-padded without end, as a code.
inline unsigned char PaddedAt(std::string_view s, size_t i) {
  return static_cast<unsigned char>(i < s.size() ? s[i] : ' ');
}

// The first of the first c places where a and b (blank-padded) differ; c
// when they agree there.
size_t FirstDifference(std::string_view a, std::string_view b, size_t c) {
  // For "SMITH" and "SMYTH" with c = 5 the result is 2, counted from 0; for "AB" and "AB  " with c
  // = 4 it is 4, meaning no difference.
  const size_t whole = std::min({c, a.size(), b.size()});
  size_t i = 0;
  while (i < whole && a[i] == b[i]) ++i;
  if (i < whole) return i;
  while (i < c && PaddedAt(a, i) == PaddedAt(b, i)) ++i;
  return i;
}

// The blocks in chain order and the entries before each, as the block
// table's links and counts give them. A look-up walks the chain comparing
// high keys to find its block; with the order at hand it halves instead.
// The order is a function of NextBlock and KeysInBlock alone, so it is
// kept from look-up to look-up as long as those two columns stay as they
// were (one comparison of each column tells).
struct ChainOrder {
  // No block count is negative, so -1 makes the first Fits fail and forces a Take.
  int blocks = -1;
  std::array<int16_t, kMaxBlocks> next{}, keys{};
  bool whole = false;            // the chain visits every block once
  std::vector<int> order;        // block numbers in chain order
  std::vector<int> before;       // entries in the blocks before each

  // Compares raw bytes from row 1 on, which relies on each of the two columns lying in one piece.
  // High keys are not part of the comparison, because the order does not depend on them.
  bool Fits(const CommonBlock& cb, int n) const {
    const size_t bytes = static_cast<size_t>(n) * sizeof(int16_t);
    return blocks == n && std::memcmp(next.data(), &cb.NextBlock(1), bytes) == 0 &&
           std::memcmp(keys.data(), &cb.KeysInBlock(1), bytes) == 0;
  }
  void Take(const CommonBlock& cb, int n) {
    blocks = n;
    std::memcpy(next.data(), &cb.NextBlock(1), static_cast<size_t>(n) * sizeof(int16_t));
    std::memcpy(keys.data(), &cb.KeysInBlock(1), static_cast<size_t>(n) * sizeof(int16_t));
    order.clear();
    before.clear();
    std::vector<bool> seen(static_cast<size_t>(n) + 1, false);
    int p = 0;
    // The walk ends at link 0, at a link outside the table or at a block already seen, so a chain
    // that loops cannot hold it. With links 1 to 3 to 2 and 10, 4 and 7 keys in blocks 1, 2 and 3,
    // `order` becomes 1, 3, 2 and `before` becomes 0, 10, 17.
    for (int b = n > 0 ? 1 : 0; b >= 1 && b <= n && !seen[static_cast<size_t>(b)];
         b = next[static_cast<size_t>(b - 1)]) {
      seen[static_cast<size_t>(b)] = true;
      order.push_back(b);
      before.push_back(p);
      p += keys[static_cast<size_t>(b - 1)];
    }
    // Reaching n blocks is not enough: the last one must also end the chain with link 0. Otherwise
    // FindByKey walks the links one by one and does not halve.
    whole = static_cast<int>(order.size()) == n &&
            (n == 0 || next[static_cast<size_t>(order.back() - 1)] == 0);
  }
};

// The walk over the block table compares a high key with the typed value
// at every block it passes: the first characters decide almost always.
inline bool HighKeyBelow(const std::string& high_key, const std::string& tc, size_t c) {
  // With c above 0, `tc` has at least one character. An empty high key is left to ComparePrefix,
  // which treats it as blanks.
  if (c > 0 && !high_key.empty() && high_key[0] != tc[0])
    return static_cast<unsigned char>(high_key[0]) < static_cast<unsigned char>(tc[0]);
  return ComparePrefix(high_key, tc, c) < 0;
}

// The sort-field part of entry i's key, in place (shorter when the key is
// cut short; ComparePrefix pads it with blanks).
std::string_view SortViewOfEntry(const CommonBlock& cb, int i, size_t pos, size_t len) {
  // The view points into the loaded entry, so it has to be used before that key changes or another
  // block is loaded.
  std::string_view key = cb.EntryKey(i);
  return pos < key.size() ? key.substr(pos, len) : std::string_view();
}

// High keys are compared over the length of the sort field, but over no more characters than the
// block table stores.
size_t HighKeyChars(const CommonBlock& cb) {
  return static_cast<size_t>(std::clamp<int>(cb.FirstDataLength, 0, kHighKeyStored));
}

void UpdateBug(const FileAccess& access) {
  ReportFileMessage(access, "47-UPDATE BUG");
}

// Writes entries a..b of the loaded block into index records from `first`,
// leaving BlockDirty as it is.
int WriteEntries(Runtime& rt, int a, int b, int first, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  const int bytes = IndexRecordBytes(cb);
  const int epr = EntriesPerRecord(cb);
  const int el = EntryLength(cb);
  const int kl = cb.KeyBytes();
  if (epr < 1) return kIndexIoError;
  std::string buffer(static_cast<size_t>(bytes), ' ');
  int slots = 0;
  int record = first;
  for (int i = a; i <= b; ++i) {
    size_t at = static_cast<size_t>(slots * el);
    PutInt16(buffer, at, cb.EntryRecord(i));
    std::string key = cb.EntryKey(i);
    key.resize(static_cast<size_t>(kl), ' ');
    buffer.replace(at + 2, static_cast<size_t>(kl), key);
    if (++slots == epr) {
      if (rt.files.PutRecord(access.index_channel, record, buffer)) return kIndexIoError;
      ++record;
      slots = 0;
      buffer.assign(static_cast<size_t>(bytes), ' ');
    }
  }
  if (slots > 0 &&
      rt.files.PutRecord(access.index_channel, record, buffer))
    return kIndexIoError;
  return kIndexOk;
}

// Reads entry i of the loaded block's record and fills FieldValue.
int ReadEntryRecord(Runtime& rt, int i, std::string* record,
                    const FileAccess& access) {
  // The number is checked before it is used for reading, so a damaged entry gives kIndexBadData
  // and leaves FieldValue as it was.
  if (int r = CheckEntryRecord(rt, i, access)) return r;
  std::string rec;
  if (ReadDataRecord(rt, rt.cb.EntryRecord(i), rec, access)) return kIndexIoError;
  FieldValuesOfRecord(rt.cb, rec);
  if (record) *record = std::move(rec);
  return kIndexOk;
}

// The lowest start of RecordsPerBlock index records that no live block
// uses: the starts in order, and the first gap wide enough between them.
int FreeRange(const CommonBlock& cb) {
  // Block numbers say nothing about where blocks lie, hence the sorting. With 5 records per block
  // and starts 1 and 11, the candidate moves from 1 to 6, and 6 + 5 <= 11 ends the search at 6.
  // With starts 1 and 6 the result is 11.
  const int rpb = RecordsPerBlock(cb);
  std::vector<int> starts;
  starts.reserve(static_cast<size_t>(std::max<int>(0, cb.BlockCount)));
  for (int j = 1; j <= cb.BlockCount; ++j) starts.push_back(cb.FirstRecord(j));
  std::sort(starts.begin(), starts.end());
  int candidate = 1;
  for (int s : starts) {
    if (candidate + rpb <= s) break;
    candidate = std::max(candidate, s + rpb);
  }
  return candidate;
}

}  // namespace

// ---- the loaded block ------------------------------------------------------

int LoadBlock(Runtime& rt, int k, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  if (cb.BlockDirty && cb.LoadedBlock > 0) {
    if (int r = WriteBackBlock(rt, access)) return r;
  }
  if (k < 1 || k > cb.BlockCount || k > kMaxBlocks) return kIndexIoError;
  const int epr = EntriesPerRecord(cb);
  const int el = EntryLength(cb);
  const int kl = cb.KeyBytes();
  const int n = std::clamp<int>(cb.KeysInBlock(k), 0, kMaxBlockKeys);
  if (epr < 1) return kIndexIoError;
  thread_local std::string buffer;  // keeps its storage from load to load
  int taken = 0;
  int record = cb.FirstRecord(k);
  while (taken < n) {
    if (rt.files.GetRecord(access.index_channel, record, buffer) ||
        buffer.size() < static_cast<size_t>(epr * el)) {
      cb.LoadedBlock = 0;
      cb.LoadedKeys = 0;
      return kIndexIoError;
    }
    for (int s = 0; s < epr && taken < n; ++s) {
      const size_t at = static_cast<size_t>(s * el);
      ++taken;
      cb.EntryRecord(taken) = static_cast<int16_t>(
          static_cast<uint16_t>(static_cast<uint8_t>(buffer[at]) |
                                (static_cast<uint8_t>(buffer[at + 1]) << 8)));
      std::string& key = cb.EntryKey(taken);
      key.resize(static_cast<size_t>(kl));
      std::memcpy(key.data(), buffer.data() + at + 2, static_cast<size_t>(kl));
    }
    ++record;
  }
  cb.LoadedBlock = static_cast<int16_t>(k);
  cb.LoadedKeys = static_cast<int16_t>(n);
  cb.BlockDirty = false;
  return kIndexOk;
}

// The dirty mark goes after a successful write whatever the range was, so a..b must cover all
// changed entries. After a failure the mark stays and the write can be tried again.
int WriteBackEntries(Runtime& rt, int a, int b, int first,
                     const FileAccess& access) {
  int r = WriteEntries(rt, a, b, first, access);
  if (r == kIndexOk) rt.cb.BlockDirty = false;
  return r;
}

int WriteBackBlock(Runtime& rt, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  // With no block loaded (0) or an empty index (-1) there is nothing to write, so the mark is just
  // dropped.
  if (cb.LoadedBlock < 1 || cb.LoadedBlock > cb.BlockCount) {
    cb.BlockDirty = false;
    return kIndexOk;
  }
  return WriteBackEntries(rt, 1, cb.LoadedKeys, cb.FirstRecord(cb.LoadedBlock),
                          access);
}

// A block already in memory is not read again, which preserves changes not yet written. The value
// -1 stands for an empty index: there is nothing to read, and the call succeeds without loading k.
int EnsureBlockLoaded(Runtime& rt, int k, const FileAccess& access) {
  if (rt.cb.LoadedBlock == k || rt.cb.LoadedBlock == -1) return kIndexOk;
  return LoadBlock(rt, k, access);
}

// ---- records ---------------------------------------------------------------

void FieldValuesOfRecord(CommonBlock& cb, std::string_view record) {
  int total = std::clamp<int>(cb.FieldTotal, 0, kMaxFieldsCapacity);
  for (int f = 1; f <= total; ++f) {
    int len = cb.FieldTable(f, kDataLength);
    int off = cb.FieldTable(f, kRecordOffset);
    // A field without a length or a place in the record is emptied, so that it does not keep the
    // value of the record read before.
    if (len <= 0 || off == -1 || off < 1) {
      cb.FieldValue(f).clear();
      continue;
    }
    // Assigned in place: the values keep their storage from record to
    // record.
    std::string& v = cb.FieldValue(f);
    // Offsets count from 1. From the record "ABCDEF", a field at offset 5 with length 4 becomes
    // "EF" and two blanks; a field wholly beyond the record becomes all blanks.
    size_t at = static_cast<size_t>(off - 1);
    if (at < record.size())
      v.assign(record.substr(at, static_cast<size_t>(len)));
    else
      v.clear();
    v.resize(static_cast<size_t>(len), ' ');
  }
}

int ReadDataRecord(Runtime& rt, int n, std::string& record,
                   const FileAccess& access) {
  if (rt.files.GetRecord(access.data_channel, n, record)) return kIndexIoError;
  return kIndexOk;
}

int CheckEntryRecord(Runtime& rt, int i, const FileAccess& access) {
  int q = rt.cb.EntryRecord(i);
  if (q < 1 || q > rt.cb.RecordCount) {
    ReportFileMessage(access,
                    "36-" + NumberText(i) + NumberText(q) + " BAD DATA");
    return kIndexBadData;
  }
  return kIndexOk;
}

// ---- finding -------------------------------------------------------------

int FindByKey(Runtime& rt, std::string_view typed, std::string* record,
              const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  std::string_view t0 = typed;
  while (!t0.empty() && t0.back() == ' ') t0.remove_suffix(1);
  const std::string t = UpperCased(cb, t0);
  const size_t n = t.size();
  const size_t c = std::min<size_t>(n, kHighKeyStored);
  const std::string tc = Padded(t, static_cast<int>(c));
  int p = 0;
  int b = 1;
  int steps = 0;
  // The block table's columns, read in place on the walk.
  const int blocks = std::clamp<int>(cb.BlockCount, 0, kMaxBlocks);
  const std::string* high = &cb.HighKey(1);
  const int16_t* keys = &cb.KeysInBlock(1);
  const int16_t* next = &cb.NextBlock(1);
  // In a chain whose high keys ascend, the walk stops at the first block
  // whose high key is not below the value: found by halving, the walk
  // goes on from there.
  thread_local ChainOrder chain;
  if (!chain.Fits(cb, blocks)) chain.Take(cb, blocks);
  if (chain.whole && blocks > 1) {
    size_t lo = 0, hi = chain.order.size();
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (HighKeyBelow(high[chain.order[mid] - 1], tc, c))
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo == chain.order.size()) return kIndexNotFound;  // beyond the last block
    b = chain.order[lo];
    p = chain.before[lo];
    steps = static_cast<int>(lo);
  }
  for (; steps < blocks && b >= 1 && b <= blocks; ++steps) {
    if (HighKeyBelow(high[b - 1], tc, c)) {
      p += keys[b - 1];
      b = next[b - 1];
      continue;
    }
    if (int r = EnsureBlockLoaded(rt, b, access)) return r;
    const int passed = p;
    const size_t pos = static_cast<size_t>(SortKeyPosition(cb) - 1);
    const size_t len = static_cast<size_t>(std::max<int>(0, cb.FirstDataLength));
    for (int i = 1; i <= cb.LoadedKeys; ++i) {
      ++p;
      // One pass over v and t tells both comparisons: where they first
      // differ, and which way.
      const std::string_view v = SortViewOfEntry(cb, i, pos, len);
      const size_t d = FirstDifference(v, t, n);
      const int cmp = d == n ? 0 : (PaddedAt(v, d) < PaddedAt(t, d) ? -1 : 1);
      if (cmp > 0 && d < c) return kIndexNotFound;  // v's first c are greater
      if (cmp < 0) continue;
      if (cmp == 0) {
        cb.IndexPosition = static_cast<int16_t>(p + 1);
        return ReadEntryRecord(rt, i, record, access);
      }
      // Greater over the full typed length (a value longer than the high
      // key): go on with the next block.
      break;
    }
    p = passed + cb.KeysInBlock(b);
    b = cb.NextBlock(b);
  }
  return kIndexNotFound;
}

int FindByPosition(Runtime& rt, std::string* record, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  const int want = cb.IndexPosition;
  int b = 0, p = 0;
  bool bug = false;
  if (want >= 1 && FindBlockOfPosition(cb, want, &b, &p, &bug)) {
    if (int r = EnsureBlockLoaded(rt, b, access)) return r;
    const int i = want - p;
    if (i >= 1 && i <= cb.LoadedKeys) {
      if (int r = ReadEntryRecord(rt, i, record, access)) return r;
      cb.IndexPosition = static_cast<int16_t>(p + i + 1);
      return kIndexOk;
    }
  }
  cb.IndexPosition = 1;
  return kIndexNotFound;
}

int LocateBlock(Runtime& rt, std::string_view sort_value, int* block,
                bool* append, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  const size_t c = HighKeyChars(cb);
  const std::string sc = Padded(sort_value, static_cast<int>(c));
  const bool long_values = cb.FirstDataLength > kHighKeyStored;
  int b = 1;
  bool at_end = false;
  for (int steps = 0;; ++steps) {
    if (steps >= cb.BlockCount || b < 1 || b > cb.BlockCount) {
      UpdateBug(access);
      return kIndexBug;
    }
    const int cmp = ComparePrefix(cb.HighKey(b), sc, c);
    if (cmp > 0) break;
    if (cmp == 0) {
      // The high key holds only nine characters: for longer values the
      // block's last entry tells whether the value belongs here or later.
      if (!long_values) break;
      if (int r = EnsureBlockLoaded(rt, b, access)) return r;
      if (cb.LoadedKeys < 1 ||
          SortValueOfEntry(cb, cb.LoadedKeys) >= std::string(sort_value))
        break;
    }
    if (cb.NextBlock(b) == 0) {
      at_end = true;
      break;
    }
    b = cb.NextBlock(b);
  }
  if (int r = EnsureBlockLoaded(rt, b, access)) return r;
  if (block) *block = b;
  if (append) *append = at_end;
  return kIndexOk;
}

// ---- changing the index ------------------------------------------------

int SplitBlock(Runtime& rt, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  const int k = cb.LoadedBlock;
  if (k < 1 || k > cb.BlockCount || cb.LoadedKeys < 2) {
    UpdateBug(access);
    return kIndexBug;
  }
  const int rpb = RecordsPerBlock(cb);
  const int first = FreeRange(cb);
  if (cb.BlockCount >= kMaxBlocks || first + rpb - 1 > 32767) {
    ReportFileMessage(access,
                    "37-INDEX " + NameWithoutExtension(cb.IndexFileName) +
                        " CANNOT HOLD MORE THAN" + NumberText(kMaxBlocks) +
                        "BLOCKS");
    return kIndexFull;
  }
  const int total = cb.LoadedKeys;
  const int h = total / 2;
  if (int r = WriteEntries(rt, h + 1, total, first, access)) return r;
  const int m = cb.BlockCount + 1;
  cb.BlockCount = static_cast<int16_t>(m);
  cb.FirstRecord(m) = static_cast<int16_t>(first);
  cb.KeysInBlock(m) = static_cast<int16_t>(total - h);
  cb.HighKey(m) = HighKeyOf(cb, SortValueOfEntry(cb, total));
  cb.NextBlock(m) = cb.NextBlock(k);
  cb.KeysInBlock(k) = static_cast<int16_t>(h);
  cb.NextBlock(k) = static_cast<int16_t>(m);
  cb.HighKey(k) = HighKeyOf(cb, SortValueOfEntry(cb, h));
  cb.LoadedKeys = static_cast<int16_t>(h);
  cb.BlockDirty = true;
  return kIndexOk;
}

int InsertEntry(Runtime& rt, std::string_view record, int record_number,
                bool taken_off, int* entry, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  const int kl = cb.KeyBytes();
  std::string key = RecordKey(cb, record);
  key.resize(static_cast<size_t>(kl), ' ');
  const std::string s = SortValueOfKey(cb, key);

  if (record_number == 0 && cb.NextRecord > MaxRecordNumberOf(cb)) {
    ReportFileMessage(access,
                    "38-" + NameWithoutExtension(cb.DataFileName) +
                        " CANNOT HOLD MORE THAN" +
                        NumberText(MaxRecordNumberOf(cb)) + "RECORDS");
    return kDataFull;
  }
  if (record_number < 0 || record_number > 32767) {
    UpdateBug(access);
    return kIndexBug;
  }
  if (cb.LoadedBlock == -1 && cb.BlockCount >= 1 && cb.KeyCount > 0)
    cb.LoadedBlock = 0;  // not empty after all: load blocks as needed
  if (cb.BlockCount < 1 || cb.LoadedBlock == -1) {
    // Empty index: block 1 receives the entry.
    cb.BlockCount = 1;
    if (cb.FirstRecord(1) < 1) cb.FirstRecord(1) = 1;
    cb.KeysInBlock(1) = 0;
    cb.NextBlock(1) = 0;
    cb.HighKey(1) = std::string(kHighKeyLength, ' ');
    cb.LoadedBlock = 1;
    cb.LoadedKeys = 0;
    cb.KeyCount = 0;
    cb.BlockDirty = false;
  }

  int k = 0;
  int i = 0;
  bool placed = false;
  for (int attempt = 0; attempt < 3 && !placed; ++attempt) {
    bool append = false;
    if (int r = LocateBlock(rt, s, &k, &append, access)) return r;
    const int n = cb.LoadedKeys;
    if (n >= cb.KeysPerBlock) {
      if (int r = SplitBlock(rt, access)) return r;
      continue;
    }
    if (append || n == 0) {
      i = n + 1;
    } else if (SortValueOfEntry(cb, 1) > s) {
      i = 1;
    } else if (SortValueOfEntry(cb, n) <= s) {
      i = n + 1;
    } else {
      int lo = 1, hi = n;
      i = lo;
      for (int guard = 0; guard < 64; ++guard) {
        std::string v = SortValueOfEntry(cb, i);
        if (v == s) {
          ++i;
          break;
        }
        if (v < s) lo = i;
        else hi = i;
        i = (lo + hi) / 2;
        if (i == lo) {
          ++i;
          break;
        }
        if (hi <= i) break;
      }
    }
    placed = true;
  }
  if (!placed) {
    UpdateBug(access);
    return kIndexBug;
  }

  for (int j = cb.LoadedKeys; j >= i; --j) {
    cb.EntryRecord(j + 1) = cb.EntryRecord(j);
    cb.EntryKey(j + 1) = cb.EntryKey(j);
  }
  cb.KeysInBlock(k) = static_cast<int16_t>(cb.KeysInBlock(k) + 1);
  cb.LoadedKeys = static_cast<int16_t>(cb.LoadedKeys + 1);
  cb.KeyCount = static_cast<int16_t>(cb.KeyCount + 1);
  if (record_number > 0) {
    cb.EntryRecord(i) = static_cast<int16_t>(record_number);
    if (taken_off) {
      cb.NextRecord = static_cast<int16_t>(cb.NextRecord + 1);
      cb.RecordCount = static_cast<int16_t>(cb.RecordCount + 1);
    }
  } else {
    cb.EntryRecord(i) = cb.NextRecord;
    cb.NextRecord = static_cast<int16_t>(cb.NextRecord + 1);
    cb.RecordCount = static_cast<int16_t>(cb.RecordCount + 1);
  }
  cb.EntryKey(i) = key;
  // The last entry of a block fixes its high key.
  if (i == cb.LoadedKeys) cb.HighKey(k) = HighKeyOf(cb, s);
  cb.BlockDirty = true;
  if (entry) *entry = i;
  return kIndexOk;
}

int RemoveEntry(Runtime& rt, int i, RemovedEntry* removed,
                const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  const int k = cb.LoadedBlock;
  if (k < 1 || k > cb.BlockCount || i < 1 || i > cb.LoadedKeys) {
    UpdateBug(access);
    return kIndexBug;
  }
  const bool only_entry = cb.LoadedKeys == 1;
  // A block that is dropped must be found in the chain before anything
  // changes.
  int predecessor = 0;
  if (only_entry && cb.BlockCount > 1) {
    for (int j = 1; j <= cb.BlockCount; ++j)
      if (cb.NextBlock(j) == k) {
        predecessor = j;
        break;
      }
    if ((k == 1 && (cb.NextBlock(1) < 1 || cb.NextBlock(1) > cb.BlockCount)) ||
        (k != 1 && predecessor == 0)) {
      UpdateBug(access);
      return kIndexBug;
    }
  }

  RemovedEntry out;
  out.record = cb.EntryRecord(i);
  out.key = cb.EntryKey(i);
  if (out.record == cb.NextRecord - 1) {
    cb.NextRecord = static_cast<int16_t>(cb.NextRecord - 1);
    cb.RecordCount = static_cast<int16_t>(cb.RecordCount - 1);
    out.was_last = true;
  }
  cb.KeyCount = static_cast<int16_t>(cb.KeyCount - 1);
  cb.IndexPosition = static_cast<int16_t>(cb.IndexPosition - 1);

  if (!only_entry) {
    if (i == cb.LoadedKeys) {
      cb.KeysInBlock(k) = static_cast<int16_t>(cb.KeysInBlock(k) - 1);
      cb.LoadedKeys = static_cast<int16_t>(cb.LoadedKeys - 1);
      cb.HighKey(k) = HighKeyOf(cb, SortValueOfEntry(cb, cb.LoadedKeys));
    } else {
      for (int j = i; j < cb.LoadedKeys; ++j) {
        cb.EntryRecord(j) = cb.EntryRecord(j + 1);
        cb.EntryKey(j) = cb.EntryKey(j + 1);
      }
      cb.KeysInBlock(k) = static_cast<int16_t>(cb.KeysInBlock(k) - 1);
      cb.LoadedKeys = static_cast<int16_t>(cb.LoadedKeys - 1);
      cb.BlockDirty = true;
    }
  } else if (cb.BlockCount <= 1) {
    // The index becomes empty.
    ClearIndexImage(cb);
    out.was_last = true;
  } else {
    // Drop block k.
    int take_out = k;
    if (k == 1) {
      const int s = cb.NextBlock(1);
      cb.FirstRecord(1) = cb.FirstRecord(s);
      cb.KeysInBlock(1) = cb.KeysInBlock(s);
      cb.NextBlock(1) = cb.NextBlock(s);
      cb.HighKey(1) = cb.HighKey(s);
      take_out = s;
    } else {
      cb.NextBlock(predecessor) = cb.NextBlock(k);
    }
    const int last = cb.BlockCount;
    if (take_out < last) {
      for (int j = take_out; j < last; ++j) {
        cb.FirstRecord(j) = cb.FirstRecord(j + 1);
        cb.KeysInBlock(j) = cb.KeysInBlock(j + 1);
        cb.NextBlock(j) = cb.NextBlock(j + 1);
        cb.HighKey(j) = cb.HighKey(j + 1);
      }
      for (int j = 1; j < last; ++j)
        if (cb.NextBlock(j) > take_out)
          cb.NextBlock(j) = static_cast<int16_t>(cb.NextBlock(j) - 1);
    }
    cb.BlockCount = static_cast<int16_t>(last - 1);
    cb.LoadedBlock = 0;
    cb.LoadedKeys = 0;
    cb.BlockDirty = false;
  }
  if (removed) *removed = std::move(out);
  return kIndexOk;
}

// The record is written first and indexed second. NextRecord rises at the end of InsertEntry, so
// if indexing fails the written record lies beyond the counted ones, and the next add uses the
// same number.
int AddRecord(Runtime& rt, std::string_view record, int* number,
              const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  const int n = cb.NextRecord;
  if (n > MaxRecordNumberOf(cb))
    return InsertEntry(rt, record, 0, false, nullptr, access);  // refuses
  std::string rec(record.substr(0, std::min<size_t>(record.size(),
                                                    static_cast<size_t>(cb.ScreenRecordLength))));
  rec.resize(static_cast<size_t>(std::max<int>(0, cb.ScreenRecordLength)), ' ');
  if (rt.files.PutRecord(access.data_channel, n, rec)) return kIndexIoError;
  if (int r = InsertEntry(rt, rec, 0, false, nullptr, access)) return r;
  if (number) *number = n;
  return kIndexOk;
}

namespace {

// InsertEntry; with `pack`, a block table that is full while the records
// fit is packed and the insert tried again, as an import does (only the
// last message is kept, and reported when the insert fails in the end).
int InsertPacking(Runtime& rt, std::string_view record, int number, bool taken_off, int* place,
                  bool pack, int* packs, const FileAccess& access) {
  if (!pack) return InsertEntry(rt, record, number, taken_off, place, access);
  CommonBlock& cb = rt.cb;
  std::string message;
  FileAccess quiet = access;
  quiet.messages = nullptr;
  quiet.message = &message;
  int r = InsertEntry(rt, record, number, taken_off, place, quiet);
  if (r == kIndexFull) {
    int fill = PackedFill(cb);
    if ((cb.KeyCount + fill - 1) / fill > kMaxBlocks - 1) fill = cb.KeysPerBlock;
    if (CompactIndex(rt, quiet, fill) == kIndexOk) {
      ++*packs;
      r = InsertEntry(rt, record, number, taken_off, place, quiet);
    }
  }
  if (r != kIndexOk && !message.empty()) ReportFileMessage(access, message);
  return r;
}

// Whether two keys hold the same sort value (each blank-padded), as
// SortValueOfKey would give them, without making either.
bool SameSortValue(const CommonBlock& cb, std::string_view a, std::string_view b) {
  const size_t pos = static_cast<size_t>(SortKeyPosition(cb) - 1);
  const size_t len = static_cast<size_t>(std::max<int>(0, cb.FirstDataLength));
  for (size_t k = pos; k < pos + len; ++k)
    if (PaddedAt(a, k) != PaddedAt(b, k)) return false;
  return true;
}

}  // namespace

int RekeyEntry(Runtime& rt, int i, std::string_view old_record, std::string_view new_record,
               std::string_view new_key, const RekeyOptions& options, Rekeyed* done,
               const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  Rekeyed out;
  const std::string& old_key = cb.EntryKey(i);  // read before any change
  int r = kIndexOk;
  if (SameSortValue(cb, old_key, new_key)) {
    if (new_key != old_key) {
      cb.EntryKey(i) = new_key;
      cb.BlockDirty = true;
    }
    out.place = i;
  } else {
    out.moved = true;
    const int number = cb.EntryRecord(i);
    RemovedEntry removed;
    r = RemoveEntry(rt, i, &removed, access);
    if (r == kIndexOk) {
      r = InsertPacking(rt, new_record, number, removed.was_last, &out.place,
                        options.pack_when_full, &out.packs, access);
      // Put the record back under its old key, so that it stays indexed.
      if (r != kIndexOk && options.put_back)
        InsertPacking(rt, old_record, number, removed.was_last, nullptr, options.pack_when_full,
                      &out.packs, access);
    }
  }
  if (done) *done = out;
  return r;
}

// Entry i is counted within the loaded block, so the block that holds it must be loaded before the
// call. The hook receives the lines for a moved record, not one for the deletion itself.
int DeleteRecordEntry(Runtime& rt, int i, const IndexLogHook& log,
                      const FileAccess& access) {
  RemovedEntry removed;
  if (int r = RemoveEntry(rt, i, &removed, access)) return r;
  return MoveLastRecord(rt, removed, log, access);
}

void EntriesOfIndexRecord(const CommonBlock& cb, std::string_view record, int count,
                          std::vector<IndexEntry>& out) {
  const int el = EntryLength(cb);
  const int kl = cb.KeyBytes();
  const int n = std::min(count, EntriesPerRecord(cb));
  for (int s = 0; s < n; ++s) {
    const size_t at = static_cast<size_t>(s * el);
    if (at + static_cast<size_t>(el) > record.size()) break;
    out.push_back({GetInt16(record, at),
                   std::string(record.substr(at + 2, static_cast<size_t>(kl)))});
  }
}

int ReadAllEntries(Runtime& rt, std::vector<IndexEntry>& entries,
                   const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  entries.clear();
  if (cb.NextRecord <= 1 || cb.LoadedBlock == -1) return kIndexOk;
  int b = 1;
  // Following the links gives the entries in key order, which block numbers would not. The walk
  // must end at link 0 within BlockCount steps, or the chain counts as damaged.
  for (int steps = 0; b != 0; ++steps) {
    if (steps >= cb.BlockCount || b < 1 || b > cb.BlockCount) return kIndexBug;
    if (int r = EnsureBlockLoaded(rt, b, access)) return r;
    for (int i = 1; i <= cb.LoadedKeys; ++i)
      entries.push_back({cb.EntryRecord(i), cb.EntryKey(i)});
    b = cb.NextBlock(b);
  }
  return kIndexOk;
}

int WritePackedIndex(Runtime& rt, const std::vector<IndexEntry>& entries,
                     int fill, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  std::string image;
  // The image is complete before the first write, so a refusal by PackIndex leaves the index file
  // as it was.
  if (int r = PackIndex(cb, entries, fill, &image)) return r;
  const size_t bytes = static_cast<size_t>(IndexRecordBytes(cb));
  // The image goes out in pieces of one index record, numbered from 1: 1024 bytes with 512-byte
  // records fill records 1 and 2.
  for (size_t at = 0, n = 1; at < image.size(); at += bytes, ++n)
    if (rt.files.PutRecord(access.index_channel, static_cast<long>(n),
                           std::string_view(image).substr(at, bytes)))
      return kIndexIoError;
  return kIndexOk;
}

// All entries must be in memory before the first write, because the packed records are written
// from record 1 on, over those the old blocks may occupy.
int CompactIndex(Runtime& rt, const FileAccess& access, int fill) {
  std::vector<IndexEntry> entries;
  if (int r = ReadAllEntries(rt, entries, access)) return r;
  return WritePackedIndex(rt, entries, fill, access);
}


}  // namespace orbit
