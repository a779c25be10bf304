// The PC character set (code page 437) and Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orbit {

// Unicode code point shown for a PC character code. Codes 1-31 and 127
// give their usual PC glyphs; code 0 gives a blank.
char32_t Cp437ToUnicode(uint8_t code);
// PC code for a code point, or -1 when the character set has none.
int UnicodeToCp437(char32_t cp);
// UTF-8 text of a string of PC codes.
std::string Cp437ToUtf8(std::string_view codes);
// PC codes of UTF-8 text; characters without a PC code become '?'.
std::string Utf8ToCp437(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t cp);
// The first UTF-8 character of s: returns its length in bytes and sets cp;
// 0 when s ends inside the character, -1 when s does not start with one.
int NextUtf8(std::string_view s, char32_t* cp);

}  // namespace orbit
