/*
 * Turns a Screen into the bytes that bring a terminal up to date. Frame compares the cells with
 * shown_, the record of what was sent before, and gives those that look different to PutCell,
 * which moves, sets the style and appends the character. Position, style and cursor shape are
 * tracked to leave out needless sequences, so the returned bytes must reach the terminal whole and
 * in order; after anything else has written to it, Invalidate makes the next Frame start afresh.
 * Capabilities come from terminfo or from the fixed ANSI set, and an empty string stands for one
 * the terminal lacks.
 */
#include "platform/terminal_output.h"

#include "platform/cp437.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace orbit {
namespace {

// PC colour numbers 0-7 to the terminal's (ANSI) colour numbers.
constexpr int kPcToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// DECSCUSR cursor styles: the PC's cursor blinks.
constexpr int kBlinkingBlock = 1, kBlinkingUnderline = 3;

// The longest run of unchanged cells written again instead of a jump.
constexpr int kMaxGap = 6;

// The cursor's column after writing the terminal's last column.
constexpr int kAtEdge = -1;

std::string Param(const std::string& cap, int a) {
  if (cap.empty()) return {};
  // tiparm returns a buffer that it uses again, so the result is copied into a string at once.
  const char* s = tiparm(cap.c_str(), a);
  return s ? s : "";
}

std::string Param(const std::string& cap, int a, int b) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a, b);
  return s ? s : "";
}

}  // namespace

TerminalCaps TerminalCaps::Ansi() {
  TerminalCaps c;
  c.cls = "\033[H\033[2J";
  // The %i adds one to both parameters, which is why callers pass 0-based positions: 0, 0 becomes
  // "1;1".
  c.cup = "\033[%i%p1%d;%p2%dH";
  c.sgr0 = "\033[m";
  // Colour 3 gives "\033[33m"; colour 11 takes the second branch, 9 followed by 11 - 8, and gives
  // "\033[93m".
  c.setaf = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  c.setab = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  c.bold = "\033[1m";
  c.blink = "\033[5m";
  c.rev = "\033[7m";
  c.invis = "\033[8m";
  c.civis = "\033[?25l";
  c.cnorm = "\033[?25h";
  c.ss = "\033[%p1%d q";
  c.se = "\033[2 q";
  c.smcup = "\033[?1049h";
  c.rmcup = "\033[?1049l";
  c.rmam = "\033[?7l";
  c.smam = "\033[?7h";
  c.bel = "\007";
  c.colours = 16;
  return c;
}

ScreenWriter::ScreenWriter(TerminalCaps caps) : caps_(std::move(caps)) {}

void ScreenWriter::SetSize(int rows, int cols) {
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  valid_ = false;
}

// Position 0, 0 matches no cell, an unknown style makes SetStyle begin with sgr0, and an unknown
// shape makes the next SetCursor send its sequence.
void ScreenWriter::Forget() {
  valid_ = false;
  style_known_ = false;
  at_row_ = at_col_ = 0;
  cursor_ = CursorShape::kUnknown;
}

void ScreenWriter::Invalidate() { Forget(); }

ScreenWriter::Style ScreenWriter::StyleOf(uint8_t attr, bool monochrome) const {
  int fg = attr & 15;
  int bg = (attr >> 4) & 7;
  Style s;
  s.blink = (attr & 0x80) != 0;
  if (monochrome || caps_.colours == 0) {
    // Intensities only: a coloured background shows as reverse video,
    // bright stays bright, any other colour on black shows white, black
    // on black stays hidden.
    s.bold = fg >= 8;
    s.rev = bg != 0;
    bool hidden = fg == 0 && bg == 0;
    // With colours, a hidden cell is black on black; without them only invis can hide it.
    if (caps_.colours) {
      s.fg = hidden ? 0 : 7;
      s.bg = 0;
    } else {
      s.invis = hidden;
    }
    return s;
  }
  // Attribute 0x1E is foreground 14 on background 1: background 4 and foreground 3, which becomes
  // 11 with 16 colours or 3 with bold with 8.
  s.bg = kPcToTerminal[bg];
  s.fg = kPcToTerminal[fg & 7];
  if (fg >= 8) {
    if (caps_.colours >= 16) s.fg += 8;
    else s.bold = true;
  }
  return s;
}

