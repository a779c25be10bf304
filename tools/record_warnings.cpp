/*
 * Goes through the records of a family as data entry would and turns each refusal into a line of
 * text, which a second function prints. The checker is given the keys of all records first and
 * then judges one record after the other, so a duplicate is found wherever its twin stands. Files
 * that cannot be locked or read give an empty list, the same as a family without warnings.
 */
#include "tools/record_warnings.h"

#include <algorithm>
#include <ostream>

#include "common/names.h"
#include "datafile/control_file.h"
#include "datafile/data_records.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/family_check.h"
#include "definition/definition.h"
#include "definition/record_check.h"
#include "platform/cp437.h"
#include "platform/errors.h"

namespace orbit {

std::vector<std::string> RecordWarnings(Runtime& rt, const std::string& file) {
  CommonBlock& cb = rt.cb;
  FileAccess quiet;
  FamilyLock lock;  // shared while the files are read
  if (lock.Take(rt, LockMode::kShared, quiet) != kIndexOk) return {};
  DataRecords data;
  if (ReadControlFile(rt, quiet) != kIndexOk ||
      data.Read(rt, cb.DataFileName, cb.ScreenRecordLength) != kOk)
    return {};
  // The control file may tell of more or fewer records than the data file holds: the smaller
  // number counts, and a negative RecordCount is taken as 0.
  const int count = static_cast<int>(std::min<long>(data.count(), std::max<int>(0, cb.RecordCount)));
  auto record = [&](int q) { return data.Record(q); };
  RecordChecker checker(cb);
  checker.NameFileAs(file);
  for (int q = 1; q <= count; ++q) checker.Hold(record(q), q);
  std::vector<std::string> out;
  for (int q = 1; q <= count; ++q) {
    const std::string at = "record " + std::to_string(q) + ": ";
    const RecordFault fault = checker.CheckValues(record(q));
    if (!fault.ok()) out.push_back(at + Cp437ToUtf8(fault.message));
    // A whole key is reported at each record after the first that has it.
    const RecordFault held = checker.KeyHeldByAnother(record(q), q);
    // With one key in records 2 and 5, record 5 is reported, as 2 < 5; at record 2 a later holder
    // is passed over.
    if (!held.ok() && held.other_record < q)
      out.push_back(at + Cp437ToUtf8(held.message) + " (record " +
                    std::to_string(held.other_record) + ")");
  }
  return out;
}

void PrintRecordWarnings(std::ostream& out, const std::string& name,
                         const std::vector<std::string>& warnings) {
  if (warnings.empty()) return;
  out << name << ": " << warnings.size() << (warnings.size() == 1 ? " warning" : " warnings")
      << ": records that data entry would refuse\n";
  // As many as the faults of a check are listed at most.
  const size_t listed = std::min(warnings.size(), static_cast<size_t>(kMaxFaultsListed));
  for (size_t i = 0; i < listed; ++i) out << "  warning: " << warnings[i] << "\n";
  if (listed < warnings.size())
    out << "  ... and " << warnings.size() - listed << " more warnings\n";
}

}  // namespace orbit
