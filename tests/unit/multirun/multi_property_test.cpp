// Random multi-record runs over random files: after every run the data
// file, the main index and the alternate index (brought up to date from the
// run's log, as PANINDEX does) agree with a model of the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "common/text.h"
#include "datafile/other_indexes.h"
#include "tests/unit/multirun/multi_fixture.h"

namespace orbit::testing::multi_tests {
namespace {

// Applies the same random updates and deletes to a real file family and to a plain vector of
// records, then compares the two. Each step draws a query and patterns, works out the expected
// records, runs RunMulti, and feeds the run's log to the alternate CITY index. The expected
// records become the model of the next step, so changes pile up over as many as 25 steps. The
// cases vary block size, record count and seed.
struct PropertyCase {
  int keys_per_block;
  int records;
  unsigned seed;
};

class MultiPropertyTest : public MultiFixture,
                          public ::testing::WithParamInterface<PropertyCase> {
 protected:
  // Reseeded from the case at the start of the test, so a failing case repeats with the same
  // draws. An added or removed draw changes everything after it.
  std::mt19937 rng;

  std::string Letters(int min, int max, const char* alphabet) {
    // Both ends are included: for 1 and 4 the remainder is 0 to 3, giving lengths 1 to 4.
    int n = min + static_cast<int>(rng() % static_cast<unsigned>(max - min + 1));
    std::string s;
    size_t a = std::strlen(alphabet);
    for (int i = 0; i < n; ++i) s += alphabet[rng() % a];
    return s;
  }

  // The condition of the model: the first n characters of the field (n the
  // literal's length) against the literal.
  static bool Holds(const std::string& value, int op, const std::string& lit) {
    // Only as many characters as the literal has take part: ABC against AB compares equal, so
    // operator 1 holds. Literals here have one or two characters, fewer than any field queried.
    int c = value.compare(0, lit.size(), lit);
    switch (op) {
      case 1: return c == 0;
      case 2: return c < 0;
      case 3: return c <= 0;
      case 4: return c > 0;
      case 5: return c >= 0;
      default: return c != 0;
    }
  }

  std::string Field(const std::string& rec, int f) {
    // Record offsets in the field table count from 1, substr from 0.
    return rec.substr(static_cast<size_t>(cb().FieldTable(f, kRecordOffset) - 1),
                      static_cast<size_t>(cb().FieldTable(f, kDataLength)));
  }
};

TEST_P(MultiPropertyTest, RandomRunsKeepEveryIndexEqualToTheModel) {
  const PropertyCase pc = GetParam();
  rng.seed(pc.seed);
  DefineCustomers();
  Create(pc.keys_per_block);
  cb().DataDriveLetter = "B";
  std::vector<std::string> model;
  for (int i = 0; i < pc.records; ++i) {
    // The small alphabets are deliberate in effect: they give many equal codes and cities, so
    // duplicate keys occur and short literals select several records.
    std::string r = Record({Letters(1, 4, "ABCD"), Letters(1, 12, "ABXYZ"),
                            Letters(1, 3, "BCD"), std::to_string(rng() % 1000)});
    ASSERT_EQ(AddRecord(rt(), r, nullptr, quiet), kIndexOk) << message;
    model.push_back(r);
  }
  ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk);
  // The alternate index by CITY, registered for the master.
  std::string adm = "B:CUST    B:BYCITY  ACMESCF3:";
  adm.resize(80, ' ');
  env.WriteHost("A/SCREEN.ADM", adm);
  const OtherIndex by_city{"B:BYCITY.CTS", "B:BYCITY.INS", 3};
  std::string error;
  ASSERT_EQ(RebuildOtherIndex(rt(), by_city, &error), 0) << error;
  CloseFamily(rt());

