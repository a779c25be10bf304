/*
 * Follows the index's block chain from block 1 through NextBlock, summing KeysInBlock to turn a
 * block and place into an ordinal and back. The two position functions use only the block table in
 * memory, while the two key lookups share one walk that loads blocks and differ in the test they
 * pass to it.
 */
#include "datafile/chain_walk.h"

#include <algorithm>
#include <functional>

#include "common/text.h"
#include "datafile/family.h"
#include "datafile/index_ops.h"

namespace orbit {

namespace {

bool ValidBlock(const CommonBlock& cb, int b) {
  return b >= 1 && b <= cb.BlockCount && b <= kMaxBlocks;
}

// Walks the entries whose sort value equals that of `key`, in chain order,
// loading their blocks; `visit` is called with the entry's place and
// ordinal and ends the walk by returning true.
int WalkEqualEntries(Runtime& rt, std::string_view key,
                     const std::function<bool(int entry, int ordinal)>& visit,
                     const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  // ClearIndexImage leaves NextRecord 1, BlockCount 0 and LoadedBlock -1, so an empty family ends
  // here before any block is loaded.
  if (cb.NextRecord <= 1 || cb.BlockCount < 1 || cb.LoadedBlock == -1) return kIndexNotFound;
  const std::string s = SortValueOfKey(cb, key);
  const size_t c = static_cast<size_t>(std::clamp<int>(cb.FirstDataLength, 0, kHighKeyStored));
  const std::string sc = Padded(s, static_cast<int>(c));
  int p = 0;
  int b = 1;
  for (int steps = 0; steps < cb.BlockCount && b >= 1 && b <= cb.BlockCount; ++steps) {
    // Only kHighKeyStored characters of a high key are kept, so both sides are cut to that length.
    // A tie is not skipped, because the cut-off rest may differ.
    if (Padded(cb.HighKey(b), static_cast<int>(c)) < sc) {
      p += cb.KeysInBlock(b);
      b = cb.NextBlock(b);
      continue;
    }
    if (int r = EnsureBlockLoaded(rt, b, access)) return r;
    for (int i = 1; i <= cb.LoadedKeys; ++i) {
      const std::string v = SortValueOfEntry(cb, i);
      if (v < s) continue;
      // Entries ascend by sort value, so the first greater one ends the walk; equal ones may run
      // on into the next block.
      if (v > s) return kIndexNotFound;
      if (visit(i, p + i)) return kIndexOk;
    }
    p += cb.KeysInBlock(b);
    b = cb.NextBlock(b);
  }
  return kIndexNotFound;
}

}  // namespace

bool FindBlockOfPosition(const CommonBlock& cb, int position, int* block, int* passed,
                         bool* bug) {
  int p = 0;
  int b = 1;
  for (int steps = 0; ValidBlock(cb, b); ++steps) {
    if (steps >= cb.BlockCount) {
      *bug = true;
      return false;
    }
    // With blocks of 3 and 4 keys, position 5 fails 3 + 0, then passes 4 + 3: block 2, passed 3,
    // so entry 2 there.
    if (cb.KeysInBlock(b) + p >= position) {
      *block = b;
      *passed = p;
      return true;
    }
    p += cb.KeysInBlock(b);
    b = cb.NextBlock(b);
  }
  // A sound chain ends with next block 0.
  if (b != 0) *bug = true;
  return false;
}

int OrdinalOfLoadedEntry(const CommonBlock& cb, int i) {
  int p = 0;
  for (int b = 1, steps = 0; ValidBlock(cb, b) && steps < cb.BlockCount; ++steps) {
    if (b == cb.LoadedBlock) return p + i;
    p += cb.KeysInBlock(b);
    b = cb.NextBlock(b);
  }
  return 0;
}

int LocateRecordEntry(Runtime& rt, std::string_view key, int record, int* entry, int* ordinal,
                      const FileAccess& access) {
  return WalkEqualEntries(
      rt, key,
      [&](int i, int ord) {
        if (rt.cb.EntryRecord(i) != record) return false;
        if (entry) *entry = i;
        if (ordinal) *ordinal = ord;
        return true;
      },
      access);
}

int RecordOfKey(Runtime& rt, std::string_view key, const FileAccess& access) {
  int found = 0;
  WalkEqualEntries(
      rt, key,
      [&](int i, int) {
        const std::string& k = rt.cb.EntryKey(i);
        // Entries can share a sort value yet differ in the rest of the key.
        if (k != key) return false;
        found = rt.cb.EntryRecord(i);
        return true;
      },
      access);
  return found;
}

}  // namespace orbit
