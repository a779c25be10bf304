/*
 * Checks the large letters that SymbolGlyph returns as one string, row after row, of blanks and a
 * given fill character. Pattern turns them into dots and X so that the expected shapes can be read
 * in the source.
 */
#include "common/symbol_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orbit {
namespace {

// ---- glyphs -------------------------------------------------------------------------

std::string Pattern(const std::string& glyph) {
  std::string s = glyph;
  for (char& c : s) c = c == ' ' ? '.' : 'X';
  return s;
}

TEST(LargeSymbolGlyphs, LetterAAsDrawnAndAllDistinct) {
  EXPECT_EQ(Pattern(SymbolGlyph(1, 7, 7, 191)),
            ".XXXXX."
            "X.....X"
            "X.....X"
            "XXXXXXX"
            "X.....X"
            "X.....X"
            "X.....X");
  EXPECT_EQ(Pattern(SymbolGlyph(1, 5, 5, 223)),
            ".XXX."
            "X...X"
            "XXXXX"
            "X...X"
            "X...X");
  EXPECT_EQ(SymbolGlyph(1, 5, 5, 223)[1], '\xDF');
  for (int size : {5, 7}) {
    std::set<std::string> seen;
    for (int i = 1; i <= 36; ++i) {
      // The insertion fails on a repeated glyph, so all 36 must differ within a size.
      std::string g = SymbolGlyph(i, size, size, 191);
      EXPECT_EQ(g.size(), static_cast<size_t>(size * size));
      EXPECT_TRUE(seen.insert(g).second) << i;
      for (char c : g) EXPECT_TRUE(c == ' ' || c == '\xBF');
    }
    // The zero's stroke: the diagonal from the lower left to the upper right.
    std::string zero = Pattern(SymbolGlyph(36, size, size, 191));
    std::string o = Pattern(SymbolGlyph(15, size, size, 191));
    // This index is the centre cell, 12 for size 5 and 24 for size 7. It is filled in the zero
    // (36) and empty in the letter O (15), which otherwise might look alike.
    EXPECT_EQ(zero[static_cast<size_t>((size / 2) * size + size / 2)], 'X');
    EXPECT_EQ(o[static_cast<size_t>((size / 2) * size + size / 2)], '.');
  }
}

}  // namespace
}  // namespace orbit
