// The data-entry screen of the working siblings PANUPDT and PANDATA: the
// home file's screen with the current record's values in its entry areas,
// and a command prompt whose commands come from constant tables (keyword
// row, action): the record commands every data-entry screen offers, the
// program's own, and End. Records are entered with the line editor
// against the definition (record_rules.h) and stored through the home file
// (home_family.h).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/keyword_rows.h"
#include "common/program.h"
#include "siblings/record_entry/record_rules.h"

namespace orbit {

class DataEntry;

// One command of the prompt: the KeywordTable row that gives its symbol
// and name, what it does, and whether it changes records (refused with
// message 31 while the file may only be browsed).
using EntryAction = void (*)(DataEntry& screen);
struct EntryCommand {
  int keyword_row;
  EntryAction run;
  bool changes_records = false;
};


// The commands every data-entry screen offers, for the programs' tables.
void CommandAdd(DataEntry& s);
void CommandChange(DataEntry& s);
void CommandDelete(DataEntry& s);
void CommandNext(DataEntry& s);
void CommandPrevious(DataEntry& s);
void CommandFind(DataEntry& s);
void CommandQuery(DataEntry& s);
void CommandSort(DataEntry& s);
void CommandLookUp(DataEntry& s);
void CommandReport(DataEntry& s);
void CommandEnd(DataEntry& s);

// The record commands of every data-entry screen, in the prompt's order.
inline constexpr EntryCommand kRecordCommands[] = {
    {kRowAdd, CommandAdd, true},
    {kRowChange, CommandChange, true},
    {kRowDelete, CommandDelete, true},
    {kRowNext, CommandNext},
    {kRowPrevious, CommandPrevious},
    {kRowFind, CommandFind},
    {kRowQuery, CommandQuery},
    {kRowSort, CommandSort},
    {kRowLookUp, CommandLookUp},
    {kRowReport, CommandReport},
};

// What the screen shows and where it stands; made anew at each start.
struct DataEntryState {
  int arrival_code = 0;    // ChainCode on arrival
  std::string record;      // the record shown, "" for none
  int number = 0;          // its record number, 0 for none
  int ordinal = 0;         // its ordinal in the index (whole-file browsing)
  int position = 0;        // its place in SelectedRecords (selection browsing)
  bool selection = false;  // browsing the records PANQRY selected
};

class DataEntry {
 public:
  // The prompt offers kRecordCommands, then `own`, then End.
  DataEntry(Runtime& rt, const PrologueResult& pro, std::span<const EntryCommand> own,
            std::string help_id);
  [[noreturn]] void Run();

  // ---- for the commands -------------------------------------------------
  Runtime& rt;
  CommonBlock& cb;
  DataEntryState st;

  // The whole screen: definition, status line, record count, values.
  void Paint();
  void ShowValues(const RecordValues& values);
  // A numbered message on the message area with its key wait.
  void Message(const std::string& text);
  // A yes/no question on the message area with its help page (F4 shows
  // it and the question is asked again); true for "Y".
  bool Confirm(const std::string& question, const std::string& help_id);
  // Lets the user type the typed fields of `values`, each checked as it is
  // left and all again at the end. Returns 0 when accepted, kExitF3 when
  // abandoned (values are then as they were).
  int EnterRecord(RecordValues& values, bool adding);
  // Makes record `number` the one shown (its ordinal or place found).
  bool ShowRecordNumber(int number);
  // Shows the next or the previous record of the index or the selection.
  void Step(int direction);
  // No record shown: the entry areas are empty.
  void ShowNone();
  // Shows the first record of the index or the selection.
  void FirstRecord();
  // Chains a program with ChainCode `code` (files closed).
  [[noreturn]] void ChainTo(const char* program, int16_t code);
  const std::string& help_id() const { return help_id_; }

 private:
  void PositionText();
  std::vector<EntryCommand> commands_;
  std::string help_id_;
};

// Runs the data-entry screen of a program (PANUPDT, PANDATA) with the
// program's own commands after the record commands.
void RunDataEntry(Runtime& rt, const PrologueResult& pro, std::span<const EntryCommand> own,
                  const std::string& help_id);

}  // namespace orbit
