/*
 * Converts text between PC character codes and UTF-8, with Unicode code points as the step in
 * between. One table gives the code point for each PC code, and a reverse map built from it on
 * first use answers the other direction. Going out, each code is looked up and encoded; coming in,
 * NextUtf8 decodes one character at a time and the result is mapped back. Input that cannot be
 * decoded or mapped turns into '?' rather than stopping the conversion with an error.
 */
#include "platform/cp437.h"

#include <array>
#include <unordered_map>

namespace orbit {
namespace {

// The index is the PC code, so the order of the entries matters; changing one changes both
// directions.
constexpr std::array<char32_t, 256> kTable = {
    U' ',    U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•',
    U'◘',    U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►',    U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨',
    U'↑',    U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+',
    U',', U'-', U'.', U'/', U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7',
    U'8', U'9', U':', U';', U'<', U'=', U'>', U'?', U'@', U'A', U'B', U'C',
    U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[',
    U'\\', U']', U'^', U'_', U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g',
    U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o', U'p', U'q', U'r', U's',
    U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï',
    U'î', U'ì', U'Ä', U'Å', U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù',
    U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ', U'á', U'í', U'ó', U'ú',
    U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗',
    U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟',
    U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥', U'╙',
    U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ',
    U'∞', U'φ', U'ε', U'∩', U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U' ',
};

const std::unordered_map<char32_t, uint8_t>& Reverse() {
  // Built once and deliberately not deleted, so it stays usable while other static objects are
  // destroyed at exit.
  static const auto* map = [] {
    auto* m = new std::unordered_map<char32_t, uint8_t>;
    // Code 0 is left out because it is shown as a blank, and a blank must map back to 32. Running
    // downwards lets the lowest code win where a glyph occurs twice.
    for (int i = 255; i >= 1; --i) (*m)[kTable[i]] = static_cast<uint8_t>(i);
    (*m)[U' '] = 32;
    (*m)[U'\u00a0'] = 255;
    return m;
  }();
  return *map;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) { return kTable[code]; }

int UnicodeToCp437(char32_t cp) {
  // Printable ASCII has the same number in both sets and needs no lookup. 127 is excluded because
  // that PC code shows a different glyph.
  if (cp >= 32 && cp < 127) return static_cast<int>(cp);
  auto it = Reverse().find(cp);
  return it == Reverse().end() ? -1 : it->second;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // U+2502 takes the three-byte branch and becomes E2 94 82: the top 4 bits, then two groups of 6.
  // The code point is not checked here.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view codes) {
  std::string out;
  out.reserve(codes.size() * 2);
  for (unsigned char c : codes) AppendUtf8(out, Cp437ToUnicode(c));
  return out;
}

int NextUtf8(std::string_view s, char32_t* cp) {
  if (s.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(s[0]);
  int len;
  if (c < 0x80) { *cp = c; return 1; }
  // The leading bits give the length: 110 starts two bytes, 1110 three and 11110 four. A
  // continuation byte in first place matches none of them and gives -1.
  if ((c >> 5) == 6) { *cp = c & 0x1F; len = 2; }
  else if ((c >> 4) == 14) { *cp = c & 0x0F; len = 3; }
  else if ((c >> 3) == 30) { *cp = c & 0x07; len = 4; }
  else return -1;
  for (int k = 1; k < len; ++k) {
    // The bytes so far were valid, so this is a cut-off character and not a wrong one. cp already
    // holds a partial value and must not be used unless the result is positive.
    if (static_cast<size_t>(k) >= s.size()) return 0;
    unsigned char cc = static_cast<unsigned char>(s[static_cast<size_t>(k)]);
    if ((cc >> 6) != 2) return -1;
    *cp = (*cp << 6) | (cc & 0x3F);
  }
  // A character in more bytes than it needs (C0 8A for a line feed), a
  // surrogate or one past U+10FFFF is no UTF-8.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (*cp < kLeast[len] || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) return -1;
  return len;
}

std::string Utf8ToCp437(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    int len = NextUtf8(s.substr(i), &cp);
    if (len == 0) { out += '?'; break; }
    // Only one byte is skipped, so decoding picks up again at the next valid start; C0 8A
    // therefore gives two question marks.
    if (len < 0) { out += '?'; ++i; continue; }
    i += static_cast<size_t>(len);
    // Codes below 128 pass unchanged, which keeps line feeds and other control characters;
    // UnicodeToCp437 would give -1 for them.
    int code = cp < 128 ? static_cast<int>(cp) : UnicodeToCp437(cp);
    out += code < 0 ? '?' : static_cast<char>(code);
  }
  return out;
}

}  // namespace orbit
