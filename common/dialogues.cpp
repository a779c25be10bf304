/*
 * Runs the screen dialogues: numbered messages, yes/no questions, one-field prompts and titled
 * screens. Messages and questions share one path: WriteAt clears and prints, a key is read, and
 * Finish resets the colours and clears if asked. Prompts also start with WriteAt but then hand the
 * field to EditLine. The MessagePlace given by the caller steers the steps, and a row or column of
 * 0 is resolved against the common block on each use.
 */
#include "common/dialogues.h"

#include <algorithm>

#include "common/help.h"

namespace orbit {
namespace {

int RowOf(const Runtime& rt, const MessagePlace& at) { return at.row > 0 ? at.row : rt.cb.MessageRow; }
int ColOf(const Runtime& rt, const MessagePlace& at) { return at.col > 0 ? at.col : rt.cb.LeftMargin; }

void ClearInNormalColours(Runtime& rt, const MessagePlace& at) {
  // Colours come first, so that the blanks are written in 7 on 0 and not in the colours of the
  // text to come.
  if (!at.current_colours) rt.con.Color(7, 0);
  if (!at.clear_row_only) {
    ClearMessageArea(rt);
    return;
  }
  const CommonBlock& cb = rt.cb;
  rt.con.Locate(RowOf(rt, at), cb.LeftMargin);
  // Both margins are included, hence the + 1: margins 2 and 78 give 77 blanks.
  rt.con.PrintRepeat(' ', cb.RightMargin - cb.LeftMargin + 1);
}

// Clears when asked and writes the text in its colours at its place.
void WriteAt(Runtime& rt, const MessagePlace& at, std::string_view text) {
  if (at.clear_before) ClearInNormalColours(rt, at);
  if (!at.current_colours) rt.con.Color(at.fg, at.bg);
  PrintAt(rt, RowOf(rt, at), ColOf(rt, at), text);
}

void Finish(Runtime& rt, const MessagePlace& at) {
  if (!at.current_colours) rt.con.Color(7, 0);
  if (at.clear_after) ClearMessageArea(rt);
}

}  // namespace

std::string MessageNumber(int number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return digits + "-";
}

void ShowMessage(Runtime& rt, int number, std::string_view text, const MessagePlace& at) {
  ShowNumberedText(rt, MessageNumber(number) + std::string(text), at);
}

void ShowNumberedText(Runtime& rt, std::string_view numbered_text, const MessagePlace& at) {
  ShowNumberedText(rt, numbered_text, {}, at);
}

void ShowNumberedText(Runtime& rt, std::string_view numbered_text, std::string_view second_row,
                      const MessagePlace& at) {
  WriteAt(rt, at, numbered_text);
  if (!second_row.empty()) PrintAt(rt, RowOf(rt, at) + 1, ColOf(rt, at), second_row);
  if (at.key_on_next_row) rt.con.Locate(RowOf(rt, at) + 1, rt.cb.LeftMargin);
  PressAnyKey(rt);
  Finish(rt, at);
}

YesNo AskYesNo(Runtime& rt, const YesNoQuestion& q) {
  for (;;) {
    WriteAt(rt, q.at, q.text);
    KeyAnswer a = GetKey(rt);
    // Runs before the answer is looked at, so every way out, and the help page too, starts from
    // the reset colours.
    Finish(rt, q.at);
    if (a.Char() == 'Y') return YesNo::kYes;
    switch (a.code) {
      case kKeyF1: return YesNo::kF1;
      case kKeyF2: return YesNo::kF2;
      case kKeyF3: return YesNo::kF3;
      case kKeyF4:
        if (q.help_id.empty() || !HelpAvailable(rt.cb)) return YesNo::kNo;
        ShowHelp(rt, q.help_id);
        if (!q.redraw) return YesNo::kHelpShown;
        q.redraw();
        continue;
      default:
        return YesNo::kNo;
    }
  }
}

FieldAnswer PromptField(Runtime& rt, Context ctx, const FieldPrompt& p) {
  WriteAt(rt, p.at, p.text);
  FieldAnswer a;
  // The cursor stands just after the prompt, so this column is where the field begins.
  a.field_col = rt.con.Col();
  EditState st = EditState::Field(RowOf(rt, p.at), a.field_col, std::max(1, p.width), p.initial);
  st.text.resize(static_cast<size_t>(st.field_end - st.field_start + 1), '_');
  rt.con.Print(st.text);
  st.hidden = p.hidden;
  st.name_only = p.name_only;
  rt.con.Locate(st.row, st.col);
  a.exit_code = EditLine(rt, ctx, st);
  a.text = st.text;
  return a;
}

void FramedScreen(Runtime& rt, Context ctx, std::string_view title, int row, int col) {
  ClearScreenWithFrame(rt, ctx);
  const int width = rt.cb.ScreenWidth;
  // A title of 8 characters on 80 columns starts at 1 + 72 / 2 = 37; one wider than the screen
  // starts at column 1.
  if (col == kCentred) col = std::max(1, 1 + (width - static_cast<int>(title.size())) / 2);
  rt.con.Color(9, 0);
  PrintAt(rt, row, col, title);
  rt.con.Color(7, 0);
}

}  // namespace orbit
