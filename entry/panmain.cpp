/*
 * Picks the job of this start from the chain code and the common block: the restart path, the
 * look-up visit, or the query or sort set-up of the home file. No job returns to its caller; each
 * ends by chaining to another program. What that program is to find, such as ChainCode, WorkMode,
 * QuerySortEntry and the open channels, must be settled before ChainTo, since nothing after it
 * runs. The set-up needs a home file, which is asked for and opened here when none is loaded.
 */
#include "entry/panmain.h"

#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/editline.h"
#include "common/entry_status.h"
#include "common/file_messages.h"
#include "common/names.h"
#include "common/screen_prims.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "definition/definition.h"
#include "display/paint.h"
#include "entry/panmain_run.h"
#include "query/query_language.h"
#include "query/sort_spec.h"

namespace orbit {
namespace {

// MenuStyle of the short menu's choice B, REPORT PROCEDURES.
constexpr int kShortMenuProcedures = 13;

}  // namespace

Panmain::Panmain(Runtime& rt, const PrologueResult& pro) : rt_(rt), cb_(rt.cb) {
  st_.chain_code = pro.chain_code;
}

void Panmain::Run() {
  if (IsRestartCode(cb_.ChainCode)) RestartPath();
  if (cb_.ChainCode == kChainLookupVisit) LookupVisit();
  QueryOrSortSetup();
}

// ---- chains ------------------------------------------------------------------

void Panmain::ChainTo(const char* program) {
  rt_.con.Color(7, 0);
  ChainOrEnd(rt_, program);
}

// Both channels are closed before the names are checked, so a missing file name or a record length
// below 1 leaves them closed.
void Panmain::ReopenHomeFiles() {
  Files& f = rt_.files;
  f.Close(kIndexChannel);
  f.Close(kDataChannel);
  if (cb_.IndexFileName.empty() || cb_.DataFileName.empty() || cb_.ScreenRecordLength < 1)
    return;
  f.OpenRandom(kIndexChannel, StoredFileName(cb_, cb_.IndexFileName), IndexRecordBytes(cb_));
  f.OpenRandom(kDataChannel, StoredFileName(cb_, cb_.DataFileName), cb_.ScreenRecordLength);
}

void CloseAllButHome(Runtime& rt) {
  for (int ch = 1; ch <= Files::kMaxChannel; ++ch)
    if (ch != kIndexChannel && ch != kDataChannel) rt.files.Close(ch);
}

void Panmain::RestartPath() {
  cb_.QuerySortEntry = kQuerySortNone;
  if (cb_.WorkMode > 0) {
    rt_.files.CloseAll();
    ChainTo("PANUTIL");
  }
  cb_.ChainCode = kChainSingleRecord;
  if (HomeLoaded()) ReopenHomeFiles();
  ChainTo("PANDATA");
}

// A key other than F3, with a work mode set and an outdated selection, goes to PANQRY. Otherwise
// the key picks update or single-record entry, or RESHAPE takes over when a utility is set. The
// old WorkMode has to be tested before the key code replaces it.
void Panmain::DispatchAfterVisit(int key) {
  if (key != kExitF3 && cb_.WorkMode > 0 && !SelectionCurrent(cb_)) {
    cb_.ChainCode = kChainDataEntry;
    rt_.con.Color(7, 0);
    ClearMessageArea(rt_);
    CloseAllButHome(rt_);
    ChainTo("PANQRY");
  }
  if (cb_.UtilityMode == kUtilityNone) {
    const bool update = key == kExitF3;
    cb_.ChainCode = update ? kChainLookupVisit : kChainSingleRecord;
    cb_.WorkMode = static_cast<int16_t>(key);
    CloseAllButHome(rt_);
    ReopenHomeFiles();
    ChainTo(update ? "PANUPDT" : "PANDATA");
  }
  cb_.ChainCode = kChainReshapeFromEntry;
  cb_.WorkMode = static_cast<int16_t>(key);
  rt_.files.CloseAll();
  ChainTo("RESHAPE");
}

void Panmain::QueryOrSortSetup() {
  // The short menu's report procedures are run by the report program.
  if (cb_.MenuStyle == kShortMenuProcedures) {
    // Reset before the chain, as a MenuStyle left at 13 would send the next start that gets this
    // far to the report program again.
    cb_.MenuStyle = 1;
    cb_.ChainCode = kChainReport;
    rt_.files.CloseAll();
    ChainTo("RPTMAIN");
  }
  EnsureHomeFile();
  int exit_code;
  if (cb_.QuerySortEntry == kQuerySortAskSort) {
    cb_.QuerySortEntry = kQuerySortRunning;
    exit_code = SortSetup();
  } else {
    cb_.QuerySortEntry = kQuerySortRunning;
    exit_code = QueryEntry();
  }
  LeaveSetup(exit_code);
}

// A normal end goes to PANQRY whatever the work mode. In single-record mode F2 leads to PANDATA
// and F3 to PANUPDT; in other modes the multi-file state is settled first, then F2 leads to PANQRY
// and F3 to RESHAPE or PANUPDT.
void Panmain::LeaveSetup(int exit_code) {
  if (exit_code == kGoOn) {
    cb_.QuerySortEntry = kQuerySortNone;
    DrawEntryStatusLine(rt_);
    CloseAllButHome(rt_);
    ChainTo("PANQRY");
  }
  const bool f3 = exit_code == kExitF3;
  if (cb_.WorkMode == kWorkSingleRecord) {
    cb_.QuerySortEntry = kQuerySortNone;
    if (f3) {
      cb_.ChainCode = kChainUpdateAndBrowse;
      cb_.WorkMode = kWorkMultiUpdate;
    } else {
      cb_.ChainCode = kChainSingleRecord;
    }
    CloseAllButHome(rt_);
    ReopenHomeFiles();
    ChainTo(f3 ? "PANUPDT" : "PANDATA");
  }
  // Comes before keep_files is worked out, which thus sees MultiOperation after the reset.
  if (cb_.MultiOperation == kMultiFileOnChannel4) {
    rt_.files.Close(kLookupDataChannel);
    cb_.MultiOperation = kMultiNone;
  } else if (cb_.MultiPending == 1) {
    cb_.MultiPending = 0;
    cb_.WorkMode = kWorkMultiUpdate;
  }
  if (!f3) {
    cb_.QuerySortEntry = kQuerySortLeftF2;
    CloseAllButHome(rt_);
    ChainTo("PANQRY");
  }
  cb_.QuerySortEntry = kQuerySortNone;
  cb_.WorkMode = kWorkMultiUpdate;
  const bool keep_files = cb_.MultiOperation < kMultiUpdate;
  cb_.ChainCode = keep_files ? kChainUpdateAfterQuery : kChainDataEntry;
  // A utility overrides the chain code just chosen and closes the home file too, even when
  // keep_files is true.
  if (cb_.UtilityMode != kUtilityNone) {
    rt_.files.CloseAll();
    cb_.ChainCode = kChainReshapeFromEntry;
    ChainTo("RESHAPE");
  }
  if (keep_files) {
    CloseAllButHome(rt_);
    ReopenHomeFiles();
  } else {
    rt_.files.CloseAll();
  }
  ChainTo("PANUPDT");
}

// ---- the home file -----------------------------------------------------------

bool Panmain::HomeLoaded() const {
  // The test for an empty name is needed because two empty names would compare equal and pass for
  // a loaded file.
  return !cb_.HomeScreenFileName.empty() && cb_.HomeScreenFileName == cb_.ScreenFileName &&
         cb_.ApplicationAccessName == cb_.AccessName && cb_.FieldTotal > 0;
}

void Panmain::EnsureHomeFile() {
  if (HomeLoaded()) {
    PaintHome();
    return;
  }
  ClearScreenWithFrame(rt_, Context::kDataEntry);
  for (;;) {
    FileChoice choice;
    if (AskFile(choice, true) != kGoOn) {
      // No home file: back to the main program.
      rt_.files.CloseAll();
      cb_.ChainCode = kChainRestart;
      ChainTo("ORBIT1");
    }
    if (OpenHome(choice) == 0) break;
  }
  PaintHome();
}

// HomeScreenFileName and the names that go with it are written only after the family has opened,
// so a failed choice is not recorded as the home file and EnsureHomeFile asks again.
int Panmain::OpenHome(const FileChoice& choice) {
  const bool alternate = !choice.alternate.empty();
  SetFamilyNames(cb_, choice.screen);
  if (alternate) SetAlternateIndexNames(cb_, choice.alternate);
  cb_.AlternateIndexName = choice.alternate;
  cb_.DerivedScreenFlag = 0;
  // Read under the family's lock, exclusive when records are to be
  // changed (message 33 while another session changes the family). A
  // changed screen's commit cut short after its commit record replaces the
  // screen file with the family's other files: finished first, so that
  // the definition read is the one of the data file.
  FamilyLock lock;
  // C:CUSTOMER.SCR chosen alone takes the exclusive lock; with a field name or an alternate index
  // it takes the shared one.
  const bool for_update = !alternate && choice.field.empty();
  FileMessages shown;
  const int l = LockFamilyForReading(rt_, lock, HomeFiles(&shown),
                                     for_update ? LockMode::kExclusive : LockMode::kShared);
  ShowFileMessages(rt_, shown);
  if (l) return l;
  std::string message;
  const int total = LoadScreen(rt_, kLoadForEntry, &message);
  if (!message.empty()) ShowFileMessage(rt_, message);
  if (total < 0) return 1;
  if (total == 0) {
    ShowFileMessage(rt_, IncompatibleText(cb_));
    return kIndexIncompatible;
  }
  int r;
  if (alternate || !choice.field.empty()) {
    // These come before SortFieldByName, which passes over fields without a data length or key
    // position.
    NumberKeysAndOffsets(cb_);
    ComputeLengths(rt_);
    if (!choice.field.empty() && SortFieldByName(cb_, choice.field) == 0) {
      ShowFileMessage(rt_, IncompatibleText(cb_));
      return kIndexIncompatible;
    }
    shown.clear();
    r = OpenFamilyWithKeys(rt_, HomeFiles(&shown));
  } else {
    shown.clear();
    r = OpenFamilyForUpdate(rt_, HomeFiles(&shown));
  }
  ShowFileMessages(rt_, shown);
  if (r != kIndexOk) return r;
  cb_.HomeScreenFileName = cb_.ScreenFileName;
  cb_.HomeFieldName = choice.field;
  cb_.ApplicationAccessName = cb_.AccessName;
  // Records are changed through the screen's own index, on a drive that
  // can be written.
  const char drive = cb_.DataFileName.empty() ? 'A' : cb_.DataFileName[0];
  const bool writable = !rt_.drives.IsReadOnly(drive);
  cb_.AccessRights = !alternate && choice.field.empty() && writable ? "AL" : "  ";
  // Choices made by field number would point at the wrong fields in the new file. The work mode
  // becomes single record, so F2 or F3 from the set-up that follows takes that branch in
  // LeaveSetup.
  ClearQuery(cb_);
  ClearSort(cb_);
  cb_.SelectedRecords.clear();
  cb_.OutputFields.clear();
  cb_.CurrentRecord = 0;
  SetSelectionCurrent(cb_, false);
  cb_.IndexPosition = 1;
  cb_.WorkMode = kWorkSingleRecord;
  cb_.UtilityMode = kUtilityNone;
  cb_.MultiOperation = kMultiNone;
  cb_.MultiPending = 0;
  return 0;
}

// The first match in field order wins. In NAME: the colon is at 4, so p is 5 and the title must be
// exactly those five characters. CUSTOMERNAME has no colon and matches any title that starts with
// its 12 characters. A shorter name without a colon matches nothing.
int SortFieldByName(CommonBlock& cb, const std::string& name) {
  const size_t colon = name.find(':');
  for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity; ++f) {
    if (cb.FieldTable(f, kDataLength) <= 0 || cb.FieldTable(f, kKeyPosition) <= 0) continue;
    const std::string& title = cb.FieldTitle(f);
    bool match;
    if (colon != std::string::npos) {
      const size_t p = colon + 1;
      match = title.size() == p && title == name.substr(0, p);
    } else {
      match = title.size() >= 12 && title.substr(0, 12) == name.substr(0, 12);
    }
    if (match) {
      cb.FirstDataField = static_cast<int16_t>(f);
      cb.FirstDataLength = cb.FieldTable(f, kDataLength);
      return f;
    }
  }
  return 0;
}

