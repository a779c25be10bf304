// The other indexes of a data file: besides the index a program works
// through, the master screen's own index (.CTL/.IND) and the alternate
// indexes (.CTS/.INS) of the views that SCREEN.ADM registers for the
// master, each ordered by another key field. Every index of a data file
// holds the same entries (record number and whole record key); only the
// sort field differs. A multi-record run keeps one of them and logs its
// changes (datafile/index_log.h); the others are brought up to date from
// that log here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "datafile/index_log.h"

namespace orbit {

struct OtherIndex {
  std::string control_file;  // "C:BYCITY.CTS", or the master's "C:CUST.CTL"
  std::string index_file;    // "C:BYCITY.INS", or "C:CUST.IND"
  int sort_field = 0;        // field of the master definition that orders it
};

// The key field that a key-field name names (an administration record's
// key-field name, or a name typed at a prompt): with a colon at position p
// the first key field whose title is exactly the first p characters; with
// no colon the first key field whose title starts with the 12 characters.
// 0 when none.
int KeyFieldNamed(const CommonBlock& cb, std::string_view name);

// The indexes of the data file in DataFileName other than the one in
// IndexFileName, with the master's definition in the common block (keys
// and offsets numbered). A view counts when its SCREEN.ADM record (not a
// "PC" or "DB" entry) names the master as its first name and itself as the
// second, its .CTS file exists, and its sort field is found: by the
// record's key-field name, else by the title of the first data field of
// the view's own screen file.
std::vector<OtherIndex> OtherIndexesOf(Runtime& rt, std::string_view screen_adm);

// Brings one index up to date from the changes of a run: its entries are
// read, the changes applied in order (an entry whose sort value did not
// change keeps its place; a changed one goes after the entries of equal
// value), and the index is written back packed, then its control file,
// each replaced as a whole. When the result does not index every record
// 1 .. RecordCount exactly once (an index that was already out of step),
// the index is built anew from the data file instead. The common block is
// left as it was. The family's lock is held exclusively meanwhile; when
// another session changed the family since the run (its control file
// counts other records) the index is built anew. Returns 0, kFamilyInUse
// when another session holds the lock (the "33-" message in *error), or 1
// with the reason in *error.
int UpdateOtherIndex(Runtime& rt, const OtherIndex& index,
                     const std::vector<IndexChange>& changes, std::string* error,
                     bool* rebuilt = nullptr);

// Checks one index against the data file as CheckFamily checks the main
// index (datafile/family_check.h), ordered by its sort field. Returns one
// text per fault; empty when they agree.
std::vector<std::string> CheckOtherIndex(Runtime& rt, const OtherIndex& index);

// Builds an index anew from the data file (records 1 .. RecordCount of
// the common block, or as many as the family's control file counts when
// that differs), ordered by its sort field, under the family's lock.
// Returns 0, kFamilyInUse (the "33-" message in *error), or 1 with the
// reason.
int RebuildOtherIndex(Runtime& rt, const OtherIndex& index, std::string* error);

}  // namespace orbit
