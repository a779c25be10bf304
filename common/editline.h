// The field editor through which all typed input goes, and the command
// prompt built on it.
#pragma once

#include <string>
#include <vector>

#include "common/context.h"
#include "common/runtime.h"

namespace orbit {

// Exit codes of EditLine.
enum EditExit : int {
  kExitFull = 1,
  kExitAltChar = 2,
  kExitUp = 3,
  kExitDown = 4,
  kExitF1 = 5,
  kExitF2 = 6,
  kExitF3 = 7,
  kExitBackOut = 8,
  kExitEnd = 9,
  kExitF6 = 10,
  kExitF4 = 11,
  kExitRight = 12,
  kExitF5 = 14,
  kExitHome = 16,
  kExitPgUp = 19,
  kExitEnter = 20,
  kExitPgDn = 27,
  kExitF7 = 40,
  kExitF10 = 43,
  kExitAltF4 = 53,
};

// The character that shows an empty place of a field.
constexpr char kFieldFiller = '_';

struct EditState {
  int row = 1;          // cursor row when called (the field's row)
  int col = 1;          // column where editing starts
  int field_start = 1;  // first and last screen column of the field
  int field_end = 1;
  std::string text;     // one character per column; kFieldFiller where empty
  bool hidden = false;  // typed characters drawn black on black
  bool keyword_mode = false;
  bool name_only = false;
  int cursor = 0;       // column of the cursor on exit
  // One flag per column: the place holds filler, not a character. EditLine
  // sets it when it starts on a text that is not yet as wide as the field
  // (every place past the text given is filler), then keeps it as the
  // places are typed over, deleted and shifted; a "_" typed or given is a
  // character.
  std::vector<bool> filler;

  // A field of `width` columns from (row, col), editing from its start.
  // `text` is the field's value, every character of it a character; the
  // places after it are filler and show as kFieldFiller.
  static EditState Field(int row, int col, int width, std::string text = {}) {
    EditState st;
    st.row = row;
    st.col = st.field_start = col;
    st.field_end = col + width - 1;
    st.text = std::move(text);
    return st;
  }

  // The field's value: its text up to its last character that is not
  // filler, a filler place before that character read as a blank. Only the
  // filler after the last character typed (or given) is filler.
  std::string Value() const;
};

// Edits the field and returns the exit code; the context tells which keys
// end the edit besides Enter, F1-F5, Alt+F4 and a full field (see
// common/context.h). `text` is padded with "_" to the field's width first.
// Keys typed ahead are kept, unless ORBIT.INI says [keys] type-ahead =
// discard.
int EditLine(Runtime& rt, Context ctx, EditState& st);

// True when KeywordTable row `row` (1-80) is in use: its flag is "Y".
bool KeywordInUse(const CommonBlock& cb, int row);
// True when any of the rows is in use.
bool AnyKeywordInUse(const CommonBlock& cb, const std::vector<int>& rows);

// Writes "ENTER =>__" and the keywords in use of the given KeywordTable
// rows. Mode -1, 0 or 1.
void CommandPrompt(Runtime& rt, int mode, const std::vector<int>& rows);

struct CommandAnswer {
  int exit_code = 0;
  std::string text;
  int match = 0;  // position in `rows` of the keyword matched, 0 when none
};
// Input column: the column of the first underscore of the prompt.
CommandAnswer CommandInput(Runtime& rt, Context ctx, int mode, const std::vector<int>& rows,
                           bool three_digits = false);

// A value as a field shows it before it is edited: the places after its
// last non-blank character as kFieldFiller, `width` columns.
std::string ShownWithFiller(std::string_view value, int width);

}  // namespace orbit
