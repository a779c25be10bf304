// Checking a file family for agreement between its data, index and control
// files, and rebuilding the index and control file from the data file.
// Neither routine shows anything on the screen; both work on the family
// named in the common block (SetFamilyNames) with its definition loaded,
// and read and write the files by name: a family that is open should be
// saved first (SaveFamily), and closed before it is rebuilt.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "datafile/control_file.h"

namespace orbit {

// Most faults listed; the list ends with a line telling how many more.
constexpr int kMaxFaultsListed = 100;

// Checks the contents of a family's files against the definition in `def`
// (keys and offsets numbered, lengths computed). Missing files are passed
// as null. Returns one text per fault; empty when all agree.
std::vector<std::string> CheckFamilyContents(const CommonBlock& def,
                                             const std::string* control,
                                             const std::string* index,
                                             const std::string* data);

// Reads the family's control, index and data files and checks them:
// counts, the block chain (block 1 first, every block once, ascending sort
// values), record numbers (valid and unique, every record indexed), keys
// equal to the records' key fields, high keys, block ranges inside the
// index file, and the data file's size against the record count.
std::vector<std::string> CheckFamily(Runtime& rt);

// Visits the entries of an index file's bytes in chain order, following
// the block table of `cv` (definition `def`). False when the chain leaves
// the table or returns to a block, or a block lies beyond the file.
bool VisitIndexEntries(const CommonBlock& def, const ControlValues& cv,
                       std::string_view index,
                       const std::function<void(int record, std::string_view key)>& visit);

// Builds a new index and control file from the data file, packed to
// FillFactor of KeysPerBlock (KeysPerBlock as in the old control file when
// it can be read, else KeysPerBlockDefault). The records counted are those
// the old control file counts when it is readable and fits the data file,
// else every whole record of the data file. Both files are replaced as a
// whole. Returns 0, or 1 with the reason in *error. *records receives the
// number of records indexed.
int RebuildFamily(Runtime& rt, std::string* error = nullptr,
                  int* records = nullptr);

}  // namespace orbit
