#include "platform/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace orbit {
namespace {

// ---- state shared with the signal handlers ----------------------------------
// Handlers only write prepared bytes and set termios (both safe in a
// handler); everything else happens in ReadKey and PauseFor.

volatile sig_atomic_t g_active = 0;  // a console holds the terminal
volatile sig_atomic_t g_inside = 0;  // the terminal is in the console's mode
volatile sig_atomic_t g_refit = 0;   // resized or continued: measure, redraw
termios g_saved;                     // the terminal as it was found
termios g_raw;                       // the console's mode
char g_enter[256];
size_t g_enter_len = 0;
char g_leave[512];
size_t g_leave_len = 0;
int g_wake[2] = {-1, -1};  // the handlers wake the key wait through it

// Signals that end the program: the terminal is restored, then the signal
// takes its default action, so that the exit status tells what happened.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                  SIGABRT, SIGBUS,  SIGFPE, SIGILL};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction g_old_ending[std::size(kEndingSignals)];
struct sigaction g_old_other[std::size(kOtherSignals)];

void WriteAll(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void Wake() {
  char c = 1;
  ssize_t r = write(g_wake[1], &c, 1);
  (void)r;
}

// Leaves the console's mode (safe in a signal handler).
void LeaveMode() {
  if (!g_inside) return;
  g_inside = 0;
  WriteAll("\030", 1);  // CAN: ends a sequence that a signal cut short
  WriteAll(g_leave, g_leave_len);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

// Enters the console's mode again (safe in a signal handler).
void EnterMode() {
  tcsetattr(STDIN_FILENO, TCSANOW, &g_raw);
  WriteAll(g_enter, g_enter_len);
  g_inside = 1;
}

void DefaultAction(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

void OnEndingSignal(int sig) {
  LeaveMode();
  g_active = 0;
  DefaultAction(sig);
}

// Ctrl+Z: the terminal is given back before the stop; SIGCONT takes it
// again.
void OnStop(int sig) {
  int saved_errno = errno;
  struct sigaction ours;
  sigaction(sig, nullptr, &ours);
  LeaveMode();
  DefaultAction(sig);  // stops here until continued
  sigaction(sig, &ours, nullptr);
  errno = saved_errno;
}

void OnContinue(int) {
  int saved_errno = errno;
  if (g_active) {
    EnterMode();
    g_refit = 1;
    Wake();
  }
  errno = saved_errno;
}

void OnResize(int) {
  int saved_errno = errno;
  g_refit = 1;
  Wake();
  errno = saved_errno;
}

void BlockSignals(sigset_t* old) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  for (int sig : kOtherSignals) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, old);
}

void Install(int sig, void (*handler)(int), int flags, struct sigaction* old) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, nullptr, old);
  // A signal the caller ignores (nohup, a background job) stays ignored.
  if (old->sa_handler == SIG_IGN) return;
  if (handler == OnEndingSignal) {
    for (int s : kEndingSignals) sigaddset(&sa.sa_mask, s);
  }
  sigaction(sig, &sa, nullptr);
}

void InstallHandlers() {
  // A stack of its own, so that the terminal is restored even when the
  // program's stack overflowed.
  static char alternate_stack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = alternate_stack;
  ss.ss_size = sizeof alternate_stack;
  sigaltstack(&ss, nullptr);
  for (size_t i = 0; i < std::size(kEndingSignals); ++i)
    Install(kEndingSignals[i], OnEndingSignal, SA_ONSTACK, &g_old_ending[i]);
  void (*other[])(int) = {OnStop, OnContinue, OnResize};
  for (size_t i = 0; i < std::size(kOtherSignals); ++i)
    Install(kOtherSignals[i], other[i], SA_RESTART, &g_old_other[i]);
}

void RemoveHandlers() {
  for (size_t i = 0; i < std::size(kEndingSignals); ++i)
    sigaction(kEndingSignals[i], &g_old_ending[i], nullptr);
  for (size_t i = 0; i < std::size(kOtherSignals); ++i)
    sigaction(kOtherSignals[i], &g_old_other[i], nullptr);
}

void Prepare(char* buffer, size_t size, size_t* len, const std::string& bytes) {
  sigset_t old;
  BlockSignals(&old);
  *len = bytes.size() < size ? bytes.size() : size;
  std::memcpy(buffer, bytes.data(), *len);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

struct Size {
  int rows, cols;
};

Size Measure(const TerminalCaps& caps) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    return {ws.ws_row, ws.ws_col};
  return {caps.size_rows, caps.size_cols};
}

}  // namespace

