// The record selection against a model that walks the index and reads
// each entry's record in turn: random files, random queries and sorts give
// the same records in the same order, the same texts and the same field
// values afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

#include "common/text.h"
#include "definition/rules.h"
#include "query/selection.h"
#include "tests/unit/multirun/multi_fixture.h"

namespace orbit::testing::multi_tests {
namespace {

// Serves both the seeded TEST_P and a plain TEST_F. GetParam is therefore called in the test body
// and not in the fixture, since googletest has no parameter to give a TEST_F.
class SelectionTest : public MultiFixture, public ::testing::WithParamInterface<unsigned> {
 protected:
  std::mt19937 rng;

  // Draws a length from min to max, both included, then that many characters. The alphabet must
  // not be empty, because its length is the divisor.
  std::string Letters(int min, int max, const char* alphabet) {
    const int n = min + static_cast<int>(rng() % static_cast<unsigned>(max - min + 1));
    std::string s;
    for (int i = 0; i < n; ++i) s += alphabet[rng() % std::strlen(alphabet)];
    return s;
  }

  // The model: every entry in index order, its record read and tested;
  // then a stable sort on the sort entries' texts (numbers by value).
  int Model(std::vector<int16_t>& records, std::vector<std::string>& texts) {
    records.clear();
    // Indexed by record number, hence one slot more than RecordCount. Slot 0 and the slots of
    // records not selected stay empty, and the comparison with SelectRecords covers them too.
    texts.assign(static_cast<size_t>(cb().RecordCount) + 1, {});
    std::vector<IndexEntry> entries;
    if (int r = ReadAllEntries(rt(), entries, quiet)) return r;
    std::string record;
    for (const IndexEntry& e : entries) {
      // The record number becomes an index into texts below, so an entry outside 1 to RecordCount
      // must be dropped first.
      if (e.record < 1 || e.record > cb().RecordCount) continue;
      if (ReadDataRecord(rt(), e.record, record, quiet)) return kIndexIoError;
      if (!cb().QueryText.empty()) {
        // EvaluateQuery takes no record; it works on the field values in the common block, so they
        // must be set first. They stay those of the last record tested, even a rejected one, and
        // the test compares them later.
        FieldValuesOfRecord(cb(), record);
        const int v = EvaluateQuery(rt(), quiet);
        if (v == kQueryBug) return kQueryBug;
        if (v != kQueryTrue) continue;
      }
      records.push_back(static_cast<int16_t>(e.record));
      texts[static_cast<size_t>(e.record)] = record;
    }
    // Without a sort the records stay in index order.
    if (cb().SortKeyLength <= 0) return kIndexOk;
    struct Part {
      int field, start, length;
      bool numeric, descending;
    };
    std::vector<Part> parts;
    // The list ends at the first zero field. A negative field number means descending, and the
    // 1-based start becomes a 0-based offset: start 3 gives offset 2.
    for (int i = 1; i <= cb().FieldTotal && cb().SortFieldList(i) != 0; ++i) {
      const int f = std::abs(cb().SortFieldList(i));
      parts.push_back({f, cb().SortStart(i) - 1, cb().SortLength(i),
                       IsNumericSpec(cb(), cb().FieldEditSpec(f)), cb().SortFieldList(i) < 0});
    }
    // A part that begins past the end of the value gives an empty key, since substr would throw
    // there. A length running past the end is simply cut by substr.
    auto key = [&](int n, const Part& p) {
      const std::string v = FieldOfRecord(cb(), p.field, texts[static_cast<size_t>(n)]);
      return static_cast<size_t>(p.start) < v.size()
                 ? UpperCased(cb(), v.substr(static_cast<size_t>(p.start),
                                           static_cast<size_t>(p.length)))
                 : std::string();
    };
    std::stable_sort(records.begin(), records.end(), [&](int16_t a, int16_t b) {
      for (const Part& p : parts) {
        const std::string x = key(a, p), y = key(b, p);
        int c;
        if (p.numeric) {
          const double u = NumericValue(x), w = NumericValue(y);
          c = u < w ? -1 : (u > w ? 1 : 0);
        } else {
          c = x.compare(y);
        }
        // Descending turns the comparison round instead of reversing the list, so records with
        // equal keys keep their index order in both directions.
        if (c != 0) return p.descending ? c > 0 : c < 0;
      }
      return false;
    });
    return kIndexOk;
  }

  // Clears the whole capacity, because the next step may set fewer parts and a leftover entry
  // would lengthen its list.
  void ClearSortEntries() {
    for (int i = 1; i <= kMaxFieldsCapacity; ++i) {
      cb().SortFieldList(i) = 0;
      cb().SortStart(i) = 0;
      cb().SortLength(i) = 0;
    }
    cb().SortKeyLength = 0;
  }

