/*
 * Gives command-line tools a runtime for the definition and data-file routines, over one host
 * folder as drive A or over the drives of a home. For a host path, ResolveScreenPath yields the
 * folder a ToolSession is built on and the name LoadDefinition takes; for a home, HomeScreen
 * checks the name and reads the parameters before LoadHomeDefinition. Both loads take the family's
 * lock before they read the screen, and leave their results in the runtime's common block.
 * ToolSettings and ToolHostIo are shared by the whole process and are set before a ToolSession is
 * built, because its construction uses them.
 */
#include "tools/tool_session.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "common/chain_codes.h"
#include "common/common_defaults.h"
#include "common/file_messages.h"
#include "common/names.h"
#include "common/system_parameters.h"

#include "datafile/family.h"
#include "datafile/family_change.h"
#include "definition/definition.h"
#include "tools/command_line.h"

namespace fs = std::filesystem;

namespace orbit {

int ResolveScreenPath(const fs::path& screen_file, ScreenPath& out, std::string* error,
                      bool must_exist) {
  fs::path p = screen_file;
  std::string file = p.filename().string();
  if (file.empty()) return ToolFailure(error, "no screen file named", 2);
  std::string name = file;
  std::string ext = p.extension().string();
  // Without an extension the suffix is added to the path, so ZONE and ZONE.SCR name the same file.
  // Any other extension is refused, even .scr or the lone dot of "ZONE.".
  if (!ext.empty()) {
    if (ext != ".SCR")
      return ToolFailure(error, screen_file.string() + ": a screen file is named NAME.SCR, in upper case",
                         2);
    name = p.stem().string();
  } else {
    p += ".SCR";
  }
  if (name.empty() || name.size() > 8)
    return ToolFailure(error, screen_file.string() + ": a screen name has one to eight characters",
                       2);
  // A dot is not in the set, so A.B.SCR, whose stem is A.B, is refused here.
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              std::string_view("!#$%&'-@^_`{}~").find(c) != std::string_view::npos;
    if (!ok)
      return ToolFailure(
          error, screen_file.string() + ": a screen name is upper-case letters, digits and - _ $ # & ...",
          2);
  }
  std::error_code ec;
  if (must_exist && !fs::is_regular_file(p, ec))
    return ToolFailure(error, p.string() + ": no such screen file", 2);
  // Made absolute before the parent is taken: a bare ZONE has an empty parent path, but must yield
  // the working directory.
  out.folder = fs::absolute(p, ec).parent_path();
  out.name = name;
  return 0;
}

namespace {

// A character of a file name on a drive (DOS names, upper case).
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'-@^_`{}~.").find(c) != std::string_view::npos;
}

}  // namespace

void NameByHostPath(std::string* text, const fs::path& screen_file) {
  if (!text) return;
  const fs::path folder = screen_file.parent_path();
  std::string& t = *text;
  // "the folder of drive A:" is the folder itself.
  for (size_t at = t.find("folder of drive A:"); at != std::string::npos;
       at = t.find("folder of drive A:", at))
    t.replace(at, std::string("folder of drive A:").size(), "folder A:");
  // Each pass replaces one drive name together with the file name characters that follow it, and
  // resumes behind the inserted text. A folder whose own path contains "A:" is therefore not
  // replaced again, which would never end.
  for (size_t at = t.find("A:"); at != std::string::npos; at = t.find("A:", at)) {
    // Not the end of a word ("AREA:").
    if (at > 0 && std::isalnum(static_cast<unsigned char>(t[at - 1]))) {
      at += 2;
      continue;
    }
    // A dot counts as a name character, so a full stop right after a name is carried into the path
    // and comes out in the same place.
    size_t end = at + 2;
    while (end < t.size() && IsNameChar(t[end])) ++end;
    const std::string name = t.substr(at + 2, end - at - 2);
    const std::string by_path = name.empty() ? (folder.empty() ? "." : folder.string())
                                             : (folder / name).string();
    t.replace(at, end - at, by_path);
    at += by_path.size();
  }
}

