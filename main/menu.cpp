/*
 * Runs the main menu of ORBIT1: draws it in a full or a short form, settles the access name, reads
 * options and hands over to the chosen program. MainMenuRun alternates between Build, which draws
 * the screen and sets the access name, and OptionLoop, which returns when the screen has to be
 * built again. Dispatch fills in the common block before it chains and comes back only after
 * failing twice. MenuStyle in the common block picks the form and also carries the short menu's
 * choice. The glyph routines bring symbol data across a diskette change, read before it and
 * written after it.
 */
#include "main/menu.h"

#include <vector>

#include "common/chain_codes.h"
#include "common/names.h"
#include "common/dialogues.h"
#include "common/help.h"
#include "common/program.h"
#include "common/screen_prims.h"
#include "common/symbol_file.h"
#include "common/text.h"
#include "main/access.h"
#include "main/installation_write.h"
#include "main/orbit1.h"
#include "main/sysparams.h"
#include "platform/errors.h"

namespace orbit {
namespace {

constexpr int kWorkChannel = 1;
constexpr int kGlyphCount = kSymbolGlyphs;

struct FullEntry {
  const char* text;  // 32 characters
  int level;         // shown and accepted from this experience level on
};
// The numbers stay with their texts when entries are left out: at level 1 the menu shows 1, 2, 3,
// 8 and 9. OptionLoop tests the levels of 4, 5, 6 and 7 with its own constants, so a level changed
// here has to be changed there too.
constexpr FullEntry kFullEntries[] = {
    {"1. DESIGN                       ", 1}, {"2. DATA ENTRY AND AD_HOC REPORT ", 1},
    {"3. SINGLE FILE REPORT           ", 1}, {"4. MULTI FILE REPORT            ", 4},
    {"5. HELP                         ", 2}, {"6. ADMINISTRATION               ", 5},
    {"7. UTILITIES                    ", 3}, {"8. SYSTEM PARAMETERS            ", 1},
    {"9. END OF SESSION               ", 1},
};
constexpr const char* kShortEntries[] = {"A. DATA ENTRY        ", "B. REPORT PROCEDURES ",
                                         "C. AD_HOC REPORTS    ", "E. END OF SESSION    "};

// Options 1-7: the program chained and what it is handed.
struct DispatchEntry {
  int chain_code;
  const char* program;
  int report_entry;
};
// Indexed by the option number itself, so row 0 has to stay for option 1 to find DESIGN. Options 2
// and 3 chain the same program and differ in report_entry: 3 stores 1 in ReportEntry, while 2
// leaves the 0 that Build put there.
constexpr DispatchEntry kDispatch[] = {
    {kChainDataEntry, "", 0},        {kChainDesign, "DESIGN", 0},
    {kChainDataEntry, "PANMAIN", 0}, {kChainDataEntry, "PANMAIN", 1},
    {kChainReport, "RPTMAIN", 0},    {kChainHelp, "HELP", 0},
    {kChainAdmin, "ADMIN", 0},       {kChainReshape, "RESHAPE", 0},
};

constexpr const char* kKeyLine =
    "KEYS: F1 - RESTART, F2 - INTERRUPT AND PROCEED, F3 - RETURN TO MENU, F4 - HELP";
constexpr int kPromptColumn = 15;
// "OPTION =>" is 9 characters long, so the cursor lands on the underscore at column 15 + 9 = 24.
// The whole prompt takes 12 columns, 15 to 26, and the hints follow at 27.
constexpr int kAnswerColumn = kPromptColumn + 9;
constexpr int kHintColumn = kPromptColumn + 12;

void Stars(Runtime& rt, int row, int col, int colour, const char* text) {
  rt.con.Locate(row, col);
  rt.con.Color(31, 0);
  rt.con.Print("**");
  rt.con.Color(colour, 0);
  rt.con.Print(text);
  rt.con.Color(31, 0);
  rt.con.Print("**");
}

class MainMenuRun {
 public:
  MainMenuRun(Runtime& rt, Orbit1State& st) : rt_(rt), cb_(rt.cb), con_(rt.con), st_(st) {
    acc_.working = cb_.AccessName;
    acc_.previous = cb_.AccessName;
  }

  [[noreturn]] void Run() {
    for (;;) {
      if (!Build()) continue;
      OptionLoop();
    }
  }

 private:
  // Tests for above 0 and not for 1, because the short menu's choices store 11, 12 or 13 in
  // MenuStyle and must still count as short.
  bool ShortStyle() const { return cb_.MenuStyle > 0; }
  bool ShortWithDefault() const { return ShortStyle() && HasDefaultAccessName(cb_); }
  int Level() const { return st_.params.ExperienceLevel; }

