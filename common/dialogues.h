// The dialogues every program is made of: a numbered message with its key
// wait, a yes/no question with F4 help and a redraw, a prompt with one
// edited field, and a framed screen with a title. Key codes are those of
// GetKey (GetKeyCode, screen_prims.h) and EditLine (EditExit, editline.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/context.h"
#include "common/editline.h"
#include "common/screen_prims.h"

namespace orbit {

// Where a dialogue writes on the message area; a row or column of 0 means
// MessageRow or LeftMargin.
struct MessagePlace {
  int row = 0;
  int col = 0;
  int fg = 15;  // colours of the text
  int bg = 0;
  bool clear_before = true;  // ClearMessageArea (in colours 7 on 0) first
  bool clear_after = false;  // ClearMessageArea (in colours 7 on 0) at the end
  // With clear_before: only the text's own row is blanked, from LeftMargin
  // to RightMargin, and the rest of the message area stays.
  bool clear_row_only = false;
  // The press-any-key request starts on the row below the text.
  bool key_on_next_row = false;
  // Clears and writes in the colours in force and leaves them so (fg and
  // bg are not used): the file and definition messages.
  bool current_colours = false;
};

// "NN-" of a message number: at least two digits and a dash ("07-",
// "102-"). Numbers inside the text use NumberText (one sign position
// before the digits, one blank after).
std::string MessageNumber(int number);

// The numbered message on the message area, then the press-any-key request
// and its wait. Colours are 7 on 0 afterwards (unless current_colours).
void ShowMessage(Runtime& rt, int number, std::string_view text, const MessagePlace& at = {});
// The same for a text that carries its number already ("06-CANNOT READ ...").
// Every message that waits for a key goes through this routine.
void ShowNumberedText(Runtime& rt, std::string_view numbered_text, const MessagePlace& at = {});
// A message of two rows: `second_row` below the text, at the same column,
// and the press-any-key request after it.
void ShowNumberedText(Runtime& rt, std::string_view numbered_text, std::string_view second_row,
                      const MessagePlace& at = {});

// Answers of a yes/no question.
enum class YesNo { kNo, kYes, kF1, kF2, kF3, kHelpShown };

struct YesNoQuestion {
  std::string text;     // as shown, "(Y/N)" and any trailing blank included
  std::string help_id;  // F4 shows this page when help is available
  // After the help page: redraw what the question stood on and ask again.
  // Without a redraw the question returns kHelpShown.
  std::function<void()> redraw;
  MessagePlace at;
};

// Shows the question and reads one key (GetKey). Only "Y" (upper-cased)
// is yes; F1-F3 are told apart; F4 without help, Alt+F4 and every other
// key are no. Colours are 7 on 0 afterwards.
YesNo AskYesNo(Runtime& rt, const YesNoQuestion& q);

// A prompt followed directly by one edited field.
struct FieldPrompt {
  std::string text;     // the prompt, e.g. "ENTER SELECTION =>"
  int width = 1;        // columns of the field, right after the prompt
  std::string initial;  // the field's text at the start; "_" marks empty places
  bool hidden = false;  // typed characters drawn black on black
  bool name_only = false;  // the program's name filter is in force (EditState::name_only)
  MessagePlace at;
};
struct FieldAnswer {
  int exit_code = 0;  // EditLine's exit code
  std::string text;   // the field's text, one character per column
  int field_col = 0;  // first column of the field
};

// Writes the prompt and the field's text (underscores where empty) and
// edits the field with EditLine. Colours are restored to those of the
// prompt's text on return, as EditLine leaves them.
FieldAnswer PromptField(Runtime& rt, Context ctx, const FieldPrompt& p);

// A cleared screen with its frame and a title in bright blue on black at
// `row`, starting at `col`, or centred on the screen with kCentred.
// Colours are 7 on 0 afterwards.
constexpr int kCentred = 0;
void FramedScreen(Runtime& rt, Context ctx, std::string_view title, int row = 3, int col = kCentred);

}  // namespace orbit
