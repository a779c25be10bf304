#include "siblings/panupdt/panupdt.h"

#include "siblings/record_entry/multi_commands.h"

namespace orbit {
namespace {

// The data-entry screen as the multi-record set-up sees it.
MultiSetUpScreen SetUpScreen(DataEntry& s) {
  return {.repaint = [&s] { s.Paint(); },
          .restore =
              [&s] {
                if (s.st.number > 0) s.ShowValues(ValuesOfRecord(s.cb, s.st.record));
                else s.ShowNone();
              }};
}

void CommandUpdateAll(DataEntry& s) { MultiUpdateSetUp(s.rt, SetUpScreen(s)); }
void CommandDeleteAll(DataEntry& s) { MultiDeleteSetUp(s.rt, SetUpScreen(s)); }

// PANUPDT's own commands, after the record commands: keyword row, action,
// changes records.
constexpr EntryCommand kPanupdtCommands[] = {
    {kRowUpdateAll, CommandUpdateAll, true},
    {kRowDeleteAll, CommandDeleteAll, true},
};

}  // namespace

void PanupdtMain(Runtime& rt, const PrologueResult& pro) {
  RunDataEntry(rt, pro, kPanupdtCommands, "2.01");
}

void RegisterPanupdt() { RegisterProgram({.name = "PANUPDT", .entry = PanupdtMain}); }

}  // namespace orbit
