#include "platform/keys.h"

#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orbit {
namespace {

struct NamedKey {
  const char* name;
  Key key;
};

const std::array<NamedKey, 33>& Names() {
  static const std::array<NamedKey, 33> names = {{
      {"F1", Key::Ext(scan::kF1)},      {"F2", Key::Ext(scan::kF2)},
      {"F3", Key::Ext(scan::kF3)},      {"F4", Key::Ext(scan::kF4)},
      {"F5", Key::Ext(scan::kF5)},      {"F6", Key::Ext(scan::kF6)},
      {"F7", Key::Ext(scan::kF7)},      {"F8", Key::Ext(scan::kF8)},
      {"F9", Key::Ext(scan::kF9)},      {"F10", Key::Ext(scan::kF10)},
      {"A-F4", Key::Ext(scan::kAltF4)}, {"A-1", Key::Ext(120)},
      {"A-2", Key::Ext(121)},           {"A-3", Key::Ext(122)},
      {"A-4", Key::Ext(123)},           {"A-5", Key::Ext(124)},
      {"A-6", Key::Ext(125)},           {"A-7", Key::Ext(126)},
      {"A-8", Key::Ext(127)},           {"Up", Key::Ext(scan::kUp)},
      {"Down", Key::Ext(scan::kDown)},  {"Left", Key::Ext(scan::kLeft)},
      {"Right", Key::Ext(scan::kRight)}, {"Home", Key::Ext(scan::kHome)},
      {"End", Key::Ext(scan::kEnd)},    {"PgUp", Key::Ext(scan::kPgUp)},
      {"PgDn", Key::Ext(scan::kPgDn)},  {"Ins", Key::Ext(scan::kIns)},
      {"Del", Key::Ext(scan::kDel)},    {"BS", Key::Char(chr::kBackspace)},
      {"Enter", Key::Char(chr::kEnter)}, {"Esc", Key::Char(chr::kEscape)},
      {"lt", Key::Char('<')},
  }};
  return names;
}

}  // namespace

std::string Key::Text() const {
  if (extended) return std::string{'\0', static_cast<char>(code)};
  return std::string(1, static_cast<char>(code));
}

KeyScriptResult ParseKeyScript(std::string_view s) {
  KeyScriptResult r;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\n' || c == '\r') { ++i; continue; }
    if (c == '<') {
      size_t close = s.find('>', i + 1);
      if (close == std::string_view::npos) {
        r.error = "unclosed key name at \"" + std::string(s.substr(i, 12)) + "\"";
        return r;
      }
      std::string name(s.substr(i + 1, close - i - 1));
      bool found = false;
      for (const auto& nk : Names()) {
        if (name == nk.name) { r.keys.push_back(nk.key); found = true; break; }
      }
      if (!found) {
        r.error = "unknown key name <" + name + ">";
        return r;
      }
      i = close + 1;
      continue;
    }
    // UTF-8 characters of the PC set are taken as their PC codes.
    unsigned char uc = static_cast<unsigned char>(c);
    if (uc < 0x80) {
      r.keys.push_back(Key::Char(uc));
      ++i;
    } else {
      size_t len = (uc >> 5) == 6 ? 2 : (uc >> 4) == 14 ? 3 : (uc >> 3) == 30 ? 4 : 1;
      std::string piece(s.substr(i, len));
      std::string code = Utf8ToCp437(piece);
      r.keys.push_back(Key::Char(static_cast<uint8_t>(code.empty() ? '?' : code[0])));
      i += len;
    }
  }
  return r;
}

std::string KeyScriptName(const Key& key) {
  for (const auto& nk : Names()) {
    if (nk.key == key) return std::string("<") + nk.name + ">";
  }
  if (key.extended) return "<?" + std::to_string(key.code) + ">";
  // A PC character above the ASCII range is written as the script reads
  // it: in UTF-8.
  // (255 shows as a blank on the screen; in a script it is the no-break
  // space.)
  if (key.code >= 0x80) {
    std::string utf8;
    AppendUtf8(utf8, key.code == 255 ? U'\u00A0' : Cp437ToUnicode(key.code));
    return utf8;
  }
  return std::string(1, static_cast<char>(key.code));
}