void Panmain::PaintHome() {
  PaintDefinition(rt_, Context::kDataEntry);
  DrawEntryStatusLine(rt_);
}

// ---- shared pieces -------------------------------------------------------------

void Panmain::PromptColours() { rt_.con.Color(15, IsMonochrome(cb_) ? 0 : 1); }

void Panmain::Message(const std::string& text, int row) {
  ShowNumberedText(rt_, text, {.row = row, .fg = 7, .bg = 0, .clear_after = true});
}

void Panmain::StatusText(const std::string& text, int col) {
  const int row = cb_.MessageRow - 1;
  rt_.con.Color(0, 7);
  const char frame = static_cast<char>(FirstCharOf(cb_.FrameHorizontal));
  PrintAt(rt_, row, 2, std::string(static_cast<size_t>(cb_.ScreenWidth - 2), frame));
  // Centred when no column is given: 13 characters on a width of 80 start at (80 - 13) / 2 + 1 =
  // 34. The bound of 2 keeps a long text off the first column.
  if (col < 1) col = std::max(2, (cb_.ScreenWidth - static_cast<int>(text.size())) / 2 + 1);
  PrintAt(rt_, row, col, text);
  rt_.con.Color(7, 0);
}

void PanmainMain(Runtime& rt, const PrologueResult& pro) {
  Panmain run(rt, pro);
  run.Run();
}

void RegisterEntryPrograms() {
  RegisterProgram({.name = "PANMAIN", .entry = PanmainMain});
}

}  // namespace orbit
