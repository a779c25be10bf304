/*
 * Runs a thirteen-line panel on which the user changes the system parameters, and writes the
 * large-symbol glyph file and PARM.SYS under the installation lock. The panel loop reads an option
 * number, prompts for that line, and passes the answer to a check that stores it both in the
 * session state and in the common block, so a change is in effect at once. PARM.SYS itself is
 * written when the panel is left, and leaving with F2, F3 or E takes that same path, so there is
 * no exit that drops the changes. A new symbol size or printer type also rebuilds the glyph file
 * immediately, which is why the common block must hold the new sizes before the rebuild starts.
 */
#include "main/sysparams.h"

#include <array>

#include "common/dialogues.h"
#include "common/editline.h"
#include "common/file_messages.h"
#include "common/help.h"
#include "common/keyword_file.h"
#include "common/names.h"
#include "common/screen_prims.h"
#include "common/symbol_file.h"
#include "common/text.h"
#include "main/installation_write.h"
#include "main/keywords.h"
#include "platform/errors.h"
#include "platform/password.h"

namespace orbit {

// ---- large-symbol glyphs ----------------------------------------------------------

int WriteParmSys(Runtime& rt, std::string_view name, const SystemParameters& p) {
  // The hold lasts until the function returns, so the lock covers the whole write. When it is not
  // obtained nothing is written and the hold's error goes back to the caller.
  InstallationWrite hold(rt, name);
  if (!hold.held()) return hold.error();
  return WriteParmSysFile(rt, name, p);
}

int WriteSymbolFile(Runtime& rt, int block_char) {
  const CommonBlock& cb = rt.cb;
  int w = cb.SymbolWidth, h = cb.SymbolHeight;
  // The size comes from the common block, not from the parameters, so callers must update the
  // common block first. A width or height below 1 ends here, before the lock is asked for.
  if (w < 1 || h < 1) return kBadRecordNumber;
  // The build lines: one glyph each, written as records 1 to 36 (as a
  // whole, so that a file of the other size leaves no tail).
  SymbolGlyphSet glyphs;
  // Glyph numbers start at 1 and the set at 0, so glyph 1 lands in slot 0. Drawing all glyphs
  // before taking the lock keeps the time it is held down to the write.
  for (int i = 1; i <= kSymbolGlyphs; ++i) glyphs[static_cast<size_t>(i - 1)] = SymbolGlyph(i, w, h, block_char);
  InstallationWrite hold(rt, ProgramDriveFile(cb, "SYMBOLW.LOG"));
  if (!hold.held()) return hold.error();
  return WriteSymbolRecords(rt, glyphs);
}

// ---- the panel ----------------------------------------------------------------------

namespace {

constexpr int kLines = 13;
constexpr int kFirstRow = 5;
constexpr int kBarStart = 11;
constexpr int kBarEnd = 73;
constexpr int kValueColumn = 62;
constexpr int kOptionRow = kFirstRow + kLines + 2;

// What the panel loop does after a line was handled: ask for the next option with the screen as it
// stands, draw the whole panel again first, or leave and save.
enum Next { kOption, kPanel, kSave };

// A filled field and the right arrow exit count as Enter, so short answers need no extra key.
// NewPassword is stricter and waits for Enter itself.
bool IsAccept(int exit_code) {
  return exit_code == kExitEnter || exit_code == kExitFull || exit_code == kExitRight;
}

// Unfilled places of an entry field can come back as underscores. Ones the user typed become
// blanks as well.
std::string UnderscoresAsBlanks(std::string text) {
  for (char& c : text)
    if (c == '_') c = ' ';
  return text;
}

// The numeric value of an answer: leading blanks skipped, digits up to the
// first other character.
int NumericValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  long v = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Clamping at each digit keeps the sum from overflowing on long input and the result within
    // int16_t, to which the callers cast it: "99999" gives 32767.
    if (v > 32767) v = 32767;
    any = true;
  }
  // Text without leading digits gives 0, which the callers' range checks refuse.
  return any ? static_cast<int>(v) : 0;
}

// Edits the caller's parameters in place. Each handler returns a Next value, and only Run acts on
// kPanel and kSave by redrawing or leaving.
class ParametersPanel {
 public:
  ParametersPanel(Runtime& rt, Orbit1State& st)
      : rt_(rt), cb_(rt.cb), con_(rt.con), st_(st), p_(st.params) {}
  void Run();

