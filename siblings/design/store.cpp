// Storing a screen design. A screen is written as its screen file, its
// registration in SCREEN.ADM and its file family. A changed screen whose
// data file holds records gets its records carried over to the new layout:
// every record is rebuilt from the stored screen file's layout, field by
// field as LAYSUB's field origins say, into a new data file; the index and
// control file are built for the new key, and the screen file is staged
// with them, so that the family changes at one commit point. A derived
// screen's files are replaced one by one; when one cannot be written the
// files already replaced get their old contents back.
#include "siblings/design/store.h"

#include <algorithm>
#include <cctype>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/file_messages.h"
#include "common/names.h"
#include "common/prologue.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "datafile/control_file.h"
#include "datafile/data_records.h"
#include "datafile/family.h"
#include "datafile/family_build.h"
#include "datafile/family_change.h"
#include "datafile/family_check.h"
#include "datafile/other_indexes.h"
#include "definition/definition.h"
#include "display/consistency.h"
#include "platform/errors.h"

namespace orbit {

namespace {

constexpr int kScreenChannel = 2;
constexpr int kProbeChannel = 3;
constexpr int kAdminNameWidth = 10;
constexpr int kKeyFieldWidth = 12;
constexpr const char* kScreenTypeCode = "SC";
constexpr const char* kViewTypeCode = "VW";

std::string Drive(std::string_view name) { return std::string(name.substr(0, 2)); }

// Length in bytes of a file; -1 when it cannot be opened.
long FileBytes(Runtime& rt, const std::string& name) {
  if (!rt.files.Exists(StoredFileName(rt.cb, name))) return -1;
  if (rt.files.OpenRandomExisting(kProbeChannel, StoredFileName(rt.cb, name), 1) != kOk) return -1;
  const long n = rt.files.RecordCount(kProbeChannel);
  rt.files.Close(kProbeChannel);
  return n;
}

void CannotStore(Runtime& rt, const std::string& file) {
  ShowMessage(rt, kMsgCannotStore, CannotStoreText(rt, file, LastFailure(rt)));
}

void CannotRead(Runtime& rt, const std::string& file) {
  ShowMessage(rt, kMsgCannotRead, CannotReadText(file));
}

// The title of the first data field, as an administration record's
// key-field name.
std::string KeyFieldName(const CommonBlock& cb) {
  for (int i = 1; i <= cb.FieldTotal; ++i)
    if (cb.FieldTable(i, kDataLength) > 0) return Padded(cb.FieldTitle(i), kKeyFieldWidth);
  return std::string(kKeyFieldWidth, ' ');
}

// Registers `entry` with `owner` (both "d:NAME") for the current access
// name, or brings its key-field name up to date when it is registered. The
// registration that only made the access name known gives way to the
// application's first screen.
bool Register(Runtime& rt, const std::string& owner, const std::string& entry,
              const char* type_code, const std::string& key) {
  CommonBlock& cb = rt.cb;
  const std::string access = Padded(cb.AccessName, 4);
  const int error = ChangeAdminList(rt, ScreenAdmName(cb), [&](std::vector<AdminRecord>& list) {
    for (AdminRecord& rec : list) {
      if (rec.type_code == "PC" || rec.type_code == "DB") continue;
      if (BareName(rec.second_name) != BareName(entry) || BareName(rec.first_name) != BareName(owner)) continue;
      if (rec.key_field == key) return false;
      rec.key_field = key;
      return true;
    }
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const AdminRecord& rec) {
                                return rec.type_code == kAccessNameTypeCode && rec.access_name == access;
                              }),
               list.end());
    AdminRecord rec;
    rec.first_name = Padded(owner, kAdminNameWidth);
    rec.second_name = Padded(entry, kAdminNameWidth);
    rec.access_name = access;
    rec.type_code = type_code;
    rec.key_field = key;
    list.push_back(rec);
    return true;
  });
  if (error == kFileInUse) {
    ShowMessage(rt, kFileInUse, "FILE " + ScreenAdmName(cb) + " IS IN USE BY ANOTHER SESSION");
    return false;
  }
  if (error) {
    CannotStore(rt, ScreenAdmName(cb));
    return false;
  }
  return true;
}

