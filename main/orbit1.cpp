/*
 * Starts a session and prepares ORBIT1 for the main menu. StartupMain sets the fields of a new
 * session and chains ORBIT1, whose entry runs Orbit1Startup and then enters the menu, which does
 * not return. Orbit1Startup gathers the system parameters in Orbit1State and copies them to the
 * common block, through which they reach other programs. Order matters: what must outlast
 * SetCommonDefaults is saved first, and the parameters are read before anything is derived from
 * them.
 */
#include "main/orbit1.h"

#include <cctype>
#include <cmath>

#include "common/chain_codes.h"
#include "common/screen_prims.h"
#include "main/keywords.h"
#include "main/tutorial.h"
#include "platform/errors.h"

namespace orbit {

// Matches by prefix. Other printer types keep the current character, so a change from an OKI type
// to an unlisted one leaves 191 in place.
int PrinterBlockCharFor(const std::string& printer_type, int current) {
  if (printer_type.rfind("OKI", 0) == 0) return 191;
  if (printer_type.rfind("EPS", 0) == 0) return 223;
  return current;
}

void ApplySystemParameters(CommonBlock& cb, Orbit1State& st) {
  const SystemParameters& p = st.params;
  cb.ProgramDrive = p.ProgramDrive;
  cb.AdminDrive = p.AdminDrive;
  cb.PrinterType = p.PrinterType;
  cb.LinesPerPage = static_cast<int16_t>(p.LinesPerPage);
  cb.ProgramDisks = p.ProgramDisks;
  cb.LastDriveLetter = p.LastDriveLetter;
  cb.SymbolWidth = static_cast<int16_t>(p.SymbolWidth);
  cb.SymbolHeight = static_cast<int16_t>(p.SymbolHeight);
  cb.SystemPassword = p.SystemPassword;
  cb.WorkDirectory = p.WorkDirectory;
  cb.AccessName = p.DefaultAccessName;
  st.PrinterBlockChar = PrinterBlockCharFor(p.PrinterType, st.PrinterBlockChar);
  std::string blank = " ";
  cb.FrameHorizontal = cb.FrameVertical = cb.FrameTopLeft = blank;
  cb.FrameTopRight = cb.FrameBottomLeft = cb.FrameBottomRight = blank;
  // Needs the exact nine characters, four trailing blanks included. With another value the frame
  // characters stay blank, yet FrameMode below is still kFrameDrawn unless the value begins with
  // NONE.
  if (p.DisplayFrame == "LINES    ") {
    cb.FrameHorizontal = "\xCD";
    cb.FrameVertical = "\xBA";
    cb.FrameTopLeft = "\xC9";
    cb.FrameTopRight = "\xBB";
    cb.FrameBottomLeft = "\xC8";
    cb.FrameBottomRight = "\xBC";
  }
  cb.FrameMode = p.DisplayFrame.compare(0, 4, "NONE") == 0 ? kFrameNone : kFrameDrawn;
}

void CompleteParmString(Runtime& rt, const SystemParameters& p) {
  CommonBlock& cb = rt.cb;
  // Fixed layout: 45 characters kept, 5 of display type, 4 of access name, then the time. Each
  // part is padded or cut to its width because the menu reads the access name at offset 50.
  std::string s = cb.ParmString.substr(0, 45);
  s.resize(45, ' ');
  std::string display = p.DisplayType;
  display.resize(5, ' ');
  std::string access = p.DefaultAccessName;
  access.resize(4, ' ');
  s += display + access;
  std::string time = rt.clock.TimeText();
  // A time text beginning with "00" is replaced by eight blanks; "01" and later are kept.
  s += time.compare(0, 2, "00") > 0 ? time : std::string(8, ' ');
  cb.ParmString = s;
}

namespace {

void Centered(Runtime& rt, int row, const std::string& text) {
  // A text of 53 characters gives 1 + 27 / 2 = 14, leaving 13 columns free on the left and 14 on
  // the right.
  int col = 1 + (80 - static_cast<int>(text.size())) / 2;
  PrintAt(rt, row, col, text);
}

}  // namespace

void ShowWelcomeScreen(Runtime& rt) {
  Console& con = rt.con;
  con.Color(7, 0);
  PrintAt(rt, 4, 30, "W E L C O M E   T O");
  con.Color(9, 0);
  PrintAt(rt, 7, 28, "O R B I T");
  con.Color(7, 0);
  con.Print("   S Y S T E M");
  con.Color(15, 0);
  Centered(rt, 10, "MENU-DRIVEN DATA MANAGEMENT FOR THE PERSONAL COMPUTER");
  con.Color(7, 0);
  Centered(rt, 12, "DESIGN SCREENS AND FILES, ASK QUESTIONS OF YOUR DATA,");
  Centered(rt, 13, "UPDATE MANY RECORDS AT ONCE AND PRINT YOUR OWN REPORTS");
  Centered(rt, 14, "- ALL WITH FUNCTION KEYS, WITHOUT WRITING A PROGRAM -");
  Centered(rt, 17, "BUILT ANEW BY THE ORBIT DEVELOPERS");
  Centered(rt, 19, "FREE SOFTWARE FOR TODAY'S TERMINALS");
}

// Only "first", in upper or lower case, limits the screen to once a session; an unknown value acts
// like "always".
bool WelcomeWanted(const Settings& settings, const CommonBlock& cb) {
  std::string when = settings.Get("session", "welcome", "always");
  for (char& c : when) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return when != "first" || cb.WelcomeShown == 0;
}

void DiskettePresenceCheck(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  size_t pos = cb.UpperAlphabet.find(cb.LastDriveLetter.empty() ? '\0' : cb.LastDriveLetter[0]);
  int n = pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
  // n is the one-based place of the last drive letter, so with A to Z in the alphabet "C" checks
  // A, B and C. A letter not found, or one in place 24, skips the check.
  if (n == 0 || n == 24) return;
  for (int i = 1; i <= n; ++i) {
    char d = cb.UpperAlphabet[static_cast<size_t>(i - 1)];
    std::string name = std::string(1, d) + ":" + cb.WorkDirectory + "DUMMY.###";
    // Deleting a scratch file serves as the probe: only "not ready" matters, and a missing file
    // counts as a ready drive. Each drive gets one prompt and is not probed again after the key.
    if (rt.files.Kill(name) != kDiskNotReady) continue;
    ClearMessageArea(rt);
    rt.con.Color(7, 0);
    PrintAt(rt, cb.MessageRow, cb.LeftMargin,
            std::string("INSERT DISKETTE IN DRIVE ") + d + " AND PRESS ANY KEY");
    PrintAt(rt, cb.MessageRow + 1, cb.LeftMargin,
            "IF DISKETTE IS NOT INSERTED, YOU MAY PROCEED TO CHANGE SYSTEM PARAMETERS ONLY");
    rt.con.ShowCursor(0, cb.CursorStopLine);
    // Drops keys typed earlier, which would otherwise answer the prompt before the user has read
    // it.
    rt.con.DiscardTypeahead();
    rt.con.WaitKey();
    rt.con.HideCursor();
    ClearMessageArea(rt);
  }
}

void Orbit1Startup(Runtime& rt, Orbit1State& st) {
  CommonBlock& cb = rt.cb;
  // 1-2: defaults.
  // MenuStyle and HelpFieldCount have no defaults and keep their values.
  std::string work_directory = cb.WorkDirectory;
  Table1<std::string, 3> notes = cb.UserNotes;
  // Only the first note is tested; when it is empty, the other two are not restored either.
  bool have_notes = !cb.UserNotes(1).empty();
  SetCommonDefaults(cb);
  // Notes travel with the common block from program to program.
  if (have_notes) cb.UserNotes = notes;
  st.params = DefaultSystemParameters(rt.settings);
  // 3: PARM.SYS from the current drive.
  ReadParmSys(rt, work_directory + "PARM.SYS", st.params);
  // 6-11: constants, printer, frame.
  ApplySystemParameters(cb, st);
  cb.ExperienceLevel = static_cast<int16_t>(st.params.ExperienceLevel);
  // 12: the welcome screen, at every start or only at the first of the
  // session; a key ends the pause.
  rt.con.Color(7, 0);
  rt.con.SetBorder(1);
  rt.con.SetMonochrome(st.params.DisplayType.compare(0, 4, "MONO") == 0);
  ClearScreenWithFrame(rt, Context::kPlain);
  if (WelcomeWanted(rt.settings, cb)) {
    ShowWelcomeScreen(rt);
    rt.con.Pause(200);
    cb.WelcomeShown = 1;
  }
  // 13: fixed tables.
  st.WithheldKeywords = {4, 11, 16, 17, 21, 26, 28, 33, 35, 36, 37, 42, 43, 51, 75};
  // 14: data drive and the diskette check.
  if (cb.ProgramDisks != "MULTI ") {
    // Set before CompleteParmString and the keyword list, and only after ApplySystemParameters has
    // filled in ProgramDisks.
    cb.DataDriveLetter = "C";
  } else {
    cb.DataDriveLetter = "B";
    DiskettePresenceCheck(rt);
  }
  // 15-16.
  CompleteParmString(rt, st.params);
  st.StartupAccessName = st.params.DefaultAccessName;
  // 17-18.
  LoadKeywordTable(rt, st);
  if (cb.HelpFieldCount != -1) LoadTutorial(rt);
}

void Orbit1Main(Runtime& rt, const PrologueResult&) {
  // Lives for this run of ORBIT1 alone; what has to survive a chain must be in the common block.
  Orbit1State st;
  Orbit1Startup(rt, st);
  MainMenu(rt, st);
}

void StartupMain(Runtime& rt, const PrologueResult&) {
  // Makes the short menu the first one shown. Orbit1Startup leaves MenuStyle alone, so a later
  // choice of the full menu outlasts a restart of ORBIT1.
  rt.cb.MenuStyle = 1;
  rt.cb.WelcomeShown = 0;  // a new session
  int error = rt.Chain("ORBIT1");
  // ORBIT1 could not be reached.
  rt.files.CloseAll();
  rt.con.Color(7, 0);
  rt.con.Cls();
  // Stored before EndSession, which ends the program with status 1.
  rt.exit_message = "cannot start ORBIT1: drive " + std::string(1, rt.drives.current()) +
                    ": is not ready (error " + std::to_string(error) + ")";
  rt.EndSession(1);
}

void RegisterMainPrograms() {
  // Neither runs the prologue: STARTUP is run from the operating system and
  // ORBIT1 gives the common block its defaults.
  RegisterProgram({.name = "STARTUP", .entry = StartupMain, .runs_prologue = false});
  RegisterProgram({.name = "ORBIT1",
                   .entry = Orbit1Main,
                   .runs_prologue = false,
                   .edit_filter = EditFilter::kNoSlash});
}

}  // namespace orbit
