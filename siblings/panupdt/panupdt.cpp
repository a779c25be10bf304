#include "siblings/panupdt/panupdt.h"

namespace orbit {
namespace {

// The commands of PANUPDT's prompt: keyword row, action, changes records.
constexpr EntryCommand kPanupdtCommands[] = {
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
    {kRowEnd, CommandEnd},
};

}  // namespace

std::span<const EntryCommand> PanupdtCommands() { return kPanupdtCommands; }

void PanupdtMain(Runtime& rt, const PrologueResult& pro) {
  RunDataEntry(rt, pro, kPanupdtCommands, "2.01");
}

void RegisterPanupdt() { RegisterProgram({.name = "PANUPDT", .entry = PanupdtMain}); }

}  // namespace orbit