 private:
  std::string Label(int n) const;
  std::string Value(int n) const;
  // The background the panel was drawn on: a line shown again after a
  // change of display type keeps it.
  int Background() const { return background_; }
  void ShowPanel();
  void ShowLine(int n);
  Next HandleLine(int n);
  Next DeleteQuestion();
  Next NewPassword();
  bool Apply(int n, const std::string& answer, Next* next);
  void SetDrive(std::string& param, std::string& field, char letter);
  void SetFrame(const std::string& frame, int mode, bool lines);
  void RebuildSymbols();
  void SetParmString(size_t pos, const std::string& text);
  void SaveAndReturn();

  Runtime& rt_;
  CommonBlock& cb_;
  Console& con_;
  Orbit1State& st_;
  // Refers to st_.params, so changes outlive the panel object.
  SystemParameters& p_;
  int background_ = 4;
};

std::string ParametersPanel::Label(int n) const {
  // A blank stands in for a missing letter, so the label keeps its length and the values stay
  // aligned.
  const std::string last = p_.LastDriveLetter.empty() ? " " : p_.LastDriveLetter.substr(0, 1);
  switch (n) {
    case 1: return "USER EXPERIENCE LEVEL ( 1 - 5 ).............: ";
    case 2: return "PROGRAM DISK DRIVE (A-" + last + ")....................: ";
    case 3: return "ADMINISTRATION & TUTORIAL DISK DRIVE (A-" + last + ")..: ";
    case 4: return "DISPLAY TYPE (MONO, COLOR)..................: ";
    case 5: return "PRINTER TYPE (EPSON,OKIDATA)................: ";
    case 6: return "LINES PER PAGE (PRINTER ONLY)...............: ";
    case 7: return "DISPLAY FRAME (HIGHLIGHT,LINES,NONE)........: ";
    case 8: return "NUMBER OF PROGRAM DISKS (SINGLE, MULTI).....: ";
    case 9: return "MAX. DISKS ID. (A or B or C etc.)...........: ";
    case 10: return "LARGE SYMBOL SIZE(1.1*.75, or .75*.5).......: ";
    case 11: return "USER ACCESS NAME............................: ";
    case 12: return "SYSTEM PASSWORD (####) .....................:   ";
    case 13: return "REDEFINE SYSTEM KEYWORDS ...................:   ";
    default: return {};
  }
}

std::string ParametersPanel::Value(int n) const {
  switch (n) {
    case 1: return std::to_string(p_.ExperienceLevel);
    case 2: return p_.ProgramDrive;
    case 3: return p_.AdminDrive;
    case 4: return p_.DisplayType;
    case 5: return p_.PrinterType;
    case 6: return std::to_string(p_.LinesPerPage);
    case 7: return p_.DisplayFrame;
    case 8: return p_.ProgramDisks;
    case 9: return p_.LastDriveLetter;
    case 10: return p_.SymbolSize;
    case 11: return p_.DefaultAccessName;
    default: return {};
  }
}

void ParametersPanel::ShowLine(int n) {
  const int width = kBarEnd - kBarStart + 1;
  std::string bar(static_cast<size_t>(width), ' ');
  std::string text;
  if (n <= kLines) {
    std::string number = std::to_string(n);
    if (number.size() < 2) number = " " + number;
    text = number + ". " + Label(n);
    if (n <= 11) {
      // 62 - 11 - 1 = 50 characters precede the value. As the text starts one column inside the
      // bar, at column 12, the value begins at column 62.
      text.resize(static_cast<size_t>(kValueColumn - kBarStart - 1), ' ');
      text += Value(n);
    }
  } else {
    text = " E. SAVE AND RETURN";
  }
  // Position 0 of the bar stays blank, and the text is cut to the remaining 62 characters, so an
  // overlong value cannot lengthen the bar.
  bar.replace(1, std::min(text.size(), bar.size() - 1), text.substr(0, bar.size() - 1));
  con_.Color(15, Background());
  PrintAt(rt_, kFirstRow + n - 1, kBarStart, bar);
}

