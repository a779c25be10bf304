// PANMAIN's run: its own state, made anew at each start, and the steps of
// its three jobs (look-up visit, restart, query and sort set-up). Shared by
// the source files of entry/.
#pragma once

#include <string>

#include "common/program.h"
#include "common/work_datafile.h"
#include "common/work_definition.h"

namespace orbit {

// What the file-name dialogue chose.
struct FileChoice {
  std::string screen;     // screen file name, "C:CUSTOMER.SCR"
  std::string field;      // field name (with its colon when shorter than 12); empty: main index
  std::string alternate;  // alternate index files (drive, colon, name) when one was chosen
  bool from_list = false; // chosen from the selection list
};

// The home file as it was when the look-up visit started.
struct HomeContext {
  DefinitionWork definition;
  DataFileWork data;
  std::string alternate_index;
};

// How a step of the dialogue ended: 0 when it went on, else the line
// editor's code of the key that leaves (F1, F2, F3).
constexpr int kGoOn = 0;

struct PanmainState {
  int chain_code = 0;         // ChainCode on arrival (the prologue's copy)
  HomeContext home;           // saved at the start of a look-up visit
  bool file_open = false;     // the look-up file's index and data are open (5, 4)
  bool have_file = false;     // a look-up file was opened in this visit
  FileKey current;            // the look-up file shown: its slot
  DefinitionWork lookup_definition;  // the look-up file's definition, kept
  DataFileWork lookup_data;          // while the home screen is redrawn
  int corner = 1;             // window corner 1-4
  int window_fg = 0;          // window colours
  int window_bg = 7;
  int first_field = 1;        // first field shown in the window
  bool shifted = false;       // lines shown from their 39th character
  bool back_from_menu = false;  // the file-name prompt was reached by menu item 1
  bool record_shown = false;  // a record window is on the screen
};

// Closes every channel but the home file's index (1) and data (3).
void CloseAllButHome(Runtime& rt);

// The sort field of a file opened by a field name: the first key field
// whose title matches the name (a name with its colon at p: a title of p
// characters equal to the name's first p; a name without one: a title
// whose first 12 characters equal it). Sets FirstDataField and
// FirstDataLength; returns the field's number, 0 when none matches.
int SortFieldByName(CommonBlock& cb, const std::string& name);

class Panmain {
 public:
  Panmain(Runtime& rt, const PrologueResult& pro);
  [[noreturn]] void Run();

  // ---- panmain.cpp ---------------------------------------------------------
  [[noreturn]] void RestartPath();
  [[noreturn]] void QueryOrSortSetup();
  // Exits from the query and sort set-up: 0 the normal end, else F2 or F3.
  [[noreturn]] void LeaveSetup(int exit_code);
  [[noreturn]] void DispatchAfterVisit(int key);
  [[noreturn]] void ChainTo(const char* program);
  // Opens the home file's index on channel 1 and data on channel 3.
  void ReopenHomeFiles();
  bool HomeLoaded() const;
  // The home-file rule: asks for a screen when none of the access name is
  // loaded; leaving the prompt goes back to the main program.
  void EnsureHomeFile();
  // Loads a chosen screen and opens its family as the home file; 0, or the
  // number of the message shown.
  int OpenHome(const FileChoice& choice);
  void PaintHome();
  void PromptColours();
  // A numbered message on the row below the prompt row, with its key wait.
  void Message(const std::string& text, int row = 0);
  // The status line with a text of its own (reverse video).
  void StatusText(const std::string& text, int col = 0);

  // ---- lookup_visit.cpp ------------------------------------------------------
  [[noreturn]] void LookupVisit();
  // The file-name dialogue up to an open file: kGoOn with the file open
  // (look-up) or chosen (home), else the key that leaves.
  int AskFile(FileChoice& choice, bool home);
  int SelectionList(FileChoice& choice);
  // The drive letter of the data files; kGoOn or the key that leaves.
  int AskDrive(char& drive);
  // The administration-file look-up; 0, 2 or 3 (the message shown).
  int AdminLookup(FileChoice& choice);
  // Loads and opens a look-up file as *Open* does; 0 or the message number.
  int OpenLookupFile(const FileKey& file);
  // The look-up menu until the visit is left; returns the key code.
  int LookupMenu();
  void DrawMenu();
  void DrawWindow();
  void ShowByPosition();
  void FindInLookup();
  void RememberFile();
  void RedrawHomeScreen();
  void CloseLookupFiles();

  // ---- query_entry.cpp -------------------------------------------------------
  // The query entry; 0 when the query is stored, else F2 or F3.
  int QueryEntry();
  // The home screen with every usable field's number beside its title.
  void ShowFieldNumbers();

  // ---- sort_entry.cpp --------------------------------------------------------
  // The sort set-up; 0 at the normal end, else F2 or F3.
  int SortSetup();

 private:
  Runtime& rt_;
  CommonBlock& cb_;
  PanmainState st_;
};

}  // namespace orbit