// The files of a family as they were, to be put back when a later file of
// the same change cannot be written.
class Restore {
 public:
  explicit Restore(Runtime& rt) : rt_(rt) {}
  // Reads the file's old contents; false when it exists and cannot be read.
  bool Keep(const std::string& name) {
    Old old{name, "", rt_.files.Exists(StoredFileName(rt_.cb, name))};
    if (old.existed && rt_.files.ReadWhole(StoredFileName(rt_.cb, name), old.content) != kOk)
      return false;
    files_.push_back(std::move(old));
    return true;
  }
  const std::string& Content(const std::string& name) const {
    static const std::string none;
    for (const Old& o : files_)
      if (o.name == name) return o.content;
    return none;
  }
  // Writes `content` as the file; on failure the files written so far get
  // their old contents back and message 05 names the file.
  bool Write(const std::string& name, const std::string& content) {
    if (rt_.files.ReplaceWhole(StoredFileName(rt_.cb, name), content) == kOk) {
      written_.push_back(name);
      return true;
    }
    Undo();
    CannotStore(rt_, name);
    return false;
  }
  void Written(const std::string& name) { written_.push_back(name); }
  void Undo() {
    for (const std::string& name : written_) {
      for (const Old& o : files_) {
        if (o.name != name) continue;
        if (o.existed) rt_.files.ReplaceWhole(StoredFileName(rt_.cb, name), o.content);
        else rt_.files.Kill(StoredFileName(rt_.cb, name));
      }
    }
    written_.clear();
  }

 private:
  struct Old {
    std::string name;
    std::string content;
    bool existed = false;
  };
  Runtime& rt_;
  std::vector<Old> files_;
  std::vector<std::string> written_;
};

// The entries of the stored screen file, with their record offsets.
struct StoredLayout {
  std::vector<ScreenFileEntry> entries;  // entry r at [r - 1]
  std::vector<int> offsets;              // 1-based; 0 for a text item
  int record_length = 0;
};

bool ReadStoredLayout(Runtime& rt, const std::string& screen_file, StoredLayout& layout) {
  Files& files = rt.files;
  if (files.OpenInput(kScreenChannel, StoredFileName(rt.cb, screen_file)) != kOk) return false;
  for (;;) {
    if (files.AtEnd(kScreenChannel)) break;
    ScreenFileEntry e;
    if (ReadScreenFileEntry(files, kScreenChannel, e) != kOk) break;
    layout.entries.push_back(e);
  }
  files.Close(kScreenChannel);
  for (const ScreenFileEntry& e : layout.entries) {
    const int len = std::max<int>(0, e.DataLength());
    layout.offsets.push_back(len > 0 ? layout.record_length + 1 : 0);
    layout.record_length += len;
  }
  return true;
}

// The records of the family in the stored layout: the count its control
// file gives (every whole record of the data file when there is no control
// file). -1 when the control file cannot be read.
long StoredRecordCount(bool has_control, const std::string& control, const DataRecords& data) {
  if (has_control) {
    ControlValues cv;
    const int parsed = ParseControlText(control, cv);
    if (parsed == kIndexOk) return cv.record_count;
    if (parsed == kIndexEmpty) return 0;
    return -1;
  }
  return data.count();
}