void ScreenWriter::SetStyle(std::string& out, const Style& want) {
  if (style_known_ && want == style_) return;
  // Attributes are switched off only all together.
  if (!style_known_ || (style_.bold && !want.bold) || (style_.blink && !want.blink) ||
      (style_.rev && !want.rev) || (style_.invis && !want.invis) ||
      (style_.fg >= 0 && want.fg < 0) ||
      (style_.bg >= 0 && want.bg < 0)) {
    out += caps_.sgr0;
    // sgr0 also dropped what was still wanted, so tracking restarts from the default and the lines
    // below send it again.
    style_ = Style{};
  }
  if (want.bold && !style_.bold) out += caps_.bold;
  if (want.blink && !style_.blink) out += caps_.blink;
  if (want.rev && !style_.rev) out += caps_.rev;
  if (want.invis && !style_.invis) out += caps_.invis;
  if (want.fg >= 0 && want.fg != style_.fg) out += Param(caps_.setaf, want.fg);
  if (want.bg >= 0 && want.bg != style_.bg) out += Param(caps_.setab, want.bg);
  style_ = want;
  style_known_ = true;
}

void ScreenWriter::MoveTo(std::string& out, int row, int col) {
  if (row == at_row_ && col == at_col_) return;
  // After Forget at_row_ is 0, and without the test for it row 1 would pass for the next row and
  // get a line break instead of an absolute move.
  if (col == 1 && at_row_ > 0 && row == at_row_ + 1) {
    out += "\r\n";  // the next row, never the terminal's last: no scrolling
  } else {
    out += Param(caps_.cup, row - 1, col - 1);
  }
  at_row_ = row;
  at_col_ = col;
}

bool ScreenWriter::LooksSame(const Cell& a, const Cell& b, bool monochrome) const {
  if (a == b) return true;
  auto blank = [](uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; };
  if (!blank(a.ch) || !blank(b.ch)) return false;
  // A blank shows only its background.
  Style x = StyleOf(a.attr, monochrome), y = StyleOf(b.attr, monochrome);
  // The foreground counts only under reverse video, where it is the colour that fills the cell.
  // Spaces with attributes 0x07 and 0x0E therefore look the same and are not sent again.
  return x.bg == y.bg && x.rev == y.rev && x.blink == y.blink && (!x.rev || x.fg == y.fg);
}

void ScreenWriter::PutCell(std::string& out, int row, int col, const Cell& cell,
                           bool monochrome) {
  // Recorded even if the return below leaves the cell unwritten, so that an unchanged corner cell
  // is not tried again in the next frame.
  shown_.At(row, col) = cell;
  // Without a way to stop wrapping, the terminal's last cell would scroll it.
  if (row == rows_ && col == cols_ && caps_.am && !caps_.xenl && caps_.rmam.empty()) return;
  // A short gap of cells in the current colours is cheaper to write again
  // than to jump.
  if (at_row_ == row && at_col_ >= 1 && at_col_ < col && col - at_col_ <= kMaxGap &&
      style_known_) {
    std::string gap;
    bool same_colours = true;
    for (int c = at_col_; c < col && same_colours; ++c) {
      const Cell& g = shown_.At(row, c);
      same_colours = StyleOf(g.attr, monochrome) == style_;
      AppendUtf8(gap, Cp437ToUnicode(g.ch));
    }
    // Sizes are in UTF-8 bytes. From column 10 to 14 in row 5, four ASCII characters beat the
    // seven bytes of "\033[5;14H", while four three-byte line characters do not. Once the gap is
    // written, MoveTo finds the cursor in place and adds nothing.
    if (same_colours && gap.size() < Param(caps_.cup, row - 1, col - 1).size()) {
      out += gap;
      at_col_ = col;
    }
  }
  MoveTo(out, row, col);
  SetStyle(out, StyleOf(cell.attr, monochrome));
  AppendUtf8(out, Cp437ToUnicode(cell.ch));
  // At the terminal's right edge the cursor's column is unsure.
  at_col_ = col < cols_ ? col + 1 : kAtEdge;
}

void ScreenWriter::SetCursor(std::string& out, CursorShape shape) {
  if (shape == cursor_) return;
  if (shape == CursorShape::kHidden) {
    out += caps_.civis;
  } else {
    // cnorm makes the cursor visible, which is needed only when it was hidden or its state is
    // unknown.
    if (cursor_ != CursorShape::kSmall && cursor_ != CursorShape::kBlock) out += caps_.cnorm;
    if (!caps_.ss.empty()) {
      out += Param(caps_.ss, shape == CursorShape::kBlock ? kBlinkingBlock : kBlinkingUnderline);
    } else if (shape == CursorShape::kBlock) {
      out += caps_.cvvis;
    } else if (cursor_ == CursorShape::kBlock) {
      // Without ss, cnorm is also the way back from the shape that cvvis set.
      out += caps_.cnorm;
    }
  }
  cursor_ = shape;
}

