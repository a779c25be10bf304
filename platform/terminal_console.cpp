#include "platform/terminal_console.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"

namespace orbit {
namespace {

bool g_active = false;

void OnSignal(int sig) {
  RestoreTerminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

// PC colour numbers to curses colour numbers.
constexpr int kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,
                                COLOR_CYAN,  COLOR_RED,     COLOR_MAGENTA,
                                COLOR_YELLOW, COLOR_WHITE};

// Escape sequences that terminfo may not decode, by the text after ESC.
struct Sequence {
  const char* text;
  Key key;
};
const Sequence kSequences[] = {
    {"[1;3S", Key::Ext(scan::kAltF4)}, {"[14;3~", Key::Ext(scan::kAltF4)},
    {"O3S", Key::Ext(scan::kAltF4)},   {"[1;3R", Key::Ext(scan::kAltF4 - 1)},
    {"OP", Key::Ext(scan::kF1)},  {"OQ", Key::Ext(scan::kF2)},
    {"OR", Key::Ext(scan::kF3)},  {"OS", Key::Ext(scan::kF4)},
    {"[11~", Key::Ext(scan::kF1)}, {"[12~", Key::Ext(scan::kF2)},
    {"[13~", Key::Ext(scan::kF3)}, {"[14~", Key::Ext(scan::kF4)},
    {"[15~", Key::Ext(scan::kF5)}, {"[17~", Key::Ext(scan::kF6)},
    {"[18~", Key::Ext(scan::kF7)}, {"[19~", Key::Ext(scan::kF8)},
    {"[20~", Key::Ext(scan::kF9)}, {"[21~", Key::Ext(scan::kF10)},
    {"[[A", Key::Ext(scan::kF1)},  {"[[B", Key::Ext(scan::kF2)},
    {"[[C", Key::Ext(scan::kF3)},  {"[[D", Key::Ext(scan::kF4)},
    {"[[E", Key::Ext(scan::kF5)},
    {"[A", Key::Ext(scan::kUp)},   {"[B", Key::Ext(scan::kDown)},
    {"[C", Key::Ext(scan::kRight)}, {"[D", Key::Ext(scan::kLeft)},
    {"OA", Key::Ext(scan::kUp)},   {"OB", Key::Ext(scan::kDown)},
    {"OC", Key::Ext(scan::kRight)}, {"OD", Key::Ext(scan::kLeft)},
    {"[H", Key::Ext(scan::kHome)}, {"[F", Key::Ext(scan::kEnd)},
    {"OH", Key::Ext(scan::kHome)}, {"OF", Key::Ext(scan::kEnd)},
    {"[1~", Key::Ext(scan::kHome)}, {"[4~", Key::Ext(scan::kEnd)},
    {"[7~", Key::Ext(scan::kHome)}, {"[8~", Key::Ext(scan::kEnd)},
    {"[2~", Key::Ext(scan::kIns)}, {"[3~", Key::Ext(scan::kDel)},
    {"[5~", Key::Ext(scan::kPgUp)}, {"[6~", Key::Ext(scan::kPgDn)},
};

}  // namespace

void RestoreTerminal() {
  if (g_active) {
    g_active = false;
    curs_set(1);
    endwin();
  }
}

std::unique_ptr<TerminalConsole> TerminalConsole::Open(std::string* error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error = "standard input and output must be a terminal (use --keys FILE to run without one)";
    return nullptr;
  }
  setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_ALL, "C.UTF-8");
  if (!getenv("ESCDELAY")) set_escdelay(40);
  if (!initscr()) {
    *error = "cannot start the terminal (check TERM)";
    return nullptr;
  }
  g_active = true;
  std::atexit(RestoreTerminal);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, OnSignal);
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  auto con = std::unique_ptr<TerminalConsole>(new TerminalConsole());
  if (has_colors()) {
    start_color();
    con->colours_ = true;
    con->colour_count_ = (COLORS >= 16 && COLOR_PAIRS >= 129) ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < con->colour_count_; ++fg) {
        int cf = kPcToCurses[fg & 7] + (fg >= 8 ? 8 : 0);
        init_pair(static_cast<short>(1 + fg + con->colour_count_ * bg),
                  static_cast<short>(cf), static_cast<short>(kPcToCurses[bg]));
      }
  }
  curs_set(0);
  if (!con->WaitForSize()) {
    *error = "terminal too small";
    return nullptr;
  }
  return con;
}

