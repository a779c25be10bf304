// Derived screens: matching a derived screen's entries against the entries
// of its base screen, whose data file it shares.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "definition/definition.h"
#include "definition/rules.h"

namespace orbit {

// A fault the match meets, for the program to show in order: a rule fault
// (`rule`, the outcome of CheckAssignmentText, with its entry and excess)
// or a base key field missing from the derived screen (`missing_key`, the
// title of message 08).
struct MatchFault {
  int rule = 0;
  int entry = 0;
  int excess = 0;
  std::string missing_key;
};

// Matches entries 1..FieldTotal against the base screen BaseScreenFileName
// by title: a matched data field takes the base field's length and record
// position (RecordOffset), and when `full` (the data-entry match) also its
// edit pattern, rule and attributes 6 to 17; unmatched data fields keep
// RecordOffset -1. When a titled data field stood before the base's first
// key field, ControlFileName and IndexFileName become the ".CTS" and ".INS"
// of ScreenFileName. A base key field missing from the derived screen, or
// (`full`) a derived screen whose first data field is not a base key
// field, gives the fault of message 08 and fails. When `full`,
// computations are settled afterwards. `assignments` (one per entry)
// receives the parsed assignments checked on the way; `faults`, when
// given, the faults in the order they were met. Returns true when the
// match succeeded.
bool MatchDerivedScreen(Runtime& rt, bool full, std::vector<AssignmentRule>* assignments,
                        std::vector<MatchFault>* faults);

// Reads the entries of the screen file `name` (a stored name) on file
// number `channel`, at most `max`, into *entries. Returns 0 when the file
// ended after a complete entry, else the file error that ended the reading
// (53 for a missing file); the entries read completely stay in *entries.
int ReadScreenFileEntries(Runtime& rt, std::string_view name, int channel, int max,
                          std::vector<ScreenFileEntry>* entries);

}  // namespace orbit
