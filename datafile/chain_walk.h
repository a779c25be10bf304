// Walks along the block chain of the open family's index: the block that
// holds an ordinal, the ordinal of a loaded entry, and the entries of one
// sort value (a record's entry, the record of a whole key).
#pragma once

#include <string_view>

#include "datafile/family.h"

namespace orbit {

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

}  // namespace orbit