int WriteOutputFile(const fs::path& target,
                    const std::function<bool(std::ostream&, std::string*)>& write,
                    std::string* error) {
  fs::path partial = target;
  // The suffix is appended, not exchanged: report.txt is written as report.txt.part. Being in the
  // same folder, it can take the target's place by a rename.
  partial += ".part";
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  if (!out) {
    if (error) *error = "cannot write " + target.string();
    return 1;
  }
  std::string why;
  bool ok = write(out, &why);
  // Closing flushes what is still buffered, so a full disk may show only now; the stream is tested
  // after this and before the rename.
  out.close();
  if (ok && !out) why = "cannot write " + target.string();
  ok = ok && out;
  std::error_code ec;
  if (ok) {
    fs::rename(partial, target, ec);
    if (ec) {
      ok = false;
      why = "cannot write " + target.string() + ": " + ec.message();
    }
  }
  if (!ok) {
    // The reason is already in `why`, so the outcome of this removal does not alter what is
    // reported.
    fs::remove(partial, ec);
    if (error) *error = why;
    return 1;
  }
  return 0;
}

void SetToolDefaults(CommonBlock& cb) {
  // The general defaults come first, so that the values set below stand.
  SetCommonDefaults(cb);
  cb.ChainCode = kChainDataEntry;
  cb.KeysPerBlockDefault = kDefaultKeysPerBlock;
  cb.MaxRecordNumber = static_cast<float>(kDefaultMaxRecordNumber);
  cb.ParmString = "BLACKBLUE GREENCYAN RED  MAGENBROWNWHITELINESCOLOR????        ";
  cb.DataDriveLetter = "A";
  cb.AdminDrive = "A:";
  cb.ProgramDrive = "A:";
}

// Returns a reference to the pointer itself, so a caller can assign through it. It starts as null,
// which leaves the system's I/O in use.
HostIo*& ToolHostIo() {
  static HostIo* io = nullptr;
  return io;
}

Settings& ToolSettings() {
  static Settings settings;
  return settings;
}

namespace {

// Drives resolve names in absolute folders: a folder given relative to the
// working directory is taken there.
fs::path Absolute(const fs::path& folder) {
  std::error_code ec;
  fs::path p = fs::absolute(folder, ec);
  return ec ? folder : p;
}

}  // namespace

ToolSession::ToolSession(const fs::path& folder) : drives(Absolute(folder)) {
  // These are the process-wide settings; the session's own `settings` member is not consulted
  // here.
  files.ApplySettings(ToolSettings());
  drives.SetFolder('A', Absolute(folder));
  drives.SetCurrent('A');
  SetToolDefaults(rt.cb);
  rt.program = "ORBIT";
}

int ToolSession::LoadDefinition(const std::string& name, std::string* error, LockMode mode) {
  CommonBlock& cb = rt.cb;
  SetFamilyNames(cb, "A:" + name);
  {
    // A committed change of the family whose renames were cut short may
    // hold the new screen file: finished before the screen is read, so
    // that the definition is the one of the data file.
    std::string message;
    FileAccess quiet;
    // The lock routine's text is collected here and becomes the reason this method returns.
    quiet.message = &message;
    if (LockFamilyForReading(rt, family_lock, quiet, mode) != kIndexOk)
      return ToolFailure(error, message);
  }
  int total = LoadScreen(rt, kLoadForEntry, nullptr);
  if (total < 0)
    return ToolFailure(error, name + ".SCR cannot be read: it is missing, damaged or cut short");
  if (total == 0)
    return ToolFailure(error,
                       name + ".SCR holds no entries, or more than " + std::to_string(cb.MaxFields));
  // The checks below rely on the key and length values derived by these two calls.
  NumberKeysAndOffsets(cb);
  ComputeLengths(rt);
  if (cb.ScreenRecordLength < 1 || cb.FirstDataField < 1)
    return ToolFailure(error, name + ".SCR has no data fields");
  if (cb.ScreenRecordLength > MaxRecordNumberOf(cb))
    return ToolFailure(
        error, name + ".SCR has records longer than " + std::to_string(MaxRecordNumberOf(cb)));
  // An index record must have room for at least one entry.
  if (EntriesPerRecord(cb) < 1)
    return ToolFailure(error, name + ".SCR has a key too long for an index record");
  return 0;
}

