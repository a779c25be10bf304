// The small text vocabulary that every program and module shares: a text
// fitted to a width, the trims (each meaning its own name), upper case
// through the alphabets of the common block, and the family's number
// format. Call these; do not write another copy beside the caller.
//
// UpperCased and UpperCaseInPlace look characters up in a table of 256
// codes kept from call to call, one per thread (`thread_local`): it is made
// from LowerAlphabet and UpperAlphabet and made again whenever either
// differs from the copies it was made from, so that a change of the
// alphabets (or another common block with others) takes effect at the next
// call.
#pragma once

#include <string>
#include <string_view>

namespace orbit {

struct CommonBlock;

// `text` cut or padded with `fill` to exactly `width` characters (empty
// for a width below 1): a field of a fixed-width record or a column.
std::string Padded(std::string_view text, int width, char fill = ' ');

// The trims. Each removes one kind of padding, and only that (a ...View
// form gives a view of `text`'s own characters, for a loop that must not
// allocate; it is valid as long as they are):
// - trailing blanks ("AB  " -> "AB"): a stored value or a name of a
//   fixed-width record;
std::string WithoutTrailingBlanks(std::string_view text);
// - blanks at both ends ("  12 " -> "12"): a number or word inside a value;
std::string WithoutOuterBlanks(std::string_view text);
inline std::string_view WithoutOuterBlanksView(std::string_view text) {
  const size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return text.substr(a, text.find_last_not_of(' ') - a + 1);
}
// - trailing blanks and NULs: a value or a name in a record whose unused
//   places may hold either;
std::string WithoutTrailingBlanksOrNuls(std::string_view text);
inline std::string_view WithoutTrailingBlanksOrNulsView(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return text.substr(0, n);
}
// - trailing blanks and the field filler "_" ("AB__" -> "AB"): the text of
//   an edited field. For a field whose value may hold "_" of its own,
//   EditState::Value (common/editline.h) tells filler and characters apart;
std::string TrimField(std::string_view text);
// - trailing blanks and colons, and leading blanks ("  CITY: " -> "CITY"):
//   a field's title as a column heading names it (CSV, SQL);
std::string TitleWithoutColon(std::string_view title);
// - everything from the first blank on ("C:CUST VIEW" -> "C:CUST"): a
//   name stored before other words of its record.
std::string UpToFirstBlank(std::string_view text);

// True when `text` holds blanks only, or nothing.
bool IsBlank(std::string_view text);

// Upper case as the family knows it: each character found in
// LowerAlphabet becomes the character at the place of its first
// occurrence there in UpperAlphabet (a place past UpperAlphabet's end
// leaves it); every other character stays. Keys, typed text, queries and
// names all go through this one mapping, a look-up a character.
std::string UpperCased(const CommonBlock& cb, std::string_view text);
void UpperCaseInPlace(const CommonBlock& cb, std::string& text);

// The family's number format inside messages and text files: one sign
// position (blank or "-"), the digits, one blank (" 12 ", "-3 ").
std::string NumberText(long value);

}  // namespace orbit
