// Building the files of a family anew in one pass, inside a FamilyChange.
#pragma once

#include <string>
#include <string_view>

#include "datafile/family_change.h"
#include "datafile/index_build.h"

namespace orbit {

// Writes the files of a family anew inside a FamilyChange: the records
// taken over from the family and the records added, one after another, to
// a new data file; then the index, packed to the fill factor, and the
// control file. Cost linear in the records (n log n for the sort), memory
// a KeyArray.
class FamilyBuilder {
 public:
  explicit FamilyBuilder(Runtime& rt, const FileAccess& access = {})
      : rt_(rt), access_(access) {}
  ~FamilyBuilder();
  FamilyBuilder(const FamilyBuilder&) = delete;
  FamilyBuilder& operator=(const FamilyBuilder&) = delete;

  // Starts the new files of the family named in the common block (the
  // definition loaded, keys and lengths computed). With `keep`, the
  // family's records and index entries are taken over (its control file,
  // when it reads, must agree with the other files: CheckFamily).
  int Begin(FamilyChange& change, bool keep);
  // Appends a record (ScreenRecordLength bytes). kDataFull ("38-") past
  // MaxRecordNumber.
  int Add(std::string_view record);
  // Sorts the new keys, merges them with the kept entries (kept ones first
  // among equal sort values), and writes the index and the control file.
  int Finish();
  long kept() const { return kept_; }
  long added() const { return added_; }

 private:
  int Fail(const std::string& text, int code = kIndexIoError);
  Runtime& rt_;
  FileAccess access_;
  FamilyChange* change_ = nullptr;
  KeyArray old_, new_;
  long kept_ = 0, added_ = 0;
  std::string data_out_;  // staged data file name
  std::string pending_;   // records not yet written
};

}  // namespace orbit
