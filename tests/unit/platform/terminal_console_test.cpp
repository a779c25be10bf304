// The terminal console on a pseudo-terminal, in a child process: keys read
// from the terminal's bytes, and signals that leave the terminal as it was
// found and keep their meaning (exit status, stop and continue, resize).
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/keys.h"
#include "platform/terminal_console.h"

namespace orbit {
namespace {

constexpr int kNoTerminfo = 10;
const std::string kLeave = "\033[?1049l";  // xterm's normal screen
const std::string kEnter = "\033[?1049h";

// The child: the console on the pseudo-terminal, showing READY and then
// the script name of every key; "p" looks for a key without waiting, "q"
// ends it.
[[noreturn]] void RunConsole() {
  setenv("TERM", "xterm-256color", 1);
  setenv("ESCDELAY", "40", 1);
  std::string error;
  auto con = TerminalConsole::Open(&error);
  if (!con) _exit(kNoTerminfo);
  con->Print("READY");
  try {
    for (;;) {
      Key k = con->WaitKey();
      if (k.IsChar('q')) break;
      if (k.IsChar('p')) {
        // Looks at the keyboard without waiting, as a long run does.
        con->Print("POLLING");
        con->Present();
        std::optional<Key> polled;
        while (!(polled = con->PollKey())) usleep(5 * 1000);
        con->Print("[polled " + KeyScriptName(*polled) + "]");
        continue;
      }
      con->Print("[" + KeyScriptName(k) + "]");
    }
  } catch (const KeysExhausted&) {
    _exit(3);
  }
  con.reset();
  _exit(0);
}

class ConsoleChild {
 public:
  ConsoleChild() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    tcgetattr(slave_, &found_);
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);  // its own job, as a shell would start it
      // A job in the foreground: the signals that a background start
      // ignores take their usual action again.
      for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH})
        signal(sig, SIG_DFL);
      rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      dup2(slave_, STDIN_FILENO);
      dup2(slave_, STDOUT_FILENO);
      close(master_);
      close(slave_);
      RunConsole();
    }
  }
  ~ConsoleChild() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Reads the child's output until `text` appears after what was read
  // before, or ten seconds pass.
  bool SeeNext(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      size_t at = output_.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buf[8192];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) output_.append(buf, static_cast<size_t>(n));
      }
    }
  }
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // Waits up to ten seconds for the child to end (or to stop, with
  // WUNTRACED); returns the status, or -1 when nothing happened.
  int Wait(int options) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid_, &status, options | WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      usleep(5 * 1000);
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) ended_ = true;
    return status;
  }
  int ExitedWith() {
    int st = Wait(0);
    return st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  // Whether the terminal is in the state it was found in, or the console's.
  bool AsFound() const {
    termios now;
    tcgetattr(slave_, &now);
    return now.c_lflag == found_.c_lflag && now.c_iflag == found_.c_iflag;
  }
  bool InConsoleMode() const {
    termios now;
    tcgetattr(slave_, &now);
    return !(now.c_lflag & (ICANON | ECHO)) && (now.c_lflag & ISIG) && !(now.c_iflag & ICRNL);
  }
  void Resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
    kill(pid_, SIGWINCH);  // the child has no controlling terminal to send it
  }

 private:
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  termios found_{};
  std::string output_;
  size_t seen_ = 0;
};

// Starts a child and waits for its first screen.
#define START_CONSOLE(child)                                            \
  ConsoleChild child;                                                   \
  ASSERT_TRUE(child.started());                                         \
  if (!child.SeeNext("READY")) {                                        \
    if (child.ExitedWith() == kNoTerminfo) GTEST_SKIP() << "no terminfo"; \
    FAIL() << "no first screen";                                        \
  }

TEST(TerminalConsole, ReadsKeysFromTheTerminal) {
  START_CONSOLE(child);
  EXPECT_TRUE(child.InConsoleMode());
  child.Type("\033OP");
  EXPECT_TRUE(child.SeeNext("[<F1>]"));
  child.Type("\033[1;3S");
  EXPECT_TRUE(child.SeeNext("[<A-F4>]"));
  // A prefix waits for its key however long it comes after.
  child.Type("\006");
  usleep(100 * 1000);
  child.Type("2");
  EXPECT_TRUE(child.SeeNext("[<F2>]"));
  // A lone Esc is the Esc key once the escape delay has passed.
  child.Type("\033");
  EXPECT_TRUE(child.SeeNext("[<Esc>]"));
  child.Type("\033[[E\r");
  EXPECT_TRUE(child.SeeNext("[<F5>][<Enter>]"));
  child.Type("p");
  EXPECT_TRUE(child.SeeNext("POLLING"));
  child.Type("\033[1;3S");
  EXPECT_TRUE(child.SeeNext("[polled <A-F4>]"));
  child.Type("q");
  EXPECT_EQ(child.ExitedWith(), 0);
  EXPECT_TRUE(child.SeeNext(kLeave));
  EXPECT_TRUE(child.AsFound());
}

TEST(TerminalConsole, EndingSignalsRestoreTheTerminalAndKeepTheirMeaning) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT}) {
    START_CONSOLE(child);
    EXPECT_TRUE(child.InConsoleMode()) << sig;
    kill(child.pid(), sig);
    int status = child.Wait(0);
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == sig)
        << sig << " status " << status;
    EXPECT_TRUE(child.SeeNext("\033[?25h")) << sig;  // the cursor back
    EXPECT_TRUE(child.SeeNext(kLeave)) << sig;
    EXPECT_TRUE(child.AsFound()) << sig;
  }
}

TEST(TerminalConsole, StopGivesTheTerminalBackAndContinueRedraws) {
  START_CONSOLE(child);
  child.Type("a");
  EXPECT_TRUE(child.SeeNext("[a]"));
  kill(child.pid(), SIGTSTP);
  int status = child.Wait(WUNTRACED);
  ASSERT_TRUE(status != -1 && WIFSTOPPED(status)) << status;
  EXPECT_TRUE(child.SeeNext(kLeave));
  EXPECT_TRUE(child.AsFound());
  kill(child.pid(), SIGCONT);
  EXPECT_TRUE(child.SeeNext(kEnter));
  // The whole screen is drawn again, then keys go on.
  EXPECT_TRUE(child.SeeNext("READY[a]"));
  EXPECT_TRUE(child.InConsoleMode());
  child.Type("b");
  EXPECT_TRUE(child.SeeNext("[b]"));
  child.Type("q");
  EXPECT_EQ(child.ExitedWith(), 0);
  EXPECT_TRUE(child.AsFound());
}

TEST(TerminalConsole, ResizeBelowTheScreenSizeAsksForMoreThenRedraws) {
  START_CONSOLE(child);
  child.Resize(20, 70);
  EXPECT_TRUE(child.SeeNext("at least 80 columns"));
  child.Type("x");  // dropped while the terminal is too small
  child.Resize(30, 100);
  EXPECT_TRUE(child.SeeNext("READY"));
  child.Type("y");
  EXPECT_TRUE(child.SeeNext("[y]"));
  child.Type("q");
  EXPECT_EQ(child.ExitedWith(), 0);
}

}  // namespace
}  // namespace orbit