  // Totals over all steps, checked at the end so that the test cannot pass on runs that selected
  // nothing.
  int changed = 0, updated_keys = 0;
  for (int step = 0; step < 25; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // The query: one or two conditions on CODE, NAME or CITY.
    int f1 = 1 + static_cast<int>(rng() % 3), op1 = 1 + static_cast<int>(rng() % 6);
    // X occurs in no CODE or CITY at the start, so some queries select few records or none.
    std::string l1 = Letters(1, 2, "ABCDX");
    int f2 = 1 + static_cast<int>(rng() % 3), op2 = 1 + static_cast<int>(rng() % 6);
    std::string l2 = Letters(1, 2, "ABCDX");
    int connective = rng() % 2 ? kSetAnd : kSetOr;
    const bool two = rng() % 3 == 0;
    if (two) Query2(f1, op1, l1, connective, f2, op2, l2);
    else Query(f1, op1, l1);
    // The model's counterpart of the query just set; it must use the same fields, operators and
    // literals.
    auto selected = [&](const std::string& rec) {
      bool a = Holds(Field(rec, f1), op1, l1);
      if (!two) return a;
      bool b = Holds(Field(rec, f2), op2, l2);
      return connective == kSetAnd ? a && b : a || b;
    };
    // Cleared at each step, because a range left from an earlier query could cut off records that
    // this one selects.
    cb().KeyRangeOp = 0;
    cb().KeyRangeValue.clear();
    // A range may be set only when every selected record lies inside it. That holds for a single
    // condition on CODE, the start of the index key; operator 6, "not equal", describes no single
    // range.
    if (!two && f1 == 1 && op1 <= 5 && rng() % 2) {
      cb().KeyRangeOp = static_cast<int16_t>(op1);
      cb().KeyRangeValue = l1;
    }
    // Allowed only when each condition is on CODE or CITY, whose values are in the index key. NAME
    // is not in the key, so a test on it needs the record.
    cb().KeyOnlyTest = (f1 != 2 && (!two || f2 != 2) && rng() % 2) ? 1 : 0;

    const bool del = rng() % 3 == 0;
    std::vector<std::pair<int, std::string>> patterns;
    if (!del) {
      // These cover one replaced character, a skipped position, a blanked field, and patterns of
      // stars that change nothing.
      const char* kinds[] = {"Z", "*A", "!", "**", "B*C", "*", "C"};
      for (int f = 1; f <= 4; ++f)
        if (rng() % 2) patterns.push_back({f, f == 4 ? std::to_string(rng() % 50) : kinds[rng() % 7]});
      // An update without patterns does not start, and the step expects kIndexOk.
      if (patterns.empty()) patterns.push_back({1, "D"});
    }

    // The model.
    std::vector<std::string> expected;
    for (const std::string& rec : model) {
      if (!selected(rec)) {
        expected.push_back(rec);
        continue;
      }
      if (del) continue;
      std::string r = rec;
      for (auto& [f, u] : patterns) {
        int len = cb().FieldTable(f, kDataLength);
        size_t at = static_cast<size_t>(cb().FieldTable(f, kRecordOffset) - 1);
        // An exclamation mark blanks the field and AMOUNT is replaced whole. Elsewhere the pattern
        // is laid over the value: B*C on DDDD gives BDCD, and characters past its end stay.
        std::string v = r.substr(at, static_cast<size_t>(len));
        if (u.find('!') != std::string::npos) v.assign(static_cast<size_t>(len), ' ');
        else if (f == 4) v = Pad(u, static_cast<size_t>(len));
        else
          for (size_t i = 0; i < u.size(); ++i)
            if (u[i] != '*') v[i] = u[i];
        r.replace(at, static_cast<size_t>(len), v);
      }
      expected.push_back(r);
    }

    // The run, then PANINDEX's work on the alternate index.
    if (model.empty()) break;
    ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
    cb().IndexPosition = 1;
    int r = RunMulti(del ? kMultiDelete : kMultiUpdate, patterns);
    ASSERT_EQ(r, kIndexOk) << message;
    changed += run.processed;
    // RunMulti sets IndexLogUsed to 0 first, so this adds only what the present run reported.
    updated_keys += cb().IndexLogUsed;
    ASSERT_EQ(OtherIndexesOf(rt(), "A:SCREEN.ADM").size(), 1u);
    // Starts as true, so the check below holds only if UpdateOtherIndex clears it: the log must
    // suffice without building the index anew.
    bool rebuilt = true;
    ASSERT_EQ(UpdateOtherIndex(rt(), by_city, LogChanges(), &error, &rebuilt), 0) << error;
    EXPECT_FALSE(rebuilt);

    std::vector<std::string> faults = CheckFamily(rt());
    ASSERT_TRUE(faults.empty()) << faults.front();
    faults = CheckOtherIndex(rt(), by_city);
    ASSERT_TRUE(faults.empty()) << faults.front();
    std::vector<std::string> got = Records();
    ASSERT_EQ(got.size(), expected.size());
    // Neighbouring codes may be equal, since duplicates are allowed, but must not descend. Case is
    // ignored through UpperCased.
    for (size_t i = 1; i < got.size(); ++i)
      ASSERT_LE(UpperCased(cb(), got[i - 1].substr(0, 6)), UpperCased(cb(), got[i].substr(0, 6)));
    // The model keeps insertion order and the index gives key order, so both are sorted first.
    // Duplicates still count, so a lost or doubled record shows.
    std::vector<std::string> a = got, b = expected;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    ASSERT_EQ(a, b);
    model = expected;
  }
  // The runs did change records and keys.
  EXPECT_GT(changed, 0);
  EXPECT_GT(updated_keys, 0);
}

// Few keys per block force many blocks and splits, while 100 keys keep the index to a few blocks.
// The generated names must be unique and made of letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(MultiRuns, MultiPropertyTest,
                         ::testing::Values(PropertyCase{4, 60, 1}, PropertyCase{5, 150, 2},
                                           PropertyCase{6, 300, 3}, PropertyCase{100, 250, 4},
                                           PropertyCase{4, 20, 5}, PropertyCase{8, 400, 6}),
    [](const ::testing::TestParamInfo<PropertyCase>& c) { return "Keys" + std::to_string(c.param.keys_per_block) + "Records" + std::to_string(c.param.records) + "Seed" + std::to_string(c.param.seed); });

}  // namespace
}  // namespace orbit::testing::multi_tests
