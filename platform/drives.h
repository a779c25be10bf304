// Drive letters of the family mapped onto folders of the installation
// directory (the home). A stored name such as "B:CUSTOMER.SCR" resolves
// inside its drive's folder; no name can reach outside it, not even through
// a symbolic link in the folder (a link that leads outside is refused with
// error 64 unless ORBIT.INI allows links for that drive: [drives]
// links = B C).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace orbit {

class Settings;

class Drives {
 public:
  // Letters A..Z. Folder of each letter defaults to home/<letter>.
  explicit Drives(std::filesystem::path home = {});

  const std::filesystem::path& home() const { return home_; }
  void SetFolder(char letter, std::filesystem::path folder);
  void SetReadOnly(char letter, bool read_only);
  // Symbolic links in the drive's folder may lead outside it.
  void SetLinksAllowed(char letter, bool allowed);
  bool LinksAllowed(char letter) const;
  void SetCurrent(char letter) { current_ = letter; }
  char current() const { return current_; }

  std::filesystem::path Folder(char letter) const;
  bool IsReady(char letter) const;       // its folder exists
  bool IsReadOnly(char letter) const;

  struct Resolved {
    int error = 0;                   // 0, 64 bad file name, 71 not ready
    char drive = 'A';
    std::filesystem::path path;      // host path inside the drive folder
    std::string cause;               // why it failed, for error texts
  };
  // Resolves a family file name: optional "X:" prefix, then a path of
  // components separated by "\" or "/". Components are upper-cased, must be
  // non-empty and may not be "." or "..". Readiness of the drive is checked,
  // and that the name, its links followed, stays in the drive's folder.
  Resolved Resolve(std::string_view name) const;

  // Loads the [drives] section of the home's settings, if any.
  void LoadSettings(const std::filesystem::path& settings_file);
  // Takes the [drives] section: a letter's folder ("B = data/b"),
  // current = X, read-only = letters, links = letters.
  void ApplySettings(const Settings& settings);

 private:
  std::filesystem::path home_;
  std::array<std::filesystem::path, 26> folders_{};
  std::array<bool, 26> read_only_{};
  std::array<bool, 26> links_allowed_{};
  char current_ = 'A';
};

// Whether `rel`, a relative path inside the folder `base`, stays inside it
// with every symbolic link on the way followed; *cause receives why not,
// naming the folder as `where` ("a symbolic link leads outside the folder
// of drive C:").
bool StaysInside(const std::filesystem::path& base, const std::filesystem::path& rel,
                 const std::string& where, std::string* cause);

// Upper-cases a name and checks it as a family file name component.
bool ValidNameComponent(std::string_view component);

}  // namespace orbit