// A change of the family that failed: the data-file module's numbered
// message (a family in use, a file too large), or message 05 naming the
// file, with the host's reason ("WRITE-PROTECTED", "NOT READY") when the
// module gave one.
void FileFailure(Runtime& rt, const std::string& why, const std::string& file) {
  const bool numbered = why.size() > 3 && std::isdigit(static_cast<unsigned char>(why[0])) &&
                        std::isdigit(static_cast<unsigned char>(why[1])) && why[2] == '-';
  if (numbered) {
    ShowFileMessage(rt, why);
    return;
  }
  std::string reason;
  const size_t colon = why.rfind(": ");
  if (colon != std::string::npos && colon + 2 < why.size()) {
    reason = why.substr(colon + 2);
    reason = reason.substr(0, reason.find(" ("));  // the host's detail stays out
    for (char& c : reason) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  std::string text = CannotStoreText(NameWithoutExtension(file), reason);
  const size_t room = static_cast<size_t>(std::max(20, rt.cb.RightMargin - 4));
  if (text.size() > room) text.resize(room);
  ShowMessage(rt, kMsgCannotStore, text);
}

// The new record of the definition built from a record of the stored
// layout: each data field takes the value of the field it came from, cut or
// padded with blanks to its new length; a new field is blank.
std::string CarriedRecord(const CommonBlock& cb, const StoredLayout& layout,
                          std::string_view old_record) {
  std::string record(static_cast<size_t>(std::max<int>(0, cb.ScreenRecordLength)), ' ');
  for (int j = 1; j <= cb.FieldTotal; ++j) {
    const int len = cb.FieldTable(j, kDataLength);
    const int at = cb.FieldTable(j, kRecordOffset);
    if (len <= 0 || at < 1) continue;
    const int r = StoredOrigin(cb, j);
    if (r < 1 || r > static_cast<int>(layout.entries.size())) continue;
    const int old_len = layout.entries[static_cast<size_t>(r - 1)].DataLength();
    const int old_at = layout.offsets[static_cast<size_t>(r - 1)];
    if (old_len <= 0 || old_at < 1) continue;
    std::string value(static_cast<size_t>(old_len), ' ');
    const size_t from = static_cast<size_t>(old_at - 1);
    if (from < old_record.size())
      value.replace(0, std::min(value.size(), old_record.size() - from), old_record.substr(from, value.size()));
    value.resize(static_cast<size_t>(len), ' ');
    record.replace(static_cast<size_t>(at - 1), value.size(), value);
  }
  return record;
}

// The alternate indexes of views of this screen, built anew over the data
// file as it now is. Views whose sort field is no longer a key field are
// left as they are (the user is told how many indexes were rebuilt).
int RebuildViewIndexes(Runtime& rt) {
  int rebuilt = 0;
  for (const OtherIndex& index : OtherIndexesOf(rt, ScreenAdmName(rt.cb))) {
    if (index.control_file == rt.cb.ControlFileName) continue;
    std::string error;
    if (RebuildOtherIndex(rt, index, &error) == 0) ++rebuilt;
  }
  return rebuilt;
}

}  // namespace

bool ScreenFileHoldsEntries(Runtime& rt, const std::string& screen_file) {
  std::string text;
  if (rt.files.ReadWhole(StoredFileName(rt.cb, screen_file), text) != kOk) return false;
  return text.find_first_not_of(" \t\r\n\x1a") != std::string::npos;
}

bool FamilyHoldsRecords(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  if (rt.files.Exists(StoredFileName(cb, cb.ControlFileName))) {
    ControlValues cv;
    const int read = ReadControlHead(rt, 1, cv);
    if (read == kIndexOk) return cv.record_count > 0;
    if (read == kIndexEmpty) return false;
  }
  return FileBytes(rt, cb.DataFileName) > 0;
}

bool NewScreenNameFree(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  if (FileBytes(rt, cb.DataFileName) <= 0) return true;
  ShowMessage(rt, kMsgDataWithoutScreen,
              cb.DataFileName + " HOLDS RECORDS OF NO SCREEN - CHOOSE ANOTHER NAME");
  return false;
}

bool DerivedNameFree(Runtime& rt, const std::string& base, const std::string& derived) {
  CommonBlock& cb = rt.cb;
  bool taken = BareName(base) == BareName(derived);
  for (const AdminRecord& rec : ReadAdminList(rt, ScreenAdmName(cb))) {
    if (rec.type_code == "PC" || rec.type_code == "DB") continue;
    if (BareName(rec.second_name) == BareName(derived) && BareName(rec.first_name) != BareName(base)) taken = true;
  }
  if (FileBytes(rt, derived + ".DAT") >= 0) taken = true;  // a screen of its own
  if (!taken) return true;
  ShowMessage(rt, kMsgNotDerivedOfBase,
              derived + " IS NOT A DERIVED SCREEN OF " + base);
  return false;
}