  std::vector<std::string> Values() {
    std::vector<std::string> v;
    for (int f = 1; f <= cb().FieldTotal; ++f) v.push_back(cb().FieldValue(f));
    return v;
  }
};

TEST_P(SelectionTest, SelectsWhatTheIndexOrderWalkSelects) {
  // The whole run depends on this generator, so a failing seed and step can be repeated. Adding or
  // moving a draw changes what follows it.
  rng.seed(GetParam());
  DefineCustomers();
  Create(4 + static_cast<int>(rng() % 6));
  const int n = 20 + static_cast<int>(rng() % 80);
  for (int i = 0; i < n; ++i)
    AddRecords({{Letters(1, 4, "ABCD"), Letters(1, 12, "abXYZ"), Letters(1, 3, "BCD"),
                 std::to_string(rng() % 1000)}});
  // Some deletions move the last records into freed numbers.
  for (int i = 0; i < 5 && cb().KeyCount > 1; ++i) {
    // The position is drawn from LoadedKeys, so the block must be loaded before each deletion. The
    // loop condition keeps at least one key in the file.
    ASSERT_EQ(EnsureBlockLoaded(rt(), 1, quiet), kIndexOk);
    ASSERT_EQ(DeleteRecordEntry(rt(), 1 + static_cast<int>(rng() % cb().LoadedKeys), {}, quiet),
              kIndexOk);
  }
  ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk);

  for (int step = 0; step < 30; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int f1 = 1 + static_cast<int>(rng() % 4), op1 = 1 + static_cast<int>(rng() % 6);
    const std::string l1 = f1 == 4 ? std::to_string(rng() % 1000) : Letters(1, 2, "ABCD*X");
    const int f2 = 1 + static_cast<int>(rng() % 3), op2 = 1 + static_cast<int>(rng() % 6);
    const std::string l2 = Letters(1, 2, "ABCD*X");
    // Half of the steps get two conditions, a quarter one and a quarter none.
    switch (rng() % 4) {
      case 0: NoQuery(); break;
      case 1: Query(f1, op1, l1); break;
      default: Query2(f1, op1, l1, rng() % 2 ? kSetAnd : kSetOr, f2, op2, l2); break;
    }
    ClearSortEntries();
    const int parts = static_cast<int>(rng() % 3);
    for (int i = 1; i <= parts; ++i) {
      const int f = i == 1 ? 1 + static_cast<int>(rng() % 4) : (i == 2 ? 4 : 2);
      cb().SortFieldList(i) = static_cast<int16_t>(rng() % 2 ? -f : f);
      cb().SortStart(i) = static_cast<int16_t>(1 + rng() % 3);
      cb().SortLength(i) = static_cast<int16_t>(1 + rng() % 6);
      // The model asks just whether this is above zero, so 1 is enough to switch sorting on; it is
      // not the real key length.
      cb().SortKeyLength = 1;
    }

    std::vector<int16_t> expected;
    std::vector<std::string> expected_texts;
    ASSERT_EQ(Model(expected, expected_texts), kIndexOk);
    const std::vector<std::string> expected_values = Values();
    // Overwrites the values the model left, which were saved just before, so that SelectRecords
    // has to produce them itself.
    for (int k = 1; k <= cb().FieldTotal; ++k) cb().FieldValue(k) = "?";

    std::vector<int16_t> got;
    std::vector<std::string> texts;
    ASSERT_EQ(SelectRecords(rt(), &got, {}, quiet, &texts), kIndexOk);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(texts, expected_texts);
    // Without a query the model sets no field values, so there is nothing to compare.
    if (!cb().QueryText.empty()) { EXPECT_EQ(Values(), expected_values); }
    // The second run leaves out the texts: asking for them must not change the records or their
    // order.
    std::vector<int16_t> without_texts;
    ASSERT_EQ(SelectRecords(rt(), &without_texts, {}, quiet), kIndexOk);
    EXPECT_EQ(without_texts, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(RandomFiles, SelectionTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u),
    [](const ::testing::TestParamInfo<unsigned>& c) { return "Seed" + std::to_string(c.param); });

TEST_F(SelectionTest, ABrokenQueryIsMetAndShownAsTheIndexOrderMeetsIt) {
  DefineCustomers();
  Create();
  AddFiveCustomers();
  Query(3, 1, "BOSTON");
  cb().QuerySets(1, 1) = 0;  // no condition 0: broken
  std::vector<int16_t> got;
  // Emptied so that the text checked below must come from this call.
  message.clear();
  EXPECT_EQ(SelectRecords(rt(), &got, {}, quiet), kQueryBug);
  EXPECT_EQ(message, "47-QUERY BUG  1 ");
  EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace orbit::testing::multi_tests
