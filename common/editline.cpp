/*
 * Edits one screen field key by key and builds the command prompt on top of that. EditLine makes
 * an Editor for a single edit: its constructor brings the caller's EditState to the field's width,
 * Run loops over keys, and Exit restores the colours and reports the cursor. The text and its
 * filler flags live in the EditState and must stay equally long, which is why each change touches
 * both. CommandPrompt leaves the input column in the Runtime, where CommandInput picks it up
 * before it calls EditLine and matches the answer with the keywords in use.
 */
#include "common/editline.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "common/chain_codes.h"
#include "common/screen_prims.h"
#include "common/text.h"

namespace orbit {
namespace {

// The one-character filter of the running program.
bool Rejected(const Runtime& rt, const EditState& st, uint8_t c) {
  switch (rt.edit_filter) {
    case EditFilter::kNoSlash:
      return c == '/';
    case EditFilter::kNamesOnly:
      if (!st.name_only || c == chr::kEnter || c == chr::kBackspace) return false;
      // Blanks, digits and letters pass. Punctuation, the underscore (95) included, and codes
      // above 122 do not.
      return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
             c > 122;
    case EditFilter::kNone:
      break;
  }
  return false;
}

// ORBIT.INI [keys] type-ahead: "keep" (the default) keeps the keys typed
// ahead of a field, so that a burst of typing or a paste loses nothing;
// "discard" drops them at every field start.
bool DiscardsTypeAheadAtFields(const Runtime& rt) {
  std::string v = rt.settings.Get("keys", "type-ahead", "keep");
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v == "discard";
}

class Editor {
 public:
  Editor(Runtime& rt, Context ctx, EditState& st)
      : rt_(rt), cb_(rt.cb), con_(rt.con), st_(st), ctx_(ctx),
        width_(st.field_end - st.field_start + 1),
        entry_fg_(rt.con.foreground()), entry_bg_(rt.con.background()),
        text_fg_(entry_fg_), text_bg_(entry_bg_) {
    // A field whose end lies before its start is taken as one column wide.
    if (st_.field_end < st_.field_start) st_.field_end = st_.field_start;
    width_ = st_.field_end - st_.field_start + 1;
    const size_t width = static_cast<size_t>(width_);
    // Flags are rebuilt only when a length differs from the field's, so a state passed in again
    // keeps its flags. For width 5 and text "AB" the last three places become filler and the text
    // "AB___".
    if (st_.filler.size() != width || st_.text.size() != width) {
      // A text given anew: the places past it are filler.
      const size_t given = std::min(st_.text.size(), width);
      st_.filler.assign(width, false);
      for (size_t i = given; i < width; ++i) st_.filler[i] = true;
    }
    st_.text.resize(width, kFieldFiller);
    cursor_ = st.col;
    if (cursor_ < st.field_start) cursor_ = st.field_start;
    if (cursor_ > st.field_end) cursor_ = st.field_end;
    // Black on black hides what is typed; entry_fg_ and entry_bg_ keep the caller's colours for
    // Exit.
    if (st.hidden) text_fg_ = text_bg_ = 0;
  }