bool ScreenNameFree(Runtime& rt, const std::string& name, const std::string& hint) {
  CommonBlock& cb = rt.cb;
  for (const AdminRecord& rec : ReadAdminList(rt, ScreenAdmName(cb))) {
    if (rec.type_code == "PC" || rec.type_code == "DB") continue;
    if (BareName(rec.second_name) != BareName(name) || BareName(rec.first_name) == BareName(name)) continue;
    ShowMessage(rt, kMsgIsDerivedScreen,
                Drive(name) + BareName(name) + " IS A DERIVED SCREEN OF " + Drive(name) +
                    BareName(rec.first_name) + hint);
    return false;
  }
  return true;
}

void ForgetCarriedOrigins(CommonBlock& cb) { cb.CarriedOriginCount = 0; }

int StoredOrigin(const CommonBlock& cb, int j) {
  const int f = cb.FieldOrigin(j);
  if (f < 1 || f > cb.MaxFields) return 0;
  if (cb.CarriedOriginCount == 0) return f;
  return f <= cb.CarriedOriginCount ? cb.CarriedOrigin(f) : 0;
}

void KeepCarriedOrigins(CommonBlock& cb) {
  const int n = std::clamp<int>(cb.FieldTotal, 0, kMaxFieldsCapacity);
  std::vector<int16_t> origins;
  for (int j = 1; j <= n; ++j) origins.push_back(static_cast<int16_t>(StoredOrigin(cb, j)));
  for (int j = 1; j <= n; ++j) cb.CarriedOrigin(j) = origins[static_cast<size_t>(j - 1)];
  // A count of 0 means "none kept"; an empty design keeps none.
  cb.CarriedOriginCount = static_cast<int16_t>(n);
}

bool DefinitionConsistent(Runtime& rt, bool derived) {
  CommonBlock& cb = rt.cb;
  cb.DerivedScreenFlag = derived ? 1 : 0;
  if (!derived) NumberKeysAndOffsets(cb);
  ComputeLengths(rt);
  const bool faults = ConsistencyCheck(rt, Context::kDataEntry, RuleCheck::kCheck);
  cb.DerivedScreenFlag = 0;
  if (faults) {
    rt.con.Locate(cb.MessageRow, cb.LeftMargin);
    PressAnyKey(rt);
  }
  return !faults;
}

// A yes/no question on the message row, asked again after its help page.
static bool AskUntilAnswered(Runtime& rt, const char* text, const char* help_id) {
  YesNoQuestion q;
  q.text = text;
  q.help_id = help_id;
  q.at.col = rt.cb.LeftMargin;
  for (;;) {
    const YesNo a = AskYesNo(rt, q);
    if (a != YesNo::kHelpShown) return a == YesNo::kYes;
  }
}

bool AskTryAgain(Runtime& rt) {
  return AskUntilAnswered(rt, "THE SCREEN COULD NOT BE STORED - TRY AGAIN ? (Y/N)", "1.04.3");
}

bool AskBackToLayout(Runtime& rt) {
  return AskUntilAnswered(rt, "THE SCREEN HAS FAULTS - BACK TO THE LAYOUT ? (Y/N)", "1.04.2");
}

