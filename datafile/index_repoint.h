// Moving the last record into the number a deleted record freed, and the
// guide to the block chain that a run deleting many records keeps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafile/index_ops.h"

namespace orbit {

class DataRecords;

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

}  // namespace orbit
