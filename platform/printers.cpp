#include "platform/printers.h"

#include <pthread.h>
#include <signal.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/drives.h"
#include "platform/errors.h"
#include "platform/settings.h"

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

}  // namespace

Printers::Printers(fs::path home) : home_(std::move(home)) {
  for (int i = 0; i < 3; ++i)
    targets_[i] = "file:PRINTER/LPT" + std::to_string(i + 1) + ".PRN";
}

void Printers::SetTarget(int n, std::string target) {
  if (n >= 1 && n <= 3) targets_[n - 1] = std::move(target);
}

void Printers::LoadSettings(const fs::path& settings_file) {
  Settings s;
  if (s.Load(settings_file)) ApplySettings(s);
}

void Printers::ApplySettings(const Settings& s) {
  for (int i = 1; i <= 3; ++i) {
    std::string key = "LPT" + std::to_string(i);
    if (s.Has("printers", key)) SetTarget(i, s.Get("printers", key));
  }
}

int Printers::Print(std::string_view device, std::string_view text) {
  if (device.size() < 4 || (device.substr(0, 3) != "LPT" && device.substr(0, 3) != "lpt"))
    return kDeviceUnavailable;
  int n = device[3] - '0';
  if (n < 1 || n > 3) return kDeviceUnavailable;
  const std::string& t = targets_[n - 1];
  if (t.empty() || t == "none") return kDeviceUnavailable;
  if (t[0] == '|') {
    // A configured print command: running it is what the setting is for.
    PipeSignalBlock no_sigpipe;
    FILE* p = ::popen(t.c_str() + 1, "w");
    if (!p) return kDeviceUnavailable;
    bool ok = std::fwrite(text.data(), 1, text.size(), p) == text.size();
    int status = ::pclose(p);
    return ok && status == 0 ? kOk : kDeviceUnavailable;
  }
  std::string rel = t.rfind("file:", 0) == 0 ? t.substr(5) : t;
  fs::path path = fs::path(rel).is_absolute() ? fs::path(rel) : home_ / rel;
  std::error_code ec;
  if (!fs::is_directory(path.parent_path(), ec)) return kDeviceUnavailable;
  FILE* fp = std::fopen(path.c_str(), "ab");
  if (!fp) return kDeviceUnavailable;
  bool ok = std::fwrite(text.data(), 1, text.size(), fp) == text.size();
  ok = std::fclose(fp) == 0 && ok;
  return ok ? kOk : kDeviceUnavailable;
}

}  // namespace orbit
