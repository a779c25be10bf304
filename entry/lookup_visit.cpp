// The file look-up visit: the file-name dialogue (also used to choose the
// home file), the selection list, the administration-file look-up, and the
// look-up menu with its record windows.
#include <algorithm>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "common/editline.h"
#include "common/file_messages.h"
#include "common/help.h"
#include "common/keyword_rows.h"
#include "common/names.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_ops.h"
#include "definition/definition.h"
#include "display/paint.h"
#include "entry/panmain_run.h"
#include "query/query_language.h"

namespace orbit {
namespace {

// A look-up file's definition, texts included (so that the type of its
// sort field is its own), read on channel 4.
constexpr ScreenLoad kLoadLookupFile{4, true, false};

// Keyword rows of the look-up menu, items 1-6.
const std::vector<int> kMenuRows = {kRowFileName, kRowNext,        kRowPrevious,
                                    kRowSelect,   kRowFunctionKey, kRowEnd};
// LookupMenu compares these values with the match that CommandInput gives for kMenuRows, so the
// numbers and the order of that list must change together.
enum MenuItem : int {
  kItemFileName = 1,
  kItemNext = 2,
  kItemPrevious = 3,
  kItemFind = 4,
  kItemRemember = 5,
  kItemLeave = 6,
};
// LookupMenu's answer when item 1 goes back to the file-name prompt.
constexpr int kBackToFilePrompt = -1;

// This is both the number of field rows in a record window and the step by which Up and Down move
// through the fields.
constexpr int kWindowHeight = 7;
constexpr int kFileNameWidth = 8;
constexpr int kFieldNameWidth = 12;

constexpr char kDiamond = 4;
constexpr char kArrowUpDown = 18;
constexpr char kArrowRight = 26;
constexpr char kArrowLeft = 27;
constexpr char kArrowDown = 25;
// The Enter key as drawn on the key caps.
const std::string kEnterSymbol = {static_cast<char>(17), static_cast<char>(196),
                                  static_cast<char>(217)};

// Edits a name field; a name that fills the field is confirmed with Enter
// like a shorter one, so that the keys after it are not taken for the
// next prompt.
int EditName(Runtime& rt, EditState& ed) {
  for (;;) {
    const int code = EditLine(rt, Context::kDataEntry, ed);
    if (code != kExitFull) return code;
    // The same EditState goes back to EditLine with the cursor column at the field's end; the loop
    // leaves on the first code other than kExitFull.
    ed.col = ed.field_end;
  }
}

// "A:STOCK.SCR" gives "STOCK". The length test leaves a name of two characters or fewer as it is,
// even if it ends in a colon.
std::string WithoutDriveAndExtension(const std::string& screen) {
  std::string n = NameWithoutExtension(screen);
  return n.size() > 2 && n[1] == ':' ? n.substr(2) : n;
}

}  // namespace

// ---- the visit ---------------------------------------------------------------

void Panmain::LookupVisit() {
  // Look-up files are loaded into the same cb_ that holds the home file, so its definition part,
  // data part and alternate index name are kept aside for the whole visit.
  st_.home.definition = cb_;
  st_.home.data = cb_;
  st_.home.alternate_index = cb_.AlternateIndexName;
  cb_.ChainCode = kChainDataEntry;
  int key;
  // Each turn opens one file through AskFile and then stays in the menu. LookupMenu answers
  // kBackToFilePrompt for item 1 and also when a remembered file can't be opened; another answer
  // ends the visit and becomes the key to dispatch.
  for (;;) {
    FileChoice choice;
    key = AskFile(choice, false);
    if (key != kGoOn) break;
    key = LookupMenu();
    if (key != kBackToFilePrompt) break;
  }
  // The order matters: the family is closed while cb_ still describes the look-up file, then the
  // home parts go back, and the dispatch comes last so that it finds the home file's state.
  CloseLookupFiles();
  static_cast<DefinitionWork&>(cb_) = st_.home.definition;
  static_cast<DataFileWork&>(cb_) = st_.home.data;
  cb_.AlternateIndexName = st_.home.alternate_index;
  DispatchAfterVisit(key);
}

void Panmain::CloseLookupFiles() {
  CloseFamily(rt_, LookupFiles());
  st_.file_open = false;
}

void Panmain::RedrawHomeScreen() {
  // The home screen from the saved context; the look-up file's tables come
  // back afterwards, so that the windows keep showing it.
  DefinitionWork lookup_definition = cb_;
  DataFileWork lookup_data = cb_;
  // PaintDefinition reads its tables from cb_, so the home parts are put there just for the
  // painting and the look-up parts follow straight after.
  if (st_.have_file) {
    static_cast<DefinitionWork&>(cb_) = st_.home.definition;
    static_cast<DataFileWork&>(cb_) = st_.home.data;
  }
  PaintDefinition(rt_, Context::kDataEntry);
  if (st_.have_file) {
    static_cast<DefinitionWork&>(cb_) = lookup_definition;
    static_cast<DataFileWork&>(cb_) = lookup_data;
  }
  const std::string& name = cb_.KeywordTable(kRowLookUp, 2);
  rt_.con.Color(0, 7);
  PrintAt(rt_, cb_.MessageRow - 1, 2, std::string(static_cast<size_t>(cb_.ScreenWidth - 2), ' '));
  PrintAt(rt_, cb_.MessageRow - 1, 35, " " + WithoutTrailingBlanks(name) + " ");
  rt_.con.Color(7, 0);
  // The repaint has wiped the record window. With the flag off, the scroll and colour keys change
  // their settings without drawing a window, until another record is shown.
  st_.record_shown = false;
}

// ---- the file-name dialogue -------------------------------------------------------

int Panmain::AskFile(FileChoice& choice, bool home) {
  // Asks until a file is settled or F1, F2 or F3 leaves with its exit code. With `home` set, kGoOn
  // hands the choice back unopened; otherwise kGoOn means that OpenLookupFile has succeeded. Each
  // `continue` begins the dialogue again from the file name.
  const int col = cb_.LeftMargin + 3;
  const int row = cb_.MessageRow;
  // Rebuilds the background after a help page: an empty frame when choosing the home file, the
  // home screen during a visit. The prompt itself comes back through the `continue` after each
  // call.
  auto help = [&](std::string_view id) {
    if (!HelpAvailable(cb_)) return;
    ShowHelp(rt_, id);
    if (home) ClearScreenWithFrame(rt_, Context::kDataEntry);
    else RedrawHomeScreen();
  };
  for (;;) {
    rt_.con.Color(7, 0);
    ClearMessageArea(rt_);
    StatusText("PRESS  F1  Key TO EXIT");
    st_.corner = 1;
    PromptColours();
    PrintAt(rt_, row, col, "ENTER FILE NAME =>");
    const int field = col + 18;
    PrintAt(rt_, row, field + 15, "( S - FILE NAME SELECTION )");
    EditState ed = EditState::Field(row, field, kFileNameWidth);
    PrintAt(rt_, row, field, std::string(kFileNameWidth, '_'));
    rt_.con.Locate(row, field);
    const int code = EditName(rt_, ed);
    if (code == kExitF1 || code == kExitF2 || code == kExitF3) return code;
    if (code == kExitF4) {
      help("2.09.2");
      continue;
    }
    if (code == kExitAltF4) {
      EditUserNotes(rt_);
      continue;
    }
    std::string name = TrimField(ed.text);
    choice = FileChoice{};
    if (name.empty()) {
      // Enter on an empty field reopens the file that menu item 1 has just closed. In other cases
      // an empty name simply asks again.
      if (!home && st_.back_from_menu && st_.have_file) {
        if (OpenLookupFile(st_.current) == 0) return kGoOn;
      }
      continue;
    }
    bool from_list = false;
    if (name == "S") {
      // When the list has nothing eligible it returns kGoOn, and S goes on as a typed file name.
      const int r = SelectionList(choice);
      if (r == kExitF4) {
        help("2.09.2");
        continue;
      }
      if (r == kExitF1 || r == kExitF2 || r == kExitF3) return r;
      if (r == kExitEnter) {
        // The bare name replaces S, so a listed file goes through the same drive question and
        // administration check as a typed one; just the field prompt is left out, because the list
        // has already set the field.
        name = BareName(choice.screen);
        from_list = true;
      }
    }
    const std::string upper = UpperCased(cb_, name);
    // These two names are taken from the administration drive and skip the drive question, the
    // field prompt and AdminLookup. Field and alternate are emptied because a choice from the list
    // may have filled them.
    if (upper == "HELPUSER" || upper == "PROCUSER") {
      choice.screen = cb_.AdminDrive + upper + ".SCR";
      choice.field.clear();
      choice.alternate.clear();
    } else {
      char drive = ' ';
      const int d = AskDrive(drive);
      if (d == kExitF4) {
        help("0.06");
        continue;
      }
      if (d != kGoOn) return d;
      // The extension is added below, so a name that already contains a dot is not accepted and
      // the dialogue starts over.
      if (name.find('.') != std::string::npos) continue;
      choice.screen = std::string(1, drive) + ":" + name + ".SCR";
      if (!from_list) {
        rt_.con.Color(7, 0);
        PromptColours();
        PrintAt(rt_, row + 1, col, "ENTER FIELD NAME (OPTIONAL) =>");
        const int fcol = col + 30;
        PrintAt(rt_, row + 1, fcol, std::string(kFieldNameWidth, '_'));
        EditState fe = EditState::Field(row + 1, fcol, kFieldNameWidth);
        rt_.con.Locate(row + 1, fcol);
        const int fc = EditName(rt_, fe);
        if (fc == kExitF1 || fc == kExitF2 || fc == kExitF3) return fc;
        if (fc == kExitF4) {
          help("2.09.2");
          continue;
        }
        std::string typed_field = TrimField(fe.text);
        // A typed "QTY" becomes "QTY:", the form AdminLookup accepts for a key registered with or
        // without its colon. A name that fills all 12 positions has no room for one and stays as
        // typed.
        if (!typed_field.empty() && typed_field.size() < kFieldNameWidth) typed_field += ":";
        choice.field = typed_field;
      }
      if (AdminLookup(choice) != 0) continue;
    }
    if (home) return kGoOn;
    FileKey file;
    file.ScreenFile = choice.screen;
    file.FieldName = choice.field;
    file.AlternateIndex = choice.alternate;
    // The flag follows from the alternate name that AdminLookup left: empty means the file's own
    // index, anything else an alternate one.
    file.AlternateFlag = choice.alternate.empty() ? 0 : 1;
    if (OpenLookupFile(file) == 0) return kGoOn;
  }
}

// Gives the drive without asking when a data drive is set. Otherwise it waits for a letter from A
// to the last drive: "D" allows A to D, and an empty setting allows A and B. F1 to F4 return their
// exit codes, F4 just when help is available, and other keys are ignored.
int Panmain::AskDrive(char& drive) {
  const std::string& data = cb_.DataDriveLetter;
  if (!data.empty() && data[0] != ' ') {
    drive = data[0];
    return kGoOn;
  }
  const char last = cb_.LastDriveLetter.empty() ? 'B' : cb_.LastDriveLetter[0];
  for (;;) {
    PromptColours();
    PrintAt(rt_, cb_.MessageRow, cb_.LeftMargin + 3 + 52,
            std::string("ENTER DRIVE (A-") + last + ")=>");
    KeyAnswer a = GetKey(rt_);
    rt_.con.Color(7, 0);
    if (a.code == kKeyF1) return kExitF1;
    if (a.code == kKeyF2) return kExitF2;
    if (a.code == kKeyF3) return kExitF3;
    if (a.code == kKeyF4 && HelpAvailable(cb_)) return kExitF4;
    if (!a.key.extended && a.key.code >= 'A' && a.key.code <= last) {
      drive = static_cast<char>(a.key.code);
      return kGoOn;
    }
  }
}

// Offers the screens registered under the current access name, one at a time on the message row.
// Enter fills the choice and returns kExitEnter, a function key returns its own code, and an empty
// list returns kGoOn with the choice untouched.
int Panmain::SelectionList(FileChoice& choice) {
  std::vector<AdminRecord> eligible;
  for (const AdminRecord& r : ReadAdminList(rt_, ScreenAdmName(cb_)))
    if (r.type_code != "PC" && r.type_code != "DB" && r.access_name == cb_.AccessName)
      eligible.push_back(r);
  if (eligible.empty()) return kGoOn;
  StatusText(std::string(" USE ARROWS (") + kArrowDown + ") TO SCROLL NAMES,       PRESS " +
                 kEnterSymbol + " KEY TO SELECT NAME",
             cb_.LeftMargin);
  size_t i = 0;
  for (;;) {
    const AdminRecord& r = eligible[i];
    const int col = cb_.LeftMargin + 3;
    // The whole prompt row: the file-name prompt and its "( S - ... )".
    rt_.con.Color(7, 0);
    PrintAt(rt_, cb_.MessageRow, col, std::string(static_cast<size_t>(cb_.RightMargin - col), ' '));
    rt_.con.Color(st_.window_fg, st_.window_bg);
    PrintAt(rt_, cb_.MessageRow, col, BareName(r.first_name) + "  by  " + r.key_field + " ");
    rt_.con.Color(7, 0);
    rt_.con.Locate(cb_.MessageRow, col);
    rt_.con.ShowCursor(0, cb_.CursorStopLine);
    Key k = rt_.con.WaitKey();
    rt_.con.HideCursor();
    if (k.IsExt(scan::kDown)) {
      // Down wraps round but Up does not: with three names, Down from index 2 shows index 0, while
      // Up at index 0 stays there.
      i = (i + 1) % eligible.size();
    } else if (k.IsExt(scan::kUp)) {
      if (i > 0) --i;
    } else if (k.IsChar(chr::kEnter)) {
      // The list's own status text goes with it.
      StatusText("PRESS  F1  Key TO EXIT");
      choice.screen = r.first_name;
      // A screen's own registration names its own index: the file is
      // opened as when its name is typed (an empty one too, for adding
      // records); a view's names the field of its alternate index.
      choice.field = BareName(r.second_name) == BareName(r.first_name) ? "" : WithoutTrailingBlanks(r.key_field);
      choice.from_list = true;
      return kExitEnter;
    } else if (k.IsExt(scan::kF1)) {
      return kExitF1;
    } else if (k.IsExt(scan::kF2)) {
      return kExitF2;
    } else if (k.IsExt(scan::kF3)) {
      return kExitF3;
    } else if (k.IsExt(scan::kF4) && HelpAvailable(cb_)) {
      return kExitF4;
    }
  }
}

// Finds the administration record that lets this access name use the file, and sets
// choice.alternate from it. Returns 0 when found, 2 when the matching records belong to other
// access names, and 3 when there are none; the last two show a message first.
int Panmain::AdminLookup(FileChoice& choice) {
  const std::string s = WithoutDriveAndExtension(choice.screen);
  const std::string field = WithoutTrailingBlanks(choice.field);
  bool referenced = false;
  for (AdminRecord r : ReadAdminList(rt_, ScreenAdmName(cb_))) {
    if (r.type_code == "PC" || r.type_code == "DB") continue;
    SetAdminRecordDrive(cb_, r);
    const std::string first = BareName(r.first_name), second = BareName(r.second_name);
    // Without a field name, the record wanted is the screen's own registration, whose first and
    // second names are both the screen's. A record that has it as second name but fails the rest
    // just turns the final message from 03 into 02.
    if (field.empty()) {
      if (second == s) referenced = true;
      if (second == s && first == s && r.access_name == cb_.AccessName) {
        choice.alternate.clear();
        return 0;
      }
      continue;
    }
    const std::string key = WithoutTrailingBlanks(r.key_field);
    const bool same_field = key == field || key + ":" == field;
    if (!same_field || first != s) continue;
    if (r.access_name != cb_.AccessName) {
      referenced = true;
      continue;
    }
    // Equal names mean that the field is the key of the file's own index, so no alternate index is
    // needed.
    if (second == first) {
      choice.alternate.clear();
      return 0;
    }
    // The second name must go on after its two-character drive part: "B:STOCKA" followed by blanks
    // gives the alternate "B:STOCKA", while "B:" followed by blanks is passed over.
    if (r.second_name.size() < 3 || r.second_name[2] == ' ') continue;
    const std::string& n = r.second_name;
    choice.alternate = n.substr(0, n.find(' '));
    return 0;
  }
  Message(referenced ? "02-" + s + " IS USED BY OTHER ACCESS NAMES"
                     : "03-" + s + " HAS NO REFERENCE IN ADMINISTRATION FILE");
  return referenced ? 2 : 3;
}

// Closes the look-up file in use, then loads and opens another; 0 means success, and the failures
// have other codes. The state in st_ is filled in at the very end, so after a failure file_open is
// false and st_.current still names the last file that opened.
int Panmain::OpenLookupFile(const FileKey& file) {
  CloseLookupFiles();
  SetFamilyNames(cb_, file.ScreenFile);
  if (file.AlternateFlag != 0) SetAlternateIndexNames(cb_, file.AlternateIndex);
  cb_.AlternateIndexName = file.AlternateIndex;
  cb_.DerivedScreenFlag = 0;
  // Read under the family's lock (message 33 while another session changes
  // it). A changed screen's commit cut short after its commit record
  // replaces the screen file with the family's other files: finished
  // first, so that the definition read is the one of the data file.
  FamilyLock lock;
  FileMessages shown;
  const int l = LockFamilyForReading(rt_, lock, LookupFiles(&shown));
  // The collected messages are shown before the result is tested, so that those gathered along
  // with a success appear too.
  ShowFileMessages(rt_, shown);
  if (l) return l;
  std::string message;
  const int total = LoadScreen(rt_, kLoadLookupFile, &message);
  if (!message.empty()) ShowFileMessage(rt_, message);
  if (total < 0) return 1;
  // A negative total is a failed load; zero is a definition without fields, which can't serve as a
  // look-up file and is reported as incompatible.
  if (total == 0) {
    ShowFileMessage(rt_, IncompatibleText(cb_));
    return kIndexIncompatible;
  }
  NumberKeysAndOffsets(cb_);
  ComputeLengths(rt_);
  // The sort field has to be settled from the loaded definition before the family is opened with
  // its keys. A field name the definition doesn't know is reported as incompatible.
  if (!file.FieldName.empty() && SortFieldByName(cb_, file.FieldName) == 0) {
    ShowFileMessage(rt_, IncompatibleText(cb_));
    return kIndexIncompatible;
  }
  shown.clear();
  const int r = OpenFamilyWithKeys(rt_, LookupFiles(&shown));
  ShowFileMessages(rt_, shown);
  if (r != kIndexOk) return r;
  cb_.IndexPosition = 1;
  st_.file_open = true;
  st_.have_file = true;
  // `file` may be st_.current itself, when an empty answer reopens it; the copy then changes
  // nothing. The key position is set after it, from the definition just loaded.
  st_.current = file;
  st_.current.KeyPosition = cb_.FieldTable(cb_.FirstDataField, kKeyPosition);
  st_.first_field = 1;
  st_.shifted = false;
  st_.record_shown = false;
  return 0;
}

// ---- the look-up menu ------------------------------------------------------------

void Panmain::DrawMenu() {
  CommandPrompt(rt_, 0, kMenuRows);
  const bool mono = IsMonochrome(cb_);
  if (mono) rt_.con.Color(0, 7); else rt_.con.Color(15, 2);
  // The four corner numbers form a two by two block matching the screen corners, with the current
  // one replaced by the diamond. Corner 3 takes the bottom line at index (3 - 1) % 2 = 0, the left
  // one.
  std::string top = cb_.UpperAlphabet.substr(26, 2), bottom = cb_.UpperAlphabet.substr(28, 2);
  std::string& line = st_.corner <= 2 ? top : bottom;
  line[static_cast<size_t>((st_.corner - 1) % 2)] = kDiamond;
  PrintAt(rt_, cb_.MessageRow, cb_.LeftMargin, top);
  PrintAt(rt_, cb_.MessageRow + 1, cb_.LeftMargin, bottom);
  rt_.con.Color(7, 0);
  for (int k = 1; k <= kFileKeyCount; ++k) {
    // Labels stand 19 columns apart, except that the first is moved one to the right: F7 starts at
    // LeftMargin + 3, F8 at LeftMargin + 21 and F9 at LeftMargin + 40.
    const int col = 19 * k + cb_.LeftMargin - 17 + (k == 1 ? 1 : 0);
    PrintAt(rt_, cb_.MessageRow + 2, col,
            "F" + std::to_string(k + 6) + "-" +
                NameWithoutExtension(cb_.FileKeyTable(k).ScreenFile));
  }
  if (!mono) {
    rt_.con.Color(0, 7);
    PrintAt(rt_, cb_.KeyLineRow, cb_.LeftMargin,
            "PRESS  ALT  Key AND A NUMBER (1-8) FOR BACKGROUND COLOR");
    rt_.con.Color(7, 0);
  }
}

// Redraws the menu and handles one answer per turn. It returns an exit code that ends the visit,
// or kBackToFilePrompt. With none of the menu's keywords in use there is nothing to choose, and it
// answers kExitEnter at once.
int Panmain::LookupMenu() {
  st_.back_from_menu = false;
  if (!AnyKeywordInUse(cb_, kMenuRows)) return kExitEnter;
  for (;;) {
    DrawMenu();
    // Context 6 makes F7-F10 and Alt with a digit answers of the field.
    CommandAnswer a;
    {
      a = CommandInput(rt_, Context::kReport, 0, kMenuRows);
    }
    switch (a.exit_code) {
      case kExitF1: continue;
      case kExitAltF4: EditUserNotes(rt_); continue;
      case kExitF2: case kExitF3: return a.exit_code;
      case kExitF4:
        if (HelpAvailable(cb_)) {
          ShowHelp(rt_, "2.09");
          RedrawHomeScreen();
        }
        continue;
      case kExitF5: RedrawHomeScreen(); continue;
      case kExitUp:
        st_.first_field = std::max(1, st_.first_field - kWindowHeight);
        if (st_.record_shown) DrawWindow();
        continue;
      case kExitDown:
        // With 20 fields the window starts at 1, 8 and 15; the next step gives 22, which is past
        // the end and goes back to 1. Up stops at 1 instead of wrapping.
        st_.first_field += kWindowHeight;
        if (st_.first_field > cb_.FieldTotal) st_.first_field = 1;
        if (st_.record_shown) DrawWindow();
        continue;
      case kExitBackOut:
        st_.shifted = false;
        if (st_.record_shown) DrawWindow();
        continue;
      case kExitRight:
        st_.shifted = true;
        if (st_.record_shown) DrawWindow();
        continue;
      case kExitAltChar:
        if (!IsMonochrome(cb_) && !a.text.empty()) {
          // Alt with 1 to 7 gives bright white on background 0 to 6, so Alt-3 sets background 2.
          // Alt-8 stands for background 7, where the text is made black to stay readable.
          const int n = static_cast<unsigned char>(a.text[0]) - scan::kAlt1 + 1;
          if (n == 8) {
            st_.window_fg = 0;
            st_.window_bg = 7;
          } else {
            st_.window_fg = 15;
            st_.window_bg = n - 1;
          }
          if (st_.record_shown) DrawWindow();
        }
        continue;
      default: break;
    }
    if (a.exit_code >= kExitF7 && a.exit_code <= kExitF10) {
      // F7 to F10 select slots 1 to 4; an empty slot is ignored.
      const FileKey slot = cb_.FileKeyTable(a.exit_code - kExitF7 + 1);
      if (slot.ScreenFile.empty()) continue;
      // The file shown before has been closed by then, so a failure can't return to this menu and
      // goes to the file-name prompt.
      if (OpenLookupFile(slot) != 0) return kBackToFilePrompt;
      continue;
    }
    switch (a.match) {
      case kItemFileName:
        CloseLookupFiles();
        st_.back_from_menu = true;
        return kBackToFilePrompt;
      case kItemNext: ShowByPosition(); continue;
      case kItemPrevious:
        // Counts on the position standing one past the record shown: with record 5 shown and the
        // position at 6, this gives 4.
        cb_.IndexPosition = static_cast<int16_t>(cb_.IndexPosition - 2);
        ShowByPosition();
        continue;
      case kItemFind: FindInLookup(); continue;
      case kItemRemember: RememberFile(); continue;
      case kItemLeave: return a.exit_code;
      default: break;
    }
    const char c = a.text.empty() ? ' ' : a.text[0];
    // The new corner is marked as soon as the menu is redrawn, but a record window already on the
    // screen stays where it is; the next one drawn uses the new corner.
    if (c >= '1' && c <= '4') st_.corner = c - '0';
  }
}

// Shows the record at IndexPosition. Stepping back before the first record resets the position to
// 1 and leaves the window alone, while going past KeyCount wraps to the first record. A failed
// search keeps the old window and its scroll position.
void Panmain::ShowByPosition() {
  if (cb_.IndexPosition < 1) {
    cb_.IndexPosition = 1;
    return;
  }
  if (cb_.IndexPosition > cb_.KeyCount) cb_.IndexPosition = 1;
  FileMessages shown;
  const int found = FindByPosition(rt_, nullptr, LookupFiles(&shown));
  ShowFileMessages(rt_, shown);
  if (found != kIndexOk) return;
  st_.first_field = 1;
  DrawWindow();
}

void Panmain::FindInLookup() {
  const int f = cb_.FirstDataField;
  if (f < 1) return;
  const std::string prompt = "ENTER SELECTION: " + cb_.FieldTitle(f) + "=>";
  const int col = cb_.LeftMargin + 3;
  const int field = col + static_cast<int>(prompt.size());
  // The field is cut to what remains of the screen line: starting at column 35 of 80, a
  // 60-character key gets 45 positions. At least one position is kept when the prompt leaves no
  // room.
  const int width = std::max(1, std::min<int>(cb_.FirstDataLength, cb_.ScreenWidth - field));
  rt_.con.Color(7, 0);
  ClearMessageArea(rt_);
  PromptColours();
  PrintAt(rt_, cb_.MessageRow, col, prompt);
  PrintAt(rt_, cb_.MessageRow, field, std::string(static_cast<size_t>(width), '_'));
  EditState ed = EditState::Field(cb_.MessageRow, field, width);
  rt_.con.Locate(cb_.MessageRow, field);
  // EditLine is called directly, not through EditName, so a value that fills the field is searched
  // for without waiting for Enter.
  const int code = EditLine(rt_, Context::kDataEntry, ed);
  rt_.con.Color(7, 0);
  // The field may reach past the columns the next prompt clears.
  PrintAt(rt_, cb_.MessageRow, col, std::string(static_cast<size_t>(field + width - col), ' '));
  if (code == kExitF1) return;
  if (code == kExitF4) {
    if (HelpAvailable(cb_)) {
      ShowHelp(rt_, "2.09");
      RedrawHomeScreen();
    }
    return;
  }
  // The value typed: only the filler after its last character is empty.
  std::string typed = WithoutTrailingBlanks(ed.Value());
  // Leading blanks are taken off a text value but stay in a numeric one.
  if (!NumericField(cb_, f)) typed.erase(0, typed.find_first_not_of(' ') == std::string::npos
                                               ? typed.size()
                                               : typed.find_first_not_of(' '));
  if (typed.empty()) return;
  FileMessages shown;
  const int found = FindByKey(rt_, typed, nullptr, LookupFiles(&shown));
  ShowFileMessages(rt_, shown);
  if (found != kIndexOk) return;
  st_.first_field = 1;
  DrawWindow();
}

void Panmain::RememberFile() {
  rt_.con.Color(7, 0);
  ClearMessageArea(rt_);
  PromptColours();
  PrintAt(rt_, cb_.MessageRow, cb_.LeftMargin,
          "PRESS F Key (F7-F10) TO ASSIGN A FUNCTION KEY TO FILE " +
              NameWithoutExtension(st_.current.ScreenFile));
  PrintAt(rt_, cb_.MessageRow + 1, cb_.LeftMargin, "OTHERWISE, PRESS " + kEnterSymbol + " Key");
  rt_.con.Color(7, 0);
  for (;;) {
    rt_.con.ShowCursor(0, cb_.CursorStopLine);
    Key k = rt_.con.WaitKey();
    rt_.con.HideCursor();
    if (k.IsChar(chr::kEnter)) return;
    if (k.extended && k.code >= scan::kF7 && k.code <= scan::kF10) {
      // The whole key is stored, with its field name, alternate index and key position, so that
      // the function key can reopen the file without the dialogue. An earlier assignment of the
      // slot is overwritten.
      cb_.FileKeyTable(k.code - scan::kF7 + 1) = st_.current;
      return;
    }
  }
}

// ---- the record window -------------------------------------------------------------

void Panmain::DrawWindow() {
  // The window takes about half the screen's width. For example, with RightMargin 78, ScreenWidth
  // 80, LeftMargin 2 and MessageRow 23, it is 38 wide and starts at column 2 or 40; its fields
  // begin at row 2 or row 14, with the file name one row above.
  const int width = cb_.RightMargin / 2 - 1;
  const bool right = st_.corner == 2 || st_.corner == 4;
  const int col = right ? cb_.ScreenWidth / 2 + cb_.LeftMargin - 2 : cb_.LeftMargin;
  const int top = st_.corner <= 2 ? 2 : cb_.MessageRow - 9;
  const bool alternate = st_.current.AlternateFlag != 0;
  // A field without a data length has nothing to show, and entries with video attribute 3 are held
  // back when the file is read through an alternate index.
  auto listable = [&](int f) {
    return cb_.FieldTable(f, kDataLength) > 0 &&
           !(alternate && cb_.FieldTable(f, kVideoAttribute) == 3);
  };
  // With nothing to list from the first field shown, go on by 7 fields.
  for (int tries = 0; tries <= cb_.FieldTotal / kWindowHeight + 1; ++tries) {
    bool any = false;
    for (int f = st_.first_field; f <= cb_.FieldTotal && f < st_.first_field + kWindowHeight; ++f)
      any = any || listable(f);
    if (any) break;
    // first_field itself moves, so later scrolling goes on from the page found. The limit on tries
    // ends the search when no field can be listed: 20 fields allow 20 / 7 + 2 = 4 tries.
    st_.first_field += kWindowHeight;
    if (st_.first_field > cb_.FieldTotal) st_.first_field = 1;
  }
  rt_.con.Color(st_.window_fg, st_.window_bg);
  // The heading row of a lower window is blanked across its width. An upper window's heading is on
  // row 1, where just the ten characters of the name are written.
  if (top > 2) PrintAt(rt_, top - 1, col, std::string(static_cast<size_t>(width), ' '));
  std::string name = WithoutDriveAndExtension(cb_.DataFileName);
  name.resize(10, ' ');
  PrintAt(rt_, top - 1, col + 15, name);
  int row = top;
  for (int f = st_.first_field; f <= cb_.FieldTotal && row < top + kWindowHeight; ++f) {
    // A skipped field uses no row, so the seven rows may reach beyond field first_field + 6.
    if (!listable(f)) continue;
    std::string line = cb_.FieldTitle(f) + cb_.FieldValue(f);
    const std::string lead =
        right ? std::string(1, static_cast<char>(FirstCharOf(cb_.FrameVertical))) + " " : "";
    // A window on the right begins with the frame character and a blank, which come out of its
    // width and leave two characters less for the text.
    const int room = width - static_cast<int>(lead.size());
    std::string part = st_.shifted ? (line.size() > static_cast<size_t>(width)
                                          ? line.substr(static_cast<size_t>(width))
                                          : std::string())
                                   : line;
    part.resize(static_cast<size_t>(std::max(0, room)), ' ');
    PrintAt(rt_, row++, col, lead + part);
  }
  // Blanks the unused rows, so that nothing of a longer record shown before remains.
  for (; row < top + kWindowHeight; ++row)
    PrintAt(rt_, row, col, std::string(static_cast<size_t>(width), ' '));
  rt_.con.Color(7, 0);
  st_.record_shown = true;
  StatusText(std::string("   USE ARROWS ") + kArrowLeft + kArrowUpDown + kArrowRight +
                 " TO SCROLL FIELDS, PRESS  F5  Key  TO CLEAR WINDOW(S)",
             cb_.LeftMargin);
}

}  // namespace orbit