  // Steps of the menu's construction; false when the menu is to be built
  // again at once (help was shown at the access-name prompt).
  bool Build() {
    acc_.state = kAccessNothingPending;
    // Cleared at each build, so the next option chosen again gets one diskette prompt before its
    // chain is given up.
    chain_retry_ = false;
    DrawScreen();
    cb_.ReportEntry = 0;
    if (ShortWithDefault()) {
      // CompleteParmString puts 45 + 5 characters ahead of the default access name, hence offset
      // 50 and length 4. The previous name has to be taken before AccessName is overwritten.
      acc_.previous = cb_.AccessName;
      cb_.AccessName = cb_.ParmString.substr(50, 4);
      acc_.working = cb_.AccessName;
    } else if (!skip_access_prompt_) {
      std::string name;
      int r = AskAccessName(rt_, name, false);
      if (r == kAccessEndSession) EndOfSession(rt_);
      // Returns before a name is stored, so AccessName and acc_ keep their former names while the
      // menu is drawn again.
      if (r == kAccessRebuildMenu) return false;
      acc_.previous = cb_.AccessName;
      cb_.AccessName = name;
      acc_.working = name;
    }
    return true;
  }

  void DrawScreen() {
    FramedScreen(rt_, Context::kPlain, "MAIN MENU", 3, 35);
    con_.Color(15, IsMonochrome(cb_) ? 0 : 1);
    std::vector<std::string> entries;
    int col, width;
    if (!ShortStyle()) {
      col = 23;
      width = 32;
      for (const FullEntry& e : kFullEntries)
        if (Level() >= e.level) entries.push_back(e.text);
    } else {
      // Turns a leftover 11, 12 or 13 from an earlier choice back into the plain short style.
      cb_.MenuStyle = 1;
      col = 29;
      width = 21;
      for (const char* e : kShortEntries) entries.push_back(e);
    }
    int row = 5;
    con_.Locate(row, col);
    con_.PrintChar(218);
    con_.PrintRepeat(196, width);
    con_.PrintChar(191);
    for (const std::string& e : entries) {
      con_.Locate(++row, col);
      con_.PrintChar(179);
      con_.Print(e);
      con_.PrintChar(179);
    }
    con_.Locate(++row, col);
    con_.PrintChar(192);
    con_.PrintRepeat(196, width);
    con_.PrintChar(217);
    // Leaves one blank row below the box. Five entries at level 1 fill rows 6 to 10, the lower
    // edge is row 11 and the prompt goes to row 13; all nine entries put it on row 17.
    menu_row_ = row + 2;
    con_.Color(0, 7);
    PrintAt(rt_, cb_.KeyLineRow, cb_.LeftMargin, kKeyLine);
    con_.Color(15, 0);
  }

  void DrawOptionPrompt() {
    con_.Color(15, 0);
    PrintAt(rt_, menu_row_, kPromptColumn, "OPTION =>_  ");
    int row = menu_row_;
    // The row advances only past hints that are printed, so the list has no gaps. The full menu
    // shows U, R and D on three rows; the short menu with a default name starts with D on the
    // prompt's own row.
    if (!ShortWithDefault()) {
      PrintAt(rt_, row++, kHintColumn, "( U - USE ANOTHER ACCESS NAME         )");
      if (!ShortStyle()) PrintAt(rt_, row++, kHintColumn, "( R - RENAME CURRENT ACCESS NAME      )");
    }
    PrintAt(rt_, row, kHintColumn, "( D - REDEFINE DRIVE OF DATA DISKETTE )");
    // The short menu tells how to reach the full one, where designing and
    // the administration are.
    if (ShortStyle()) PrintAt(rt_, ++row, kHintColumn, "( ~ - FULL MENU: DESIGN AND MORE      )");
    con_.Locate(menu_row_, kAnswerColumn);
  }

