// Printers LPT1:-LPT3:. Each maps to a file of the home (appended to) or
// to a configured command that receives the output on its standard input.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace orbit {

class HostIo;
class Settings;

class Printers {
 public:
  explicit Printers(std::filesystem::path home = {});
  // The host I/O of the printer files; nullptr goes back to the system's.
  void SetIo(HostIo* io);
  void LoadSettings(const std::filesystem::path& settings_file);
  // Takes [printers] LPT1 .. LPT3.
  void ApplySettings(const Settings& settings);
  void SetTarget(int n, std::string target);  // "file:NAME" or "|command"
  // Sends text to the device named ("LPT1:"...). 0 on success, 68 when the
  // printer is not available, 64 for a printer file of the home reached
  // through a symbolic link that leads outside the home (refused as the
  // drives refuse one). A printer file gets the whole text or nothing: a
  // write that fails part-way is cut off again.
  int Print(std::string_view device, std::string_view text);
  // Why the last Print failed, in capitals for a message ("DISK FULL",
  // "A SYMBOLIC LINK LEADS OUTSIDE THE HOME"); empty after a success.
  const std::string& last_cause() const { return cause_; }

 private:
  int PrintToFile(const std::filesystem::path& path, std::string_view text);
  std::filesystem::path home_;
  std::array<std::string, 3> targets_;
  HostIo* io_;
  std::string cause_;
};

}  // namespace orbit
