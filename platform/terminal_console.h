// The console on a real terminal, through ncursesw and terminfo.
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"

namespace orbit {

class TerminalConsole : public Console {
 public:
  // Starts curses; on failure returns null and sets the reason.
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
  TerminalConsole() = default;
  bool WaitForSize();
  int ColourPair(int fg, int bg);
  Screen shown_;
  bool full_redraw_ = true;
  bool colours_ = false;
  int colour_count_ = 8;
  std::string pending_;  // decoded bytes waiting (UTF-8 sequences)
};

// Restores the terminal if curses is active (signal and exit paths).
void RestoreTerminal();

}  // namespace orbit