  // Reads options until the menu is to be built again.
  void OptionLoop() {
    for (;;) {
      // The skip holds for a single build. Once the prompt is reached it is cleared, so a rebuild
      // after '~', U or R goes through the access name step again.
      skip_access_prompt_ = false;
      DrawOptionPrompt();
      KeyAnswer a = GetKey(rt_);
      const char k = a.Char();
      if (a.code == kKeyAltF4) {
        EditUserNotes(rt_);
        continue;
      }
      if (k == 'U' && ShortWithDefault()) continue;
      help_id_ = ShortStyle() ? "0.04.5" : "0.04";
      if (k == 'D') {
        while (AskDataDrive(rt_) == kDriveAskAgain) {
          DrawScreen();
          DrawOptionPrompt();
        }
        continue;
      }
      if (a.code == kKeyF4 && HelpAvailable(cb_)) {
        ShowHelp(rt_, help_id_);
        // The access name was settled before the help was shown, so the rebuild must not ask for
        // it a second time.
        skip_access_prompt_ = true;
        return;
      }
      if (k == '~') {
        // Every short style, 11 to 13 included, goes to 0, and 0 goes to 1; the return makes Build
        // draw the other form.
        cb_.MenuStyle = cb_.MenuStyle == 0 ? 1 : 0;
        return;
      }
      char option = k;
      // Maps the short menu's letters to option numbers so that the rest of the loop serves both
      // forms. B and C both become option 3, and MenuStyle, 13 or 12, keeps them apart. Other keys
      // return to the prompt, so digits do nothing here; U passes through unchanged.
      if (ShortStyle() && k != 'U') {
        if (k == 'E') EndOfSession(rt_);
        if (k == 'A') {
          option = '2';
          cb_.MenuStyle = 11;
        } else if (k == 'B') {
          option = '3';
          cb_.MenuStyle = 13;
        } else if (k == 'C') {
          option = '3';
          cb_.MenuStyle = 12;
        } else {
          continue;
        }
      }
      // Refuses the options that DrawScreen left out. At level 2, for example, 5 is accepted while
      // 4, 6 and 7 bring the prompt back.
      if ((option == '4' && Level() < 4) || (option == '6' && Level() < 5) ||
          (option == '5' && Level() < 2) || (option == '7' && Level() < 3))
        continue;
      if (option == 'R' && ShortStyle()) continue;
      if (option == '9') EndOfSession(rt_);
      if (option == '8') {
        SystemParametersEditor(rt_, st_);
        skip_access_prompt_ = true;
        return;
      }
      if (option == 'U' || option == 'R') {
        int r = option == 'U' ? UseAnotherAccessName(rt_, acc_)
                              : RenameCurrentAccessName(rt_, st_, acc_);
        if (r == kAccessEndSession) EndOfSession(rt_);
        if (r == kAccessRebuildMenu) return;
        continue;
      }
      // Bounds the index into kDispatch: just '1' to '7' get past, and subtracting '0' gives 1 to
      // 7.
      if (option < '1' || option > '7') continue;
      if (!CheckAccessBeforeOption(rt_, st_, acc_)) continue;
      Dispatch(option - '0');
      return;  // the chain failed twice
    }
  }

  // Chains the program of the option; returns after a second failure.
  void Dispatch(int option) {
    const DispatchEntry& d = kDispatch[option];
    const int16_t chain_code = cb_.ChainCode;
    con_.SetMonochrome(IsMonochrome(cb_));
    ShowFunctionKeyScreen(rt_);
    ClearMessageArea(rt_);
    con_.Color(15, 0);
    PrintAt(rt_, cb_.MessageRow + 1, cb_.LeftMargin + 25, "COMMAND  and  MESSAGE AREA");
    con_.Color(7, 0);
    cb_.ChainCode = static_cast<int16_t>(d.chain_code);
    // Copied again at each dispatch because the system parameters editor is given st_, and the
    // level there may differ from the one stored at start-up.
    cb_.ExperienceLevel = static_cast<int16_t>(Level());
    if (d.report_entry) cb_.ReportEntry = static_cast<int16_t>(d.report_entry);
    const std::string target = cb_.ProgramDrive + cb_.WorkDirectory + d.program;
    for (;;) {
      // Repeated on the second pass because DiskettePrompt may have read and written the symbol
      // file since the first.
      rt_.files.CloseAll();
      rt_.Chain(target);  // returns only when the program cannot be reached
      // The first failure finds the flag false, sets it, asks for the diskette and tries once
      // more; the second finds it true and leaves the loop.
      if (chain_retry_) break;
      chain_retry_ = true;
      DiskettePrompt(option);
    }
    // Back at the menu the program is ORBIT1 again.
    cb_.ChainCode = chain_code;
    skip_access_prompt_ = true;
  }

  void DiskettePrompt(int option) {
    // The table counts diskettes from 0 and the prompt from 1, so an entry of 1 asks for diskette
    // 2. Glyphs are carried only when n is above 1.
    int n = cb_.ProgramDiskTable(option, 1) + 1;
    con_.Color(7, 0);
    ClearMessageArea(rt_);
    con_.Print(InsertDisketteText(cb_, NumberText(n)));
    // The glyphs travel with the user to another program diskette.
    if (n > 1 && cb_.SymbolsState == 0) ReadSymbolGlyphs(rt_);
    // Until this key the old diskette is expected in the drive, afterwards the new one. Reading
    // the glyphs must therefore stay above this call and writing them below it.
    PressAnyKey(rt_);
    if (n > 1 && cb_.SymbolsState == 1) WriteCarriedGlyphs(rt_);
    con_.Color(7, 0);
    ClearMessageArea(rt_);
  }

