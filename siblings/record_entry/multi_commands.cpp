/*
 * Gathers what a run over many records needs from the data-entry screen and chains PANMULTI. The
 * update path types patterns into the common block's UpdateValue slots, which the editing loop,
 * the painting and the hand-over share; the delete path counts the active query's records and
 * asks. Both empty the slots first, so no earlier pattern reaches the run. Unless they stop early,
 * both leave through ChainMulti, and its return means that the screen is still in use.
 */
#include "siblings/record_entry/multi_commands.h"

#include <algorithm>
#include <vector>

#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/editline.h"
#include "common/entry_status.h"
#include "common/file_messages.h"
#include "common/help.h"
#include "common/program.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "datafile/family.h"
#include "datafile/index_log.h"
#include "multirun/multi_setup.h"
#include "query/selection.h"

namespace orbit {
namespace {

constexpr const char* kPatternHint =
    "TYPE THE CHANGES ( * KEEPS, ! CLEARS, End - RUN, F1 - AGAIN, F3 - CANCEL )";

// The entry area starts right after the title: a title at column 5 that is 10 long puts it at
// column 15.
int AreaColumn(const CommonBlock& cb, int f) {
  return cb.FieldTable(f, kColumn) + cb.FieldTable(f, kTitleLength);
}

// The fields that take a pattern: those with a place in the record and an
// entry area on the screen.
std::vector<int> PatternFields(const CommonBlock& cb) {
  std::vector<int> fields;
  for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity; ++f) {
    if (cb.FieldTable(f, kDataLength) <= 0 || cb.FieldTable(f, kRecordOffset) < 1) continue;
    if (cb.DerivedScreenFlag != 0 && cb.FieldTable(f, kVideoAttribute) == 3) continue;
    fields.push_back(f);
  }
  return fields;
}

void ShowPatterns(Runtime& rt, const std::vector<int>& fields) {
  CommonBlock& cb = rt.cb;
  for (int f : fields) {
    SetFieldColour(rt, f);
    PrintAt(rt, cb.FieldTable(f, kRow), AreaColumn(cb, f),
            ShownWithFiller(cb.UpdateValue(f), cb.FieldTable(f, kDataLength)));
  }
  rt.con.Color(7, 0);
}

void ShowHint(Runtime& rt) {
  rt.con.Color(7, 0);
  ClearMessageArea(rt);
  rt.con.Color(15, 0);
  PrintAt(rt, rt.cb.MessageRow, rt.cb.LeftMargin, kPatternHint);
  rt.con.Color(7, 0);
}

void ClearPatterns(CommonBlock& cb) {
  // Runs to the table's capacity, not to FieldTotal, so a value left in a slot that no shown field
  // uses is cleared too.
  for (int f = 1; f <= kMaxFieldsCapacity; ++f) cb.UpdateValue(f).clear();
}

// The hand-over to PANMULTI and the chain, the home family left open on
// channels 1 and 3 with the log on 2. Returns when the log cannot be
// opened (after its message).
void ChainMulti(Runtime& rt, int operation) {
  CommonBlock& cb = rt.cb;
  // The selection flag, CurrentRecord and ChainCode are set below only once this has succeeded, so
  // the early return does not touch them.
  if (SetUpMultiRun(rt, operation) != 0) {
    const std::string log = IndexLogName(cb);
    ShowMessage(rt, kIndexNotStored, CannotStoreText(rt, NameWithoutExtension(log), LastFailure(rt)));
    return;
  }
  // The run changes the records: whichever program follows it builds the
  // selection anew from the files and shows its first record.
  SetSelectionCurrent(cb, false);
  cb.CurrentRecord = 0;
  cb.ChainCode = kChainDataEntry;
  rt.con.Color(7, 0);
  ChainOrEnd(rt, "PANMULTI");
}

}  // namespace

std::string MultiDeleteQuestion(int selected) {
  return "DO YOU WANT TO DELETE THE" + NumberText(selected) + "SELECTED RECORDS ? (Y/N)";
}

void MultiUpdateSetUp(Runtime& rt, const MultiSetUpScreen& screen) {
  CommonBlock& cb = rt.cb;
  const std::vector<int> fields = PatternFields(cb);
  ClearPatterns(cb);
  ShowHint(rt);
  ShowPatterns(rt, fields);
  size_t at = 0;
  // Without a pattern field the loop must not start, since fields[at] would read an empty list;
  // the run is chained all the same.
  bool done = fields.empty();
  while (!done) {
    const int f = fields[at];
    const int len = cb.FieldTable(f, kDataLength);
    SetFieldColour(rt, f);
    EditState ed = EditState::Field(cb.FieldTable(f, kRow), AreaColumn(cb, f), len,
                                    WithoutTrailingBlanks(cb.UpdateValue(f)));
    rt.con.Locate(ed.row, ed.col);
    const int code = EditLine(rt, Context::kDataEntry, ed);
    rt.con.Color(7, 0);
    // Only the filler after the pattern's last character is empty: a "_"
    // typed is a character the pattern puts in.
    cb.UpdateValue(f) = WithoutTrailingBlanks(UpperCased(cb, ed.Value()));
    // The pattern is stored before the exit code is looked at, so End and F2 keep the field being
    // edited. Painting from the stored form shows it upper-cased and trimmed.
    ShowPatterns(rt, fields);
    switch (code) {
      case kExitF1:
        ClearPatterns(cb);
        ShowPatterns(rt, fields);
        at = 0;
        break;
      case kExitF3:
        ClearPatterns(cb);
        rt.con.Color(7, 0);
        ClearMessageArea(rt);
        if (screen.restore) screen.restore();
        return;
      case kExitF4:
        if (HelpAvailable(cb)) {
          ShowHelp(rt, kMultiUpdateHelp);
          // The repaint draws the whole screen, so the hint and the patterns have to follow it.
          // The same field is then edited again.
          if (screen.repaint) screen.repaint();
          ShowHint(rt);
          ShowPatterns(rt, fields);
        }
        break;
      case kExitAltF4:
        EditUserNotes(rt);
        ShowHint(rt);
        break;
      case kExitUp:
      case kExitBackOut:
        if (at > 0) --at;
        break;
      case kExitHome:
        at = 0;
        break;
      case kExitEnd:
      case kExitF2:
        done = true;
        break;
      default:
        // Leaving the last field ends the typing as End does: with three fields, at goes from 2 to
        // 3 and the loop stops.
        if (++at == fields.size()) done = true;
        break;
    }
  }
  rt.con.Color(7, 0);
  ClearMessageArea(rt);
  ChainMulti(rt, kMultiUpdate);
  if (screen.restore) screen.restore();
}

void MultiDeleteSetUp(Runtime& rt, const MultiSetUpScreen& screen) {
  CommonBlock& cb = rt.cb;
  ClearPatterns(cb);
  if (!cb.QueryText.empty()) {
    int selected = 0;
    FileMessages shown;
    const int counted = CountSelectedRecords(rt, &selected, HomeFiles(&shown));
    ShowFileMessages(rt, shown);
    // A failed count ends the command before the question, which needs the number; its messages
    // have been shown by then.
    if (counted != kIndexOk) return;
    YesNoQuestion q;
    q.text = MultiDeleteQuestion(selected);
    q.help_id = kMultiDeleteHelp;
    q.redraw = screen.repaint;
    q.at.clear_after = true;
    if (AskYesNo(rt, q) != YesNo::kYes) return;
  }
  ChainMulti(rt, kMultiDelete);
}

}  // namespace orbit