void ParametersPanel::ShowPanel() {
  // Taken once per full drawing, so that single lines drawn later match the rest of the panel.
  background_ = IsMonochrome(cb_) ? 0 : 4;
  FramedScreen(rt_, Context::kPlain, " SYSTEM PARAMETERS ", 2, 29);
  con_.Color(15, Background());
  std::string blank(static_cast<size_t>(kBarEnd - kBarStart + 1), ' ');
  PrintAt(rt_, kFirstRow - 1, kBarStart, blank);
  for (int n = 1; n <= kLines + 1; ++n) ShowLine(n);
  con_.Color(15, Background());
  PrintAt(rt_, kFirstRow + kLines + 1, kBarStart, blank);
  con_.Color(7, 0);
}

void ParametersPanel::SetParmString(size_t pos, const std::string& text) {
  // A string too short for the write is padded with blanks first, since replace needs a position
  // inside it. The display type fills positions 45 to 49 and the access name 50 to 53, so both
  // texts must keep their padded lengths or they would run into each other.
  if (cb_.ParmString.size() < pos + text.size()) cb_.ParmString.resize(pos + text.size(), ' ');
  cb_.ParmString.replace(pos, text.size(), text);
}

void ParametersPanel::SetDrive(std::string& param, std::string& field, char letter) {
  param = std::string(1, letter) + ":";
  field = param;
}

// LINES and HIGHLIGHT share mode 0 and differ only in the frame characters; NONE has mode 2 and
// blanks. The names are padded to nine characters.
void ParametersPanel::SetFrame(const std::string& frame, int mode, bool lines) {
  p_.DisplayFrame = frame;
  cb_.FrameMode = static_cast<int16_t>(mode);
  cb_.FrameHorizontal = lines ? "\xCD" : " ";
  cb_.FrameVertical = lines ? "\xBA" : " ";
  cb_.FrameTopLeft = lines ? "\xC9" : " ";
  cb_.FrameTopRight = lines ? "\xBB" : " ";
  cb_.FrameBottomLeft = lines ? "\xC8" : " ";
  cb_.FrameBottomRight = lines ? "\xBC" : " ";
}

void ParametersPanel::RebuildSymbols() {
  // Glyphs carried in memory are of the old size or printer now.
  if (cb_.SymbolsState == 1) cb_.SymbolsState = 0;
  // Reads the symbol size from the common block and the block character from the state, so both
  // must be current before this call.
  const int written = WriteSymbolFile(rt_, st_.PrinterBlockChar);
  if (written == 0 || written == kFileInUse) return;  // in use: already told
  // The new size stays in effect; the glyph file can be built again later.
  ShowMessage(rt_, 5, CannotStoreText(rt_, cb_.ProgramDrive.substr(0, 2) + "SYMBOLW", written),
              {.clear_after = true});
}

