// Runs of random inserts and removes with a host fault injected at a random
// operation. Whatever happens, the check must agree with what the user was
// told: a run that reported no failure leaves a family that checks clean
// and holds exactly the changes made; a run that reported a failure leaves
// a family that the check finds damaged, or that checks clean and holds
// the records as they were after some of the run's first steps (each step
// reported done writes its records at once; the failed one may or may not
// have reached the files). After damage is found, a rebuild gives a family
// that checks clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_ops.h"
#include "platform/host_io.h"
#include "tests/unit/datafile/datafile_fixture.h"

namespace orbit::testing::datafile_tests {
namespace {

// Records as key and payload, in order.
using Model = std::vector<std::pair<std::string, std::string>>;
using Fault = FaultyIo::Fault;

struct FaultPropertyCase {
  int keys_per_block;
  unsigned seed;
  // Each run is one change in place with its commit point: a run that
  // reported a failure leaves the family as it was before the run.
  bool commit_point = false;
};

std::string Diff(const Model& a, const Model& b) {
  std::string out;
  for (const auto& r : a)
    if (std::find(b.begin(), b.end(), r) == b.end()) out += " -" + r.first + "/" + r.second;
  for (const auto& r : b)
    if (std::find(a.begin(), a.end(), r) == a.end()) out += " +" + r.first + "/" + r.second;
  return out;
}

class DataFileFaultTest : public DataFileFixture,
                          public ::testing::WithParamInterface<FaultPropertyCase> {
 protected:
  static constexpr int kKeyLength = 8;

  // The records the family holds, read through the index; false when the
  // family cannot be opened or read.
  bool Contents(Model* out) {
    out->clear();
    if (!env.files.Exists(cb().ControlFileName) && !env.files.Exists(cb().IndexFileName))
      return true;  // no family yet
    int r = ReadControlFile(rt(), quiet);
    if (r == kIndexEmpty) return true;  // every record deleted
    if (r != kIndexOk || OpenFamily(rt(), quiet) != kIndexOk) return false;
    std::vector<IndexEntry> entries;
    bool ok = ReadAllEntries(rt(), entries, quiet) == kIndexOk;
    for (const auto& e : entries) {
      std::string rec;
      if (!ok || ReadDataRecord(rt(), e.record, rec, quiet) != kIndexOk) {
        ok = false;
        break;
      }
      out->emplace_back(rec.substr(0, kKeyLength), rec.substr(kKeyLength, 10));
    }
    CloseFamily(rt(), quiet);
    std::sort(out->begin(), out->end());
    return ok;
  }

  // Loads the block of the entry of ordinal `ord` without asserting (a
  // fault may strike); its place in the block, or 0.
  int LoadOrdinalQuietly(int ord) {
    int p = 0;
    for (int b = 1, steps = 0; b != 0 && steps < cb().BlockCount; ++steps) {
      if (p + cb().KeysInBlock(b) >= ord)
        return EnsureBlockLoaded(rt(), b, quiet) == kIndexOk ? ord - p : 0;
      p += cb().KeysInBlock(b);
      b = cb().NextBlock(b);
    }
    return 0;
  }
};

TEST_P(DataFileFaultTest, TheCheckAgreesWithWhatWasReported) {
  const FaultPropertyCase pc = GetParam();
  DefineSimple(kKeyLength);
  cb().KeysPerBlockDefault = static_cast<int16_t>(pc.keys_per_block);
  FaultyIo faulty(SystemIo());
  env.files.SetIo(&faulty);
  std::mt19937 rng(pc.seed);
  Model model;
  int serial = 0;
  int reported = 0, detected = 0;

  for (int run = 0; run < 40; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const Fault kinds[] = {Fault::kNotReady, Fault::kWriteProtected, Fault::kDiskFull,
                            Fault::kTornWrite};
    FaultyIo::Plan plan;
    plan.nth = 1 + static_cast<long>(rng() % 120);
    plan.fault = kinds[rng() % 4];
    plan.from_then_on = rng() % 2 == 0;
    plan.ops = rng() % 2 == 0 ? kAnyOp : kChangingOps;
    faulty.SetPlan(plan);

    // One run of changes, as a program makes them, stopping at the first
    // failure it is told of.
    Model before = model, acknowledged = model;
    std::vector<Model> states{before};  // after each step reported done
    Model attempted;                    // had the failed step been done
    FamilyChange change;
    bool failed = pc.commit_point && change.BeginInPlace(rt(), quiet) != kIndexOk;
    if (!failed) failed = OpenFamilyForUpdate(rt(), quiet) != kIndexOk;
    const int steps = 1 + static_cast<int>(rng() % 12);
    for (int s = 0; s < steps && !failed; ++s) {
      if (acknowledged.empty() || rng() % 100 < 60) {
        std::string key(1, static_cast<char>('A' + rng() % 6));
        key += std::to_string(rng() % 50);
        std::string payload = "P" + std::to_string(++serial);
        attempted = acknowledged;
        attempted.emplace_back(Pad(key, kKeyLength), Pad(payload, 10));
        std::sort(attempted.begin(), attempted.end());
        if (AddRecord(rt(), Rec(key, payload), nullptr, quiet) != kIndexOk) {
          failed = true;
          break;
        }
        acknowledged = attempted;
        states.push_back(acknowledged);
      } else {
        int ord = 1 + static_cast<int>(rng() % acknowledged.size());
        int i = LoadOrdinalQuietly(ord);
        std::string rec;
        if (i <= 0 || ReadDataRecord(rt(), cb().EntryRecord(i), rec, quiet) != kIndexOk) {
          failed = true;
          break;
        }
        auto it = std::find(acknowledged.begin(), acknowledged.end(),
                            std::make_pair(rec.substr(0, kKeyLength), rec.substr(kKeyLength, 10)));
        ASSERT_NE(it, acknowledged.end()) << "an entry leads to a record not in the model: " << rec;
        attempted = acknowledged;
        attempted.erase(attempted.begin() + (it - acknowledged.begin()));
        if (DeleteRecordEntry(rt(), i, {}, quiet) != kIndexOk) {
          failed = true;
          break;
        }
        acknowledged = attempted;
        states.push_back(acknowledged);
      }
    }
    if (!failed) failed = SaveFamily(rt(), quiet) != kIndexOk;
    CloseFamily(rt(), quiet);
    if (pc.commit_point) {
      if (!failed) failed = change.Commit() != kIndexOk;
      change.Abandon();
    }
    const std::string what = "fault " + std::to_string(static_cast<int>(plan.fault)) + " at " +
                             std::to_string(plan.nth) + (plan.from_then_on ? " on" : " once") +
                             ", operation kind " +
                             std::to_string(static_cast<int>(faulty.struck_op()));
    faulty.SetPlan({});  // the disk is well again

    std::vector<std::string> faults = CheckFamily(rt());
    Model seen;
    bool readable = Contents(&seen);
    if (!failed) {
      ASSERT_TRUE(faults.empty()) << "no failure was reported (" << what << "), yet: " << faults.front();
      ASSERT_TRUE(readable) << what;
      ASSERT_EQ(seen, acknowledged) << what;
      model = acknowledged;
      continue;
    }
    ++reported;
    if (pc.commit_point) {
      ASSERT_TRUE(faults.empty()) << "a run cut short was not undone (" << what << "): " << faults.front();
      ASSERT_TRUE(readable) << what;
      ASSERT_EQ(seen, before) << what << ";" << Diff(before, seen);
      continue;
    }
    if (faults.empty()) {
      ASSERT_TRUE(readable) << "the check agrees, yet the family cannot be read";
      bool known = seen == attempted ||
                   std::find(states.begin(), states.end(), seen) != states.end();
      ASSERT_TRUE(known) << "the check agrees with a family that holds no state of the run: "
                         << before.size() << " records before, " << acknowledged.size()
                         << " after its " << states.size() - 1 << " steps, " << seen.size()
                         << " seen; " << what << ";" << Diff(before, seen);
      model = seen;
    } else {
      ++detected;
      std::string why;
      if (!env.files.Exists(cb().DataFileName)) {
        // Nothing was stored yet: the run failed before the data file was made.
        ASSERT_TRUE(before.empty()) << faults.front();
        env.files.Kill(cb().IndexFileName);
        env.files.Kill(cb().ControlFileName);
        model.clear();
        continue;
      }
      int records = 0;
      ASSERT_EQ(RebuildFamily(rt(), &why, &records), 0) << why;
      // As `orbit file rebuild` does: the data file is cut to the records
      // indexed (a torn last record goes).
      ASSERT_EQ(env.files.OpenRandomExisting(9, cb().DataFileName, cb().ScreenRecordLength), 0);
      ASSERT_EQ(env.files.Truncate(9, records), 0);
      env.files.Close(9);
      std::vector<std::string> after = CheckFamily(rt());
      ASSERT_TRUE(after.empty()) << "after a rebuild (" << what << ", found: " << faults.front()
                                 << "): " << after.front();
      ASSERT_TRUE(Contents(&model));
    }
  }
  RecordProperty("failures_reported", reported);
  RecordProperty("damage_detected", detected);
}

INSTANTIATE_TEST_SUITE_P(DataFileFaults, DataFileFaultTest,
                         ::testing::Values(FaultPropertyCase{4, 11}, FaultPropertyCase{3, 12},
                                           FaultPropertyCase{5, 13}, FaultPropertyCase{100, 14},
                                           FaultPropertyCase{4, 15}, FaultPropertyCase{3, 16}),
    [](const ::testing::TestParamInfo<FaultPropertyCase>& c) { return "Keys" + std::to_string(c.param.keys_per_block) + "Seed" + std::to_string(c.param.seed); });

// Without a commit point some faults leave a family which checks clean yet
// holds a record changed in place: a removal moves the last record into the
// freed number and the index entry is re-pointed only afterwards, so a
// fault in between leaves the old entry on the moved record (with an equal
// key the check cannot tell; seeds 262 and 345). With one, every run that
// failed is undone.
INSTANTIATE_TEST_SUITE_P(OneCommitPoint, DataFileFaultTest,
                         ::testing::Values(FaultPropertyCase{5, 262, true},
                                           FaultPropertyCase{4, 345, true},
                                           FaultPropertyCase{4, 11, true},
                                           FaultPropertyCase{100, 14, true}),
    [](const ::testing::TestParamInfo<FaultPropertyCase>& c) { return "Keys" + std::to_string(c.param.keys_per_block) + "Seed" + std::to_string(c.param.seed); });

}  // namespace
}  // namespace orbit::testing::datafile_tests
