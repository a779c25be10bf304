// Building an index in one pass: the index order of keys, the compact
// array of keys a builder sorts, the packed index written block by block,
// and the fill of a packed index.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/family.h"

namespace orbit {

// Builds a packed index from entries in key order: `fill` entries to a
// block (KeysPerBlock when 0), chained in table order, block j from record
// (j - 1) x RecordsPerBlock + 1. Sets the block table, BlockCount and
// KeyCount and gives the index file's bytes in *image. kIndexFull when the
// entries need more than 360 blocks (nothing is changed then).
int PackIndex(CommonBlock& cb, const std::vector<IndexEntry>& entries,
              int fill, std::string* image);

// Entries to a block of a packed index: FillFactor (0.9) of KeysPerBlock,
// at least 1.
int PackedFill(const CommonBlock& cb);

// Entries to a block for a packed index of `entries` entries: PackedFill,
// raised as far as the 360 blocks of the block table need (at most
// KeysPerBlock).
int PackedFillFor(const CommonBlock& cb, long entries);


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

}  // namespace orbit
