// The console the programs draw on: an 80 x 25 cell screen with a current
// colour and cursor, and a keyboard. The back ends (terminal, headless)
// supply keys and show the screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/screen.h"

namespace orbit {

// Thrown by a headless console when a program waits for a key and the key
// script has none left: the run ends there.
struct KeysExhausted {};

class Console {
 public:
  virtual ~Console() = default;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // ---- output, in the manner of the original's text statements ---------
  void Locate(int row, int col);
  void Color(int foreground, int background);
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  // Writes PC character codes at the cursor in the current colours; the
  // cursor moves on, wrapping to the next row after column 80; nothing is
  // written below row 25.
  void Print(std::string_view codes);
  void PrintChar(uint8_t code);
  void PrintRepeat(uint8_t code, int count);
  // Clears the whole screen in the current background colour.
  void Cls();
  int Row() const { return screen_.cursor_row; }
  int Col() const { return screen_.cursor_col; }
  void ShowCursor(int start, int stop);
  void HideCursor();
  void SetBorder(int colour) { border_ = colour; }
  // Monochrome display mode: colours show as intensities only.
  void SetMonochrome(bool mono) { monochrome_ = mono; }
  bool monochrome() const { return monochrome_; }

  // ---- input ---------------------------------------------------------------
  // Waits for one key; the screen is brought up to date first.
  Key WaitKey();
  virtual void DiscardTypeahead() = 0;
  // Looks at the keyboard without waiting: a key typed since the last look,
  // or none. Long runs look once per step so that a key can stop them.
  virtual std::optional<Key> PollKey() { return std::nullopt; }
  virtual void Beep() = 0;
  // Pauses for a number of clock ticks (18.2 a second); a key press may
  // end the pause early (the key is dropped).
  void Pause(int ticks);
  // Brings the visible screen up to date.
  virtual void Present() = 0;

  // Called each time a program waits for a key or pauses (traces).
  void SetWaitHook(std::function<void(const Screen&)> hook) {
    wait_hook_ = std::move(hook);
  }

 protected:
  virtual Key ReadKey() = 0;
  virtual void PauseFor(int ticks) = 0;

  Screen screen_;
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  bool monochrome_ = false;
  bool past_end_ = false;  // output reached the last cell of the screen

 private:
  std::function<void(const Screen&)> wait_hook_;
};

}  // namespace orbit