  // Handles character keys first, then extended ones. The tests that depend on the context return
  // early, and a key that no test takes is ignored by going round the loop again.
  int Run() {
    if (DiscardsTypeAheadAtFields(rt_)) con_.DiscardTypeahead();
    const Context ctx = ctx_;
    for (;;) {
      ShowCursor(cb_.CursorStopLine);
      Key k = con_.WaitKey();
      if (!k.extended) {
        // The filter sees a key before Enter and Backspace are handled, so a filter that rejected
        // them would leave the user unable to use them.
        if (Rejected(rt_, st_, k.code)) continue;
        uint8_t c = k.code;
        if (c == chr::kBackspace) {
          if (int r = BackOne(ctx)) return Exit(r, false);
          continue;
        }
        if (c == chr::kEnter) return Exit(kExitEnter, true);
        if (c < 32 || c > cb_.MaxInputCharCode) continue;
        if (int r = Store(c)) return Exit(r, true);
        continue;
      }
      const uint8_t s = k.code;
      // The codes 120 to 127 are Alt+1 to Alt+8. The code itself is stored as the field's
      // character, and the edit ends at once.
      if (ctx == Context::kReport && width_ == 1 && s >= 120 && s <= 127) {
        Put(s);
        ++cursor_;
        return Exit(kExitAltChar, false);
      }
      switch (s) {
        case scan::kF1: return Exit(kExitF1, false);
        case scan::kF2: return Exit(kExitF2, false);
        case scan::kF3: return Exit(kExitF3, false);
        case scan::kAltF4: return Exit(kExitAltF4, false);
        case scan::kF4: return Exit(kExitF4, false);
        case scan::kF5: return Exit(kExitF5, false);
        default: break;
      }
      if (s == scan::kF6 && ctx == Context::kDataEntry) return Exit(kExitF6, true);
      // F7 to F10 have the codes 65 to 68, so subtracting 25 gives kExitF7 (40) to kExitF10 (43).
      if (s >= scan::kF7 && s <= scan::kF10 && ctx == Context::kReport && width_ == 1)
        return Exit(s - 25, false);
      if (ctx == Context::kPrompt && s == scan::kPgUp) return Exit(kExitPgUp, false);
      if (ctx == Context::kPrompt && s == scan::kPgDn) return Exit(kExitPgDn, false);
      bool nav = ctx == Context::kDataEntry || ctx == Context::kReport;
      if (nav && s == scan::kUp) return Exit(kExitUp, false);
      // Must stand before the general Left test below: in a report, Left at the field's start
      // leaves as kExitUp here and does not reach BackOne, which would return kExitBackOut.
      if (nav && s == scan::kLeft && cursor_ == st_.field_start) return Exit(kExitUp, false);
      if (nav && s == scan::kDown) return Exit(kExitDown, false);
      if (s == scan::kEnd && ctx != Context::kPlain) return Exit(kExitEnd, false);
      if (s == scan::kHome && ctx == Context::kDataEntry) return Exit(kExitHome, false);
      if (s == scan::kRight) {
        ++cursor_;
        // In keyword mode one step right from the first column already ends the edit, whatever the
        // width.
        if (st_.keyword_mode && cursor_ == st_.field_start + 1) return Exit(kExitRight, true);
        if (cursor_ > st_.field_end) return Exit(kExitRight, true);
        continue;
      }
      if (s == scan::kLeft) {
        if (int r = BackOne(ctx)) return Exit(r, false);
        continue;
      }
      if (s == scan::kDel) {
        // The cursor is inside the field whenever a key is read, so the index is valid. Filler
        // added at the end keeps the width: Del on the B of "ABC_" gives "AC__".
        size_t i = static_cast<size_t>(cursor_ - st_.field_start);
        st_.text.erase(i, 1);
        st_.text.push_back(kFieldFiller);
        st_.filler.erase(st_.filler.begin() + static_cast<long>(i));
        st_.filler.push_back(true);
        Redraw();
        continue;
      }
      if (s == scan::kIns) {
        InsertMode();
        continue;
      }
    }
  }

 private:
  void ShowCursor(int stop) {
    con_.Locate(st_.row, cursor_);
    con_.ShowCursor(0, stop);
    // Put and Redraw set the text colours again before they print, so this does not reveal hidden
    // text.
    if (st_.hidden) con_.Color(7, 0);
  }

  void Put(uint8_t c) {
    const size_t i = static_cast<size_t>(cursor_ - st_.field_start);
    st_.text[i] = static_cast<char>(c);
    st_.filler[i] = false;
    con_.Color(text_fg_, text_bg_);
    con_.Locate(st_.row, cursor_);
    con_.PrintChar(c);
  }

  void Redraw() {
    con_.Color(text_fg_, text_bg_);
    con_.Locate(st_.row, st_.field_start);
    con_.Print(st_.text);
  }

  // Backspace, or Left not taken as an exit: one column left.
  int BackOne(Context ctx) {
    if (cursor_ > st_.field_start) {
      --cursor_;
      return 0;
    }
    if (ctx == Context::kReport || ctx == Context::kPrompt) return kExitBackOut;
    return 0;
  }

  // A printable character at the cursor; returns an exit code or 0.
  int Store(uint8_t c) {
    Put(c);
    // Taken before the cursor moves on. In keyword mode a letter in the first column ends the edit
    // at once, while a digit goes on until the field is full.
    bool first = cursor_ == st_.field_start;
    ++cursor_;
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (st_.keyword_mode && first && letter) return kExitFull;
    if (cursor_ > st_.field_end) return kExitFull;
    return 0;
  }