// ---- terminal input ---------------------------------------------------------

namespace {

constexpr char kEsc = 27;
constexpr char kCtrlA = 1, kCtrlF = 6, kCtrlN = 14;

// Keys sent as ESC [ number ~ (xterm, tmux, screen, the Linux console, rxvt).
struct NumberedKey {
  int number;
  uint8_t scan;
};
constexpr NumberedKey kTildeKeys[] = {
    {1, scan::kHome},  {2, scan::kIns},   {3, scan::kDel},   {4, scan::kEnd},
    {5, scan::kPgUp},  {6, scan::kPgDn},  {7, scan::kHome},  {8, scan::kEnd},
    {11, scan::kF1},   {12, scan::kF2},   {13, scan::kF3},   {14, scan::kF4},
    {15, scan::kF5},   {17, scan::kF6},   {18, scan::kF7},   {19, scan::kF8},
    {20, scan::kF9},   {21, scan::kF10},
};

// Keys sent as ESC [ letter or ESC O letter.
struct LetterKey {
  char final;
  uint8_t scan;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', scan::kUp},   {'B', scan::kDown}, {'C', scan::kRight}, {'D', scan::kLeft},
    {'H', scan::kHome}, {'F', scan::kEnd},  {'P', scan::kF1},    {'Q', scan::kF2},
    {'R', scan::kF3},   {'S', scan::kF4},
};

// The Linux console's F1..F5: ESC [ [ A .. E.
constexpr LetterKey kLinuxConsoleKeys[] = {
    {'A', scan::kF1}, {'B', scan::kF2}, {'C', scan::kF3}, {'D', scan::kF4}, {'E', scan::kF5},
};

// The keypad in application mode: ESC O letter gives a character.
struct KeypadKey {
  char final;
  uint8_t ch;
};
constexpr KeypadKey kKeypadKeys[] = {
    {'M', chr::kEnter}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'},         {'o', '/'}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'},
    {'t', '4'},         {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// Alt with an extended key: the only one the system has.
struct AltKey {
  uint8_t scan;
  uint8_t alt_scan;
};
constexpr AltKey kAltKeys[] = {{scan::kF4, scan::kAltF4}};

// Single control bytes that are keys of their own.
struct ControlKey {
  char byte;
  Key key;
};
const ControlKey kControlKeys[] = {
    {'\r', Key::Char(chr::kEnter)},     {'\n', Key::Char(chr::kEnter)},
    {8, Key::Char(chr::kBackspace)},    {127, Key::Char(chr::kBackspace)},
    {kCtrlN, Key::Ext(scan::kAltF4)},
};

// What the character typed after a prefix stands for.
struct PrefixKey {
  char prefix;
  char ch;
  Key key;
};
const PrefixKey kPrefixKeys[] = {
    {kCtrlF, '1', Key::Ext(scan::kF1)}, {kCtrlF, '2', Key::Ext(scan::kF2)},
    {kCtrlF, '3', Key::Ext(scan::kF3)}, {kCtrlF, '4', Key::Ext(scan::kF4)},
    {kCtrlF, '5', Key::Ext(scan::kF5)}, {kCtrlF, '6', Key::Ext(scan::kF6)},
    {kCtrlF, '7', Key::Ext(scan::kF7)}, {kCtrlF, '8', Key::Ext(scan::kF8)},
    {kCtrlF, '9', Key::Ext(scan::kF9)}, {kCtrlF, '0', Key::Ext(scan::kF10)},
    {kCtrlF, 'n', Key::Ext(scan::kAltF4)}, {kCtrlF, 'N', Key::Ext(scan::kAltF4)},
    {kCtrlA, '1', Key::Ext(scan::kAlt1)},     {kCtrlA, '2', Key::Ext(scan::kAlt1 + 1)},
    {kCtrlA, '3', Key::Ext(scan::kAlt1 + 2)}, {kCtrlA, '4', Key::Ext(scan::kAlt1 + 3)},
    {kCtrlA, '5', Key::Ext(scan::kAlt1 + 4)}, {kCtrlA, '6', Key::Ext(scan::kAlt1 + 5)},
    {kCtrlA, '7', Key::Ext(scan::kAlt1 + 6)}, {kCtrlA, '8', Key::Ext(scan::kAlt1 + 7)},
};

// One piece of input: a key, bytes that are no key, an unfinished piece,
// or a prefix.
enum class Piece { kKey, kNothing, kUnfinished, kPrefix };
struct Token {
  Piece piece;
  size_t len;
  Key key{};
};

Token KeyToken(Key k, size_t len) { return {Piece::kKey, len, k}; }
Token Nothing(size_t len) { return {Piece::kNothing, len}; }
Token Unfinished() { return {Piece::kUnfinished, 0}; }

template <typename Table, typename Match>
auto Find(const Table& table, Match match) -> decltype(&table[0]) {
  auto it = std::find_if(std::begin(table), std::end(table), match);
  return it == std::end(table) ? nullptr : &*it;
}

// A key with a modifier parameter (1 none, 3 or 9 Alt); only Alt+F4 of
// the modified keys is a key of the system.
Token Modified(uint8_t scan_code, int modifier, size_t len) {
  if (modifier <= 1) return KeyToken(Key::Ext(scan_code), len);
  if (modifier != 3 && modifier != 9) return Nothing(len);
  auto* alt = Find(kAltKeys, [&](const AltKey& a) { return a.scan == scan_code; });
  return alt ? KeyToken(Key::Ext(alt->alt_scan), len) : Nothing(len);
}

// ESC [ ... or ESC O ... at the front of s. A byte that cannot be part of
// the sequence ends it: what came before is dropped.
Token ControlSequence(std::string_view s, bool settled) {
  const bool ss3 = s[1] == 'O';
  size_t i = 2;
  if (!ss3 && s.size() > 2 && s[2] == '[') {
    if (s.size() < 4) return settled ? Nothing(s.size()) : Unfinished();
    char c = s[3];
    if (c < 0x20 || c > 0x7E) return Nothing(3);
    auto* k = Find(kLinuxConsoleKeys, [&](const LetterKey& l) { return l.final == c; });
    return k ? KeyToken(Key::Ext(k->scan), 4) : Nothing(4);
  }
  int params[4] = {-1, -1, -1, -1};
  int count = 0;
  bool odd = false;  // private markers or intermediate bytes: no key of ours
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      if (count == 0) count = 1;
      int& p = params[count - 1];
      p = std::min((p < 0 ? 0 : p) * 10 + (c - '0'), 9999);
    } else if (c == ';') {
      if (count == 0) count = 1;
      if (count < 4) ++count; else odd = true;
    } else if (c == '$' || (c >= 0x40 && c <= 0x7E)) {
      break;  // the final byte ('$' ends rxvt's shifted keys)
    } else if (c >= 0x20 && c <= 0x3F) {
      odd = true;
    } else {
      return Nothing(i);
    }
  }
  if (i == s.size()) return settled ? Nothing(s.size()) : Unfinished();
  const char final = s[i];
  const size_t len = i + 1;
  if (odd) return Nothing(len);
  if (final == '~') {
    auto* k = Find(kTildeKeys, [&](const NumberedKey& n) { return n.number == params[0]; });
    return k ? Modified(k->scan, count > 1 ? params[1] : 1, len) : Nothing(len);
  }
  // ESC [ 1 ; m letter, ESC O m letter, ESC O 1 ; m letter.
  int modifier = 1;
  if (count >= 2) {
    if (params[0] > 1) return Nothing(len);
    modifier = params[1];
  } else if (count == 1) {
    if (!ss3 && params[0] > 1) return Nothing(len);
    modifier = params[0];
  }
  if (auto* k = Find(kLetterKeys, [&](const LetterKey& l) { return l.final == final; }))
    return Modified(k->scan, modifier, len);
  if (ss3 && modifier <= 1) {
    if (auto* k = Find(kKeypadKeys, [&](const KeypadKey& p) { return p.final == final; }))
      return KeyToken(Key::Char(k->ch), len);
  }
  return Nothing(len);
}