TerminalConsole::~TerminalConsole() { RestoreTerminal(); }

bool TerminalConsole::WaitForSize() {
  for (;;) {
    int rows, cols;
    getmaxyx(stdscr, rows, cols);
    if (rows >= Screen::kRows && cols >= Screen::kCols) {
      full_redraw_ = true;
      return true;
    }
    erase();
    std::string msg = "ORBIT needs a terminal of at least 80 columns and 25 rows; this one has " +
                      std::to_string(cols) + " x " + std::to_string(rows) +
                      ". Please enlarge it (Ctrl+C leaves).";
    mvaddnstr(0, 0, msg.c_str(), rows * cols - 1);
    refresh();
    wint_t ch;
    if (get_wch(&ch) == ERR) return false;
  }
}

int TerminalConsole::ColourPair(int fg, int bg) {
  if (colour_count_ == 16) return 1 + fg + 16 * bg;
  return 1 + (fg & 7) + 8 * bg;
}

void TerminalConsole::Present() {
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      const Cell& cell = screen_.At(r, c);
      if (!full_redraw_ && cell == shown_.At(r, c)) continue;
      shown_.At(r, c) = cell;
      int fg = cell.attr & 15;
      int bg = (cell.attr >> 4) & 7;
      attr_t attrs = A_NORMAL;
      if (cell.attr & 0x80) attrs |= A_BLINK;
      if (monochrome_) {
        // Intensities only: any colour on black shows white, bright stays
        // bright; a coloured background shows as reverse video.
        if (bg != 0) {
          attrs |= A_REVERSE;
          fg = bg = 0;
          if ((cell.attr & 15) >= 8) attrs |= A_BOLD;
        } else if (fg >= 8) {
          attrs |= A_BOLD;
          fg = 7;
        } else if (fg != 0) {
          fg = 7;
        }
      }
      short pair = 0;
      if (colours_) {
        if (colour_count_ == 8 && fg >= 8) attrs |= A_BOLD;
        pair = static_cast<short>(ColourPair(monochrome_ ? (fg & 7) : fg, bg));
      } else if (bg != 0) {
        attrs |= A_REVERSE;
      }
      wchar_t wc[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
      cchar_t cc;
      setcchar(&cc, wc, attrs, pair, nullptr);
      mvadd_wch(r - 1, c - 1, &cc);
    }
  }
  full_redraw_ = false;
  if (screen_.cursor_visible) {
    curs_set(screen_.cursor_stop - screen_.cursor_start >= 8 ? 2 : 1);
    move(screen_.cursor_row - 1, screen_.cursor_col - 1);
  } else {
    curs_set(0);
  }
  refresh();
}

void TerminalConsole::DiscardTypeahead() { flushinp(); }

void TerminalConsole::Beep() { beep(); }

std::optional<Key> TerminalConsole::PollKey() {
  timeout(0);
  wint_t ch;
  int r = get_wch(&ch);
  timeout(-1);
  if (r == ERR) return std::nullopt;
  if (r == KEY_CODE_YES) ungetch(static_cast<int>(ch));
  else unget_wch(static_cast<wchar_t>(ch));
  return ReadKey();
}

void TerminalConsole::PauseFor(int ticks) {
  int ms = ticks * 55;
  timeout(ms);
  wint_t ch;
  int r = get_wch(&ch);
  (void)r;
  timeout(-1);
}

