// Screen definitions: the field table and text tables in the common block,
// the ".SCR" screen file they are loaded from and written to, and the
// shared operations that number, measure and check a definition (display/
// paints it and shows the messages of its checks).
//
// Screen file: per entry twenty items, written as two lines; items 1-17 are
// Row, Column, DataLength, attributes 5 to 17 and the title, items 18-20 the
// edit specification, the value rule and the reserve text. Numbers are
// signed decimals, texts are in double quotes. TitleLength is not stored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"

namespace orbit {

// Longest text a definition table holds; longer texts are cut on loading.
constexpr int kMaxDefinitionText = 255;

// Items of one entry in a screen file.
constexpr int kScreenFileItems = 20;

// One entry as stored in a screen file: items 1-16 as numbers, items 17-20
// as texts. Item k (1-3) is attribute k, item k (4-16) attribute k + 1;
// TitleLength (attribute 4) is not stored.
struct ScreenFileEntry {
  std::array<int16_t, 16> number{};   // item k at number[k - 1]
  std::array<std::string, 4> text{};  // title, edit spec, rule, reserve

  // Attribute `column` (1-17) of the field table; TitleLength is the
  // title's length.
  int16_t Attribute(int column) const;
  void SetAttribute(int column, int16_t value);  // TitleLength is ignored
  const std::string& Title() const { return text[0]; }
  int16_t DataLength() const { return number[2]; }
};

// Reads the twenty items of the next entry from an open sequential file;
// numbers are held to 16 bits, texts cut at kMaxDefinitionText. Returns the
// first file error (0 when the entry is complete).
int ReadScreenFileEntry(Files& files, int channel, ScreenFileEntry& entry);
// The entry in screen file format (two lines, see ScreenEntryText).
std::string ScreenFileEntryText(const ScreenFileEntry& entry);
// Entry i of the tables as stored, and back: PutEntryInTables sets all
// attributes, TitleLength from the title, the title and, when `texts`, the
// edit specification, rule and reserve text.
ScreenFileEntry EntryOfTables(const CommonBlock& cb, int entry);
void PutEntryInTables(CommonBlock& cb, int entry, const ScreenFileEntry& stored,
                      bool texts = true);

// ---- loading -----------------------------------------------------------

// How a screen file is read: the channel, whether the edit
// patterns, rules and reserve texts are taken (otherwise they keep
// their contents), and whether range wildcards are converted.
struct ScreenLoad {
  int channel = 2;
  bool texts = true;
  bool convert_wildcards = false;
};
// The designers, the tutorial reader and the tools: channel 2, all texts.
inline constexpr ScreenLoad kLoadWhole{2, true, false};
// PANMAIN's own screen: all texts, range wildcards converted.
inline constexpr ScreenLoad kLoadForEntry{2, true, true};
// A look-up file's screen while the home screen stays loaded: channel 4,
// titles and field table only.
inline constexpr ScreenLoad kLoadForLookup{4, false, false};
// The mode a ChainCode stands for: kChainDataEntry converts wildcards,
// kChainLookupLoad or more reads on channel 4 without the texts.
ScreenLoad ScreenLoadFor(int chain_code);

// Counts the complete entries of the screen file ScreenFileName into
// FieldTotal and sets WidestField. A missing or unreadable file (an entry
// cut short included) gives FieldTotal -1 and, in *message, "01-d:NAME.SCR
// IS A NEW NAME IN THE SPECIFIED DRIVE" (a file that is not there) or
// "06-CANNOT READ ..." with the cause, for the program to show (*message is
// empty otherwise); more entries than MaxFields give FieldTotal 0. Returns
// FieldTotal.
int CountEntries(Runtime& rt, const ScreenLoad& mode, std::string* message);

// Reads entries 1 to FieldTotal of the screen file into the tables, as the
// mode says. A file error ends the loading silently; the entries read
// completely so far stay, the others keep their previous contents.
void LoadEntries(Runtime& rt, const ScreenLoad& mode);

// CountEntries, then LoadEntries when there is at least one entry.
// Returns FieldTotal; *message as CountEntries gives it.
int LoadScreen(Runtime& rt, const ScreenLoad& mode, std::string* message);

// ---- derived values ----------------------------------------------------

// Makes the bounds of the ranges in entry's value list comparable: "*" in a
// low bound becomes a blank, in a high bound the character MaxInputCharCode.
void ConvertRangeWildcards(CommonBlock& cb, int entry);

// Numbers record offsets and key positions in table order; the first data
// field always becomes a key field, and key fields get AccessMode 2.
void NumberKeysAndOffsets(CommonBlock& cb);

// Sets ScreenRecordLength, KeyLength, FirstDataField and FirstDataLength.
// A derived screen (DerivedScreenFlag 1) takes the record lengths from its
// base screen's file BaseScreenFileName; a flag above 1 leaves all as is.
void ComputeLengths(Runtime& rt);

// Loads the screen file ScreenFileName of a derived screen as it is used
// over its base's data file `base_screen_file` ("C:ORDERS.SCR"): the
// record offsets and key positions stay as the derived-screen match stored
// them (the base's; -1 for a field without a place in the record), the
// record and key lengths are those of the base's definition with its keys
// numbered (as the family's index has them), the first data field is the
// derived screen's, and BaseScreenFileName names the base. Returns
// FieldTotal, as LoadScreen (0 when the base cannot be read); `message`
// as LoadScreen's.
int LoadDerivedScreen(Runtime& rt, const ScreenLoad& mode, std::string_view base_screen_file,
                      std::string* message);

// ---- checking ---------------------------------------------------------

// One fault of the consistency check: a rule fault (`rule`, the outcome of
// CheckRuleText, with its entry and excess) or the text of an attribute or
// position fault ("07-FIELD ...").
struct ConsistencyFault {
  int rule = 0;
  int entry = 0;
  int excess = 0;
  std::string text;
};

// Checks every entry (with RuleCheck::kCheck first its value rule by the
// data-entry check of CheckRuleText, definition/rules.h; then, when
// DesignSwitch is not 0, the attributes and positions) and gives the
// faults in that order; the program lists them (ConsistencyCheck,
// display/consistency.h). Nothing is changed but the right-alignment of
// short numeric items in value lists.
enum class RuleCheck { kSkip, kCheck };
std::vector<ConsistencyFault> ConsistencyFaults(CommonBlock& cb, RuleCheck rules);

// ---- writing -----------------------------------------------------------

// Text of one entry / of entries 1 to FieldTotal in screen file format.
// A double quote inside a text is written as the grave accent and line
// ends as blanks, so that every text reads back as one item.
std::string ScreenEntryText(const CommonBlock& cb, int entry);
std::string ScreenFileText(const CommonBlock& cb);

// Writes entries 1 to FieldTotal to the screen file `name` as a whole (an
// interrupted write leaves the old file). Returns the file error, 0 if none.
int WriteScreenFile(Runtime& rt, std::string_view name);

// ---- records -----------------------------------------------------------

// Value of data field `field` in a record: its DataLength characters from
// RecordOffset, blank-padded where the record is short. A field without a
// place in the record reads as blanks; a text item or an entry outside
// 1..FieldTotal reads as "".
std::string FieldOfRecord(const CommonBlock& cb, int field,
                          std::string_view record);

// Record key of a record: the values of the key fields (KeyPosition > 0),
// each at its KeyPosition, upper-cased.
std::string RecordKey(const CommonBlock& cb, std::string_view record);

}  // namespace orbit
