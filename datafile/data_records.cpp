/*
 * Loads a data file into one buffer and replaces records there in memory only; nothing here writes
 * them back.
 */
#include "datafile/data_records.h"

#include <algorithm>

#include "common/names.h"

namespace orbit {

int DataRecords::Read(Runtime& rt, std::string_view name, int length, int flush) {
  Clear();
  // Never 0, because the record count divides by it.
  length_ = static_cast<size_t>(std::max(1, length));
  if (flush > 0)
    if (int e = rt.files.Flush(flush)) return e;
  if (int e = rt.files.ReadWhole(StoredFileName(rt.cb, name), bytes_)) {
    bytes_.clear();
    return e;
  }
  // 250 bytes at length 100 count as 2; the last 50 stay in bytes_ for Record(3).
  count_ = static_cast<long>(bytes_.size() / length_);
  return 0;
}

bool DataRecords::Put(long n, std::string_view record) {
  if (!Has(n)) return false;
  std::string_view r = record.substr(0, std::min(record.size(), length_));
  char* at = bytes_.data() + Offset(n);
  std::copy(r.begin(), r.end(), at);
  // Blanks out what a longer old record would leave behind.
  std::fill(at + r.size(), at + length_, ' ');
  return true;
}

}  // namespace orbit
