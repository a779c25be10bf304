/*
 * Parses INI-style text into a sorted two-level map, answers lookups from it and prints it back as
 * text. Load reads a whole file before handing it to Parse, which merges into what is held, so a
 * later value for a key replaces the earlier one. Text writes sections and keys in name order;
 * comments and ignored lines were not kept and do not come back.
 */
#include "platform/settings.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace orbit {
namespace {
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}
}  // namespace

bool Settings::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) return false;
  Parse(text);
  return true;
}

void Settings::Parse(std::string_view text) {
  std::string section;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text; start then passes the size and
    // the loop ends.
    if (end == std::string_view::npos) end = text.size();
    std::string t = Trim(std::string(text.substr(start, end - start)));
    start = end + 1;
    if (t.empty() || t[0] == '#' || t[0] == ';') continue;
    if (t.front() == '[' && t.back() == ']') {
      section = Trim(t.substr(1, t.size() - 2));
      // The lookup alone creates the section, so Section finds it even when no keys follow.
      sections_[section];
      continue;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    // Only the first "=" splits: "a = b = c" stores "b = c" under "a". Keys before the first
    // header go into the section with the empty name.
    sections_[section][Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
  }
}

std::string Settings::Get(const std::string& section, const std::string& key,
                          const std::string& fallback) const {
  auto s = sections_.find(section);
  if (s == sections_.end()) return fallback;
  auto k = s->second.find(key);
  return k == s->second.end() ? fallback : k->second;
}

bool Settings::Has(const std::string& section, const std::string& key) const {
  auto s = sections_.find(section);
  return s != sections_.end() && s->second.count(key) > 0;
}

// The pointer leads into the map held here, so later Set and Parse calls show through it.
const std::map<std::string, std::string>* Settings::Section(
    const std::string& section) const {
  auto s = sections_.find(section);
  return s == sections_.end() ? nullptr : &s->second;
}

void Settings::Set(const std::string& section, const std::string& key,
                   const std::string& value) {
  sections_[section][key] = value;
}

std::string Settings::Text() const {
  std::ostringstream out;
  for (const auto& [name, keys] : sections_) {
    out << "[" << name << "]\n";
    for (const auto& [k, v] : keys) out << k << " = " << v << "\n";
    out << "\n";
  }
  return out.str();
}

}  // namespace orbit
