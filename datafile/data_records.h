// The records of a data file held in memory, read in one call: record n is
// bytes (n - 1) x length .. n x length - 1 of the file. Readers that visit
// many records in no order of the file's own (the index order, a check, a
// carry-over to a new layout) hold them so instead of reading a record at
// a time; nobody outside this module cuts records out of a data file's
// bytes.
#pragma once

#include <string>
#include <string_view>

#include "common/runtime.h"

namespace orbit {

class DataRecords {
 public:
  // Reads data file `name` (a name as the common block holds it,
  // "B:CUST.DAT") whole, as records of `length` bytes (at least 1); what
  // channel `flush` holds is written out first. 0, or the
  // error of the flush or the read (nothing is held then).
  int Read(Runtime& rt, std::string_view name, int length, int flush = 0);
  void Clear() {
    bytes_.clear();
    count_ = 0;
  }

  // Whole records held.
  long count() const { return count_; }
  // True when record n is held whole.
  bool Has(long n) const { return n >= 1 && n <= count(); }
  // What is held of record n: its bytes, fewer for a last record that the
  // file ends in cut short, none past the end.
  std::string_view Record(long n) const {
    if (Has(n)) return std::string_view(bytes_.data() + Offset(n), length_);
    if (n < 1 || Offset(n) >= bytes_.size()) return {};
    return std::string_view(bytes_).substr(Offset(n));  // the last, cut short
  }
  // Keeps records 1..n: the rest are cut, and records the file did not
  // hold read as NUL bytes.
  void Resize(long n) {
    count_ = n < 0 ? 0 : n;
    bytes_.resize(static_cast<size_t>(count_) * length_, '\0');
  }
  // Replaces record n (held whole) with `record`, cut or blank-padded to
  // the length. False when record n is not held.
  bool Put(long n, std::string_view record);
  // The records as the data file holds them, one after another.
  std::string_view bytes() const { return bytes_; }
  // Where record n starts, for a caller that hints the processor's cache
  // ahead of its reads; nullptr when it is not held.
  const char* At(long n) const { return Has(n) ? bytes_.data() + Offset(n) : nullptr; }

 private:
  size_t Offset(long n) const { return static_cast<size_t>(n - 1) * length_; }
  std::string bytes_;
  size_t length_ = 1;
  long count_ = 0;  // whole records in bytes_
};

}  // namespace orbit
