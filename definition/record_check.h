// The checks a record's values pass before they enter a family, kept in
// one place for everything that writes records: each value against its
// field's edit pattern (position by position) and value list, the key
// field not empty, and the whole key unique in the file. Data entry
// (PANUPDT, PANDATA) checks each typed field as it is left with
// CheckFieldValue; the tools that bring records in from outside
// (`orbit file import`, `orbit file update`, and any importer of rows)
// take whole rows through a RecordChecker, which also knows the whole keys
// of the file, and `orbit file check` runs the same checks over the
// records a file holds.
#pragma once

#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

#include "common/common_block.h"
#include "definition/rules.h"

namespace orbit {

// Outcomes of the checks; each equals the number of its message.
enum EntryCheck : int {
  kEntryOk = 0,
  kEntryBadCharacter = 24,  // "24-POSITION n OF title TAKES ..."
  kEntryNotInList = 25,     // "25-value IS NOT ALLOWED IN title"
  kEntryDuplicateKey = 26,  // "26-KEY value ALREADY EXISTS IN name"
  kEntryEmptyKey = 34,      // "34-title (KEY) MUST NOT BE EMPTY"
  kEntryComputation = 52,   // "52-COMPUTATION OF title CANNOT BE MADE"
  kEntryNotFitting = -1,    // a row whose values do not fit the record (no message number)
};

// The values of a record: one text per entry (1-based at [entry - 1]),
// each DataLength characters; text items hold "".
using RecordValues = std::vector<std::string>;

// The values of a record (FieldOfRecord for every entry), and the record
// made of them.
RecordValues ValuesOfRecord(const CommonBlock& cb, std::string_view record);
std::string RecordOfValues(const CommonBlock& cb, const RecordValues& values);

// A field's title as messages name it: without its trailing blanks, or
// "FIELD #n" when it has none.
std::string TitleInMessages(const CommonBlock& cb, int entry);

// A value as data entry takes it from the keyboard: the line editor
// upper-cases what is typed (LowerAlphabet -> UpperAlphabet).
std::string EnteredValue(const CommonBlock& cb, std::string_view typed);

// Checks a value of entry against its edit specification and its value
// list, and the first data field for being empty. *message receives the
// message text. Positions after the last non-blank character are the part
// not typed and always pass.
int CheckFieldValue(const CommonBlock& cb, int entry, std::string_view value,
                    std::string* message = nullptr);

// "26-KEY value ALREADY EXISTS IN file" for a record whose sort field (the
// first data field) holds `sort_value`; `file` is the file as messages name
// it (the data file's name without its extension).
std::string DuplicateKeyText(std::string_view sort_value, std::string_view file);

// The data fields of the definition that have a place in the record, in
// table order: the columns of a row.
std::vector<int> RowFields(const CommonBlock& cb);

// What one field asks of its values: the edit specification position by
// position, the value list (when its rule is one), and whether the field
// is numeric. Read once from the definition for many checks.
struct FieldRules {
  int entry = 0;
  std::string format;  // ExpandEditSpec
  ParsedRule rule;
  bool numeric = false;
};
FieldRules RulesOfField(const CommonBlock& cb, int entry);
// CheckFieldValue with the field's rules read already.
int CheckFieldValue(const CommonBlock& cb, const FieldRules& rules, std::string_view value,
                    std::string* message = nullptr);

// Why a row or a record is refused.
struct RecordFault {
  int outcome = kEntryOk;  // an EntryCheck code; kEntryOk when it passes
  int field = 0;           // the entry refused (for a duplicate key, the first data field)
  int column = 0;          // its 1-based place among the row's columns (rows only)
  int other_record = 0;    // a duplicate key: the record that holds it
  std::string message;     // the numbered message, as data entry shows it
  bool ok() const { return outcome == kEntryOk; }
};

// The checks of whole records against one definition (the one in the
// common block when it is made; keys and offsets numbered, lengths
// computed) and the whole keys of one file. A tool makes one per run: it
// holds the records the file has (Hold), then takes each row or record that
// is to enter it (TakeRow, Take) and holds those it adds.
// How TakeRow takes a row's values: as data entry takes what is typed
// (upper-cased), or as they are given (texts the system ships, such as the
// tutorial's help pages, keep their small letters).
enum class RowCase { kAsTyped, kAsGiven };

class RecordChecker {
 public:
  explicit RecordChecker(const CommonBlock& cb, RowCase row_case = RowCase::kAsTyped);

  // How message 26 names the file: the data file's name without its
  // extension unless another is given (a tool names a file on a host path
  // by its own name, not by the drive it was opened through).
  void NameFileAs(std::string name) { file_ = std::move(name); }

  // A record of the file as record number `number`: its whole key is
  // taken. A record given twice under one number counts once.
  void Hold(std::string_view record, int number);
  // The first record held with this whole key other than `except`, or 0.
  int HolderOf(std::string_view key, int except = 0) const;

  // The record's whole key against the records held other than `number`:
  // kEntryDuplicateKey with the first such holder, or a pass.
  RecordFault KeyHeldByAnother(std::string_view record, int number = 0) const;
  // The values of `fields` in a record (all data fields when empty).
  RecordFault CheckValues(std::string_view record, const std::vector<int>& fields = {}) const;
  // The values and the whole key of a record to be added: a key that a
  // record held has is refused (kEntryDuplicateKey, with the holder).
  RecordFault Check(std::string_view record) const;
  // Check, then Hold as record `number` when it passes.
  RecordFault Take(std::string_view record, int number);

  // A row of values, one per RowFields column in table order, in the PC
  // character set: each value is taken as data entry takes what is typed
  // (EnteredValue; as given with RowCase::kAsGiven), must fit its field (kEntryNotFitting) and pass the
  // checks of Take. *record receives the record made of the row. A row
  // with the wrong number of values is refused with kEntryNotFitting and
  // column 0.
  RecordFault TakeRow(const std::vector<std::string>& values, int number, std::string* record);

  const std::vector<int>& columns() const { return columns_; }

 private:
  int ColumnOf(int entry) const;  // 0 when it is no column
  const CommonBlock& cb_;
  RowCase row_case_;
  std::string file_;
  std::vector<int> columns_;
  // What each column asks of its values, read from the definition once.
  std::vector<FieldRules> rules_;
  // The whole keys held, each once, in one buffer of key_width_ bytes a
  // key, found through an open-addressing table of their places + 1; per
  // key the first two records that hold it (enough to find one other than
  // a given record).
  size_t Slot(std::string_view key) const;
  void Grow();
  size_t key_width_ = 0;
  std::string keys_;
  std::vector<int> first_, second_;
  std::vector<uint32_t> slots_;
};

}  // namespace orbit
