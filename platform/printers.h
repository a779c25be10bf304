// Printers LPT1:-LPT3:. Each maps to a file of the home (appended to), to a
// configured command that receives the output on its standard input, or to
// page files: a PDF or HTML file per print job, showing the pages as the
// printer printed them (printout/printout.h).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace orbit {

class HostIo;
class Settings;

// The printer a print job was made for: its type (only the first three
// letters count: OKI, EPS) and the lines of a page.
struct PrinterModel {
  std::string_view type = "OKI";
  int lines_per_page = 57;
};

// Print's outcome when a page file cannot be written: the number of its
// message, "05-CANNOT STORE file: cause" (LastMessage).
constexpr int kPrintoutNotStored = 5;

class Printers {
 public:
  explicit Printers(std::filesystem::path home = {});
  // The host I/O of the printer files; nullptr goes back to the system's.
  void SetIo(HostIo* io);
  void LoadSettings(const std::filesystem::path& settings_file);
  // Takes [printers] LPT1 .. LPT3 and paper.
  void ApplySettings(const Settings& settings);
  // "file:NAME", "|command", "none", or page files: "pdf:NAME" / "html:NAME"
  // (a relative NAME is of the home), "pdf" / "html" alone PRINTER/LPTn.PDF
  // or .HTML; each job is written as NAME numbered (LPT2-0001.PDF, ...).
  void SetTarget(int n, std::string target);
  // The paper of page files: "a4" (the default) or "letter".
  void SetPaper(std::string paper);

  // Sends a print job to the device named ("LPT1:"...). 0 on success, 68
  // when the printer is not available, 64 for a printer file of the home
  // reached through a symbolic link that leads outside the home (refused as
  // the drives refuse one), kPrintoutNotStored when its page file cannot be
  // written (nothing of it is left behind). A printer file gets the whole
  // text or nothing: a write that fails part-way is cut off again.
  int Print(std::string_view device, std::string_view text, const PrinterModel& model = {});
  // The message of the last kPrintoutNotStored.
  const std::string& LastMessage() const { return last_message_; }
  // Why the last Print to a printer file failed, in capitals for a message
  // ("DISK FULL", "A SYMBOLIC LINK LEADS OUTSIDE THE HOME"); empty after a
  // success.
  const std::string& last_cause() const { return cause_; }
  // The page file of the last job that wrote one.
  const std::filesystem::path& LastFile() const { return last_file_; }

 private:
  int PrintPages(int n, std::string_view text, const PrinterModel& model);
  int PrintToFile(const std::filesystem::path& path, std::string_view text);
  std::string Shown(const std::filesystem::path& file) const;

  std::filesystem::path home_;
  std::array<std::string, 3> targets_;
  std::string paper_ = "a4";
  HostIo* io_;
  std::string cause_;
  std::string last_message_;
  std::filesystem::path last_file_;
};

}  // namespace orbit
