// The guide to the block chain against the walk along it: random block
// tables (chains in any order, high keys out of order, chains that break
// off or run in a circle) give the same block and the same steps.
#include <gtest/gtest.h>

#include <random>

#include "datafile/index_repoint.h"
#include "tests/unit/datafile/datafile_fixture.h"

namespace orbit::testing::datafile_tests {
namespace {

class ChainGuideTest : public DataFileFixture {
 protected:
  std::mt19937 rng{11};

  std::string Text(size_t max) {
    std::string t;
    for (size_t n = rng() % (max + 1); t.size() < n;) t += " ABC\xE9"[rng() % 5];
    return t;
  }

  // The walk of MoveLastRecord: from block 1 while the high
  // key is below the value.
  void Walk(const std::string& value, size_t width, int* block, int* steps) {
    auto below = [&](const std::string& high) {
      for (size_t k = 0; k < width; ++k) {
        const auto x = static_cast<unsigned char>(k < high.size() ? high[k] : ' ');
        const auto y = static_cast<unsigned char>(value[k]);
        if (x != y) return x < y;
      }
      return false;
    };
    int b = 1, s = 0;
    while (b >= 1 && b <= cb().BlockCount && s < cb().BlockCount && below(cb().HighKey(b))) {
      b = cb().NextBlock(b);
      ++s;
    }
    *block = b;
    *steps = s;
  }

  void RandomTable() {
    const int blocks = 1 + static_cast<int>(rng() % 40);
    cb().BlockCount = static_cast<int16_t>(blocks);
    // Mostly a chain through every block in a random order; now and then
    // a link out of range or back to an earlier block.
    std::vector<int> order(static_cast<size_t>(blocks));
    for (int b = 1; b <= blocks; ++b) order[static_cast<size_t>(b - 1)] = b;
    std::shuffle(order.begin() + 1, order.end(), rng);
    for (size_t k = 0; k < order.size(); ++k)
      cb().NextBlock(order[k]) = static_cast<int16_t>(k + 1 < order.size() ? order[k + 1] : 0);
    if (rng() % 4 == 0)
      cb().NextBlock(1 + static_cast<int>(rng() % blocks)) =
          static_cast<int16_t>(static_cast<int>(rng() % (blocks + 3)) - 1);
    // High keys rising along the chain, or in any order.
    const bool sorted = rng() % 2;
    std::vector<std::string> keys;
    for (int b = 0; b < blocks; ++b) keys.push_back(Text(10));
    if (sorted) std::sort(keys.begin(), keys.end());
    for (size_t k = 0; k < order.size(); ++k) cb().HighKey(order[k]) = keys[k];
  }
};

TEST_F(ChainGuideTest, FindsTheBlockTheWalkFinds) {
  for (int table = 0; table < 300; ++table) {
    RandomTable();
    BlockChainGuide guide;
    for (int q = 0; q < 20; ++q) {
      const size_t width = rng() % 10;
      std::string value = Text(width);
      value.resize(width, ' ');
      int wb = 0, ws = 0, gb = 0, gs = 0;
      Walk(value, width, &wb, &ws);
      guide.Locate(cb(), value, width, &gb, &gs);
      ASSERT_EQ(gb, wb) << "table " << table << " value '" << value << "'";
      ASSERT_EQ(gs, ws) << "table " << table << " value '" << value << "'";
    }
  }
}

TEST_F(ChainGuideTest, IsMadeAgainWhenForgottenOrWhenTheBlockCountChanges) {
  cb().BlockCount = 3;
  cb().NextBlock(1) = 2;
  cb().NextBlock(2) = 3;
  cb().NextBlock(3) = 0;
  cb().HighKey(1) = "B";
  cb().HighKey(2) = "D";
  cb().HighKey(3) = "F";
  BlockChainGuide guide;
  int b = 0, s = 0;
  guide.Locate(cb(), "C", 1, &b, &s);
  EXPECT_EQ(b, 2);
  cb().HighKey(1) = "C";
  guide.Forget();
  guide.Locate(cb(), "C", 1, &b, &s);
  EXPECT_EQ(b, 1);
  cb().BlockCount = 2;  // block 3 dropped
  cb().NextBlock(2) = 0;
  guide.Locate(cb(), "E", 1, &b, &s);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(s, 2);
}

}  // namespace
}  // namespace orbit::testing::datafile_tests
