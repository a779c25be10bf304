// Marking the relation files built on a data file after a multi-record run
// changed its index: the report programs see in record 1 of a relation
// file (bytes 21-30) that one of its files has changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"

namespace orbit {

// Most relation files that RelationFilesOf lists (and a run marks).
constexpr size_t kMaxRelationFiles = 30;

// Relation files (".CTR") of the "DB" entries of SCREEN.ADM for the
// current access name, each once, at most kMaxRelationFiles of them.
std::vector<std::string> RelationFilesOf(Runtime& rt, std::string_view screen_adm);

// Marks every relation file of the access name that names the data file in
// DataFileName in one of its lines and is not marked yet: the data file's
// name without extension, padded to 10, goes into bytes 21-30 of record 1.
// Returns the number of files marked.
int MarkRelationFiles(Runtime& rt, std::string_view screen_adm);

}  // namespace orbit
