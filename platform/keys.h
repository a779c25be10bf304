// Keys in the terms of the original keyboard: one character, or an
// extended key told apart by its scan code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbit {

namespace scan {
constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64,
                  kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68;
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77,
                  kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr uint8_t kAltF4 = 107;
constexpr uint8_t kAlt1 = 120;  // Alt+1 .. Alt+8 are 120 .. 127
}  // namespace scan

namespace chr {
constexpr uint8_t kBackspace = 8, kEnter = 13, kEscape = 27;
}

struct Key {
  bool extended = false;
  uint8_t code = 0;  // the character, or the scan code of an extended key

  static Key Char(uint8_t c) { return Key{false, c}; }
  static Key Ext(uint8_t s) { return Key{true, s}; }
  bool IsChar(uint8_t c) const { return !extended && code == c; }
  bool IsExt(uint8_t s) const { return extended && code == s; }
  // The key as the original's key text: one character, or NUL + scan code.
  std::string Text() const;
  bool operator==(const Key&) const = default;
};

// Key scripts: each character stands for itself, <NAME> names a key,
// <lt> is "<", line ends are ignored. Returns the keys, or an error text
// naming the first unknown key name.
struct KeyScriptResult {
  std::vector<Key> keys;
  std::string error;
};
KeyScriptResult ParseKeyScript(std::string_view script);
// The script name of a key ("<F1>", "a", "<lt>").
std::string KeyScriptName(const Key& key);

// Terminal input: the keys at the front of the bytes a terminal sent
// (xterm, tmux and screen, the Linux console, rxvt; UTF-8 text), with the
// alternatives for keys a terminal may not pass: Ctrl+F then 1..9, 0 for
// F1..F10, Ctrl+F then N or Ctrl+N for Alt+F4, Ctrl+A then 1..8 for
// Alt+1..8. Sequences that are no key of the system are dropped.
struct KeyDecoding {
  std::vector<Key> keys;
  size_t used = 0;  // bytes taken; the rest starts a key still coming
};
// `settled`: no more bytes came within the escape delay, so a lone Esc is
// the Esc key and an unfinished sequence is dropped. A prefix (Ctrl+F,
// Ctrl+A) waits for the key after it either way.
KeyDecoding DecodeKeys(std::string_view bytes, bool settled);

}  // namespace orbit