std::string ScreenWriter::Frame(const Screen& screen, bool monochrome) {
  std::string out;
  const bool full = !valid_;
  if (full) {
    // sgr0 comes before cls because many terminals clear to the current background colour.
    // Clearing also homes the cursor, hence position 1, 1 below.
    out += caps_.sgr0;
    out += caps_.cls;
    style_ = Style{};
    style_known_ = true;
    at_row_ = at_col_ = 1;
  }
  for (int r = 1; r <= Screen::kRows; ++r)
    for (int c = 1; c <= Screen::kCols; ++c) {
      const Cell& cell = screen.At(r, c);
      // A cell that merely looks the same is not copied to shown_, which keeps the attributes last
      // handed to PutCell.
      if (full || !LooksSame(cell, shown_.At(r, c), monochrome)) PutCell(out, r, c, cell, monochrome);
    }
  valid_ = true;
  if (screen.cursor_visible) {
    MoveTo(out, screen.cursor_row, screen.cursor_col);
    SetCursor(out, screen.cursor_stop - screen.cursor_start >= 8 ? CursorShape::kBlock
                                                                  : CursorShape::kSmall);
  } else {
    SetCursor(out, CursorShape::kHidden);
  }
  return out;
}

std::string ScreenWriter::Message(const std::string& text) {
  // The message overwrites the screen, so the next Frame has to draw everything.
  Forget();
  std::string out = caps_.sgr0 + caps_.cls;
  int width = cols_ < 1 ? 1 : cols_;
  int row = 0;
  // The text is cut by bytes, which fits one-byte characters: 130 of them at width 40 fill four
  // rows. Whatever does not fit in rows_ is dropped.
  for (size_t i = 0; i < text.size() && row < rows_; i += static_cast<size_t>(width), ++row) {
    out += Param(caps_.cup, row, 0);
    out += text.substr(i, static_cast<size_t>(width));
  }
  return out;
}

std::string ScreenWriter::Enter() {
  Forget();
  std::string out = caps_.smcup + caps_.rmam + caps_.civis;
  cursor_ = CursorShape::kHidden;
  return out;
}

// Changes no tracked state, so Enter or Invalidate must come before another Frame. The bytes can
// depend on rows_; a stored copy has to be made again after SetSize, as TerminalConsole::Refit
// does.
std::string ScreenWriter::Leave() const {
  std::string out = caps_.sgr0 + caps_.se + caps_.cnorm + caps_.smam;
  // Without an alternate screen the shell goes on below the last row.
  if (caps_.rmcup.empty()) out += Param(caps_.cup, rows_ - 1, 0);
  out += caps_.rmcup;
  return out;
}

}  // namespace orbit

// term.h defines a macro for every capability name: kept to the end.
#include <term.h>

namespace orbit {
namespace {

std::string Str(const char* name) {
  char* s = tigetstr(name);
  // tigetstr gives null for an absent capability and -1 for a name that is not a string
  // capability; both become empty.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

}  // namespace

std::optional<TerminalCaps> TerminalCaps::FromTerminfo() {
  int status = 0;
  // Given a status pointer, setupterm returns its error; with a null one it would print a message
  // and exit the program.
  if (setupterm(nullptr, 1, &status) != OK) return std::nullopt;
  TerminalCaps c;
  c.cls = Str("clear");
  c.cup = Str("cup");
  c.sgr0 = Str("sgr0");
  c.setaf = Str("setaf");
  c.setab = Str("setab");
  c.bold = Str("bold");
  c.blink = Str("blink");
  c.rev = Str("rev");
  c.invis = Str("invis");
  c.civis = Str("civis");
  c.cnorm = Str("cnorm");
  c.cvvis = Str("cvvis");
  c.ss = Str("Ss");
  c.se = Str("Se");
  c.smcup = Str("smcup");
  c.rmcup = Str("rmcup");
  c.rmam = Str("rmam");
  // Wrapping is switched back on only if it could be switched off.
  c.smam = c.rmam.empty() ? std::string() : Str("smam");
  c.bel = Str("bel");
  int n = tigetnum("colors");
  // 256 colours count as 16, 8 stay 8, and fewer, or a missing number (negative), mean none.
  c.colours = (c.setaf.empty() || c.setab.empty() || n < 8) ? 0 : (n >= 16 ? 16 : 8);
  c.am = tigetflag("am") > 0;
  c.xenl = tigetflag("xenl") > 0;
  int rows = tigetnum("lines"), cols = tigetnum("cols");
  // A missing size leaves the default, which Measure falls back on when the terminal reports none.
  if (rows > 0) c.size_rows = rows;
  if (cols > 0) c.size_cols = cols;
  return c;
}

}  // namespace orbit
