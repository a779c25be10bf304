// Multi-record runs cut short at every file operation in turn, as by a
// kill or a power cut: from that operation on nothing reaches the disk (or
// the write under way is torn). Afterwards the family must check sound and
// hold the records as they were before the run or as the whole run makes
// them, never anything between.
#include <gtest/gtest.h>

#include "platform/host_io.h"
#include "tests/unit/multirun/multi_fixture.h"

namespace orbit::testing::multi_tests {
namespace {

using Fault = FaultyIo::Fault;

struct CrashCase {
  const char* what;
  int operation;
  std::vector<std::pair<int, std::string>> patterns;
};

class MultiCrashTest : public MultiFixture, public ::testing::WithParamInterface<CrashCase> {
 protected:
  static constexpr const char* kFiles[] = {"B/CUST.DAT", "B/CUST.IND", "B/CUST.CTL"};

  void Build() {
    DefineCustomers();
    Create(4);
    const char* cities[] = {"BOSTON", "DENVER", "AUSTIN"};
    for (int i = 0; i < 30; ++i) {
      char code[8];
      std::snprintf(code, sizeof code, "C%03d", (i * 37) % 101);
      AddRecords({{code, "NAME" + std::to_string(i), cities[i % 3], std::to_string(i * 10)}});
    }
    ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk);
    CloseFamily(rt());
    for (const char* f : kFiles) saved_.push_back(env.ReadHost(f));
  }

  void Restore() {
    rt().files.CloseAll();
    for (size_t i = 0; i < saved_.size(); ++i) env.WriteHost(kFiles[i], saved_[i]);
  }

  // One run of the case (nothing when the family cannot be opened).
  void RunCase(const CrashCase& c) {
    if (OpenFamily(rt(), quiet) != kIndexOk) return;
    Query(3, 1, "BOSTON");
    cb().MultiOperation = static_cast<int16_t>(c.operation);
    for (int f = 1; f <= kMaxFieldsCapacity; ++f) cb().UpdateValue(f).clear();
    for (auto& [f, u] : c.patterns) cb().UpdateValue(f) = u;
    cb().IndexPosition = 1;
    if (OpenIndexLog(rt()) == 0 && PrepareMultiRun(cb(), run)) {
      MultiRunOptions o;
      o.access = quiet;
      ScanRecords(rt(), run, o);
      FinishScan(rt(), run, o);
    }
    rt().files.CloseAll();
  }

  std::vector<std::string> saved_;
};

TEST_P(MultiCrashTest, ARunCutShortLeavesTheFamilyAsBeforeOrAfter) {
  const CrashCase& c = GetParam();
  Build();
  FaultyIo faulty(SystemIo());
  env.files.SetIo(&faulty);
  // Operations reach the disk in their order here: a kill, not a cache
  // that reorders writes, so the syncs are left out to keep the test short.
  env.files.SetDurable(false);
  env.files.SetLockWait(0);
  const std::vector<std::string> before = Records();

  faulty.SetPlan({});  // counting only
  RunCase(c);
  const long operations = faulty.count();
  const std::vector<std::string> after = Records();
  ASSERT_NE(before, after);
  ASSERT_GT(operations, 100);

  // Points spread over the scan, and every operation of the commit at the
  // end of the run.
  const long commit = 40;
  std::vector<long> points;
  for (long k = 0; k < 24; ++k) points.push_back(1 + k * (operations - commit) / 24);
  for (long n = operations - commit; n <= operations; ++n) points.push_back(n);
  for (Fault fault : {Fault::kNotReady, Fault::kTornWrite}) {
    for (long n : points) {
      Restore();
      FaultyIo::Plan plan;
      plan.nth = n;
      plan.fault = fault;
      plan.from_then_on = true;
      faulty.SetPlan(plan);
      RunCase(c);
      faulty.SetPlan({});  // the disk is back
      const std::string where = std::string(c.what) + ", cut at operation " + std::to_string(n) +
                                (fault == Fault::kTornWrite ? " (torn)" : "");
      const std::vector<std::string> seen = Records();
      std::vector<std::string> faults = CheckFamily(rt());
      ASSERT_TRUE(faults.empty()) << where << ": " << faults.front();
      ASSERT_TRUE(seen == before || seen == after) << where << ": neither before nor after";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MultiCrashTest,
    ::testing::Values(CrashCase{"update of a field", kMultiUpdate, {{2, "**X"}}},
                      CrashCase{"update of the sort field", kMultiUpdate, {{1, "Z"}}},
                      CrashCase{"delete", kMultiDelete, {}}),
    [](const ::testing::TestParamInfo<CrashCase>& c) {
      return std::string(c.param.what).find("sort") != std::string::npos ? "SortField"
             : c.param.operation == kMultiDelete                       ? "Delete"
                                                                           : "Field";
    });

}  // namespace
}  // namespace orbit::testing::multi_tests
