/*
 * Defines the order of index entries and lays sorted entries out as a packed index. A builder adds
 * keys to a KeyArray, sorts it, and feeds the entries to a PackedIndexWriter through Start, Add
 * and Finish, in that order. The writer gathers one block at a time, hands its bytes to the sink
 * and records the block in the common block's table. PackIndex runs the same writer over a ready
 * list and collects the bytes in memory.
 */
#include "datafile/index_build.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "datafile/family.h"
#include "platform/errors.h"

namespace orbit {

namespace {

// Bytes a..a+n of a key, blank-padded where the key is shorter.
int CompareBytes(std::string_view a, std::string_view b, size_t from, size_t n) {
  // Bytes of the range that the key really has: from 10 with n 8, a 13-byte key gives 3. The test
  // comes first because the unsigned subtraction would wrap for a shorter key.
  const size_t la = a.size() > from ? std::min(n, a.size() - from) : 0;
  const size_t lb = b.size() > from ? std::min(n, b.size() - from) : 0;
  const size_t common = std::min(la, lb);
  if (common > 0) {
    int c = std::memcmp(a.data() + from, b.data() + from, common);
    if (c != 0) return c;
  }
  // Bytes missing on one side count as blanks, so AB and AB followed by blanks compare equal.
  for (size_t i = common; i < n; ++i) {
    auto x = static_cast<unsigned char>(i < la ? a[from + i] : ' ');
    auto y = static_cast<unsigned char>(i < lb ? b[from + i] : ' ');
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

int PackedFill(const CommonBlock& cb) {
  const double factor = cb.FillFactor > 0 && cb.FillFactor <= 1 ? cb.FillFactor : 0.9;
  // The small addition keeps a product just under a whole number, such as 44.99999, from being cut
  // to 44.
  return std::max(1, static_cast<int>(std::floor(cb.KeysPerBlock * factor + 1e-4)));
}

int PackedFillFor(const CommonBlock& cb, long entries) {
  int fill = PackedFill(cb);
  // Entries divided by the block limit, rounded up. With 360 blocks, 17000 entries need 48 to a
  // block; a fill of 45 would take 378 blocks. The cap at KeysPerBlock means the result may still
  // not fit, which Start finds out.
  const long at_least = (entries + kMaxBlocks - 1) / kMaxBlocks;
  if (fill < at_least) fill = static_cast<int>(std::min<long>(at_least, cb.KeysPerBlock));
  return std::max(1, fill);
}

int CompareIndexOrder(const CommonBlock& cb, std::string_view key_a, int record_a,
                      std::string_view key_b, int record_b) {
  const size_t pos = static_cast<size_t>(SortKeyPosition(cb) - 1);
  const size_t len = static_cast<size_t>(std::max<int>(0, cb.FirstDataLength));
  if (int c = CompareBytes(key_a, key_b, pos, len)) return c;
  const size_t whole = std::max(key_a.size(), key_b.size());
  if (int c = CompareBytes(key_a, key_b, 0, whole)) return c;
  return record_a < record_b ? -1 : (record_a > record_b ? 1 : 0);
}

// ---- KeyArray --------------------------------------------------------------

void KeyArray::Reserve(size_t n) {
  keys_.reserve(n * key_length_);
  records_.reserve(n);
}

void KeyArray::Add(int record, std::string_view key) {
  const size_t take = std::min(key.size(), key_length_);
  keys_.append(key.data(), take);
  keys_.append(key_length_ - take, ' ');
  records_.push_back(static_cast<int16_t>(record));
  // Once sorted, a new entry goes to the end of the order, not to its sorted place, until Sort
  // runs again.
  if (!order_.empty()) order_.push_back(static_cast<uint32_t>(records_.size() - 1));
}

std::string_view KeyArray::Key(size_t i) const {
  // The view points into the shared key text, so a later Add or Reserve can invalidate it.
  return std::string_view(keys_).substr(Slot(i) * key_length_, key_length_);
}

int KeyArray::Record(size_t i) const { return records_[Slot(i)]; }

void KeyArray::Sort(const CommonBlock& cb) {
  // Only the slot numbers are sorted; keys and record numbers stay where they were added.
  order_.resize(records_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
  // Position and length are cut to the key length so that the comparison stays inside one key's
  // slot.
  const size_t pos = std::min(static_cast<size_t>(SortKeyPosition(cb) - 1), key_length_);
  const size_t len =
      std::min(static_cast<size_t>(std::max<int>(0, cb.FirstDataLength)), key_length_ - pos);
  const char* keys = keys_.data();
  const size_t kl = key_length_;
  const int16_t* records = records_.data();
  // Keys are padded to one length, so plain memcmp gives the same order as CompareIndexOrder.
  std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
    const char* ka = keys + a * kl;
    const char* kb = keys + b * kl;
    if (int c = std::memcmp(ka + pos, kb + pos, len)) return c < 0;
    if (int c = std::memcmp(ka, kb, kl)) return c < 0;
    return records[a] < records[b];
  });
}

// ---- PackedIndexWriter -----------------------------------------------------

PackedIndexWriter::PackedIndexWriter(CommonBlock& cb, int fill, Sink sink)
    : cb_(cb), fill_(fill), sink_(std::move(sink)) {}

int PackedIndexWriter::Start(long entries) {
  const int kpb = cb_.KeysPerBlock;
  if (kpb < 1) return kIndexIoError;
  if (fill_ <= 0 || fill_ > kpb) fill_ = kpb;
  bytes_ = IndexRecordBytes(cb_);
  epr_ = EntriesPerRecord(cb_);
  el_ = EntryLength(cb_);
  kl_ = cb_.KeyBytes();
  rpb_ = RecordsPerBlock(cb_);
  if (epr_ < 1) return kIndexIoError;
  // Rounded up: 1000 entries at 45 to a block need 23 blocks. The record limit exists because
  // first records are stored as 16-bit numbers.
  const long blocks = (entries + fill_ - 1) / fill_;
  if (blocks > kMaxBlocks || blocks * rpb_ > 32767) return kIndexFull;
  // Sized for a full block, so a partly filled one is still written at full length with blanks and
  // each block starts at its computed record.
  buffer_.assign(static_cast<size_t>(rpb_) * static_cast<size_t>(bytes_), ' ');
  block_ = 0;
  in_block_ = 0;
  written_ = 0;
  return kIndexOk;
}

int PackedIndexWriter::FlushBlock() {
  const int j = block_;
  // With 5 records a block, block 3 starts at record 11.
  cb_.FirstRecord(j) = static_cast<int16_t>((j - 1) * rpb_ + 1);
  cb_.KeysInBlock(j) = static_cast<int16_t>(in_block_);
  cb_.NextBlock(j) = static_cast<int16_t>(j + 1);  // the last is ended by Finish
  cb_.HighKey(j) = HighKeyOf(cb_, SortValueOfKey(cb_, last_key_));
  int r = sink_ ? sink_(buffer_) : 0;
  buffer_.assign(buffer_.size(), ' ');
  in_block_ = 0;
  return r ? static_cast<int>(kIndexIoError) : static_cast<int>(kIndexOk);
}

int PackedIndexWriter::Add(int record, std::string_view key) {
  // Counting a block at its first entry means that no empty block is opened after a full one.
  if (in_block_ == 0) ++block_;
  const int e = in_block_;
  const size_t at = static_cast<size_t>(e / epr_) * static_cast<size_t>(bytes_) +
                    static_cast<size_t>((e % epr_) * el_);
  PutInt16(buffer_, at, static_cast<int16_t>(record));
  const size_t take = std::min(key.size(), static_cast<size_t>(kl_));
  buffer_.replace(at + 2, take, key.substr(0, take));
  // Kept at full length because FlushBlock derives the block's high key from it.
  last_key_.assign(key.substr(0, take));
  last_key_.resize(static_cast<size_t>(kl_), ' ');
  ++in_block_;
  ++written_;
  if (in_block_ == fill_) return FlushBlock();
  return kIndexOk;
}

int PackedIndexWriter::Finish() {
  // A block that reached the fill was already written by Add; only a partly filled one is left.
  if (in_block_ > 0)
    if (int r = FlushBlock()) return r;
  const int blocks = block_;
  if (blocks > 0) cb_.NextBlock(blocks) = 0;
  cb_.BlockCount = static_cast<int16_t>(blocks);
  cb_.KeyCount = static_cast<int16_t>(written_);
  cb_.LoadedKeys = 0;
  cb_.BlockDirty = false;
  // Block 1 gets defined values even for an empty index, though BlockCount stays 0.
  if (blocks == 0) {
    cb_.FirstRecord(1) = 1;
    cb_.KeysInBlock(1) = 0;
    cb_.NextBlock(1) = 0;
    cb_.HighKey(1) = std::string(kHighKeyLength, ' ');
    cb_.LoadedBlock = -1;
  } else {
    cb_.LoadedBlock = 0;
  }
  return kIndexOk;
}

int PackIndex(CommonBlock& cb, const std::vector<IndexEntry>& entries, int fill,
              std::string* image) {
  std::string out;
  PackedIndexWriter writer(cb, fill, [&](std::string_view bytes) {
    out.append(bytes);
    return 0;
  });
  // Nothing changes when the entries do not fit.
  if (int r = writer.Start(static_cast<long>(entries.size()))) return r;
  for (const IndexEntry& e : entries)
    if (int r = writer.Add(e.record, e.key)) return r;
  if (int r = writer.Finish()) return r;
  // The image is handed over only on success; after a failure the caller's string is untouched.
  if (image) *image = std::move(out);
  return kIndexOk;
}

}  // namespace orbit
