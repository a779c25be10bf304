#include "siblings/pandata/pandata.h"

namespace orbit {
namespace {

// The commands of PANDATA's prompt: keyword row, action, changes records.
constexpr EntryCommand kPandataCommands[] = {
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

void PandataMain(Runtime& rt, const PrologueResult& pro) {
  RunDataEntry(rt, pro, kPandataCommands, "2.01");
}

void RegisterPandata() { RegisterProgram({.name = "PANDATA", .entry = PandataMain}); }

}  // namespace orbit