bool StoreScreen(Runtime& rt, DesignState& st) {
  CommonBlock& cb = rt.cb;
  const std::string screen = NameWithoutExtension(cb.ScreenFileName);
  SetFamilyNames(cb, screen);
  cb.DerivedScreenFlag = 0;
  NumberKeysAndOffsets(cb);
  ComputeLengths(rt);
  const bool is_new = cb.DesignKind == kDesignScreen;
  std::string why;
  FileAccess quiet;
  quiet.message = &why;
  // The family changes at one commit point: the records carried over (none
  // for a new screen) to a new data file, the index and control file built
  // for the new key, and the screen file staged with them.
  FamilyChange change;
  if (change.Begin(rt, quiet) != kIndexOk) {
    FileFailure(rt, why, cb.DataFileName);
    return false;
  }
  StoredLayout layout;
  DataRecords old_data;
  long count = 0;
  const bool carry = !is_new && FamilyHoldsRecords(rt);
  if (carry) {
    std::string control;
    if (!ReadStoredLayout(rt, cb.ScreenFileName, layout) ||
        old_data.Read(rt, cb.DataFileName, layout.record_length) != kOk) {
      CannotRead(rt, cb.DataFileName);
      return false;
    }
    const bool has_control = rt.files.Exists(StoredFileName(cb, cb.ControlFileName));
    if (has_control && rt.files.ReadWhole(StoredFileName(cb, cb.ControlFileName), control) != kOk) {
      CannotRead(rt, cb.ControlFileName);
      return false;
    }
    count = StoredRecordCount(has_control, control, old_data);
    if (count < 0) {
      CannotRead(rt, cb.ControlFileName);
      return false;
    }
  }
  FamilyBuilder build(rt, quiet);
  bool ok = build.Begin(change, false) == kIndexOk;
  for (long n = 1; ok && n <= count; ++n)
    ok = build.Add(CarriedRecord(cb, layout, old_data.Record(n))) == kIndexOk;
  ok = ok && build.Finish() == kIndexOk;
  ok = ok && WriteScreenFile(rt, change.Stage(cb.ScreenFileName)) == 0;
  if (!ok || change.Commit() != kIndexOk) {
    change.Abandon();
    FileFailure(rt, why, cb.DataFileName);
    return false;
  }
  if (carry) RebuildViewIndexes(rt);
  // The files are written; only the registration is asked again.
  while (!Register(rt, screen, screen, kScreenTypeCode, KeyFieldName(cb)))
    if (!AskTryAgain(rt)) return true;
  std::string note = "SCREEN " + screen + " SAVED";
  if (carry) note += " -" + NumberText(count) + "RECORDS CARRIED OVER";
  ShowNumberedText(rt, note);
  (void)st;
  return true;
}

bool StoreDerivedScreen(Runtime& rt, DesignState& st) {
  CommonBlock& cb = rt.cb;
  const std::string derived = NameWithoutExtension(cb.ScreenFileName);
  const std::string base = NameWithoutExtension(cb.BaseScreenFileName);
  const bool own_index = cb.ControlFileName.size() >= 4 &&
                         cb.ControlFileName.substr(cb.ControlFileName.size() - 4) == ".CTS";
  // The key-field name of the view: its first data field, the base's key
  // field that orders it.
  const std::string key = KeyFieldName(cb);
  Restore files(rt);
  const std::string control = derived + ".CTS", index = derived + ".INS";
  for (const std::string& name : {cb.ScreenFileName, control, index}) {
    if (!files.Keep(name)) {
      CannotRead(rt, name);
      return false;
    }
  }
  if (!files.Write(cb.ScreenFileName, ScreenFileText(cb))) return false;
  if (own_index) {
    // The base's definition and control values, to build the index over
    // its data file ordered by the view's first field.
    SetFamilyNames(cb, base);
    std::string message;
    const int n = LoadScreen(rt, kLoadWhole, &message);
    if (!message.empty()) ShowFileMessage(rt, message);
    cb.DerivedScreenFlag = 0;
    NumberKeysAndOffsets(cb);
    ComputeLengths(rt);
    FileAccess quiet;
    const int read = n > 0 ? ReadControlFile(rt, quiet) : kIndexUnreadable;
    OtherIndex alternate{control, index, KeyFieldNamed(cb, key)};
    std::string error;
    files.Written(control);
    files.Written(index);
    if ((read != kIndexOk && read != kIndexEmpty) || alternate.sort_field == 0 ||
        RebuildOtherIndex(rt, alternate, &error) != 0) {
      files.Undo();
      CannotStore(rt, index);
      return false;
    }
  }
  if (!Register(rt, base, derived, kViewTypeCode, key)) {
    files.Undo();
    return false;
  }
  ShowNumberedText(rt, "SCREEN " + derived + " SAVED");
  (void)st;
  return true;
}

}  // namespace orbit
