// The home's settings file (ORBIT.INI): sections of "key = value" lines.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace orbit {

class Settings {
 public:
  // Reads the file; false when it cannot be read (nothing is changed).
  bool Load(const std::filesystem::path& file);
  // Takes the lines of a settings text over the ones held: "[section]",
  // "key = value", comments after "#" or ";" at a line's start; other
  // lines are ignored.
  void Parse(std::string_view text);
  std::string Get(const std::string& section, const std::string& key,
                  const std::string& fallback = {}) const;
  bool Has(const std::string& section, const std::string& key) const;
  const std::map<std::string, std::string>* Section(
      const std::string& section) const;
  void Set(const std::string& section, const std::string& key,
           const std::string& value);
  std::string Text() const;

 private:
  std::map<std::string, std::map<std::string, std::string>> sections_;
};

constexpr const char* kSettingsFileName = "ORBIT.INI";

// Keeps the system password of a settings file in its protected form only:
// a plain "password = X" of [system] becomes "password-hash = " and the
// protected form of X (dropped when a protected form is there already),
// the rest of the file kept line by line; the file is then readable and
// writable by its owner only. A missing file is left alone. False, with
// the reason in *error, when the file cannot be read or written.
bool ProtectSettingsFile(const std::filesystem::path& file, std::string* error = nullptr);

// Makes a file that holds a secret readable and writable by its owner
// only; a missing file is left alone. False when its mode cannot be set.
bool MakeOwnerOnly(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace orbit
