/*
 * Checks the small string helpers: padding, trimming, bare file names, number text and upper case
 * by configurable alphabets. Most tests compare literal input and output, with NULs and blanks
 * mixed in where record fields may hold them. The last test compares the upper-casing functions
 * with a simple reference over random bytes.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "common/common_block.h"
#include "common/names.h"

namespace orbit {
namespace {

TEST(Text, PaddedCutsOrPadsToTheWidth) {
  EXPECT_EQ(Padded("AB", 4), "AB  ");
  EXPECT_EQ(Padded("ABCDEF", 4), "ABCD");
  EXPECT_EQ(Padded("AB", 4, '_'), "AB__");
  EXPECT_EQ(Padded("AB", 0), "");
  // A negative width counts as zero; converted to an unsigned size it would ask for a huge string.
  EXPECT_EQ(Padded("AB", -3), "");
}

TEST(Text, EachTrimRemovesItsOwnPaddingOnly) {
  EXPECT_EQ(WithoutTrailingBlanks(" A B  "), " A B");
  EXPECT_EQ(WithoutTrailingBlanks("    "), "");
  EXPECT_EQ(WithoutTrailingBlanks("AB__"), "AB__");
  EXPECT_EQ(WithoutOuterBlanks("  12 3 "), "12 3");
  EXPECT_EQ(WithoutOuterBlanks("   "), "");
  const std::string held = " 7 ";
  EXPECT_EQ(WithoutOuterBlanksView(held), "7");
  // The view points into the caller's string, one character in, so it is valid only as long as
  // that string lives.
  EXPECT_EQ(WithoutOuterBlanksView(held).data(), held.data() + 1);  // no copy
  // The explicit length keeps the NUL and the blank after it; a plain literal would end at the
  // NUL.
  const std::string field("AB \0 ", 5);
  EXPECT_EQ(WithoutTrailingBlanksOrNulsView(field), "AB");
  EXPECT_EQ(WithoutTrailingBlanksOrNulsView(field).data(), field.data());
  EXPECT_EQ(TitleWithoutColon("  CITY: "), "CITY");
  // Blanks and colons at the end go in any mixture, while a leading colon, as in the next line, is
  // kept.
  EXPECT_EQ(TitleWithoutColon("A: :"), "A");
  EXPECT_EQ(TitleWithoutColon(":X"), ":X");
  EXPECT_EQ(TitleWithoutColon(" : "), "");
  EXPECT_EQ(UpToFirstBlank("C:CUST VIEW"), "C:CUST");
  EXPECT_EQ(UpToFirstBlank("C:CUST"), "C:CUST");
  EXPECT_EQ(UpToFirstBlank(" C"), "");
  EXPECT_TRUE(IsBlank("   "));
  EXPECT_TRUE(IsBlank(""));
  EXPECT_FALSE(IsBlank("  _"));
  EXPECT_EQ(WithoutTrailingBlanksOrNuls(std::string("AB \0 \0", 6)), "AB");
  // Only the end is trimmed: a blank and a NUL before the A stay.
  EXPECT_EQ(WithoutTrailingBlanksOrNuls(std::string(" \0A", 3)), std::string(" \0A", 3));
  EXPECT_EQ(TrimField("AB_ _"), "AB");
  EXPECT_EQ(TrimField("_A"), "_A");
  EXPECT_EQ(TrimField(""), "");
}

TEST(Text, BareNamesLeaveTheDriveAndThePaddingOfTheirRecord) {
  EXPECT_EQ(BareName("C:CUSTOMER  "), "CUSTOMER");
  EXPECT_EQ(BareNameOfRecord(std::string("C:CUST \0\0", 9)), "CUST");
  // BareName removes trailing blanks but not NULs, so the final NUL also shields the blank before
  // it. BareNameOfRecord removes both.
  EXPECT_EQ(BareName(std::string("C:CUST \0", 8)), std::string("CUST \0", 6));
  EXPECT_EQ(BareNameOfRecord("C:"), "");
}

TEST(Text, NumberFormat) {
  // A number of zero or more gets a blank in the place of the sign, and each number is followed by
  // one blank.
  EXPECT_EQ(NumberText(12), " 12 ");
  EXPECT_EQ(NumberText(-3), "-3 ");
  EXPECT_EQ(NumberText(0), " 0 ");
  // LONG_MIN has no positive counterpart in a long, so negating it to get the digits would
  // overflow.
  EXPECT_EQ(NumberText(LONG_MIN), "-" + std::to_string(LONG_MIN).substr(1) + " ");
}

TEST(UpperCased, FollowsTheAlphabetsInForce) {
  CommonBlock cb;
  cb.LowerAlphabet = "abc\x84";
  cb.UpperAlphabet = "ABC\x8E";  // a-umlaut to A-umlaut in the PC's codes
  EXPECT_EQ(UpperCased(cb, "abcd\x84"), "ABCd\x8E");
  cb.UpperAlphabet = "XY";  // a letter past the upper alphabet stays
  // The c stands at index 2 of the lower alphabet but the upper one has only indexes 0 and 1, so
  // it is left alone.
  EXPECT_EQ(UpperCased(cb, "abc"), "XYc");
  cb.LowerAlphabet.clear();
  EXPECT_EQ(UpperCased(cb, "abc"), "abc");
}

// Upper case by the alphabets: each character as the first place it has
// in the lower alphabet gives it, whatever the alphabets hold, and again
// after they change.
TEST(UpperCased, FollowsTheAlphabetsAsTheyChange) {
  CommonBlock cb;
  // The fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  auto naive = [](const std::string& lower, const std::string& upper, const std::string& text) {
    std::string out = text;
    for (char& c : out) {
      const size_t at = lower.find(c);
      if (at != std::string::npos && at < upper.size()) c = upper[at];
    }
    return out;
  };
  auto random_text = [&](size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += static_cast<char>(rng() % 256);
    return t;
  };
  for (int round = 0; round < 50; ++round) {
    // The two lengths are drawn separately from 0 to 39, so the cases can include empty alphabets,
    // an upper one shorter than the lower and repeated characters.
    cb.LowerAlphabet = random_text(rng() % 40);
    cb.UpperAlphabet = random_text(rng() % 40);
    // Several texts use the same alphabets before these change, so a result kept from an earlier
    // round would show as a mismatch.
    for (int k = 0; k < 5; ++k) {
      const std::string text = random_text(rng() % 30);
      ASSERT_EQ(UpperCased(cb, text), naive(cb.LowerAlphabet, cb.UpperAlphabet, text));
      std::string in_place = text;
      UpperCaseInPlace(cb, in_place);
      ASSERT_EQ(in_place, naive(cb.LowerAlphabet, cb.UpperAlphabet, text));
    }
  }
}

}  // namespace
}  // namespace orbit