  // Insert mode ends on a non-printable key (which is dropped), on a key
  // typed on the last position, or when an insertion reaches the last
  // position, so that no typed character is lost.
  void InsertMode() {
    for (;;) {
      // The smaller stop line gives insert mode a cursor of its own shape; Run sets the normal one
      // again on its next turn.
      ShowCursor(cb_.CursorStopLine / 2);
      Key k = con_.WaitKey();
      if (k.extended || k.code == chr::kBackspace || k.code < 32 ||
          k.code > cb_.MaxInputCharCode)
        return;
      if (!k.extended && Rejected(rt_, st_, k.code)) continue;
      if (cursor_ >= st_.field_end) return;
      size_t i = static_cast<size_t>(cursor_ - st_.field_start);
      // The text shifts right and its last place drops off, with the flags moved alike: X typed on
      // the B of "AB__" gives "AXB_".
      st_.text.insert(i, 1, static_cast<char>(k.code));
      st_.text.pop_back();
      st_.filler.insert(st_.filler.begin() + static_cast<long>(i), false);
      st_.filler.pop_back();
      Redraw();
      ++cursor_;
      if (cursor_ >= st_.field_end) return;
    }
  }

  int Exit(int code, bool uppercase) {
    // Only the places before the cursor are put in capitals: Enter with the cursor on the d of
    // "abcde" gives "ABCde".
    if (uppercase && cursor_ > st_.field_start) {
      size_t n = static_cast<size_t>(cursor_ - st_.field_start);
      if (n > st_.text.size()) n = st_.text.size();
      st_.text = UpperCased(cb_, st_.text.substr(0, n)) + st_.text.substr(n);
    }
    con_.HideCursor();
    con_.Color(entry_fg_, entry_bg_);
    // A caller that edits the same state again must set hidden anew.
    st_.hidden = false;
    st_.cursor = cursor_;
    // After a full field the cursor is one column past its end. It may be 81, which st_.cursor
    // keeps while the screen gets 80.
    con_.Locate(st_.row, cursor_ > 80 ? 80 : cursor_);
    return code;
  }