Token Character(std::string_view s, bool settled);

// ESC at the front of s: a sequence, Alt with a key, or the Esc key.
Token Escape(std::string_view s, bool settled) {
  if (s.size() < 2) return settled ? KeyToken(Key::Char(chr::kEscape), 1) : Unfinished();
  const char b = s[1];
  if (b == '[' || b == 'O') return ControlSequence(s, settled);
  if (b == kEsc) {
    // rxvt sends Alt with a key as ESC before the key's sequence.
    if (s.size() < 3) return settled ? KeyToken(Key::Char(chr::kEscape), 1) : Unfinished();
    if (s[2] != '[' && s[2] != 'O') return KeyToken(Key::Char(chr::kEscape), 1);
    Token t = ControlSequence(s.substr(1), settled);
    if (t.piece != Piece::kKey) return t.piece == Piece::kUnfinished ? t : Nothing(t.len + 1);
    return t.key.extended ? Modified(t.key.code, 3, t.len + 1) : Nothing(t.len + 1);
  }
  if (b >= '1' && b <= '8') return KeyToken(Key::Ext(static_cast<uint8_t>(scan::kAlt1 + (b - '1'))), 2);
  // A control byte after ESC: the Esc key, and the byte is a key of its own.
  if ((b >= 0 && b < 0x20) || b == 127) return KeyToken(Key::Char(chr::kEscape), 1);
  // Alt with any other character is no key of the system.
  Token t = Character(s.substr(1), settled);
  return t.piece == Piece::kUnfinished ? t : Nothing(t.len + 1);
}

