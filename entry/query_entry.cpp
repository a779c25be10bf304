// The query entry: "ENTER QUERY=>", the checks with their messages, and
// the field numbers shown on the home screen after help.
#include <cstdio>

#include "common/editline.h"
#include "common/entry_status.h"
#include "common/help.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "definition/definition.h"
#include "display/paint.h"
#include "entry/panmain_run.h"
#include "query/query_language.h"

namespace orbit {
namespace {

constexpr int kQueryFieldWidth = 65;
constexpr int kFieldNumberColour = 15;
constexpr int kOutputFieldColour = 9;

bool ChosenForOutput(const CommonBlock& cb, int f) {
  for (int16_t n : cb.OutputFields)
    if (n == f) return true;
  return false;
}

}  // namespace

void Panmain::ShowFieldNumbers() {
  PaintDefinition(rt_, Context::kDataEntry);
  DrawEntryStatusLine(rt_);
  for (int f = 1; f <= cb_.FieldTotal; ++f) {
    if (!UsableQueryField(cb_, f)) continue;
    char number[8];
    std::snprintf(number, sizeof number, "%2d", f);
    const int col = std::max(1, cb_.FieldTable(f, kColumn) - 2);
    rt_.con.Color(ChosenForOutput(cb_, f) ? kOutputFieldColour : kFieldNumberColour, 0);
    PrintAt(rt_, cb_.FieldTable(f, kRow), col, number);
  }
  rt_.con.Color(7, 0);
}

int Panmain::QueryEntry() {
  std::string typed = cb_.QueryText;
  for (;;) {
    const std::string remembered = cb_.QueryText;
    rt_.con.Color(7, 0);
    ClearMessageArea(rt_);
    rt_.con.Color(15, 0);
    const int row = cb_.MessageRow;
    const int col = cb_.LeftMargin;
    PrintAt(rt_, row, col, "ENTER QUERY=>");
    const int field = col + 13;
    PrintAt(rt_, row, field, ShownWithFiller(typed, kQueryFieldWidth));
    EditState ed = EditState::Field(row, field, kQueryFieldWidth, typed.substr(0, kQueryFieldWidth));
    rt_.con.Locate(row, field);
    const int code = EditLine(rt_, Context::kDataEntry, ed);
    rt_.con.Color(7, 0);
    if (code == kExitF1) {
      ClearQuery(cb_);
      typed.clear();
      continue;
    }
    if (code == kExitF2 || code == kExitF3) return code;
    if (code == kExitF4) {
      if (HelpAvailable(cb_)) {
        ShowHelp(rt_, "2.04");
        ShowFieldNumbers();
      }
      continue;
    }
    if (code == kExitAltF4) {
      EditUserNotes(rt_);
      continue;
    }
    // The query is all that was typed: only the filler after its last
    // character is empty, a "_" in it is a character of a value.
    // In capitals however the field was left (End keeps what was typed),
    // as orbit file query takes it: values meet with case ignored.
    typed = UpperCased(cb_, WithoutTrailingBlanks(ed.Value()));
    std::string message;
    const int r = EncodeQuery(cb_, typed, &message);
    if (r != kQueryAccepted) {
      // The field runs past the message area's cleared columns.
      ClearMessageArea(rt_);
      PrintAt(rt_, row, cb_.LeftMargin, std::string(field + kQueryFieldWidth - cb_.LeftMargin, ' '));
      PrintAt(rt_, row + 1, cb_.LeftMargin, message);
      PrintAt(rt_, row + 2, cb_.LeftMargin, kQueryExample);
      if (r != kQuerySets && r != kQueryOperand)
        rt_.con.Locate(row + 1, cb_.LeftMargin + static_cast<int>(message.size()));
      PressAnyKey(rt_);
      continue;
    }
    if (cb_.QueryText != remembered) SetSelectionCurrent(cb_, false);
    return kGoOn;
  }
}

}  // namespace orbit