// Applies an answer; false when it is not accepted.
bool ParametersPanel::Apply(int n, const std::string& answer, Next* next) {
  const char first = answer.empty() ? ' ' : answer[0];
  const std::string three = answer.substr(0, 3);
  // Without a last drive letter only A is accepted.
  const char last = p_.LastDriveLetter.empty() ? 'A' : p_.LastDriveLetter[0];
  switch (n) {
    case 1: {
      int level = NumericValue(answer);
      // The level already in effect is refused too, which spares a reload of the keyword table.
      if (level < 1 || level > 5 || level == p_.ExperienceLevel) return false;
      p_.ExperienceLevel = level;
      cb_.ExperienceLevel = static_cast<int16_t>(level);
      LoadKeywordTable(rt_, st_);
      return true;
    }
    case 2:
    case 3:
      // With last drive C, the letters A, B and C pass. The comparison takes capitals only.
      if (first < 'A' || first > last) return false;
      if (n == 2) SetDrive(p_.ProgramDrive, cb_.ProgramDrive, first);
      else SetDrive(p_.AdminDrive, cb_.AdminDrive, first);
      return true;
    case 4:
      if (three == "MON") p_.DisplayType = "MONO ";
      else if (three == "COL") p_.DisplayType = "COLOR";
      else return false;
      SetParmString(45, p_.DisplayType);
      con_.SetMonochrome(p_.DisplayType == "MONO ");
      return true;
    case 5: {
      int block = 0;
      if (three == "OKI") block = 191;
      else if (three == "EPS") block = 223;
      else return false;
      p_.PrinterType = three;
      cb_.PrinterType = three;
      // Must be compared before the new character is stored. Choosing the same printer again then
      // leaves the glyph file alone.
      bool changed = block != st_.PrinterBlockChar;
      st_.PrinterBlockChar = block;
      // The glyph file is drawn with the printer's block character.
      if (changed) RebuildSymbols();
      return true;
    }
    case 6: {
      int lines = NumericValue(answer);
      if (lines < 2) return false;
      p_.LinesPerPage = lines;
      cb_.LinesPerPage = static_cast<int16_t>(lines);
      return true;
    }
    case 7:
      if (three == "LIN") SetFrame("LINES    ", 0, true);
      else if (three == "HIG") SetFrame("HIGHLIGHT", 0, false);
      else if (three == "NON") SetFrame("NONE     ", 2, false);
      else return false;
      return true;
    case 8:
      if (three == "SIN") {
        p_.ProgramDisks = "SINGLE";
        cb_.DataDriveLetter = "C";
      } else if (three == "MUL") {
        p_.ProgramDisks = "MULTI ";
        cb_.DataDriveLetter = "B";
      } else {
        return false;
      }
      cb_.ProgramDisks = p_.ProgramDisks;
      return true;
    case 9: {
      if (first < 'A' || first > 'Z') return false;
      char letter = first;
      // Never below the drives in use.
      if (!p_.ProgramDrive.empty() && p_.ProgramDrive[0] > letter) letter = p_.ProgramDrive[0];
      // With the administration drive on "C:", an answer of B is raised to C, and the answer still
      // counts as accepted.
      if (!p_.AdminDrive.empty() && p_.AdminDrive[0] > letter) letter = p_.AdminDrive[0];
      p_.LastDriveLetter = std::string(1, letter);
      cb_.LastDriveLetter = p_.LastDriveLetter;
      // A data drive beyond the new last letter is blanked: "C", as set for SINGLE, becomes a
      // blank when the last drive is B.
      if (!cb_.DataDriveLetter.empty() && cb_.DataDriveLetter[0] != ' ' &&
          cb_.DataDriveLetter[0] > letter)
        cb_.DataDriveLetter = " ";
      // The labels of both drive lines contain the last drive letter.
      ShowLine(2);
      ShowLine(3);
      return true;
    }
    case 10:
      // Each size is accepted only when the other one is in effect, so repeating the current size
      // does not rebuild the file.
      if (three == "1.1" && p_.SymbolSize == ".75*.5") {
        p_.SymbolSize = "1.1*.75";
        p_.SymbolWidth = p_.SymbolHeight = 7;
      } else if (three == ".75" && p_.SymbolSize == "1.1*.75") {
        p_.SymbolSize = ".75*.5";
        p_.SymbolWidth = p_.SymbolHeight = 5;
      } else {
        return false;
      }
      // Has to come before RebuildSymbols, which draws the glyphs in the common block's size.
      cb_.SymbolWidth = static_cast<int16_t>(p_.SymbolWidth);
      cb_.SymbolHeight = static_cast<int16_t>(p_.SymbolHeight);
      // Shown before the rebuild, which can stop with an error message; otherwise the old size
      // would still stand on the panel meanwhile.
      ShowLine(10);
      RebuildSymbols();
      return true;
    case 11: {
      std::string name = answer.substr(0, 4);
      // Padding to four makes "AB" and "AB  " the same name. A blank answer becomes four blanks
      // and is stored like another name.
      name.resize(4, ' ');
      if (name == p_.DefaultAccessName) return false;
      p_.DefaultAccessName = name;
      SetParmString(50, name);
      LoadKeywordTable(rt_, st_);
      return true;
    }
    case 12: {
      std::string pw = answer.substr(0, 4);
      pw.resize(4, ' ');
      if (!PasswordMatches(pw, p_.SystemPassword)) return false;
      *next = NewPassword();
      return true;
    }
    default:
      return false;
  }
}

