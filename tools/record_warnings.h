// The records a family holds, checked against its definition as data
// entry checks a record (definition/record_check.h): `orbit file check`
// lists each value that breaks its field's edit pattern or value list, each
// empty key and each whole key that an earlier record holds already, as
// warnings with their record numbers. They do not make the files disagree:
// data, index and control file can agree while the records break the
// definition (records brought in by an older import, a definition changed
// since).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "common/runtime.h"

namespace orbit {

// Reads the control and data files of the family named in the common block
// (its definition loaded, keys and offsets numbered, lengths computed)
// under a shared lock and checks records 1 to RecordCount. One text per
// warning ("record N: message"); empty when every record passes or the
// files cannot be read (the family check reports that). `file` names the
// file in message 26 (RecordChecker::NameFileAs).
std::vector<std::string> RecordWarnings(Runtime& rt, const std::string& file);

// Writes the warnings under a line naming the file and their count, at
// most kMaxFaultsListed of them and a line telling how many more; nothing
// when there are none.
void PrintRecordWarnings(std::ostream& out, const std::string& name,
                         const std::vector<std::string>& warnings);

}  // namespace orbit
