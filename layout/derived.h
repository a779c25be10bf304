// Derived screens: matching a derived screen's entries against the entries
// of its base screen, whose data file it shares.
#pragma once

#include <string_view>
#include <vector>

#include "common/context.h"
#include "common/runtime.h"
#include "definition/definition.h"
#include "definition/rules.h"

namespace orbit {

// Matches entries 1..FieldTotal against the base screen BaseScreenFileName
// by title: a matched data field takes the base field's length and record
// position (RecordOffset), and in the data-entry context (the designers'
// full match) also its edit pattern, rule and attributes 6 to 17;
// unmatched data fields keep RecordOffset -1. When a titled data field
// stood before the base's first key field, ControlFileName and
// IndexFileName become the ".CTS" and ".INS" of ScreenFileName. A base key
// field missing from the derived screen, or (full match) a derived screen
// whose first data field is not a base key field, shows message 08 and
// fails. In the full match computations are settled afterwards.
// `assignments` (one per entry) receives the parsed assignments checked on
// the way. Returns true when the match succeeded.
bool MatchWithBase(Runtime& rt, Context ctx, std::vector<AssignmentRule>* assignments);

// Reads the entries of the screen file `name` (a stored name) on file
// number `channel`, at most `max`, into *entries. Returns 0 when the file
// ended after a complete entry, else the file error that ended the reading
// (53 for a missing file); the entries read completely stay in *entries.
int ReadScreenFileEntries(Runtime& rt, std::string_view name, int channel, int max,
                          std::vector<ScreenFileEntry>* entries);

}  // namespace orbit