// A character of UTF-8 text at the front of s, as its PC code.
Token Character(std::string_view s, bool settled) {
  char32_t cp = 0;
  int len = NextUtf8(s, &cp);
  if (len == 0) return settled ? Nothing(s.size()) : Unfinished();
  if (len < 0) return Nothing(1);
  int code = UnicodeToCp437(cp);
  if (code < 0 || cp < 0x20) return Nothing(static_cast<size_t>(len));
  return KeyToken(Key::Char(static_cast<uint8_t>(code)), static_cast<size_t>(len));
}

Token NextToken(std::string_view s, bool settled) {
  const char c = s[0];
  if (c == kEsc) return Escape(s, settled);
  if (c == kCtrlF || c == kCtrlA) return {Piece::kPrefix, 1};
  if (auto* k = Find(kControlKeys, [&](const ControlKey& ck) { return ck.byte == c; }))
    return KeyToken(k->key, 1);
  if (c == 0) return Nothing(1);
  if (c > 0 && c < 0x20) return KeyToken(Key::Char(static_cast<uint8_t>(c)), 1);
  return Character(s, settled);
}

}  // namespace

KeyDecoding DecodeKeys(std::string_view bytes, bool settled) {
  KeyDecoding d;
  while (d.used < bytes.size()) {
    std::string_view rest = bytes.substr(d.used);
    Token t = NextToken(rest, settled);
    if (t.piece == Piece::kUnfinished) break;
    if (t.piece == Piece::kPrefix) {
      if (rest.size() < 2) break;  // the prefix waits for its key
      Token next = NextToken(rest.substr(1), settled);
      if (next.piece == Piece::kUnfinished) break;
      const PrefixKey* p = nullptr;
      if (next.piece == Piece::kKey && next.len == 1)
        p = Find(kPrefixKeys, [&](const PrefixKey& k) {
          return k.prefix == rest[0] && k.ch == rest[1];
        });
      if (p) {
        d.keys.push_back(p->key);
        d.used += 2;
      } else {
        d.used += 1;  // not a key of the prefix: the key after it counts alone
      }
      continue;
    }
    if (t.piece == Piece::kKey) d.keys.push_back(t.key);
    d.used += t.len;
  }
  return d;
}

}  // namespace orbit
