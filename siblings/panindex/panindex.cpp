#include "siblings/panindex/panindex.h"

#include "common/chain_codes.h"
#include "common/file_messages.h"
#include "common/names.h"
#include "common/screen_prims.h"
#include "datafile/family.h"
#include "datafile/index_log.h"
#include "datafile/other_indexes.h"
#include "definition/definition.h"

namespace orbit {

namespace {

// The ending of the multi-record run that chained PANINDEX.
[[noreturn]] void Ending(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  if (cb.MultiPending == 1) {
    cb.MultiPending = 0;
    cb.WorkMode = kWorkMultiUpdate;
    ChainWithCode(rt, "PANQRY", cb.UtilityMode);
  }
  if (cb.WorkMode == kKeyF1) ChainWithCode(rt, "PANQRY", cb.UtilityMode);
  ChainWithCode(rt, "PANUPDT", kChainDataEntry);
}

void Note(Runtime& rt, const std::string& text) {
  ClearMessageArea(rt);
  rt.con.Color(15, 0);
  rt.con.Print(text);
  rt.con.Color(7, 0);
  rt.con.Present();
}

// Brings the other indexes up to date; the definition of the screen in
// use comes back afterwards.
void UpdateIndexes(Runtime& rt, const PrologueResult& pro) {
  CommonBlock& cb = rt.cb;
  std::vector<IndexChange> changes;
  int bad_line = 0;
  std::string why;
  bool whole = false;
  if (ReadIndexLog(rt, changes, &whole, &bad_line, &why) != 0) return;

  const CommonBlock in_use = cb;
  // The master screen's definition: its key fields and titles name the
  // sort fields of every index of the data file.
  cb.ScreenFileName = NameWithoutExtension(cb.DataFileName) + ".SCR";
  cb.DerivedScreenFlag = 0;
  std::string message;
  const int loaded = LoadScreen(rt, kLoadWhole, &message);
  if (!message.empty()) ShowFileMessage(rt, message);
  if (loaded > 0) {
    NumberKeysAndOffsets(cb);
    ComputeLengths(rt);
    for (const OtherIndex& index : OtherIndexesOf(rt, pro.screen_adm)) {
      Note(rt, " UPDATING INDEX " + NameWithoutExtension(index.index_file));
      std::string error;
      // A damaged log cannot be replayed: the index is built anew.
      int r = whole ? UpdateOtherIndex(rt, index, changes, &error)
                    : RebuildOtherIndex(rt, index, &error);
      // Another session's hold of the family gives its own message.
      if (r == kFamilyInUse)
        ShowFileMessage(rt, error);
      else if (r != 0)
        ShowFileMessage(rt,
                        "05-" + CannotStoreText(rt, NameWithoutExtension(index.control_file),
                                                LastFailure(rt)));
    }
  }
  cb = in_use;
  RemoveIndexLog(rt);
  cb.IndexLogUsed = 0;
}

}  // namespace

void PanIndexMain(Runtime& rt, const PrologueResult& pro) {
  if (!pro.restart && rt.cb.IndexLogUsed) UpdateIndexes(rt, pro);
  Ending(rt);
}

void RegisterPanIndexProgram() { RegisterProgram({.name = "PANINDEX", .entry = PanIndexMain}); }

}  // namespace orbit
