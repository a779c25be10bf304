/*
 * Closes the gap a deleted record leaves by giving the last data record its number, so that
 * records stay numbered without holes. The sort value worked out from that record leads to the
 * first block that can hold its entry, by a walk along the chain or by halving in the guide's kept
 * copy. From there the blocks are searched by record number, the loaded one in memory and others
 * on the file. The entry is changed first, then the record is stored, and only then do the counts
 * in the common block fall.
 */
#include "datafile/index_repoint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/text.h"
#include "datafile/data_records.h"
#include "datafile/family.h"
#include "datafile/index_ops.h"
#include "definition/definition.h"

namespace orbit {

namespace {

// The first `width` characters of a high key, blank-padded.
void PaddedHighKey(const std::string& high, size_t width, char* out) {
  for (size_t k = 0; k < width; ++k) out[k] = k < high.size() ? high[k] : ' ';
}

}  // namespace

void BlockChainGuide::Make(const CommonBlock& cb, size_t width) {
  chain_.clear();
  most_.clear();
  width_ = width;
  blocks_ = cb.BlockCount;
  std::string high(width, ' ');
  int b = 1;
  int steps = 0;
  // The step limit ends the walk even when NextBlock links run in a circle.
  for (; b >= 1 && b <= cb.BlockCount && steps < cb.BlockCount; ++steps) {
    PaddedHighKey(cb.HighKey(b), width, high.data());
    const size_t at = most_.size();
    // Keeping the highest key so far makes the places ascend even if the high keys do not, which
    // halving needs. High keys D, B, M are kept as D, D, M; for E both ways stop at the third
    // place.
    if (chain_.empty() || std::memcmp(high.data(), most_.data() + at - width, width) > 0)
      most_ += high;
    else
      most_.append(most_, at - width, width);
    chain_.push_back(b);
    b = cb.NextBlock(b);
  }
  end_ = b;
  made_ = true;
}

void BlockChainGuide::Locate(const CommonBlock& cb, std::string_view value, size_t width,
                             int* block, int* steps) {
  if (!made_ || width != width_ || cb.BlockCount != blocks_) Make(cb, width);
  // The walk stops at the first block whose high key is not below the
  // value: the first place whose highest key so far is not below it.
  size_t lo = 0, hi = chain_.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    // Reads `width` bytes of `value`, so the caller must pass it padded to at least that length.
    if (std::memcmp(most_.data() + mid * width, value.data(), width) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  *block = lo < chain_.size() ? chain_[lo] : end_;
  *steps = static_cast<int>(lo);
}

int MoveLastRecord(Runtime& rt, const RemovedEntry& removed, const IndexLogHook& log,
                   const FileAccess& access, DataRecords* data, BlockChainGuide* guide) {
  CommonBlock& cb = rt.cb;
  if (removed.was_last || cb.NextRecord <= 1) return kIndexOk;
  auto bug = [&] {
    ReportFileMessage(access, "47-DELETE BUG");
    return static_cast<int>(kIndexBug);
  };
  const int q = removed.record;
  const int last = cb.NextRecord - 1;
  // The count still includes the removed record here: with NextRecord 11 and q 4, record 10 moves
  // to 4 and NextRecord becomes 10.
  if (q < 1 || q >= last) return bug();
  std::string record;
  if (data) {
    if (!data->Has(last)) return kIndexIoError;
    record.assign(data->Record(last));
  } else if (ReadDataRecord(rt, last, record, access)) {
    return kIndexIoError;
  }
  const size_t kl = static_cast<size_t>(cb.KeyBytes());
  std::string key = RecordKey(cb, record);
  key.resize(kl, ' ');
  const std::string v = SortValueOfKey(cb, key);
  // High keys hold at most kHighKeyStored characters, so a longer sort value picks its starting
  // block by its beginning only; the search below goes on from there with the whole value.
  const size_t c = static_cast<size_t>(std::clamp<int>(cb.FirstDataLength, 0, kHighKeyStored));
  const std::string vc = Padded(v, static_cast<int>(c));

  // The record's new number is in place: its entry follows.
  auto moved = [&](std::string_view entry_key) {
    if (data) data->Put(q, record);
    else if (rt.files.PutRecord(access.data_channel, q, record))
      return static_cast<int>(kIndexIoError);
    if (log) log("IN", last, entry_key);
    if (log) log("IN", q, entry_key);
    cb.NextRecord = static_cast<int16_t>(cb.NextRecord - 1);
    cb.RecordCount = static_cast<int16_t>(cb.RecordCount - 1);
    return static_cast<int>(kIndexOk);
  };

  const int epr = EntriesPerRecord(cb);
  const int el = EntryLength(cb);
  if (epr < 1) return kIndexIoError;
  // The first block whose high key is not below the value: compared
  // character by character here, as most high keys differ from it early.
  auto below = [&](const std::string& high) {
    for (size_t k = 0; k < c; ++k) {
      // Compared unsigned and blank-padded, as memcmp does in Locate, so that walk and guide agree
      // on the block.
      const auto x = static_cast<unsigned char>(k < high.size() ? high[k] : ' ');
      const auto y = static_cast<unsigned char>(vc[k]);
      if (x != y) return x < y;
    }
    return false;
  };
  int b = 1;
  int steps = 0;
  if (guide) {
    guide->Locate(cb, vc, c, &b, &steps);
  } else {
    while (b >= 1 && b <= cb.BlockCount && steps < cb.BlockCount && below(cb.HighKey(b))) {
      b = cb.NextBlock(b);
      ++steps;
    }
  }
  std::string buffer;
  // `steps` carries on from the search above, so both together visit no more than BlockCount
  // blocks.
  for (; b >= 1 && b <= cb.BlockCount && steps < cb.BlockCount; ++steps) {
    std::string last_sort;
    // The loaded block may hold changes not yet on the file, and writing it back would overwrite a
    // number changed only there. It is therefore changed in memory and marked dirty.
    if (b == cb.LoadedBlock) {
      for (int i = 1; i <= cb.LoadedKeys; ++i) {
        if (cb.EntryRecord(i) != last) continue;
        cb.EntryRecord(i) = static_cast<int16_t>(q);
        cb.BlockDirty = true;
        return moved(cb.EntryKey(i));
      }
      if (cb.LoadedKeys >= 1) last_sort = SortValueOfEntry(cb, cb.LoadedKeys);
    } else {
      const int n = std::clamp<int>(cb.KeysInBlock(b), 0, kMaxBlockKeys);
      for (int i = 0, rec = cb.FirstRecord(b); i < n; ++rec) {
        if (rt.files.GetRecord(access.index_channel, rec, buffer)) return kIndexIoError;
        for (int s = 0; s < epr && i < n; ++s, ++i) {
          // With 25 entries of 20 bytes to a record, the entry with i = 30 is in the second record
          // at s = 5, offset 100.
          const size_t at = static_cast<size_t>(s * el);
          const std::string_view entry_key = std::string_view(buffer).substr(at + 2, kl);
          if (i == n - 1) last_sort = SortValueOfKey(cb, entry_key);
          if (GetInt16(buffer, at) != last) continue;
          // Only the number changes; key and order stay, so HighKey and a kept guide still hold.
          PutInt16(buffer, at, static_cast<int16_t>(q));
          if (rt.files.PutRecord(access.index_channel, rec, buffer)) return kIndexIoError;
          return moved(std::string(entry_key));
        }
      }
    }
    // Equal sort values can run on into the next block: for LEE, a block ending in LEE leads on,
    // one ending in LOW ends the search.
    if (last_sort.empty() || last_sort > v) break;
    b = cb.NextBlock(b);
  }
  return bug();
}

}  // namespace orbit
