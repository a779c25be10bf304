/*
 * Trims, pads, upper-cases and formats short texts. The functions return new strings and leave
 * their argument alone, except UpperCaseInPlace, which does the work for UpperCased through a
 * cached table.
 */
#include "common/text.h"

#include <array>

#include "common/common_block.h"

namespace orbit {

// "ABCDE" at width 3 gives "ABC", "AB" at width 4 gives "AB" and two fill characters.
std::string Padded(std::string_view text, int width, char fill) {
  const size_t n = width > 0 ? static_cast<size_t>(width) : 0;
  std::string s(text.substr(0, n));
  s.resize(n, fill);
  return s;
}

std::string WithoutTrailingBlanks(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string WithoutOuterBlanks(std::string_view text) {
  return std::string(WithoutOuterBlanksView(text));
}

std::string WithoutTrailingBlanksOrNuls(std::string_view text) {
  return std::string(WithoutTrailingBlanksOrNulsView(text));
}

std::string TrimField(std::string_view text) {
  // Blanks and fillers are removed in any mixture: "AB_ _" gives "AB", while "A_B" keeps its inner
  // one.
  size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '_')) --n;
  return std::string(text.substr(0, n));
}

std::string TitleWithoutColon(std::string_view title) {
  size_t n = title.size();
  while (n > 0 && (title[n - 1] == ' ' || title[n - 1] == ':')) --n;
  return WithoutOuterBlanks(title.substr(0, n));
}

std::string UpToFirstBlank(std::string_view text) { return std::string(text.substr(0, text.find(' '))); }

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

namespace {

// The upper-case code of every character code for a pair of alphabets.
struct UpperTable {
  std::string lower, upper;
  std::array<char, 256> code{};
  // Needed for two empty alphabets: they equal the fresh copies, and without the flag the unfilled
  // table of NULs would be used.
  bool made = false;
};

// The reference is to the thread's one table, which a later call with other alphabets overwrites.
const std::array<char, 256>& UpperCodes(const CommonBlock& cb) {
  thread_local UpperTable t;
  if (!t.made || t.lower != cb.LowerAlphabet || t.upper != cb.UpperAlphabet) {
    t.lower = cb.LowerAlphabet;
    t.upper = cb.UpperAlphabet;
    for (int c = 0; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      const size_t at = t.lower.find(ch);
      t.code[static_cast<size_t>(c)] =
          at != std::string::npos && at < t.upper.size() ? t.upper[at] : ch;
    }
    t.made = true;
  }
  return t.code;
}

}  // namespace

void UpperCaseInPlace(const CommonBlock& cb, std::string& text) {
  const std::array<char, 256>& code = UpperCodes(cb);
  // Without the cast a character above 127 could be negative where char is signed, and index
  // outside the table.
  for (char& c : text) c = code[static_cast<unsigned char>(c)];
}

std::string UpperCased(const CommonBlock& cb, std::string_view text) {
  std::string out(text);
  UpperCaseInPlace(cb, out);
  return out;
}

std::string NumberText(long value) {
  std::string s = value < 0 ? "-" : " ";
  // Negated as unsigned, because the lowest long has no positive counterpart in long.
  const unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                            : static_cast<unsigned long>(value);
  s += std::to_string(magnitude);
  s += ' ';
  return s;
}

}  // namespace orbit
