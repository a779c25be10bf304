// Terminal output: turns the cell screen into the bytes a terminal needs,
// from its terminfo description. Only cells that changed are written, and
// colours are sent only when a cell's colours differ from the last ones
// sent, so that typing one character costs a byte or two.
#pragma once

#include <optional>
#include <string>

#include "platform/screen.h"

namespace orbit {

// What a terminal can do: terminfo strings, empty where it cannot.
struct TerminalCaps {
  std::string cls;    // clear the screen, cursor home
  std::string cup;    // move the cursor (row, column from 0)
  std::string sgr0;   // plain attributes
  std::string setaf;  // foreground colour
  std::string setab;  // background colour
  std::string bold, blink, rev, invis;
  std::string civis, cnorm, cvvis;  // cursor hidden, normal, very visible
  std::string ss, se;               // cursor style (DECSCUSR) and its reset
  std::string smcup, rmcup;         // alternate screen on, off
  std::string rmam, smam;           // automatic wrap off, on
  std::string bel;
  int colours = 0;    // 0 (none), 8, or 16 and more
  bool am = true;     // writing the last column wraps
  bool xenl = true;   // ... only when the next character comes
  int size_rows = 24, size_cols = 80;  // size when the terminal cannot tell

  // The terminal that TERM names, for the terminal on standard output;
  // none when terminfo does not know it.
  static std::optional<TerminalCaps> FromTerminfo();
  // A fixed xterm-like terminal with 16 colours.
  static TerminalCaps Ansi();
};

class ScreenWriter {
 public:
  explicit ScreenWriter(TerminalCaps caps);

  const TerminalCaps& caps() const { return caps_; }
  // The terminal's size; a change makes the next frame redraw everything.
  void SetSize(int rows, int cols);
  // The terminal's content is unknown: the next frame clears and redraws.
  void Invalidate();
  // The bytes that bring the terminal from what it shows to `screen`.
  std::string Frame(const Screen& screen, bool monochrome);
  // A plain text on a cleared terminal (for a terminal that is too small),
  // broken into lines of the terminal's width.
  std::string Message(const std::string& text);
  // Entering: the alternate screen, no automatic wrap, cursor hidden.
  std::string Enter();
  // Leaving: plain attributes, the usual cursor, wrap, the normal screen.
  std::string Leave() const;

 private:
  struct Style {
    int fg = -1, bg = -1;  // terminal colour numbers; -1 the default
    bool bold = false, blink = false, rev = false, invis = false;
    bool operator==(const Style&) const = default;
  };
  enum class CursorShape { kUnknown, kHidden, kSmall, kBlock };

  Style StyleOf(uint8_t attr, bool monochrome) const;
  bool LooksSame(const Cell& a, const Cell& b, bool monochrome) const;
  void SetStyle(std::string& out, const Style& want);
  void MoveTo(std::string& out, int row, int col);
  void PutCell(std::string& out, int row, int col, const Cell& cell, bool monochrome);
  void SetCursor(std::string& out, CursorShape shape);
  void Forget();

  TerminalCaps caps_;
  int rows_ = Screen::kRows, cols_ = Screen::kCols;
  Screen shown_;          // what the terminal shows, when valid_
  bool valid_ = false;
  bool style_known_ = false;
  Style style_;           // the attributes last sent
  int at_row_ = 0, at_col_ = 0;  // where the terminal's cursor is; 0 unknown
  CursorShape cursor_ = CursorShape::kUnknown;
};

}  // namespace orbit