  Runtime& rt_;
  CommonBlock& cb_;
  Console& con_;
  EditState& st_;
  Context ctx_;
  int width_;
  // Declared before the text colours because members are initialised in this order and the
  // constructor copies the text colours from these.
  int entry_fg_, entry_bg_;
  int text_fg_, text_bg_;
  int cursor_;
};

}  // namespace

int EditLine(Runtime& rt, Context ctx, EditState& st) { return Editor(rt, ctx, st).Run(); }

std::string EditState::Value() const {
  // Goes by the flags, not by the character, so a typed "_" survives. A state without flags
  // returns its whole text.
  auto is_filler = [&](size_t i) { return i < filler.size() && filler[i]; };
  size_t n = text.size();
  while (n > 0 && is_filler(n - 1)) --n;
  std::string v = text.substr(0, n);
  for (size_t i = 0; i < n; ++i)
    if (is_filler(i)) v[i] = ' ';
  // A place skipped with Right comes back as a blank: A, filler, B, filler gives "A B".
  return v;
}

std::string ShownWithFiller(std::string_view value, int width) {
  // Cuts to the width first, then drops trailing blanks: "AB  " at width 5 becomes "AB___". A
  // negative width counts as 0.
  std::string s = WithoutTrailingBlanks(value.substr(0, static_cast<size_t>(std::max(0, width))));
  s.resize(static_cast<size_t>(std::max(0, width)), kFieldFiller);
  return s;
}

void CommandPrompt(Runtime& rt, int mode, const std::vector<int>& rows) {
  CommonBlock& cb = rt.cb;
  Console& con = rt.con;
  con.Color(15, IsMonochrome(cb) ? 0 : 1);
  if (mode == 0 || mode == 1) {
    ClearMessageArea(rt);
    con.Color(15, IsMonochrome(cb) ? 0 : 1);
    con.Locate(cb.MessageRow, cb.LeftMargin + 3);
  }
  int prompt_col = con.Col();
  con.Print("ENTER =>__");
  // "ENTER =>" has 8 characters, so this is the column of the first underscore.
  rt.command_column = prompt_col + 8;
  int in_use = 0;
  for (int r : rows)
    if (KeywordInUse(cb, r)) ++in_use;
  int amode = std::abs(mode);
  // Later rows normally start under the first keyword, with three slots to a row. When many slots
  // are needed they start further left, at LeftMargin + 3, which makes room for a fourth.
  int cont = ((in_use == 6 && mode == -1) || amode + in_use >= 10) ? cb.LeftMargin + 3
                                                                   : cb.LeftMargin + 22;
  int row = cb.MessageRow, col = cb.LeftMargin + 22;
  // The number of the next slot; slot 12 lies on the key line.
  int count = amode + 1;
  auto slot = [&](const std::string& text) {
    // On 80 columns a slot may start no later than 62. From column 24 the slots lie at 24, 43 and
    // 62, and the next one wraps.
    if (col > cb.ScreenWidth - 18) {
      ++row;
      col = cont;
    }
    if (count == 12) {
      con.Locate(cb.KeyLineRow, 1);
      con.PrintRepeat(' ', cb.ScreenWidth);
    }
    if (row <= Screen::kRows) {
      con.Locate(row, col);
      con.Print(text);
    }
    col += 19;
    ++count;
  };
  if (mode == 1 || mode == -1) {
    con.Locate(row, col);
    con.Print(mode == 1 ? "FIELD_NUMBER" : "WINDOW_NUMBER");
    col += 19;
  }
  for (int r : rows) {
    if (!KeywordInUse(cb, r)) continue;
    std::string sym = cb.KeywordTable(r, 1);
    std::string name = cb.KeywordTable(r, 2);
    slot(sym + "-" + name);
  }
  // The count is that of the next slot, so up to 12 means slot 12 was not written and the key line
  // is free to be blanked in reverse video.
  if (count <= 12) {
    con.Color(0, 7);
    con.Locate(cb.KeyLineRow, cb.LeftMargin);
    con.PrintRepeat(' ', cb.RightMargin);
  }
  con.Color(7, 0);
}

bool KeywordInUse(const CommonBlock& cb, int row) {
  // The range test comes first, so that a row outside the table is not looked up.
  return row >= 1 && row <= cb.KeywordTable.kRows && cb.KeywordTable(row, 3) == "Y";
}

bool AnyKeywordInUse(const CommonBlock& cb, const std::vector<int>& rows) {
  for (int r : rows)
    if (KeywordInUse(cb, r)) return true;
  return false;
}

CommandAnswer CommandInput(Runtime& rt, Context ctx, int mode, const std::vector<int>& rows,
                           bool three_digits) {
  CommonBlock& cb = rt.cb;
  Console& con = rt.con;
  // With no prompt column recorded, this is where CommandPrompt puts its first underscore in modes
  // 0 and 1: LeftMargin + 3 + 8.
  int col = rt.command_column > 0 ? rt.command_column : cb.LeftMargin + 11;
  con.Color(15, 0);
  con.Locate(cb.MessageRow, col);
  con.Print("__");
  int width = mode == 1 ? (three_digits ? 3 : 2) : 1;
  EditState st = EditState::Field(cb.MessageRow, col, width);
  st.keyword_mode = true;
  con.Locate(cb.MessageRow, col);
  CommandAnswer a;
  a.exit_code = EditLine(rt, ctx, st);
  a.text = st.text;
  con.Color(7, 0);
  switch (a.exit_code) {
    // These keys answer the prompt by themselves, so no keyword is matched and match stays 0.
    case kExitF1: case kExitF2: case kExitF3: case kExitF4: case kExitPgUp: case kExitPgDn:
      return a;
    default:
      break;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    int r = rows[i];
    if (!KeywordInUse(cb, r)) continue;
    const std::string& sym = cb.KeywordTable(r, 1);
    if (!sym.empty() && a.text.find(sym[0]) != std::string::npos) {
      // Counts from 1 within rows and is not the table row: for rows 12 and 15, a hit on row 15
      // gives 2. The first hit wins.
      a.match = static_cast<int>(i) + 1;
      break;
    }
  }
  return a;
}

}  // namespace orbit