  Runtime& rt_;
  CommonBlock& cb_;
  Console& con_;
  Orbit1State& st_;
  AccessState acc_;
  int menu_row_ = 13;
  bool skip_access_prompt_ = false;
  bool chain_retry_ = false;
  std::string help_id_ = "0.04";
};

}  // namespace

void MainMenu(Runtime& rt, Orbit1State& st) {
  MainMenuRun menu(rt, st);
  menu.Run();
}

// The files are closed before the text says so or asks for another diskette. "MULTI " is compared
// with its trailing blank, so a value without the blank would get the other text.
void EndOfSession(Runtime& rt, int status) {
  CommonBlock& cb = rt.cb;
  ClearScreenWithFrame(rt, Context::kPlain);
  rt.files.CloseAll();
  PrintAt(rt, 12, 30, "SESSION COMPLETED");
  rt.con.Locate(cb.MessageRow, cb.LeftMargin);
  // The key request follows a text of its own, never an empty row.
  rt.con.Print(cb.ProgramDisks == "MULTI "
                   ? "TO CONTINUE OPERATION, INSERT A DISKETTE CONTAINING  DOS  IN DRIVE A:"
                   : "ALL FILES ARE CLOSED");
  PressAnyKey(rt);
  rt.con.Cls();
  rt.EndSession(status);
}

void ShowFunctionKeyScreen(Runtime& rt) {
  Console& con = rt.con;
  FramedScreen(rt, Context::kPlain, " FUNCTION KEYS (for information only)", 3, 21);
  con.HideCursor();
  con.Color(15, 0);
  PrintAt(rt, 5, 21, "F1 - RESTART CURRENT FUNCTION STEP");
  PrintAt(rt, 7, 21, "F2 - INTERRUPT AND PROCEED TO NEXT STEP");
  PrintAt(rt, 9, 21, "F3 - RETURN TO PREVIOUS MENU");
  PrintAt(rt, 11, 21, "F4 - HELP  ( Alt + F4  - USER NOTES )");
  PrintAt(rt, 13, 21, "End Key - COMPLETE CURRENT STEP AND PROCEED");
  Stars(rt, 16, 6, 15, "FUNCTION KEYS (F1-F4) ARE ACTIVE WHEN USER RESPONSE IS REQUESTED");
  Stars(rt, 18, 13, 9, "DO NOT REMOVE DISKETTES, UNLESS REQUESTED BY SYSTEM");
  Stars(rt, 19, 22, 9, "OR UNTIL MAIN MENU IS DISPLAYED");
  con.Color(7, 0);
}

void ReadSymbolGlyphs(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  SymbolGlyphSet glyphs;
  // Reads into a local set first, so a failed read leaves the glyphs in the common block
  // untouched.
  if (ReadSymbolFile(rt, glyphs) != 0) {
    cb.SymbolsState = 2;
    return;
  }
  for (int i = 1; i <= kGlyphCount; ++i) cb.SymbolGlyphs(i) = glyphs[static_cast<size_t>(i - 1)];
  cb.SymbolsState = 1;
}

void WriteCarriedGlyphs(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  const std::string dummy = ProgramDriveFile(cb, "DUMMY.###");
  rt.files.Close(kWorkChannel);
  // Creating a scratch file shows whether the diskette can be written before the symbol file is
  // touched. Only the write-protected result stops the writing; after another error the glyphs are
  // still tried.
  int trial = rt.files.OpenOutput(kWorkChannel, dummy);
  if (trial == 0) {
    rt.files.Close(kWorkChannel);
    rt.files.Kill(dummy);
  }
  InstallationWrite hold(rt, SymbolFileName(cb), trial == kWriteProtected);
  if (trial != kWriteProtected && hold.held()) {
    SymbolGlyphSet glyphs;
    for (int i = 1; i <= kGlyphCount; ++i) glyphs[static_cast<size_t>(i - 1)] = cb.SymbolGlyphs(i);
    // The glyphs are emptied only after a successful write; after a failure they stay in the
    // common block.
    if (WriteSymbolRecords(rt, glyphs) == 0)
      for (int i = 1; i <= kGlyphCount; ++i) cb.SymbolGlyphs(i).clear();
  }
  // DiskettePrompt reads at state 0 and writes at state 1, so 2 keeps it from carrying the glyphs
  // again, even when this write failed.
  cb.SymbolsState = 2;
}

}  // namespace orbit
