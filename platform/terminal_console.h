// The console on a real terminal: terminfo for the output, the terminal's
// bytes decoded into keys (DecodeKeys), signals that leave the terminal as
// it was found.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/terminal_output.h"

namespace orbit {

class TerminalConsole : public Console {
 public:
  // Takes over the terminal on standard input and output; on failure
  // returns null and sets the reason. One at a time.
  static std::unique_ptr<TerminalConsole> Open(std::string* error);
  ~TerminalConsole() override;

  void DiscardTypeahead() override;
  std::optional<Key> PollKey() override;
  void Beep() override;
  void Present() override;

 protected:
  Key ReadKey() override;
  void PauseFor(int ticks) override;

 private:
  enum class Wait { kInput, kTimeout, kEvent, kClosed };

  explicit TerminalConsole(TerminalCaps caps);
  // Waits up to `ms` milliseconds (-1: no limit) for input or a signal.
  Wait WaitInput(int ms);
  // After a resize or a continue: measures the terminal, waits while it is
  // too small, then redraws everything. False when the terminal is gone.
  bool Refit();
  void Write(const std::string& bytes);
  // The next key: waiting for it, or only a look at what was typed.
  std::optional<Key> NextKey(bool wait);

  ScreenWriter writer_;
  std::string input_;       // bytes not yet decoded (a prefix or sequence)
  bool settled_ = false;    // input_ is as complete as it will get
  std::deque<Key> keys_;    // decoded keys not yet read
  int escape_delay_ms_ = 40;
};

// Gives the terminal back as it was found, if a console holds it (exit
// paths).
void RestoreTerminal();

}  // namespace orbit
