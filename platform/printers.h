// Printers LPT1:-LPT3:. Each maps to a file of the home (appended to) or
// to a configured command that receives the output on its standard input.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace orbit {

class Settings;

class Printers {
 public:
  explicit Printers(std::filesystem::path home = {});
  void LoadSettings(const std::filesystem::path& settings_file);
  // Takes [printers] LPT1 .. LPT3.
  void ApplySettings(const Settings& settings);
  void SetTarget(int n, std::string target);  // "file:NAME" or "|command"
  // Sends text to the device named ("LPT1:"...). 0 on success, 68 when the
  // printer is not available.
  int Print(std::string_view device, std::string_view text);

 private:
  std::filesystem::path home_;
  std::array<std::string, 3> targets_;
};

}  // namespace orbit
