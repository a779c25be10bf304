/*
 * Runs the screen that shows one record at a time and carries out the commands typed under it. Run
 * opens the files, settles whether browsing follows the selection or the index, and loops over
 * keys and the command list. The commands share DataEntry::st, which holds the shown record's
 * number and text together with its place: `position` in the selection, `ordinal` in the index.
 * Number 0 means that no record is shown. Add and change follow one path: assignments, typing in
 * EnterRecord, assignments again, computations, then the write, with a return to typing when a
 * computation or the key is refused.
 */
#include "siblings/record_entry/data_entry.h"

#include <algorithm>
#include <cmath>

#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/editline.h"
#include "common/entry_status.h"
#include "common/file_messages.h"
#include "common/help.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "datafile/chain_walk.h"
#include "datafile/family.h"
#include "datafile/index_ops.h"
#include "definition/definition.h"
#include "display/paint.h"
#include "siblings/record_entry/home_family.h"
#include "siblings/record_entry/selection.h"

namespace orbit {
namespace {

constexpr const char* kEntryHint =
    "TYPE THE VALUES ( PRESS  End Key  WHEN DONE,  F1 - AGAIN,  F3 - CANCEL )";

// The record number of the entry with ordinal `ordinal`, whose block is
// the loaded one (after a find); 0 when it is not there.
int RecordAtOrdinal(const CommonBlock& cb, int ordinal) {
  int p = 0;
  // Follows the chain of blocks from block 1 and adds up the keys passed. The step count ends the
  // walk after BlockCount blocks, so a chain that runs in a circle cannot hold it for ever.
  for (int b = 1, steps = 0; b >= 1 && b <= cb.BlockCount && steps < cb.BlockCount; ++steps) {
    if (b == cb.LoadedBlock) {
      // With 18 keys in the blocks before the loaded one, ordinal 21 is its third entry.
      const int i = ordinal - p;
      return i >= 1 && i <= cb.LoadedKeys ? cb.EntryRecord(i) : 0;
    }
    p += cb.KeysInBlock(b);
    b = cb.NextBlock(b);
  }
  return 0;
}

// A value as the entry area shows it: empty places at the end as filler.
std::string Shown(const std::string& value, int width, bool hidden) {
  // A hidden value is painted as filler over the full width, so not even its length can be seen.
  if (hidden) return std::string(static_cast<size_t>(std::max(0, width)), kFieldFiller);
  return ShownWithFiller(value, width);
}

// The value typed into an entry area: only the filler after its last
// character is empty ("_" typed or stored is a character).
std::string Typed(const EditState& ed, int width) {
  std::string text = ed.Value();
  // Filled with blanks to the field's full width, as a stored value is. A negative width counts as
  // 0, since the conversion to size_t would make it huge.
  text.resize(static_cast<size_t>(std::max(0, width)), ' ');
  return text;
}

// The entry area starts right after the title: a title at column 10 with length 8 puts it at
// column 18.
int AreaColumn(const CommonBlock& cb, int f) {
  return cb.FieldTable(f, kColumn) + cb.FieldTable(f, kTitleLength);
}

}  // namespace

DataEntry::DataEntry(Runtime& r, const PrologueResult& pro, std::span<const EntryCommand> own,
                     std::string help_id)
    : rt(r), cb(r.cb), commands_(std::begin(kRecordCommands), std::end(kRecordCommands)),
      help_id_(std::move(help_id)) {
  // The order matters: Run builds the keyword rows from this list and uses the answer as an index
  // into it. End is added last, after the program's own commands.
  commands_.insert(commands_.end(), own.begin(), own.end());
  commands_.push_back({kRowEnd, CommandEnd});
  st.arrival_code = pro.chain_code;
}

// Leaves the shown record's number in the common block, from which Run shows it again on a later
// arrival. A 0 leads to the first record instead.
void DataEntry::ChainTo(const char* program, int16_t code) {
  cb.CurrentRecord = static_cast<int16_t>(st.number);
  rt.con.Color(7, 0);
  ChainWithCode(rt, program, code);
}

void DataEntry::Message(const std::string& text) {
  ShowNumberedText(rt, text, {.fg = 7, .bg = 0, .clear_after = true});
}

// Anything other than a yes counts as a no.
bool DataEntry::Confirm(const std::string& question, const std::string& help_id) {
  return AskYesNo(rt, {.text = question,
                       .help_id = help_id,
                       .redraw = [this] { Paint(); },
                       .at = {.clear_after = true}}) == YesNo::kYes;
}

void DataEntry::PositionText() {
  // The record's place on the top row, unless an entry of the screen uses it.
  for (int f = 1; f <= cb.FieldTotal; ++f)
    if (cb.FieldTable(f, kRow) == 1) return;
  std::string text;
  if (st.selection) {
    const int n = static_cast<int>(cb.SelectedRecords.size());
    text = st.number > 0 ? " RECORD " + std::to_string(st.position) + " OF " + std::to_string(n) +
                               " SELECTED "
                         : " " + std::to_string(n) + " RECORDS SELECTED ";
  } else {
    text = st.number > 0 ? " RECORD " + std::to_string(st.ordinal) + " OF " +
                               std::to_string(std::max<int>(0, cb.KeyCount)) + " "
                         : " " + std::to_string(std::max<int>(0, cb.KeyCount)) + " RECORDS ";
  }
  const char frame = static_cast<char>(FirstCharOf(cb.FrameHorizontal));
  rt.con.Color(0, 7);
  // The frame is drawn over the old text first, because a shorter text would leave part of it
  // standing. On a screen 80 wide " RECORD 3 OF 120 " has 17 characters, starts in column 62 and
  // ends in column 78, where the frame piece ends too.
  PrintAt(rt, 1, 50, std::string(29, frame));
  PrintAt(rt, 1, cb.ScreenWidth - 1 - static_cast<int>(text.size()), text);
  rt.con.Color(7, 0);
}

void DataEntry::ShowValues(const RecordValues& values) {
  for (int f = 1; f <= cb.FieldTotal && f <= static_cast<int>(values.size()); ++f) {
    const int len = cb.FieldTable(f, kDataLength);
    if (len <= 0) continue;
    // On a derived screen a hidden field is skipped altogether; on others it is painted as filler.
    if (cb.DerivedScreenFlag != 0 && cb.FieldTable(f, kVideoAttribute) == 3) continue;
    SetFieldColour(rt, f);
    PrintAt(rt, cb.FieldTable(f, kRow), AreaColumn(cb, f),
            Shown(values[static_cast<size_t>(f - 1)], len, cb.FieldTable(f, kVideoAttribute) == 3));
  }
  rt.con.Color(7, 0);
}

// Clears number and record before painting, so that the commands that need a record refuse and
// PositionText shows just the total.
void DataEntry::ShowNone() {
  st.record.clear();
  st.number = 0;
  ShowValues(RecordValues(static_cast<size_t>(std::max<int>(0, cb.FieldTotal))));
  PositionText();
}

// Paints the values from st.record, not those being typed. EnterRecord therefore shows its own
// values again after calling this.
void DataEntry::Paint() {
  PaintDefinition(rt, Context::kDataEntry);
  DrawEntryStatusLine(rt);
  if (st.number > 0) ShowValues(ValuesOfRecord(cb, st.record));
  PositionText();
}

// Returns false, with state and screen untouched, when the number is out of range or the record
// cannot be read; the caller decides what to show then. On success it brings number, text and
// place into line together.
bool DataEntry::ShowRecordNumber(int number) {
  std::string record;
  if (number < 1 || number > cb.RecordCount ||
      ReadDataRecord(rt, number, record, HomeFiles()) != kIndexOk)
    return false;
  if (st.selection) {
    auto& sel = cb.SelectedRecords;
    auto it = std::find(sel.begin(), sel.end(), static_cast<int16_t>(number));
    // A record outside the selection can be shown as well; the position then stays where it was.
    if (it != sel.end()) st.position = static_cast<int>(it - sel.begin()) + 1;
  }
  std::string key = RecordKey(cb, record);
  key.resize(static_cast<size_t>(cb.KeyBytes()), ' ');
  int ordinal = 0;
  // The ordinal is found by key and record number together, so the entry is the one of this very
  // record. If the search fails, the old ordinal stays.
  if (LocateRecordEntry(rt, key, number, nullptr, &ordinal) == kIndexOk) st.ordinal = ordinal;
  st.record = record;
  st.number = number;
  ShowValues(ValuesOfRecord(cb, record));
  PositionText();
  return true;
}

void DataEntry::FirstRecord() {
  if (st.selection) {
    if (cb.SelectedRecords.empty() || !ShowRecordNumber(cb.SelectedRecords.front())) ShowNone();
    else st.position = 1;
    return;
  }
  // From ordinal 0 a step forward lands on entry 1, whether or not a record is shown.
  st.ordinal = 0;
  Step(1);
}

void DataEntry::Step(int direction) {
  if (st.selection) {
    const int n = static_cast<int>(cb.SelectedRecords.size());
    if (n == 0) return ShowNone();
    // Going forward from the last record leads round to the first, while going back from the first
    // beeps and stays: at 5 of 5 the next is 1, at 1 the one before is refused. With no record
    // shown, either direction starts at 1.
    int p = st.number > 0 ? st.position + direction : 1;
    if (p > n) p = 1;
    if (p < 1) {
      rt.con.Beep();
      return;
    }
    st.position = p;
    if (!ShowRecordNumber(cb.SelectedRecords[static_cast<size_t>(p - 1)])) ShowNone();
    // ShowRecordNumber sets the position to the first place where the number stands. Setting it
    // again keeps the step's own place should the number occur twice.
    st.position = p;
    return;
  }
  if (cb.KeyCount < 1 || cb.NextRecord <= 1) return ShowNone();
  int want = st.number > 0 ? st.ordinal + direction : 1;
  if (want > cb.KeyCount) want = 1;
  if (want < 1) {
    rt.con.Beep();
    return;
  }
  // FindByPosition takes the wanted ordinal from here, so it has to be set before the call.
  cb.IndexPosition = static_cast<int16_t>(want);
  std::string record;
  FileMessages shown;
  const int found = FindByPosition(rt, &record, HomeFiles(&shown));
  ShowFileMessages(rt, shown);
  if (found != kIndexOk) return ShowNone();
  st.ordinal = want;
  // Relies on the block that the find has just loaded, so no other index work may come between the
  // two.
  st.number = RecordAtOrdinal(cb, want);
  st.record = record;
  ShowValues(ValuesOfRecord(cb, record));
  PositionText();
}

// Lets the user type the fields in turn. Returns 0 when the values passed their checks, or kExitF3
// with `values` put back as they came. When no field is open to typing, it returns 0 at once and
// the caller goes on to write.
int DataEntry::EnterRecord(RecordValues& values, bool adding) {
  const RecordValues original = values;
  std::vector<int> fields;
  for (int f = 1; f <= cb.FieldTotal && f <= static_cast<int>(values.size()); ++f)
    if (HowEntered(cb, f, adding) == FieldEntry::kTyped) fields.push_back(f);
  auto hint = [&] {
    rt.con.Color(7, 0);
    ClearMessageArea(rt);
    rt.con.Color(15, 0);
    PrintAt(rt, cb.MessageRow, cb.LeftMargin, kEntryHint);
    rt.con.Color(7, 0);
  };
  auto check = [&](int f) {
    std::string message;
    if (CheckFieldValue(cb, f, values[static_cast<size_t>(f - 1)], &message) == kEntryOk) return true;
    Message(message);
    // The message took the place of the hint on the message area, so the hint is painted again.
    hint();
    return false;
  };
  hint();
  ShowValues(values);
  size_t at = 0;
  while (!fields.empty()) {
    const int f = fields[at];
    const int len = cb.FieldTable(f, kDataLength);
    const bool hidden = cb.FieldTable(f, kVideoAttribute) == 3;
    SetFieldColour(rt, f);
    // The value as stored, so that a "_" of its own stays a character. A
    // hidden value is not shown: what is typed replaces it, and it is kept
    // when nothing is typed.
    std::string& value = values[static_cast<size_t>(f - 1)];
    EditState ed = EditState::Field(cb.FieldTable(f, kRow), AreaColumn(cb, f), len,
                                    hidden ? std::string() : WithoutTrailingBlanks(value));
    ed.hidden = hidden;
    rt.con.Locate(ed.row, ed.col);
    const int code = EditLine(rt, Context::kDataEntry, ed);
    rt.con.Color(7, 0);
    // Stored before the key is looked at, so what was typed survives help, notes and a move to
    // another field.
    if (!hidden || !ed.Value().empty()) value = Typed(ed, len);
    ShowValues(values);
    bool finish = false;
    switch (code) {
      case kExitF1:
        // F1 starts the whole record again, not just the current field.
        values = original;
        ShowValues(values);
        at = 0;
        continue;
      case kExitF3:
        values = original;
        ShowValues(values);
        return kExitF3;
      case kExitF4:
        if (HelpAvailable(cb)) {
          ShowHelp(rt, "2.02");
          Paint();
          ShowValues(values);
          hint();
        }
        continue;
      case kExitAltF4:
        EditUserNotes(rt);
        hint();
        continue;
      // Up and Home leave the field without checking it; the pass before the end catches a bad
      // value.
      case kExitUp:
        if (at > 0) --at;
        continue;
      case kExitHome:
        at = 0;
        continue;
      case kExitEnd:
      case kExitF2:
        finish = true;
        break;
      default:
        if (!check(f)) continue;
        // After the last field the entry ends as with the End key. The index steps back so that it
        // still names a field.
        if (++at == fields.size()) {
          finish = true;
          at = fields.size() - 1;
        }
        break;
    }
    if (!finish) continue;
    // End, F2, Up and Home can pass over unchecked fields, so the whole record is checked here.
    // Typing resumes at the first one refused: with fields 2, 5 and 7 and a bad value in 5, `at`
    // becomes 1.
    bool all = true;
    for (size_t i = 0; i < fields.size() && all; ++i)
      if (!check(fields[i])) {
        at = i;
        all = false;
      }
    if (all) break;
  }
  rt.con.Color(7, 0);
  ClearMessageArea(rt);
  return 0;
}

void DataEntry::Run() {
  if (IsRestartCode(st.arrival_code) || IsRestartCode(cb.ChainCode)) ChainTo("ORBIT1", kChainRestart);
  // The data-entry context of the line editor.
  cb.ChainCode = kChainDataEntry;
  // Any other mode left in the common block is turned into single-record work.
  if (cb.WorkMode != kWorkSingleRecord && cb.WorkMode != kWorkMultiUpdate)
    cb.WorkMode = kWorkSingleRecord;
  if (OpenHomeFamily(rt) != kIndexOk) ChainTo("ORBIT1", kChainRestart);
  PaintDefinition(rt, Context::kDataEntry);
  DrawEntryStatusLine(rt);
  const bool ordered = !cb.QueryText.empty() || cb.SortKeyLength > 0;
  if (ordered && !SelectionCurrent(cb)) {
    // The selection is out of date (a multi-record run changed the
    // records): built anew from the files, never browsed as it was.
    RebuildSelection(rt);
    // The record shown before may not be in the rebuilt selection, so browsing starts at its
    // beginning.
    cb.CurrentRecord = 0;
  }
  // Asked again because the rebuild may have changed the answer. Without a query or a sort,
  // browsing follows the index even when the selection is marked current.
  st.selection = SelectionCurrent(cb) && ordered;
  if (cb.CurrentRecord <= 0 || !ShowRecordNumber(cb.CurrentRecord)) FirstRecord();

  std::vector<int> rows;
  for (const EntryCommand& c : commands_) rows.push_back(c.keyword_row);
  for (;;) {
    DrawEntryStatusLine(rt);
    PositionText();
    CommandPrompt(rt, 0, rows);
    CommandAnswer a = CommandInput(rt, Context::kDataEntry, 0, rows);
    // A long prompt takes the key line; it is a plain reverse-video line
    // again while a command runs.
    rt.con.Color(0, 7);
    PrintAt(rt, cb.KeyLineRow, cb.LeftMargin, std::string(static_cast<size_t>(cb.RightMargin), ' '));
    rt.con.Color(7, 0);
    switch (a.exit_code) {
      case kExitF1: Paint(); continue;
      case kExitF3: CommandEnd(*this); continue;
      case kExitF4:
        if (HelpAvailable(cb)) {
          ShowHelp(rt, help_id_);
          Paint();
        }
        continue;
      case kExitAltF4: EditUserNotes(rt); continue;
      case kExitDown: Step(1); continue;
      case kExitUp: Step(-1); continue;
      default: break;
    }
    if (a.match < 1 || a.match > static_cast<int>(commands_.size())) continue;
    const EntryCommand& c = commands_[static_cast<size_t>(a.match - 1)];
    // The commands do not test this themselves, so one that writes records needs `changes_records`
    // set in its table entry.
    if (c.changes_records && !HomeChangeable(cb)) {
      Message("31-RECORDS OF " + NameWithoutExtension(cb.DataFileName) +
              " CANNOT BE CHANGED HERE (BROWSE ONLY)");
      continue;
    }
    c.run(*this);
  }
}

// ---- the commands ----------------------------------------------------------

void CommandAdd(DataEntry& s) {
  CommonBlock& cb = s.cb;
  RecordValues values = ValuesOfRecord(cb, std::string(static_cast<size_t>(cb.ScreenRecordLength), ' '));
  // Applied before typing so that the user sees the assigned values, and again afterwards because
  // typed values may change what the assignments give.
  ApplyAssignments(s.rt, values, true);
  for (;;) {
    if (s.EnterRecord(values, true) != 0) {
      if (s.st.number > 0) s.ShowValues(ValuesOfRecord(cb, s.st.record));
      else s.ShowNone();
      return;
    }
    ApplyAssignments(s.rt, values, true);
    std::string message;
    if (ApplyComputations(s.rt, values, &message) != kEntryOk) {
      s.Message(message);
      continue;
    }
    const std::string record = RecordOfValues(cb, values);
    int number = 0;
    const int r = AddHomeRecord(s.rt, record, &number);
    // Back to the screen with the typed values kept, so that just the key needs correcting.
    if (r == kHomeDuplicateKey) continue;
    if (r != kIndexOk) {
      s.st.number = 0;
      s.FirstRecord();
      return;
    }
    if (s.st.selection) {
      auto& sel = cb.SelectedRecords;
      // The position counts from 1, so as an index it points just behind the shown record: at
      // position 3 the new record becomes the fourth. With no record shown it goes to the front.
      const size_t at = s.st.number > 0 ? static_cast<size_t>(s.st.position) : 0;
      sel.insert(sel.begin() + static_cast<long>(std::min(at, sel.size())),
                 static_cast<int16_t>(number));
    }
    s.ShowRecordNumber(number);
    return;
  }
}

void CommandChange(DataEntry& s) {
  CommonBlock& cb = s.cb;
  if (s.st.number < 1) {
    s.Message("32-NO RECORD IS SHOWN");
    return;
  }
  RecordValues values = ValuesOfRecord(cb, s.st.record);
  ApplyAssignments(s.rt, values, false);
  for (;;) {
    if (s.EnterRecord(values, false) != 0) {
      s.ShowValues(ValuesOfRecord(cb, s.st.record));
      return;
    }
    ApplyAssignments(s.rt, values, false);
    std::string message;
    if (ApplyComputations(s.rt, values, &message) != kEntryOk) {
      s.Message(message);
      continue;
    }
    const std::string record = RecordOfValues(cb, values);
    // The text as shown goes along with the new one, so st.record must still be the record as it
    // was read.
    const int r = ChangeHomeRecord(s.rt, s.st.number, s.st.record, record);
    if (r == kHomeDuplicateKey) continue;
    // The record as the file now holds it (unchanged when it failed).
    s.ShowRecordNumber(s.st.number);
    return;
  }
}

void CommandDelete(DataEntry& s) {
  CommonBlock& cb = s.cb;
  if (s.st.number < 1) {
    s.Message("32-NO RECORD IS SHOWN");
    return;
  }
  if (!s.Confirm("DO YOU WANT TO DELETE THIS RECORD ? (Y/N)", "2.01.1")) return;
  const int number = s.st.number;
  // Receives the number of the record that was moved into the freed place, or stays 0 when none
  // was.
  int moved_from = 0;
  if (DeleteHomeRecord(s.rt, number, s.st.record, &moved_from) != kIndexOk) {
    s.ShowRecordNumber(number);
    return;
  }
  if (s.st.selection) {
    auto& sel = cb.SelectedRecords;
    // The deleted number must go before the moved one is renamed. Deleting 4 when 9 takes its
    // place turns 2, 4, 9 into 2, 9 and then 2, 4. The other way round, both 4s would be removed.
    sel.erase(std::remove(sel.begin(), sel.end(), static_cast<int16_t>(number)), sel.end());
    if (moved_from > 0)
      std::replace(sel.begin(), sel.end(), static_cast<int16_t>(moved_from),
                   static_cast<int16_t>(number));
    const int n = static_cast<int>(sel.size());
    if (n == 0) return s.ShowNone();
    // The record that followed now stands at the same position. After deleting the last, 5 of 5,
    // the new last one, 4, is shown.
    const int p = std::min(s.st.position, n);
    s.st.position = p;
    s.ShowRecordNumber(sel[static_cast<size_t>(p - 1)]);
    s.st.position = p;
    return;
  }
  // The entry that followed the deleted one now has its ordinal.
  if (cb.KeyCount < 1) return s.ShowNone();
  const int ordinal = std::min<int>(s.st.ordinal, cb.KeyCount);
  // Any number above 0 makes Step count from the ordinal instead of starting at 1. After deleting
  // entry 7 the ordinal is set to 6, and the step shows the new entry 7.
  s.st.number = 1;
  s.st.ordinal = ordinal - 1;
  s.Step(1);
}

void CommandNext(DataEntry& s) { s.Step(1); }
void CommandPrevious(DataEntry& s) { s.Step(-1); }

void CommandFind(DataEntry& s) {
  CommonBlock& cb = s.cb;
  Runtime& rt = s.rt;
  const int f = cb.FirstDataField;
  if (f < 1) return;
  const std::string prompt = "ENTER KEY " + cb.FieldTitle(f) + "=>";
  const int col = cb.LeftMargin + 3;
  const int field = col + static_cast<int>(prompt.size());
  // The field is cut to the room right of the prompt, but keeps at least one place: a key of 30 at
  // column 60 of 80 gets 20.
  const int width = std::max(1, std::min<int>(cb.FirstDataLength, cb.ScreenWidth - field));
  EditState ed;
  int code = 0;
  for (;;) {
    rt.con.Color(7, 0);
    ClearMessageArea(rt);
    rt.con.Color(15, IsMonochrome(cb) ? 0 : 1);
    PrintAt(rt, cb.MessageRow, col, prompt);
    PrintAt(rt, cb.MessageRow, field, std::string(static_cast<size_t>(width), kFieldFiller));
    ed = EditState::Field(cb.MessageRow, field, width);
    rt.con.Locate(cb.MessageRow, field);
    code = EditLine(rt, Context::kDataEntry, ed);
    rt.con.Color(7, 0);
    // The field may reach past the columns the next prompt clears.
    PrintAt(rt, cb.MessageRow, col, std::string(static_cast<size_t>(field + width - col), ' '));
    // Only F4 with help at hand asks again. Without help it ends the loop and is treated as a
    // cancel below.
    if (code != kExitF4 || !HelpAvailable(cb)) break;
    // Help, then the key is asked again.
    ShowHelp(rt, "2.03");
    s.Paint();
  }
  if (code == kExitF1 || code == kExitF2 || code == kExitF3 || code == kExitF4) return;
  std::string typed = WithoutTrailingBlanks(ed.Value());
  // Leading blanks are dropped from a text key but kept in a numeric one, where they may belong to
  // the stored form. A text of nothing but blanks becomes empty and ends the command.
  if (!IsNumericSpec(cb, cb.FieldEditSpec(f))) {
    const size_t first = typed.find_first_not_of(' ');
    typed.erase(0, first == std::string::npos ? typed.size() : first);
  }
  if (typed.empty()) return;
  std::string record;
  FileMessages shown;
  const int found = FindByKey(rt, typed, &record, HomeFiles(&shown));
  ShowFileMessages(rt, shown);
  if (found != kIndexOk) {
    s.Message("30-KEY " + typed + " IS NOT FOUND");
    return;
  }
  // After the find IndexPosition stands one past the entry found, hence the 1 taken off.
  const int number = RecordAtOrdinal(cb, cb.IndexPosition - 1);
  if (number > 0) s.ShowRecordNumber(number);
}

void CommandQuery(DataEntry& s) {
  // Set before the chain, which does not return, so PANMAIN finds the entry code in place.
  s.cb.QuerySortEntry = kQuerySortNone;
  s.ChainTo("PANMAIN", kChainDataEntry);
}

void CommandSort(DataEntry& s) {
  s.cb.QuerySortEntry = kQuerySortAskSort;
  s.ChainTo("PANMAIN", kChainDataEntry);
}

void CommandLookUp(DataEntry& s) { s.ChainTo("PANMAIN", kChainLookupVisit); }

void CommandReport(DataEntry& s) {
  // Makes PANQRY open its listing and come back to this screen when the listing is left.
  s.cb.ListingRequest = 1;
  s.ChainTo("PANQRY", kChainDataEntry);
}

void CommandEnd(DataEntry& s) { s.ChainTo("ORBIT1", kChainRestart); }

// Copies the caller's own commands into the screen's list and runs it. Control does not come back
// here, since Run ends by chaining to another program.
void RunDataEntry(Runtime& rt, const PrologueResult& pro, std::span<const EntryCommand> own,
                  const std::string& help_id) {
  DataEntry screen(rt, pro, own, help_id);
  screen.Run();
}

}  // namespace orbit
