// Random inserts and removes against a simple model of the records, with
// the whole family checked after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "tests/unit/datafile/datafile_fixture.h"

namespace orbit::testing::datafile_tests {
namespace {

struct PropertyCase {
  int keys_per_block;
  int key_length;
  unsigned seed;
};

class DataFilePropertyTest : public DataFileFixture,
                          public ::testing::WithParamInterface<PropertyCase> {};

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST_P(DataFilePropertyTest, RandomChangesKeepTheFamilyConsistent) {
  const PropertyCase pc = GetParam();
  DefineSimple(pc.key_length);
  Create(pc.keys_per_block);
  std::mt19937 rng(pc.seed);
  std::multimap<std::string, std::string> model;  // sort value -> payload
  int serial = 0;
  // Keys share a long common prefix so that high keys tie often.
  auto random_key = [&] {
    // With 12-character keys the first two stems differ only in the tenth character, which the
    // high key does not hold. Cut to 6 characters, four of the stems give just ABCDEF and ZZZZZZ,
    // so equal keys are frequent.
    static const char* stems[] = {"ABCDEFGHIJ", "ABCDEFGHIK", "ABCDEFGH", "M", "ZZZZZZZZZ"};
    std::string k = stems[rng() % 5];
    k += static_cast<char>('A' + rng() % 4);
    k += static_cast<char>('0' + rng() % 3);
    k.resize(static_cast<size_t>(pc.key_length), ' ');
    return Trim(k);
  };

  for (int step = 0; step < 500; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // The test for an empty model comes first because the other branch takes rng() % model.size().
    // At 58 inserts in 100 the family grows by about 80 records over the 500 steps.
    bool insert = model.empty() || rng() % 100 < 58;
    if (insert) {
      std::string key = random_key();
      // The serial number makes the payloads unique, so that records with equal keys can be told
      // apart when one is deleted.
      std::string payload = "P" + std::to_string(++serial);
      ASSERT_EQ(AddRecord(rt(), Rec(key, payload), nullptr, quiet), kIndexOk) << message;
      model.emplace(Pad(key, static_cast<size_t>(pc.key_length)), Pad(payload, 10));
    } else {
      int ord = 1 + static_cast<int>(rng() % model.size());
      int i = LoadOrdinal(ord);
      ASSERT_GT(i, 0);
      std::string rec;
      // Read before the deletion, which may move another record into this number.
      ASSERT_EQ(ReadDataRecord(rt(), cb().EntryRecord(i), rec, quiet), kIndexOk);
      std::string key = rec.substr(0, static_cast<size_t>(pc.key_length));
      std::string payload = rec.substr(static_cast<size_t>(pc.key_length), 10);
      auto range = model.equal_range(key);
      auto it = std::find_if(range.first, range.second,
                             [&](const auto& kv) { return kv.second == payload; });
      ASSERT_NE(it, range.second) << "record not in the model: " << rec;
      model.erase(it);
      ASSERT_EQ(DeleteRecordEntry(rt(), i, {}, quiet), kIndexOk) << message;
    }

    std::vector<std::string> faults = SaveAndCheck();
    ASSERT_TRUE(faults.empty()) << faults.front();
    ASSERT_EQ(cb().KeyCount, static_cast<int>(model.size()));
    // Record numbers have no gaps: n records use 1 to n, however many were deleted before.
    ASSERT_EQ(cb().NextRecord, static_cast<int>(model.size()) + 1);

    // Same records in the same key order.
    std::vector<IndexEntry> entries;
    ASSERT_EQ(ReadAllEntries(rt(), entries, quiet), kIndexOk);
    std::multimap<std::string, std::string> seen;
    std::vector<std::string> order;
    for (const auto& e : entries) {
      std::string rec;
      ASSERT_EQ(ReadDataRecord(rt(), e.record, rec, quiet), kIndexOk);
      seen.emplace(rec.substr(0, static_cast<size_t>(pc.key_length)),
                   rec.substr(static_cast<size_t>(pc.key_length), 10));
      order.push_back(SortValueOfKey(cb(), e.key));
    }
    // Sorting both sides takes the order among equal keys out of this comparison. The key sequence
    // of the index is compared separately below.
    std::vector<std::pair<std::string, std::string>> a(seen.begin(), seen.end()),
        b(model.begin(), model.end());
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    ASSERT_EQ(a, b);
    std::vector<std::string> expected_order;
    for (const auto& kv : model) expected_order.push_back(kv.first);
    ASSERT_EQ(order, expected_order);

    // Every value present is found by its full key.
    if (!model.empty() && step % 7 == 0) {
      auto it = model.begin();
      std::advance(it, static_cast<long>(rng() % model.size()));
      std::string rec;
      ASSERT_EQ(FindByKey(rt(), it->first, &rec, quiet), kIndexOk) << it->first;
      ASSERT_EQ(rec.substr(0, static_cast<size_t>(pc.key_length)), it->first);
      // Counts the keys smaller than the one sought. The first match is at before + 1 and
      // IndexPosition is one past that: with A, A, B a search for B counts 2, hits position 3 and
      // leaves 4.
      int before = 0;
      for (const auto& kv : model) {
        if (kv.first >= it->first) break;
        ++before;
      }
      ASSERT_EQ(cb().IndexPosition, before + 2);
    }

    // Now and then the family is closed and opened again.
    if (step % 97 == 96 && !model.empty()) {
      CloseFamily(rt());
      ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DataFileBlocks, DataFilePropertyTest,
                         ::testing::Values(PropertyCase{4, 12, 1},
                                           PropertyCase{5, 12, 2},
                                           PropertyCase{3, 6, 3},
                                           PropertyCase{100, 12, 4}),
    [](const ::testing::TestParamInfo<PropertyCase>& c) { return "Keys" + std::to_string(c.param.keys_per_block) + "Length" + std::to_string(c.param.key_length) + "Seed" + std::to_string(c.param.seed); });

}  // namespace
}  // namespace orbit::testing::datafile_tests
