#include "multi/panmulti.h"

#include <cstdio>

#include "common/chain_codes.h"
#include "common/file_messages.h"
#include "common/keyword_rows.h"
#include "common/names.h"
#include "common/screen_prims.h"
#include "datafile/family.h"
#include "datafile/index_log.h"
#include "multirun/multi_run.h"
#include "multirun/relation_marks.h"

namespace orbit {

namespace {


// PANMULTI's own state, made anew at each start.
struct PanMultiState {
  MultiRun run;
  std::string screen_adm;
};

// Nothing to do, or the run was ended with F1 or left pending: PANQRY.
[[noreturn]] void ChainQuery(Runtime& rt) {
  rt.cb.ChainCode = rt.cb.UtilityMode;
  rt.files.Close(kIndexLogChannel);
  ChainOrEnd(rt, "PANQRY");
}

[[noreturn]] void Ending(Runtime& rt, PanMultiState& st) {
  CommonBlock& cb = rt.cb;
  if (cb.MultiPending == 1) {
    cb.MultiPending = 0;
    cb.WorkMode = kWorkMultiUpdate;
    ChainQuery(rt);
  }
  if (st.run.key_code == kKeyF1) ChainQuery(rt);
  cb.WorkMode = static_cast<int16_t>(st.run.key_code);
  ChainWithCode(rt, "PANUPDT", kChainDataEntry);
}

// The run's key code of a key: 1 an ordinary key, the scan code less 54
// for an extended one (F1 5, F2 6, F3 7).
int RunKeyCode(const Key& key) { return key.extended ? key.code - 54 : 1; }

std::string KeywordName(const CommonBlock& cb, int row) { return cb.KeywordTable(row, 2); }

void ShowProgress(Runtime& rt, const MultiRunProgress& p) {
  CommonBlock& cb = rt.cb;
  char text[80];
  std::snprintf(text, sizeof text, "RECORDS LOOKED AT %6d     RECORDS CHANGED %6d", p.looked_at,
                p.changed);
  rt.con.Color(7, 0);
  PrintAt(rt, cb.MessageRow + 1, cb.LeftMargin, text);
  rt.con.Present();
}

// The channels of the open family, opened by name when the caller left
// them closed. False when they cannot be opened.
bool OpenChannels(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  if (!rt.files.IsOpen(kIndexChannel) &&
      rt.files.OpenRandomExisting(kIndexChannel, StoredFileName(cb, cb.IndexFileName),
                                  IndexRecordBytes(cb)) != 0)
    return false;
  if (!rt.files.IsOpen(kDataChannel) &&
      rt.files.OpenRandomExisting(kDataChannel, StoredFileName(cb, cb.DataFileName),
                                  cb.ScreenRecordLength) != 0)
    return false;
  return true;
}

}  // namespace

void PanMultiMain(Runtime& rt, const PrologueResult& pro) {
  CommonBlock& cb = rt.cb;
  PanMultiState st;
  st.screen_adm = pro.screen_adm;
  if (pro.restart) {
    st.run.key_code = kKeyF3;
    Ending(rt, st);
  }

  // Start.
  if (cb.WorkMode != kWorkMultiUpdate) cb.WorkMode = 2;
  ClearMessageArea(rt);
  rt.con.Color(15, 0);
  rt.con.Print(" MULTI RECORD " +
               KeywordName(cb, cb.MultiOperation == kMultiDelete ? kRowDeleteAll : kRowUpdateAll) +
               "IN PROGRESS");
  rt.con.Color(7, 0);
  if (!PrepareMultiRun(cb, st.run)) ChainQuery(rt);
  if (!OpenChannels(rt)) {
    ShowFileMessage(rt, IncompatibleText(cb));
    ChainQuery(rt);
  }
  if (!rt.files.IsOpen(kIndexLogChannel) && OpenIndexLog(rt) != 0) {
    ShowFileMessage(rt, "05-" + CannotStoreText(rt, NameWithoutExtension(IndexLogName(cb)), LastFailure(rt)));
    ChainQuery(rt);
  }

  // Scan.
  MultiRunOptions options;
  options.look = [&rt] {
    std::optional<Key> key = rt.con.PollKey();
    return key ? RunKeyCode(*key) : 0;
  };
  options.progress = [&rt](const MultiRunProgress& p) { ShowProgress(rt, p); };
  options.show = [&rt](const FileMessages& messages) { ShowFileMessages(rt, messages); };
  cb.IndexLogUsed = 0;
  ScanRecords(rt, st.run, options);

  // End of the scan.
  const int end = FinishScan(rt, st.run, options);
  if (end == kIndexOk) {
    // The count on the prompt row; the progress line below keeps the
    // figures of the whole run.
    rt.con.Color(7, 0);
    PrintAt(rt, cb.MessageRow, cb.LeftMargin, std::string(static_cast<size_t>(cb.RightMargin - cb.LeftMargin), ' '));
    rt.con.Locate(cb.MessageRow, cb.LeftMargin);
    rt.con.Color(15, 0);
    rt.con.Print(CountMessage(st.run));
    rt.con.Color(7, 0);
    rt.con.Beep();
    PressAnyKey(rt);
  }
  rt.files.Close(kIndexLogChannel);
  // The other indexes follow every change that reached the control file,
  // also when the run ended early.
  if (cb.IndexLogUsed && end != kIndexNotStored) {
    MarkRelationFiles(rt, st.screen_adm);
    if (KeyFieldCount(cb) > 1) {
      cb.WorkMode = static_cast<int16_t>(st.run.key_code);
      cb.ChainCode = kChainIndexUpdate;
      rt.files.CloseAll();
      ChainOrEnd(rt, "PANINDEX");
    }
  }
  Ending(rt, st);
}

void RegisterMultiPrograms() { RegisterProgram({.name = "PANMULTI", .entry = PanMultiMain}); }

}  // namespace orbit