Key TerminalConsole::ReadKey() {
  bool fn_prefix = false;   // Ctrl+F: the next digit is a function key
  bool alt_prefix = false;  // Ctrl+A: the next digit is Alt+digit
  for (;;) {
    wint_t ch;
    int r = get_wch(&ch);
    if (r == ERR) continue;
    if (r == KEY_CODE_YES) {
      switch (ch) {
        case KEY_RESIZE:
          WaitForSize();
          Present();
          continue;
        case KEY_UP: return Key::Ext(scan::kUp);
        case KEY_DOWN: return Key::Ext(scan::kDown);
        case KEY_LEFT: return Key::Ext(scan::kLeft);
        case KEY_RIGHT: return Key::Ext(scan::kRight);
        case KEY_HOME: return Key::Ext(scan::kHome);
        case KEY_END: return Key::Ext(scan::kEnd);
        case KEY_PPAGE: return Key::Ext(scan::kPgUp);
        case KEY_NPAGE: return Key::Ext(scan::kPgDn);
        case KEY_IC: return Key::Ext(scan::kIns);
        case KEY_DC: return Key::Ext(scan::kDel);
        case KEY_BACKSPACE: return Key::Char(chr::kBackspace);
        case KEY_ENTER: return Key::Char(chr::kEnter);
        default:
          if (ch >= KEY_F(1) && ch <= KEY_F(10))
            return Key::Ext(static_cast<uint8_t>(scan::kF1 + (ch - KEY_F(1))));
          if (ch == KEY_F(52)) return Key::Ext(scan::kAltF4);  // xterm Alt+F4
          continue;
      }
    }
    // Prefixed alternatives for keys that terminals or desktops take.
    if (fn_prefix || alt_prefix) {
      bool fn = fn_prefix;
      fn_prefix = alt_prefix = false;
      if (fn && ch >= '1' && ch <= '9') return Key::Ext(static_cast<uint8_t>(scan::kF1 + (ch - '1')));
      if (fn && ch == '0') return Key::Ext(scan::kF10);
      if (fn && (ch == 'n' || ch == 'N')) return Key::Ext(scan::kAltF4);
      if (!fn && ch >= '1' && ch <= '8') return Key::Ext(static_cast<uint8_t>(scan::kAlt1 + (ch - '1')));
      continue;
    }
    if (ch == 6) { fn_prefix = true; continue; }    // Ctrl+F
    if (ch == 1) { alt_prefix = true; continue; }   // Ctrl+A
    if (ch == 14) return Key::Ext(scan::kAltF4);    // Ctrl+N: user notes
    if (ch == 27) {
      // Escape sequences and Alt+key.
      std::string seq;
      timeout(40);
      for (;;) {
        wint_t c2;
        int r2 = get_wch(&c2);
        if (r2 == ERR) break;
        if (r2 == KEY_CODE_YES) {
          if (c2 == KEY_F(4) && seq.empty()) { timeout(-1); return Key::Ext(scan::kAltF4); }
          break;
        }
        seq += static_cast<char>(c2 & 0x7F);
        if (seq.size() == 1 && seq[0] != '[' && seq[0] != 'O') break;
        if (seq.size() > 1 && ((c2 >= 'A' && c2 <= 'Z') || c2 == '~' ||
                               (c2 >= 'a' && c2 <= 'z')) &&
            !(seq.size() == 2 && seq == "[["))
          break;
        if (seq.size() > 8) break;
      }
      timeout(-1);
      if (seq.empty()) return Key::Char(chr::kEscape);
      if (seq.size() == 1) {
        char c = seq[0];
        if (c >= '1' && c <= '8') return Key::Ext(static_cast<uint8_t>(scan::kAlt1 + (c - '1')));
        continue;  // other Alt+key combinations are not keys of the system
      }
      for (const auto& s : kSequences)
        if (seq == s.text) {
          if (s.key.code == scan::kAltF4 - 1) break;
          return s.key;
        }
      continue;
    }
    if (ch == '\r' || ch == '\n') return Key::Char(chr::kEnter);
    if (ch == 127 || ch == 8) return Key::Char(chr::kBackspace);
    if (ch == '\t') return Key::Char(9);
    if (ch < 32) return Key::Char(static_cast<uint8_t>(ch));
    int code = ch < 128 ? static_cast<int>(ch) : UnicodeToCp437(static_cast<char32_t>(ch));
    if (code < 0) continue;
    return Key::Char(static_cast<uint8_t>(code));
  }
}

}  // namespace orbit