// Here kOption means that the caller goes on to the prompt for the new name, after No as well as
// Yes. Leaving the question in another way gives kPanel and skips that prompt.
Next ParametersPanel::DeleteQuestion() {
  const YesNo answer = AskYesNo(
      rt_, {.text = "DO YOU WANT TO DELETE THE KEYWORD LIST OF CURRENT USER ACCESS NAME ? (Y/N) ",
            .help_id = "8.00.5"});
  if (answer != YesNo::kYes && answer != YesNo::kNo) return kPanel;
  if (answer == YesNo::kYes) {
    const std::string list = ProgramDriveFile(cb_, UserListFileName(p_.DefaultAccessName));
    bool deleted = false;
    {
      InstallationWrite hold(rt_, list);  // not held over the key wait below
      if (hold.held()) {
        rt_.files.Kill(list);
        deleted = true;
      }
    }
    if (deleted) {
      con_.Color(15, 0);
      PrintAt(rt_, cb_.MessageRow + 1, cb_.LeftMargin, "USER KEYWORD LIST - DELETED");
      PressAnyKey(rt_);
    }
  }
  ClearMessageArea(rt_);
  return kOption;
}

// Asks until a usable password or a leaving key is given. F1 returns with the old password
// unchanged, F2 and F3 also leave the whole panel.
Next ParametersPanel::NewPassword() {
  for (;;) {
    FieldAnswer es = PromptField(rt_, Context::kPlain,
                                 {.text = "ENTER NEW SYSTEM PASSWORD  (####)=>",
                                  .width = 4,
                                  .hidden = true});
    const int col = es.field_col;
    int ex = es.exit_code;
    if (ex == kExitF2 || ex == kExitF3) return kSave;
    if (ex == kExitF1) return kOption;
    if (ex == kExitF4) {
      if (HelpAvailable(cb_)) {
        ShowHelp(rt_, "8.00");
        return kPanel;
      }
      continue;
    }
    if (ex == kExitFull || ex == kExitRight) {
      // A full field waits for Enter; Backspace or an extended key start
      // the entry again.
      bool accepted = false;
      // The cursor goes just behind the four places, but not past the screen's right edge.
      con_.Locate(cb_.MessageRow, col + 4 > cb_.ScreenWidth ? cb_.ScreenWidth : col + 4);
      con_.ShowCursor(0, cb_.CursorStopLine);
      for (;;) {
        Key k = con_.WaitKey();
        if (k.IsChar(chr::kEnter)) { accepted = true; break; }
        if (k.extended || k.IsChar(chr::kBackspace)) break;
      }
      con_.HideCursor();
      if (!accepted) continue;
    } else if (ex != kExitEnter) {
      continue;
    }
    std::string pw = UnderscoresAsBlanks(es.text).substr(0, 4);
    pw.resize(4, ' ');
    // A blank password is not taken; the prompt simply comes again.
    if (IsBlank(pw)) continue;
    std::string protected_form = ProtectPassword(pw);
    if (protected_form.empty()) continue;
    // Both copies receive the protected form, never the typed text, and PasswordMatches compares
    // against it afterwards.
    p_.SystemPassword = protected_form;
    cb_.SystemPassword = protected_form;
    ClearMessageArea(rt_);
    return kOption;
  }
}

