// Find by key against the walk over the chain written out plainly, on
// families grown and shrunk at random (blocks split, dropped and moved in
// the table), for typed values of every length.
#include <gtest/gtest.h>

#include <random>

#include "tests/unit/datafile/datafile_fixture.h"

#include "common/text.h"

namespace orbit::testing::datafile_tests {
namespace {

// The look-up as the walk over the chain describes it: block by block from
// block 1, comparing the first c characters of each high key. The ordinal
// of the entry found (or -1) and its record number.
int ReferenceFind(Runtime& rt, std::string t, const FileAccess& access, int* record) {
  CommonBlock& cb = rt.cb;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  t = UpperCased(cb, t);
  const size_t n = t.size(), c = std::min<size_t>(n, 9);
  auto padded = [](std::string s, size_t k) {
    s.resize(k, ' ');
    return s;
  };
  int p = 0;
  for (int b = 1, steps = 0; steps < cb.BlockCount && b >= 1; ++steps) {
    if (padded(cb.HighKey(b), c).substr(0, c) < t.substr(0, c)) {
      p += cb.KeysInBlock(b);
      b = cb.NextBlock(b);
      continue;
    }
    EXPECT_EQ(EnsureBlockLoaded(rt, b, access), kIndexOk);
    const int passed = p;
    bool next_block = false;
    for (int i = 1; i <= cb.LoadedKeys && !next_block; ++i) {
      ++p;
      const std::string v = padded(SortValueOfEntry(cb, i), n);
      if (v.substr(0, c) > t.substr(0, c)) return -1;
      if (v.substr(0, n) < t) continue;
      if (v.substr(0, n) == t) {
        *record = cb.EntryRecord(i);
        return p;
      }
      next_block = true;
    }
    p = passed + cb.KeysInBlock(b);
    b = cb.NextBlock(b);
  }
  return -1;
}

TEST_F(DataFileFixture, FindByKeyAgreesWithTheWalkOverTheChain) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    DefineSimple(12);
    Create(6 + static_cast<int>(seed) * 2);
    // Keys from few letters, so that values of more than nine characters
    // share their first nine often.
    auto key = [&](size_t len) {
      std::string k;
      for (size_t i = 0; i < len; ++i) k += static_cast<char>('A' + rng() % 3);
      return k;
    };
    for (int step = 0; step < 400; ++step) {
      if (cb().KeyCount == 0 || rng() % 100 < 65) {
        ASSERT_EQ(AddRecord(rt(), Rec(key(8 + rng() % 5), std::to_string(step)), nullptr, quiet),
                  kIndexOk)
            << message;
      } else {
        int i = LoadOrdinal(1 + static_cast<int>(rng() % static_cast<unsigned>(cb().KeyCount)));
        ASSERT_EQ(DeleteRecordEntry(rt(), i, {}, quiet), kIndexOk) << message;
      }
      for (int probe = 0; probe < 6; ++probe) {
        const std::string typed = key(1 + rng() % 12) + (probe == 0 ? "  " : "");
        int number = 0;
        const int want = ReferenceFind(rt(), typed, quiet, &number);
        std::string want_record;
        if (want > 0) {
          ASSERT_EQ(ReadDataRecord(rt(), number, want_record, quiet), kIndexOk);
        }
        std::string record;
        const int got = FindByKey(rt(), typed, &record, quiet);
        ASSERT_EQ(got == kIndexOk, want > 0) << "\"" << typed << "\" at step " << step;
        if (want > 0) {
          ASSERT_EQ(cb().IndexPosition, want + 1) << typed;
          ASSERT_EQ(record, want_record) << typed;
        }
      }
    }
    EXPECT_TRUE(SaveAndCheck().empty());
    CloseFamily(rt());
    std::filesystem::remove_all(env.Host("B"));
    std::filesystem::create_directories(env.Host("B"));
  }
}

}  // namespace
}  // namespace orbit::testing::datafile_tests
