#include "platform/keys.h"

#include "platform/cp437.h"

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
  return std::string(1, static_cast<char>(key.code));
}

}  // namespace orbit
