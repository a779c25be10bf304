/*
 * Delivers a print job to the target set for one of three printer slots: a numbered page file, a
 * shell command or a plain file that is appended to. Print decides by the target's text, testing
 * for "none", then a page format, then a leading bar, and takes what is left as a path. PrintPages
 * and PrintToFile do their writing through the HostIo set last. Reasons for a failure stay behind
 * in cause_, which the next Print clears, and in last_message_, which only a failed page file
 * replaces.
 */
#include "platform/printers.h"

#include <pthread.h>
#include <signal.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/drives.h"
#include "platform/errors.h"
#include "platform/host_io.h"
#include "platform/lazy_libraries.h"
#include "platform/settings.h"
#include "printout/printout.h"

namespace orbit {

namespace fs = std::filesystem;

namespace {

// A print command that ends before it has read everything must fail the
// print, not end the whole program with SIGPIPE: the signal is blocked
// while the command runs and a pending one is taken back afterwards.
class PipeSignalBlock {
 public:
  PipeSignalBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~PipeSignalBlock() {
    const timespec none{0, 0};
    // The zero timeout makes sigtimedwait return at once when nothing is pending. Taking the
    // signal must come before the old mask is restored, or a pending SIGPIPE would be delivered at
    // that moment.
    while (sigtimedwait(&pipe_, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  PipeSignalBlock(const PipeSignalBlock&) = delete;
  PipeSignalBlock& operator=(const PipeSignalBlock&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t old_{};
};

// The format of a page-file target ("pdf", "html:NAME"), with the file it
// names in *file ("" none); false for another kind of target.
bool PageTarget(const std::string& target, PrintoutFormat* format, std::string* file) {
  std::string kind = target.substr(0, target.find(':'));
  for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (kind == "pdf") *format = PrintoutFormat::kPdf;
  else if (kind == "html") *format = PrintoutFormat::kHtml;
  else return false;
  *file = kind.size() < target.size() ? target.substr(kind.size() + 1) : std::string();
  return true;
}

}  // namespace

Printers::Printers(fs::path home) : home_(std::move(home)), io_(&SystemIo()) {
  for (int i = 0; i < 3; ++i)
    targets_[i] = "file:PRINTER/LPT" + std::to_string(i + 1) + ".PRN";
}

// The pointer is kept, not owned, so the object must outlive its use here.
void Printers::SetIo(HostIo* io) { io_ = io ? io : &SystemIo(); }

namespace {

std::string Capitals(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int Printers::PrintToFile(const fs::path& path, std::string_view text) {
  int fd = -1;
  int e = io_->Open(path, OpenMode::kAppend, &fd);
  if (e) {
    cause_ = Capitals(ErrorWords(e));
    return kDeviceUnavailable;
  }
  int64_t before = 0;
  e = io_->Size(fd, &before);
  if (!e) e = io_->Write(fd, -1, text.data(), text.size());
  if (e) {
    // No part of the report stays appended.
    io_->Truncate(fd, before);
    cause_ = Capitals(ErrorWords(e));
  }
  // The close result counts only when nothing failed earlier, so cause_ keeps the first reason.
  const int closed = io_->Close(fd);
  if (!e && closed) {
    e = closed;
    cause_ = Capitals(ErrorWords(e));
  }
  return e ? kDeviceUnavailable : kOk;
}

void Printers::SetTarget(int n, std::string target) {
  if (n >= 1 && n <= 3) targets_[n - 1] = std::move(target);
}

void Printers::LoadSettings(const fs::path& settings_file) {
  Settings s;
  if (s.Load(settings_file)) ApplySettings(s);
}

void Printers::SetPaper(std::string paper) { paper_ = std::move(paper); }

void Printers::ApplySettings(const Settings& s) {
  for (int i = 1; i <= 3; ++i) {
    std::string key = "LPT" + std::to_string(i);
    // A key that is absent leaves the current target alone, while "LPT2 =" with no value sets an
    // empty one, which Print reports as unavailable.
    if (s.Has("printers", key)) SetTarget(i, s.Get("printers", key));
  }
  if (s.Has("printers", "paper")) SetPaper(s.Get("printers", "paper"));
}

std::string Printers::Shown(const fs::path& file) const {
  // This compares path text without touching the disk. With a home of /h, /h/PRINTER/A.PDF is
  // shown as PRINTER/A.PDF, while /tmp/A.PDF gives a relative path starting with ".." and is shown
  // in full.
  const fs::path relative = file.lexically_relative(home_);
  return !home_.empty() && !relative.empty() && *relative.begin() != ".." ? relative.string()
                                                                          : file.string();
}

// Relies on Print having checked that n is 1 to 3 and that the target is a page format; neither is
// tested again here.
int Printers::PrintPages(int n, std::string_view text, const PrinterModel& model) {
  PrintoutFormat format = PrintoutFormat::kPdf;
  std::string file;
  PageTarget(targets_[n - 1], &format, &file);
  if (file.empty())
    file = "PRINTER/LPT" + std::to_string(n) + (format == PrintoutFormat::kPdf ? ".PDF" : ".HTML");
  const fs::path pattern = fs::path(file).is_absolute() ? fs::path(file) : home_ / file;
  PrintoutSetup setup;
  setup.printer_type = std::string(model.type);
  setup.lines_per_page = model.lines_per_page;
  fs::path written = pattern;
  // SetPaper stores any text, so a wrong paper name first shows here, before a library is loaded
  // or a file written.
  if (!ParsePaper(paper_, &setup.paper)) {
    last_message_ = CannotStoreHostText(Shown(pattern) + ": [printers] paper = " + paper_ +
                                        " in ORBIT.INI is neither a4 nor letter");
    return kPrintoutNotStored;
  }
  std::string missing;
  // Must come before the printout is written: a missing library found by a trampoline would end
  // the process instead of giving this message.
  if (!LoadLazyLibraries(&missing)) {
    last_message_ = "05-CANNOT STORE " + Shown(pattern) + ": " + missing;
    return kPrintoutNotStored;
  }
  const PrintoutResult r = WriteNumberedPrintout(*io_, format, text, setup, pattern, &written);
  if (r.error != 0) {
    last_message_ = CannotStoreHostText(FileErrorText(r.error, Shown(written), r.cause));
    return kPrintoutNotStored;
  }
  // Set on success only, so after a failure it still names the page file of an earlier job.
  last_file_ = written;
  return kOk;
}

int Printers::Print(std::string_view device, std::string_view text, const PrinterModel& model) {
  cause_.clear();
  if (device.size() < 4 || (device.substr(0, 3) != "LPT" && device.substr(0, 3) != "lpt"))
    return kDeviceUnavailable;
  // Only the first four characters count, so "LPT2:" and "lpt2" both give 2; a fourth character
  // other than 1 to 3 is rejected below.
  int n = device[3] - '0';
  if (n < 1 || n > 3) return kDeviceUnavailable;
  const std::string& t = targets_[n - 1];
  if (t.empty() || t == "none") return kDeviceUnavailable;
  PrintoutFormat format;
  std::string file;
  // A bare "pdf" is therefore a format; a plain file of that name needs "file:pdf", whose kind is
  // "file".
  if (PageTarget(t, &format, &file)) return PrintPages(n, text, model);
  if (t[0] == '|') {
    // A configured print command: running it is what the setting is for.
    PipeSignalBlock no_sigpipe;
    FILE* p = ::popen(t.c_str() + 1, "w");
    if (!p) return kDeviceUnavailable;
    bool ok = std::fwrite(text.data(), 1, text.size(), p) == text.size();
    // pclose flushes what is still buffered and waits for the command, so Print blocks until it
    // ends. The text may have fitted the buffer although the command failed, hence the check of
    // the exit status.
    int status = ::pclose(p);
    return ok && status == 0 ? kOk : kDeviceUnavailable;
  }
  // The "file:" prefix is optional and matched in lower case only.
  std::string rel = t.rfind("file:", 0) == 0 ? t.substr(5) : t;
  const bool in_home = !fs::path(rel).is_absolute();
  fs::path path = in_home ? home_ / rel : fs::path(rel);
  // A printer file of the home stays in the home, as the drives' files
  // stay in their folders; a path set outside it is the setting's choice.
  std::string why;
  if (in_home && !home_.empty() && !StaysInside(home_, rel, "the home", &why)) {
    cause_ = Capitals(why);
    return kBadFileName;
  }
  std::error_code ec;
  // The folder is not created here, so it has to exist before the first job.
  if (!fs::is_directory(path.parent_path(), ec)) {
    cause_ = "ITS FOLDER IS MISSING";
    return kDeviceUnavailable;
  }
  return PrintToFile(path, text);
}

}  // namespace orbit
