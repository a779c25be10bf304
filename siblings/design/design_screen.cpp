// DESIGN options 1 and 2: a screen or a derived screen is named, loaded
// when it exists and handed to LAYSUB; when LAYSUB hands it back, the
// field details are asked, the definition is checked and stored.
#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/file_messages.h"
#include "common/help.h"
#include "common/names.h"
#include "common/program.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "definition/definition.h"
#include "platform/errors.h"
#include "siblings/design/design.h"
#include "siblings/design/details.h"
#include "siblings/design/store.h"

namespace orbit {

namespace {

// What the name of a screen leads to.
enum class Found { kNew, kLoaded, kRefused };

// Loads the screen `name` ("d:NAME") into the tables, or empties them for a
// new name. A screen file that exists but cannot be taken (cut short, more
// entries than MaxFields) is refused, so that it is never written over.
Found LoadForDesign(Runtime& rt, const std::string& name) {
  CommonBlock& cb = rt.cb;
  SetFamilyNames(cb, name);
  cb.FieldTotal = 0;
  cb.ScreenRecordLength = 0;
  // Read under the family's lock (message 33 while another session changes
  // it). A changed screen's commit cut short after its commit record
  // replaces the screen file with the family's other files: finished
  // first, so that the definition read is the one of the data file.
  FamilyLock lock;
  FileMessages shown;
  const int locked = LockFamilyForReading(rt, lock, HomeFiles(&shown));
  ShowFileMessages(rt, shown);
  if (locked == kFamilyInUse) return Found::kRefused;
  // Only a name that is free is new: a drive that is not ready or a
  // refused link says so.
  if (const int e = rt.files.Probe(StoredFileName(cb, cb.ScreenFileName))) {
    if (e == kFileNotFound || e == kPathNotFound) return Found::kNew;
    ShowNumberedText(rt, MissingFileText(rt, cb.ScreenFileName, e));
    return Found::kRefused;
  }
  std::string message;
  const int n = LoadScreen(rt, kLoadWhole, &message);
  if (!message.empty()) ShowFileMessage(rt, message);
  if (n < 0) {
    cb.FieldTotal = 0;
    return Found::kRefused;  // message 01 was shown
  }
  if (n == 0 && ScreenFileHoldsEntries(rt, cb.ScreenFileName)) {
    ShowMessage(rt, kMsgTooManyEntries, cb.ScreenFileName + " HOLDS MORE THAN" +
                                            NumberText(cb.MaxFields) + "ENTRIES");
    return Found::kRefused;
  }
  cb.DerivedScreenFlag = 0;
  NumberKeysAndOffsets(cb);
  ComputeLengths(rt);
  return Found::kLoaded;
}

// The record-length question when the screen's data file holds records.
// False when the user left the question with F1-F3.
bool AskRecordLength(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  cb.KeepRecordLength = 0;
  if (cb.DataPresent == 0) return true;
  YesNoQuestion q;
  q.text = "RECORDS EXIST - KEEP THE RECORD LENGTH ? (Y/N)";
  q.help_id = "1.01.2";
  q.at.col = cb.LeftMargin;
  for (;;) {
    const YesNo a = AskYesNo(rt, q);
    if (a == YesNo::kHelpShown) continue;
    if (a == YesNo::kF1 || a == YesNo::kF2 || a == YesNo::kF3) return false;
    cb.KeepRecordLength = a == YesNo::kYes ? 1 : 0;
    return true;
  }
}

}  // namespace

void DesignScreenOption(Runtime& rt, DesignState& st) {
  CommonBlock& cb = rt.cb;
  std::string name;
  if (AskDesignName(rt, st, "SCREEN", "1.01.1", &name) != NameAnswer::kName) return;
  // A derived screen stored as a screen of its own would get record
  // positions and a data file of its own.
  if (!ScreenNameFree(rt, name, " - USE OPTION 2")) return;
  const Found found = LoadForDesign(rt, name);
  if (found == Found::kRefused) return;
  if (found == Found::kNew && !NewScreenNameFree(rt)) return;
  cb.DataPresent = found == Found::kLoaded && FamilyHoldsRecords(rt) ? 1 : 0;
  if (!AskRecordLength(rt)) return;
  PrepareDesigner(rt, st);
  cb.DesignKind = found == Found::kNew ? kDesignScreen : kDesignScreenKept;
  cb.DesignPages = 1;
  cb.DesignLeftColumn = cb.LeftMargin;
  cb.BaseScreenFileName.clear();
  ForgetCarriedOrigins(cb);
  ChainAskingForDiskette(rt, "LAYSUB");
}

void DesignDerivedOption(Runtime& rt, DesignState& st) {
  CommonBlock& cb = rt.cb;
  std::string base;
  if (AskDesignName(rt, st, "BASE SCREEN", "1.01.3", &base) != NameAnswer::kName) return;
  // The base holds the data file: a derived screen is no base.
  if (!ScreenNameFree(rt, base, " - NAME ITS BASE")) return;
  // The base must be a screen of its own that exists.
  const Found base_found = LoadForDesign(rt, base);
  if (base_found == Found::kRefused) return;
  if (base_found == Found::kNew) {
    ShowMessage(rt, 1, cb.ScreenFileName + " IS A NEW NAME IN THE SPECIFIED DRIVE          ");
    return;
  }
  const std::string base_screen = cb.ScreenFileName;
  std::string derived;
  if (AskDesignName(rt, st, "DERIVED SCREEN", "1.01.4", &derived, false) != NameAnswer::kName)
    return;
  if (!DerivedNameFree(rt, base, derived)) return;
  const Found found = LoadForDesign(rt, derived);
  if (found == Found::kRefused) return;
  // The derived screen reads the base's data file through the base's index
  // until LAYSUB finds that its key order needs an index of its own.
  SetFamilyNames(cb, base);
  const std::string control = cb.ControlFileName, index = cb.IndexFileName;
  SetFamilyNames(cb, derived);
  cb.ControlFileName = control;
  cb.IndexFileName = index;
  PrepareDesigner(rt, st);
  cb.DesignKind = kDesignDerived;
  cb.DesignPages = 1;
  cb.DesignLeftColumn = cb.LeftMargin;
  cb.BaseScreenFileName = base_screen;
  cb.DataPresent = 0;
  cb.KeepRecordLength = 0;
  ForgetCarriedOrigins(cb);
  ChainAskingForDiskette(rt, "LAYSUB");
}

void DesignScreenReturn(Runtime& rt, DesignState& st) {
  CommonBlock& cb = rt.cb;
  const std::string option = cb.DesignExitOption;
  if (option == kExitDesignAbandoned) {
    DesignAbandoned(rt, st);
    return;
  }
  const bool derived = cb.DesignKind == kDesignDerived;
  if (option != (derived ? kExitDerivedOrFormAccepted : kExitScreenAccepted)) return;
  if (AskFieldDetails(rt, derived) == DetailsEnd::kAbandon) {
    DesignAbandoned(rt, st);
    return;
  }
  if (!DefinitionConsistent(rt, derived)) {
    // The faults were listed: back to the layout with the design as it is.
    if (AskBackToLayout(rt)) {
      KeepCarriedOrigins(cb);
      cb.DesignExitOption.clear();
      cb.ChainCode = kChainDataEntry;
      ChainAskingForDiskette(rt, "LAYSUB");
    }
    DesignAbandoned(rt, st);
    return;
  }
  // A save that could not be written left the old files whole: with the
  // diskette mended the same design is stored again. Storing a derived
  // screen loads its base's definition into the tables, so each attempt
  // starts from the design as it came back.
  const CommonBlock design = cb;
  for (;;) {
    if (derived ? StoreDerivedScreen(rt, st) : StoreScreen(rt, st)) return;
    if (!AskTryAgain(rt)) return;
    cb = design;
  }
}

}  // namespace orbit
