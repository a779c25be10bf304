// LAYSUB, the layout editor in which screens and report-form layouts are
// drawn: the definition in the common block is edited in place, over a
// design area of rows 1 to MessageRow - 2, with one-character commands
// typed at the cursor, and handed back to DESIGN (or, for a form, to
// LAYFORM) by a chain.
#pragma once

#include <string>
#include <vector>

#include "common/dialogues.h"
#include "common/editline.h"
#include "common/prologue.h"
#include "common/runtime.h"
#include "definition/definition.h"
#include "definition/rules.h"

namespace orbit {

// Registers LAYSUB with the family.
void RegisterLayoutPrograms();

// The program: edits the definition and ends with a chain.
void LaysubMain(Runtime& rt, const PrologueResult& pro);

// LAYSUB's own state, made anew at every start.
struct LaysubState {
  int row = 20;  // the cursor in the design area (screen row and column)
  int col = 2;
  bool scratch = false;  // the scratch slot is counted in FieldTotal
  // Per entry, the number by which computations refer to it: its number
  // when the references were last renumbered (MaxFields + n for an entry
  // made since).
  std::vector<int> reference_origin;
  // The look-up list: the entries of another screen, and how its box is.
  enum class Lookup { kNone, kHidden, kShown };
  Lookup lookup = Lookup::kNone;
  std::vector<ScreenFileEntry> lookup_entries;
  int lookup_first = 1;  // first entry shown in the box
  // Per entry (index = entry number), the parsed assignment of the last
  // derived-screen match.
  std::vector<AssignmentRule> assignments;
  // A form's image: DesignPages x (MessageRow - 2) lines of 160 characters.
  std::vector<std::string> form_image;
};

// How a command leaves the editor.
enum class Resume {
  kLastRow,   // cursor-movement mode, cursor on the last design row
  kSameRow,   // cursor-movement mode, cursor on the row it was on
};

class Laysub {
 public:
  // `ctx`: the context DESIGN handed on (the data-entry context of its
  // full checks and matches, ChainCode 0).
  Laysub(Runtime& rt, Context ctx) : rt_(rt), cb_(rt.cb), con_(rt.con), ctx_(ctx) {}
  [[noreturn]] void Run();

 private:
  // ---- geometry --------------------------------------------------------
  bool Form() const;
  int LastRow() const { return cb_.MessageRow - 2; }
  int Pages() const;
  int DesignRows() const { return Pages() * LastRow(); }
  int DesignWidth() const;
  int DesignRow(int r) const { return cb_.WindowRowOffset + r - 1; }
  int DesignCol(int c) const { return cb_.WindowColumnOffset + c - 1; }
  int ScreenCol(int entry) const;
  int Entries() const { return cb_.FieldTotal - (st_.scratch ? 1 : 0); }
  int SpanEnd(int entry) const;  // last screen column of an entry

  // ---- the scratch slot and the entries ----------------------------------
  void CountScratch();
  void UncountScratch();
  std::vector<int> EntriesCovering(int design_row, int from, int to) const;
  void EraseFromScreen(int entry);
  void RemoveEntry(int entry);
  // Applies the removal rules to the entries of the cursor row that
  // overlap screen columns from..to; false (after the message) when a
  // removal is refused, nothing removed then. `by_delete`: the delete
  // command (text items may go while records exist).
  bool RemoveOverlapping(int design_row, int from, int to, bool by_delete, int skip = 0);
  void ShowEntry(int entry);  // in bright white
  void NewEntryMade(int entry);

  // ---- painting ------------------------------------------------------------
  void Paint();
  void BuildImage();
  void ShowWindow();
  void DrawRuler();
  void DrawMap();
  void DrawModeLines(const std::string& mode_text);
  void DrawKeyLine();
  void ShowIndicator();
  void PlaceCursor();
  void ModeColours();
  void BrightWhite();
  void DrawFrameLine();

  // ---- messages ------------------------------------------------------------
  MessagePlace Here(bool clear = true) const;  // the message row from DesignLeftColumn
  YesNo Ask(const std::string& question, const char* help_id);
  // "74-ERROR IN LINE r" (", LIMIT EXCEEDED"): an item cannot stand there.
  void LineErrorMessage(int r, bool limit = false);
  // A note after ClearMessageArea from LeftMargin, and the key wait (on the
  // next row when asked).
  void WriteNote(const std::string& text, bool key_on_next_row = false);
  // "76-DATA FIELDS CANNOT BE ADDED, DELETED, OR MOVED WITHOUT RISK" for
  // line r of a screen whose file holds records.
  void FieldsAtRiskMessage(int r);
  void MessageAt(const std::string& text, int row, int col);
  void AfterMessage();

  // ---- cursor-movement mode and its commands -----------------------------
  void CursorMode();
  // Waits for a key with the cursor and the position indicator shown.
  Key EditorKey();
  // The window number a digit chooses on a form; 0 for any other key.
  int WindowDigit(const Key& key) const;
  bool MoveCursor(const Key& key);
  bool IsCommandChar(const Key& key) const;
  // Writes a command character at the cursor; false when the command is
  // dropped (it was typed in the last column).
  bool WriteCommandChar(uint8_t c);
  bool MoveWindow(int x);
  Resume Delete();
  Resume Move();
  Resume PullPush(bool pull);
  Resume Help();
  void Finish();
  void Abandon();
  [[noreturn]] void ChainTo(const char* program);

  // ---- field insertion (insert.cpp) ------------------------------------------
  Resume InsertFieldMode();
  void ParseFieldText(const std::string& text, int s);

  // ---- the field sequence (sequence.cpp) -------------------------------------
  struct SequenceEnd {
    int last_key = 0;
    bool back_to_editing = false;  // the key-title rule sent the user back
  };
  SequenceEnd FieldSequenceStep();
  SequenceEnd UserDefinedOrder();
  bool CancelMode(std::vector<int>& chosen);
  void ShowNumbers(const std::vector<int>& chosen);
  // F4 and Alt+F4 at a FIELD_NUMBER prompt; true when the answer was one.
  bool AsideAtNumbers(const CommandAnswer& a, const char* help_id,
                      const std::vector<int>& chosen);
  SequenceEnd Apply(const std::vector<int>& order, int last_key);
  void SequenceSeparator(const std::string& title);

  // ---- the look-up (lookup.cpp) ------------------------------------------------
  void LookupCommand();
  int ShowLookupPage(int start);
  void ShowLookupBox();
  bool LookupKey(const Key& key);
  Resume InsertLookedUpField(const std::string& text, int s);
  bool LookupLoaded() const { return st_.lookup != LaysubState::Lookup::kNone; }

  // ---- derived screens --------------------------------------------------------
  void CompleteDerivedScreen();

  Runtime& rt_;
  CommonBlock& cb_;
  Console& con_;
  const Context ctx_;
  LaysubState st_;
};

}  // namespace orbit