HomeSession::HomeSession(const fs::path& home) : drives(home) {
  // Loaded before ApplySettings below, which would otherwise pass on empty settings.
  settings.Load(home / kSettingsFileName);
  drives.LoadSettings(home / kSettingsFileName);
  files.ApplySettings(settings);
  SetToolDefaults(rt.cb);
  rt.program = "ORBIT";
}

void HomeSession::ReadParameters() {
  SystemParameters p;  // the password is not needed here
  ReadParmSys(rt, std::string(1, drives.current()) + ":PARM.SYS", p);
  rt.cb.AdminDrive = p.AdminDrive;
  rt.cb.WorkDirectory = p.WorkDirectory;
  rt.cb.DataDriveLetter = p.ProgramDisks != "MULTI " ? "C" : "B";
}

fs::path DefaultHome() {
  if (const char* h = std::getenv("ORBIT_HOME")) return h;
  if (const char* h = std::getenv("HOME")) return fs::path(h) / ".orbit";
  return fs::current_path() / ".orbit";
}

bool IsHomeDirectory(const fs::path& home, std::string* error) {
  // With an error code, a folder that cannot be examined gives false instead of an exception.
  std::error_code ec;
  if (fs::is_directory(home, ec)) return true;
  if (error) *error = home.string() + ": no such home";
  return false;
}

int HomeScreen(HomeSession& s, const std::string& given, std::string* screen, std::string* admin,
               std::string* error) {
  std::string name = given;
  // The suffix goes before the length is checked: C:CUSTOMER.SCR has 14 characters and becomes
  // C:CUSTOMER with 10, the longest accepted. C:.SCR shrinks to C: and is refused.
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".SCR") == 0) name.resize(name.size() - 4);
  if (name.size() < 3 || name.size() > 10 || name[1] != ':' || name[0] < 'A' || name[0] > 'Z') {
    if (error) *error = given + ": with --home, SCREEN is a drive and a name, such as C:CUSTOMER";
    return 2;
  }
  // Must precede the use of AdminDrive below, which it fills from PARM.SYS. A refused name returns
  // earlier and leaves the outputs untouched.
  s.ReadParameters();
  *screen = name;
  *admin = s.rt.cb.AdminDrive + "SCREEN.ADM";
  return 0;
}

int LoadHomeDefinition(Runtime& rt, const std::string& screen, FamilyLock& lock, LockMode mode,
                       std::string* error) {
  CommonBlock& cb = rt.cb;
  SetFamilyNames(cb, screen);
  // The screen's own drive replaces the data drive that ReadParameters chose: C:CUSTOMER gives C.
  cb.DataDriveLetter = screen.substr(0, 1);
  {
    // A changed screen's commit cut short is finished first: the screen
    // read is then the one of the data file.
    std::string message;
    FileAccess quiet;
    quiet.message = &message;
    if (LockFamilyForReading(rt, lock, quiet, mode) != kIndexOk) return ToolFailure(error, message);
  }
  // Probed only after the lock, since finishing an interrupted change may put the screen file in
  // place. It also lets a missing file be reported apart from a damaged one.
  if (const int e = rt.files.Probe(StoredFileName(cb, cb.ScreenFileName)))
    return ToolFailure(error, MissingFileText(rt, cb.ScreenFileName, e));
  if (LoadScreen(rt, kLoadForEntry, nullptr) < 1)
    return ToolFailure(error, cb.ScreenFileName + " cannot be read: it is missing, damaged or empty");
  NumberKeysAndOffsets(cb);
  ComputeLengths(rt);
  return 0;
}

}  // namespace orbit