void RestoreTerminal() {
  if (!g_active) return;
  sigset_t old;
  BlockSignals(&old);
  LeaveMode();
  g_active = 0;
  RemoveHandlers();
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

TerminalConsole::TerminalConsole(TerminalCaps caps) : writer_(std::move(caps)) {}

std::unique_ptr<TerminalConsole> TerminalConsole::Open(std::string* error) {
  if (g_active) {
    *error = "the terminal is already in use";
    return nullptr;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error = "standard input and output must be a terminal (use --keys FILE to run without one)";
    return nullptr;
  }
  std::optional<TerminalCaps> caps = TerminalCaps::FromTerminfo();
  if (!caps || caps->cup.empty()) {
    *error = "cannot start the terminal (check TERM)";
    return nullptr;
  }
  if (tcgetattr(STDIN_FILENO, &g_saved) != 0) {
    *error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    return nullptr;
  }
  if (g_wake[0] < 0 && pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    *error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    return nullptr;
  }
  // Keys one by one, no echo; Ctrl+C and Ctrl+Z keep their signals, Ctrl+S,
  // Ctrl+Q and Ctrl+V are keys; Enter comes as CR.
  g_raw = g_saved;
  g_raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  g_raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  g_raw.c_cc[VMIN] = 1;
  g_raw.c_cc[VTIME] = 0;

  auto con = std::unique_ptr<TerminalConsole>(new TerminalConsole(*caps));
  if (const char* delay = std::getenv("ESCDELAY")) {
    int ms = std::atoi(delay);
    if (ms > 0 && ms <= 10000) con->escape_delay_ms_ = ms;
  }
  Size size = Measure(con->writer_.caps());
  con->writer_.SetSize(size.rows, size.cols);
  Prepare(g_enter, sizeof g_enter, &g_enter_len, con->writer_.Enter());
  Prepare(g_leave, sizeof g_leave, &g_leave_len, con->writer_.Leave());
  g_refit = 0;
  InstallHandlers();
  g_active = 1;
  EnterMode();
  static bool at_exit = false;
  if (!at_exit) {
    std::atexit(RestoreTerminal);
    at_exit = true;
  }
  if (!con->Refit()) {
    RestoreTerminal();
    *error = "terminal too small";
    return nullptr;
  }
  return con;
}

TerminalConsole::~TerminalConsole() { RestoreTerminal(); }

void TerminalConsole::Write(const std::string& bytes) { WriteAll(bytes.data(), bytes.size()); }

bool TerminalConsole::Refit() {
  for (;;) {
    g_refit = 0;
    Size size = Measure(writer_.caps());
    writer_.SetSize(size.rows, size.cols);
    Prepare(g_leave, sizeof g_leave, &g_leave_len, writer_.Leave());
    if (size.rows >= Screen::kRows && size.cols >= Screen::kCols) {
      writer_.Invalidate();
      Present();
      return true;
    }
    Write(writer_.Message("ORBIT needs a terminal of at least 80 columns and 25 rows; this one has " +
                          std::to_string(size.cols) + " x " + std::to_string(size.rows) +
                          ". Please enlarge it (Ctrl+C leaves)."));
    // Keys are dropped until the terminal is large enough.
    for (;;) {
      Wait w = WaitInput(-1);
      if (w == Wait::kClosed) return false;
      input_.clear();
      if (g_refit) break;
    }
  }
}

TerminalConsole::Wait TerminalConsole::WaitInput(int ms) {
  if (g_refit) return Wait::kEvent;
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
  int r = poll(fds, 2, ms);
  if (r < 0) return errno == EINTR ? Wait::kEvent : Wait::kClosed;
  if (r == 0) return Wait::kTimeout;
  if (fds[1].revents & POLLIN) {
    char buf[64];
    while (read(g_wake[0], buf, sizeof buf) > 0) {
    }
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
    char buf[4096];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
      input_.append(buf, static_cast<size_t>(n));
      settled_ = false;
      return Wait::kInput;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Wait::kEvent;
    return Wait::kClosed;  // the terminal is gone
  }
  return Wait::kEvent;
}

void TerminalConsole::Present() { Write(writer_.Frame(screen_, monochrome_)); }

void TerminalConsole::DiscardTypeahead() {
  tcflush(STDIN_FILENO, TCIFLUSH);
  input_.clear();
  keys_.clear();
  settled_ = false;
}

void TerminalConsole::Beep() { Write(writer_.caps().bel); }

void TerminalConsole::PauseFor(int ticks) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(ticks * 55);
  for (;;) {
    if (!keys_.empty() || !input_.empty()) {
      // A key ends the pause and is dropped.
      keys_.clear();
      input_.clear();
      return;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return;
    switch (WaitInput(static_cast<int>(left))) {
      case Wait::kTimeout: return;
      case Wait::kClosed: throw KeysExhausted{};
      case Wait::kEvent:
        if (g_refit && !Refit()) throw KeysExhausted{};
        break;
      case Wait::kInput: break;
    }
  }
}

std::optional<Key> TerminalConsole::NextKey(bool wait) {
  bool looked = false;
  for (;;) {
    if (!keys_.empty()) {
      Key k = keys_.front();
      keys_.pop_front();
      return k;
    }
    if (!input_.empty()) {
      KeyDecoding d = DecodeKeys(input_, settled_);
      input_.erase(0, d.used);
      keys_.insert(keys_.end(), d.keys.begin(), d.keys.end());
      if (!keys_.empty()) continue;
    }
    // An unfinished sequence gets the escape delay to complete; a prefix
    // or nothing waits for the next key, or is no key for a look.
    int ms;
    if (!input_.empty() && !settled_) {
      ms = escape_delay_ms_;
    } else if (wait) {
      ms = -1;
    } else if (!looked) {
      ms = 0;
      looked = true;
    } else {
      return std::nullopt;
    }
    switch (WaitInput(ms)) {
      case Wait::kTimeout:
        if (ms > 0) settled_ = true;
        break;
      case Wait::kClosed: throw KeysExhausted{};
      case Wait::kEvent:
        if (g_refit && !Refit()) throw KeysExhausted{};
        break;
      case Wait::kInput: break;
    }
  }
}

Key TerminalConsole::ReadKey() { return *NextKey(true); }

std::optional<Key> TerminalConsole::PollKey() { return NextKey(false); }

}  // namespace orbit