Next ParametersPanel::HandleLine(int n) {
  if (n == 11) {
    Next q = DeleteQuestion();
    if (q != kOption) return q;
  }
  const bool password_mode = n == 13;
  const bool hidden = n == 12 || n == 13;
  // Indexed by line number, so entry 0 is unused. Width 3 fits the three letters that Apply
  // compares, and limits the lines per page to 999.
  static const int widths[kLines + 1] = {0, 1, 1, 1, 3, 3, 3, 3, 3, 1, 3, 4, 4, 4};
  const int width = widths[n];
  const char* help = n == 1 ? "8.00.1" : n <= 5 ? "8.00.3" : n <= 10 ? "8.00.4" : "8.00.5";
  for (;;) {
    std::string prompt;
    if (password_mode) {
      prompt = "ENTER SYSTEM PASSWORD, OR PRESS \x11\xC4\xD9 Key FOR CURRENT USER ACCESS NAME =>";
    } else {
      prompt = std::string("ENTER") + (n == 12 ? " CURRENT " : " NEW ") + Label(n).substr(0, 46) +
               " =>";
    }
    FieldAnswer es =
        PromptField(rt_, Context::kPlain, {.text = prompt, .width = width, .hidden = hidden});
    int ex = es.exit_code;
    if (ex == kExitF4) {
      if (HelpAvailable(cb_)) {
        ShowHelp(rt_, help);
        // The full redraw puts the panel back after the help. Without help available, the same
        // prompt is repeated.
        return kPanel;
      }
      continue;
    }
    if (ex == kExitAltF4) {
      EditUserNotes(rt_);
      continue;
    }
    if (ex == kExitF2 || ex == kExitF3) return kSave;
    if (!IsAccept(ex)) {
      ClearMessageArea(rt_);
      return kOption;
    }
    std::string answer = UnderscoresAsBlanks(es.text);
    if (password_mode) {
      std::string pw = answer.substr(0, 4);
      pw.resize(4, ' ');
      std::string access = p_.DefaultAccessName;
      // The typed password is padded to four characters, so the name must be too for the two to
      // compare equal.
      access.resize(4, ' ');
      ClearMessageArea(rt_);
      // Tested before the access name, so the system password opens the editor with true even if
      // it equals that name.
      if (PasswordMatches(pw, p_.SystemPassword)) {
        KeywordListEditor(rt_, st_, true);
        return kPanel;
      }
      // A user's own list needs a default access name.
      if ((IsBlank(pw) || pw == access) && access != "????") {
        KeywordListEditor(rt_, st_, false);
        return kPanel;
      }
      con_.Color(15, 0);
      PrintAt(rt_, cb_.MessageRow, cb_.LeftMargin, "SYSTEM/USER PASSWORD IS INCORRECT");
      PressAnyKey(rt_);
      ClearMessageArea(rt_);
      return kOption;
    }
    if (IsBlank(answer) && n != 11) {
      ClearMessageArea(rt_);
      return kOption;
    }
    Next next = kOption;
    bool accepted = Apply(n, answer, &next);
    // A refused drive letter is asked for again; other refused answers fall through to the option
    // prompt with the value unchanged.
    if (!accepted && (n == 2 || n == 3)) continue;
    if (accepted && n <= 11) ShowLine(n);
    ClearMessageArea(rt_);
    return next;
  }
}

void ParametersPanel::SaveAndReturn() {
  // The trailing blank belongs to the stored value; "MULTI" alone would not match.
  if (p_.ProgramDisks == "MULTI ") {
    ClearMessageArea(rt_);
    con_.Color(15, 0);
    PrintAt(rt_, cb_.MessageRow, cb_.LeftMargin,
            "MAKE SURE THAT DISKETTES ARE INSERTED IN THE SPECIFIED DRIVES");
    PressAnyKey(rt_);
    ClearMessageArea(rt_);
  }
  if (p_.DefaultAccessName != st_.StartupAccessName) LoadKeywordTable(rt_, st_);
  // A PARM.SYS that cannot be written is told, with its cause; the values
  // (a new password too) stay in effect for the session.
  const std::string parm = ProgramDriveFile(cb_, "PARM.SYS");
  const int e = WriteParmSys(rt_, parm, p_);
  if (e && e != kFileInUse)  // in use: already told
    ShowMessage(rt_, 5, CannotStoreText(rt_, parm, e), {.clear_after = true});
  con_.Color(7, 0);
}

void ParametersPanel::Run() {
  ShowPanel();
  for (;;) {
    con_.Color(15, 0);
    PrintAt(rt_, kOptionRow, 3, "OPTION =>__ ");
    EditState es = EditState::Field(kOptionRow, 12, 2);
    con_.Locate(kOptionRow, 12);
    int ex = EditLine(rt_, Context::kPlain, es);
    if (ex == kExitF2 || ex == kExitF3) break;
    if (ex == kExitF4) {
      if (HelpAvailable(cb_)) {
        ShowHelp(rt_, "8.00");
        ShowPanel();
      }
      continue;
    }
    if (ex == kExitAltF4) {
      EditUserNotes(rt_);
      continue;
    }
    if (!IsAccept(ex)) continue;
    // An E in either place of the field saves and leaves, even beside a digit.
    if (es.text.find('E') != std::string::npos) break;
    // With the blanks put in, "_7" and "7_" both give 7. An empty field gives 0 and is asked for
    // again.
    int n = NumericValue(UnderscoresAsBlanks(es.text));
    if (n < 1 || n > kLines) continue;
    Next next = HandleLine(n);
    if (next == kSave) break;
    if (next == kPanel) ShowPanel();
  }
  SaveAndReturn();
}

}  // namespace

void SystemParametersEditor(Runtime& rt, Orbit1State& st) { ParametersPanel(rt, st).Run(); }

}  // namespace orbit
