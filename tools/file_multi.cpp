/*
 * Updates or deletes the records a query selects, and checks or rebuilds a file of an installation
 * together with its registered other indexes. UpdateOrDelete turns the command line into a
 * MultiCommand, RunMultiCommand opens a session on a folder or a home, and RunOn does the work.
 * The steps share the session's common block: query, patterns and operation are put there first,
 * then the scan works on the records in memory, the checks judge them, and FinishScan ends the
 * run. With a home, the index log of the run then drives the update of the other indexes.
 * RunIndexesCommand is a separate path that uses the same session and lock set-up.
 */
#include "tools/file_multi.h"

#include <iostream>
#include <memory>

#include "common/admin_files.h"
#include "common/file_messages.h"
#include "common/names.h"
#include "common/text.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/family_check.h"
#include "datafile/index_log.h"
#include "datafile/other_indexes.h"
#include "definition/definition.h"
#include "definition/record_check.h"
#include "multirun/multi_run.h"
#include "multirun/multi_setup.h"
#include "multirun/relation_marks.h"
#include "multirun/update_pattern.h"
#include "platform/cp437.h"
#include "query/query_language.h"
#include "tools/command_line.h"
#include "tools/file_tool.h"
#include "tools/record_warnings.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;

namespace orbit {

namespace {

constexpr const char* kUpdateText =
    "Changes every record that the query selects, as the multi-record update of\n"
    "data entry does: QUERY in the query language of data entry (#6=BOSTON AND\n"
    "#2>100), one --set per field, N the field's number as in queries, PATTERN\n"
    "as typed into the entry area: \"*\" keeps a character, \"!\" clears the\n"
    "field, a numeric field takes the pattern whole. Letters are taken in upper\n"
    "case. A value that data entry would refuse (edit pattern, value rule, an\n"
    "empty key, a whole key another record has) refuses the whole update,\n"
    "naming the record, and nothing is changed. Prints the count.";

constexpr const char* kDeleteText =
    "Deletes every record that the query selects; prints the count.";

// Goes into the help of both commands: UpdateOrDelete sets it after kUpdateText or kDeleteText
// with a blank line between.
constexpr const char* kHomeText =
    "With --home DIR, SCREEN is a drive and name of that installation\n"
    "(C:CUSTOMER), the relation files of its application are marked and the\n"
    "alternate indexes that its SCREEN.ADM registers for the file are brought up\n"
    "to date too; without it, only the file's own index is kept. A bad query or\n"
    "field number is refused with its numbered message and nothing is changed.";

// The access name under which SCREEN.ADM registers the screen ("" none).
std::string RegisteredAccessName(Runtime& rt, const std::string& admin, const std::string& screen) {
  // The first entry that matches wins, so the order of the list decides when two entries name the
  // same screen.
  for (const AdminRecord& rec : ReadAdminList(rt, admin)) {
    // A copy, so that trailing blanks can be cut off before the comparison; with them a shorter
    // name would not equal the screen's.
    std::string second = rec.second_name;
    while (!second.empty() && second.back() == ' ') second.pop_back();
    // The first two characters, drive letter and colon, are left out of the comparison:
    // "A:CUSTOMER" matches "C:CUSTOMER". The length tests come first because substr(2) throws on a
    // shorter string.
    if (second.size() >= 2 && screen.size() >= 2 && second.substr(2) == screen.substr(2))
      return rec.access_name;
  }
  return "";
}

// The records an update changed, as it leaves them in memory: the values
// of the fields with a pattern (`fields`) as data entry checks a typed
// value, and each whole key the update changed against the other records'
// (message 26 naming `file`). Returns 0, or the outcome with
// "record N: message" in *why.
int CheckUpdatedRecords(const CommonBlock& cb, const MultiRun& run, const std::vector<int>& fields,
                        const std::string& file, std::string* why) {
  // Record numbers run from 1 to count here, and run.changed is indexed by the same numbers, with
  // its element 0 unused.
  const int count = static_cast<int>(run.data.count());
  auto record = [&](int q) { return run.data.Record(q); };
  RecordChecker checker(cb);
  checker.NameFileAs(file);
  // The second bound covers a run.changed that is shorter than the data; records past its end
  // count as unchanged.
  for (int q = 1; q <= count && q < static_cast<int>(run.changed.size()); ++q) {
    if (!run.changed[static_cast<size_t>(q)]) continue;
    // Only the fields with a pattern are looked at, so an old value in another field that data
    // entry would refuse today does not block the update.
    const RecordFault fault = checker.CheckValues(record(q), fields);
    if (fault.ok()) continue;
    *why = "record " + std::to_string(q) + ": " + Cp437ToUtf8(fault.message);
    return fault.outcome;
  }
  // Without a changed key no new duplicate can arise, and the pass over the whole file is saved.
  if (run.rekeyed.empty()) return 0;
  // The checker must hold the final state of the whole file before a key is compared. If record 2
  // goes from key A to B while record 5 goes from B to C, the update is accepted, since B has only
  // one holder at the end; comparing while the keys are still being taken in would depend on the
  // order of the records.
  for (int q = 1; q <= count; ++q) checker.Hold(record(q), q);
  for (int q : run.rekeyed) {
    if (q < 1 || q > count) continue;
    // The number q goes along with the record because the record itself is among those held and
    // must not count as its own duplicate.
    const RecordFault fault = checker.KeyHeldByAnother(record(q), q);
    if (fault.ok()) continue;
    *why = "record " + std::to_string(q) + ": " + Cp437ToUtf8(fault.message) + " (record " +
           std::to_string(fault.other_record) + ")";
    return fault.outcome;
  }
  return 0;
}

// The run itself, on a runtime whose drives hold the family.
int RunOn(Runtime& rt, const MultiCommand& c, const std::string& screen, const std::string& admin,
          MultiCommandResult* result, std::string* error) {
  CommonBlock& cb = rt.cb;
  FamilyLock lock;  // exclusive for the whole command
  if (LoadHomeDefinition(rt, screen, lock, LockMode::kExclusive, error)) return 1;

  // Everything is checked before anything is changed.
  std::string message;
  // Outcome 2 marks a bad command line; refusals that depend on the file or its definition use
  // ToolFailure without a number.
  if (c.query.empty()) return ToolFailure(error, "a query is needed (--where)", 2);
  if (EncodeQuery(cb, UpperCased(cb, c.query), &message) != kQueryAccepted)
    return ToolFailure(error, message);
  // EncodeQuery can accept a text and still leave QueryText empty. An empty query stands for every
  // record, which must not happen by accident in an update or delete, so it is refused here.
  if (cb.QueryText.empty()) return ToolFailure(error, "the query is empty", 2);
  // Clears the whole capacity, not just the fields of this screen: a non-empty UpdateValue is what
  // marks a field as having a pattern further down.
  for (int f = 1; f <= kMaxFieldsCapacity; ++f) cb.UpdateValue(f).clear();
  for (const auto& [f, pattern] : c.patterns) {
    // The range test must stay in front, since the table is read with f right after it. A field
    // without a length or a place in the record cannot be updated either.
    if (f < 1 || f > cb.FieldTotal || cb.FieldTable(f, kDataLength) <= 0 ||
        cb.FieldTable(f, kRecordOffset) < 1)
      return ToolFailure(error, "48- #" + NumberText(f) + " IS AN INVALID FIELD NUMBER ");
    const std::string u = UpperCased(cb, pattern);
    // Measured after the change to upper case, on the text that is stored. A shorter pattern is
    // accepted.
    if (static_cast<int>(u.size()) > cb.FieldTable(f, kDataLength))
      return ToolFailure(error, "the pattern for field " + std::to_string(f) + " has " +
                                std::to_string(u.size()) + " characters, the field holds " +
                                std::to_string(cb.FieldTable(f, kDataLength)));
    // Assigned, not appended: when --set names a field twice, the last pattern counts, though the
    // earlier one has been checked too.
    cb.UpdateValue(f) = u;
    // A pattern that gives every record the same value (a numeric field
    // takes it whole, "!" clears) is checked once, as data entry checks a
    // typed value.
    const int len = cb.FieldTable(f, kDataLength);
    const std::string trimmed = TrimPattern(u, len);
    const bool numeric = IsNumericField(cb, f);
    // Other patterns, such as one that mixes letters with "*", give a result that depends on the
    // record's old value. They can only be judged after the scan, in CheckUpdatedRecords.
    if (!trimmed.empty() && (numeric || trimmed.find('!') != std::string::npos)) {
      // The pattern is applied to a blank value of the field's full length, which stands in for
      // any record because the old characters do not matter in these cases.
      const PatternResult pr = ApplyPattern(trimmed, std::string(static_cast<size_t>(len), ' '), len, numeric);
      std::string why;
      if (!pr.stars_only && CheckFieldValue(cb, f, pr.value, &why) != kEntryOk)
        return ToolFailure(error, "--set " + std::to_string(f) + "=" + pattern + ": " + why);
    }
  }
  const int operation = c.remove ? kMultiDelete : kMultiUpdate;
  // PrepareMultiRun is handed just the common block and the run, so the operation has to stand in
  // the common block before the trial below.
  cb.MultiOperation = static_cast<int16_t>(operation);
  {
    // Asks on a copy whether the run has anything to do, so that a refusal comes before the family
    // is opened and leaves cb as it was. The real preparation follows once the family is open.
    MultiRun probe;
    CommonBlock trial = cb;
    if (!PrepareMultiRun(trial, probe))
      return ToolFailure(error, c.remove ? "nothing to delete" : "no pattern changes a field (--set)");
  }

  FileAccess access;
  access.message = &message;
  // The run makes its own change of the family with one commit point (its
  // staged files), so that a kill or a failure on the way leaves the family
  // as it was.
  const int opened = ReadControlFile(rt, access);
  // Ends with 0 and a zero count before the index log is set up, so nothing has to be closed or
  // removed.
  if (opened == kIndexEmpty) {
    if (result) *result = {};
    return 0;  // an empty family: nothing selected
  }
  if (opened != kIndexOk || OpenFamily(rt, access) != kIndexOk) return ToolFailure(error, message);
  // The family is already open at this point, so this failure has to close it before returning.
  if (SetUpMultiRun(rt, operation) != 0) {
    CloseFamily(rt, access);
    return ToolFailure(error, "05-" + CannotStoreText(rt, NameWithoutExtension(IndexLogName(cb)), LastFailure(rt)));
  }
  MultiRun run;
  MultiRunOptions options;
  options.access = access;
  PrepareMultiRun(cb, run);
  // The fields with a pattern in ascending order, taken from the common block and not from
  // c.patterns, so a field named twice appears once.
  std::vector<int> patterned;
  for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity; ++f)
    if (!cb.UpdateValue(f).empty()) patterned.push_back(f);
  // From here to FinishScan the order matters: the scan makes the changes in memory, the check
  // reads them there, and FinishScan ends the run with the verdict already known.
  ScanRecords(rt, run, options);
  // The records as the update leaves them pass the checks of data entry,
  // or nothing of the run reaches the family.
  std::string refusal;
  // A delete produces no new values to check. A scan that failed keeps its own outcome instead of
  // having it replaced by a refusal.
  if (operation == kMultiUpdate && !run.failed)
    // A file on a host path is named without the drive it is opened through.
    if (int r = CheckUpdatedRecords(cb, run, patterned,
                                    admin.empty() ? screen.substr(2) : screen, &refusal))
      RefuseRun(run, r);
  // Called after a refusal as well, so the run is brought to its end on both paths; run.refused is
  // looked at afterwards.
  const int end = FinishScan(rt, run, options);
  // Closed on both paths before the log is removed or read back.
  rt.files.Close(kIndexLogChannel);
  if (run.refused) {
    RemoveIndexLog(rt);
    return ToolFailure(error, refusal);
  }
  if (result) result->processed = run.processed;
  // kIndexBadData is let through on purpose: the other indexes are still brought up to date and
  // the log removed, and the error is reported at the very end.
  if (end != kIndexOk && end != kIndexBadData)
    return ToolFailure(error, message.empty() ? "the run failed" : message);

  // The other indexes and the relation files, as PANINDEX and PANMULTI do.
  if (cb.IndexLogUsed && !admin.empty()) {
    // Set before the calls below, which get no access name of their own, only the runtime and the
    // path of SCREEN.ADM.
    cb.AccessName = RegisteredAccessName(rt, admin, NameWithoutExtension(cb.ScreenFileName));
    int marked = MarkRelationFiles(rt, admin);
    if (result) result->relations_marked = marked;
    std::vector<IndexChange> changes;
    bool whole = false;
    // Sets whole only when the log can be relied on as a complete list of changes. Otherwise each
    // other index is built anew, which costs more but does not need the list.
    ReadIndexLog(rt, changes, &whole);
    for (const OtherIndex& index : OtherIndexesOf(rt, admin)) {
      std::string why;
      int r = whole ? UpdateOtherIndex(rt, index, changes, &why) : RebuildOtherIndex(rt, index, &why);
      // FinishScan has already ended the file's own run, so a failure here is reported without
      // taking that back. Indexes handled earlier in the loop stay as they are now.
      if (r != 0) return ToolFailure(error, why);
      if (result) ++result->other_indexes;
    }
  }
  RemoveIndexLog(rt);
  if (end == kIndexBadData) return ToolFailure(error, message);
  return 0;
}

}  // namespace

int RunMultiCommand(const MultiCommand& c, MultiCommandResult* result, std::string* error) {
  if (result) *result = {};
  if (c.home.empty()) {
    // The session is opened on the screen's folder, which then serves as drive A:, hence the "A:"
    // in front of the name.
    ScreenPath sp;
    if (int r = ResolveScreenPath(c.screen, sp, error)) return r;
    ToolSession s(sp.folder);
    // The empty admin path tells RunOn that there is no SCREEN.ADM, so relation files and other
    // indexes are left alone and a refusal names the file without its drive.
    const int r = RunOn(s.rt, c, "A:" + sp.name, "", result, error);
    if (r) NameByHostPath(error, c.screen);
    return r;
  }
  if (!IsHomeDirectory(c.home, error)) return 2;
  std::error_code ec;
  HomeSession s(fs::absolute(c.home, ec));
  std::string screen, admin;
  if (int r = HomeScreen(s, c.screen, &screen, &admin, error)) return r;
  return RunOn(s.rt, c, screen, admin, result, error);
}

int RunIndexesCommand(const std::string& cmd, const std::string& home_dir,
                      const std::vector<std::string>& operands) {
  const fs::path home = home_dir;
  if (operands.size() > 1) {
    std::cerr << "orbit file " << cmd << ": unexpected " << operands[1] << "\n"
              << "usage: orbit file " << cmd << " [--home DIR] SCREEN\n";
    return 2;
  }
  const std::string given = operands.empty() ? std::string() : operands[0];
  std::string error;
  // Captures error by reference, so it prints whatever text the failing call has just stored, and
  // hands the exit status through.
  auto refuse = [&](int code) {
    std::cerr << "orbit file " << cmd << ": " << error << "\n";
    return code;
  };
  if (given.empty()) {
    error = "a screen is missing";
    return refuse(2);
  }
  if (!IsHomeDirectory(home, &error)) return refuse(2);
  std::error_code ec;
  HomeSession s(fs::absolute(home, ec));
  std::string screen, admin;
  if (int r = HomeScreen(s, given, &screen, &admin, &error)) return refuse(r);
  FamilyLock lock;
  // Rebuild writes and needs the family alone; check only reads and can share it with other
  // readers.
  if (LoadHomeDefinition(s.rt, screen, lock,
                         cmd == "rebuild" ? LockMode::kExclusive : LockMode::kShared, &error))
    return refuse(1);
  Runtime& rt = s.rt;
  if (cmd == "rebuild") {
    int n = 0;
    if (RebuildFamily(rt, &error, &n) != 0) return refuse(1);
    std::cout << screen << ": new index and control file, " << n << " records\n";
    // Each index is reported as soon as it is done. When one fails the loop stops, and those
    // already named have been rebuilt.
    for (const OtherIndex& index : OtherIndexesOf(rt, admin)) {
      if (RebuildOtherIndex(rt, index, &error) != 0) return refuse(1);
      std::cout << NameWithoutExtension(index.index_file) << ": new index and control file\n";
    }
    return 0;
  }
  int faults = 0;
  // Prints one index's findings and adds them to faults, which is shared by the file's own index
  // and the others and decides the exit status.
  auto report = [&](const std::string& name, const std::vector<std::string>& found) {
    if (found.empty()) {
      std::cout << name << ": index and control file agree with the data file\n";
      return;
    }
    faults += static_cast<int>(found.size());
    std::cout << name << ": " << found.size() << (found.size() == 1 ? " fault" : " faults") << "\n";
    for (const std::string& f : found) std::cout << "  " << f << "\n";
  };
  report(screen, CheckFamily(rt));
  // Warnings are printed but not added to faults, so a file with warnings alone still gives exit
  // status 0.
  PrintRecordWarnings(std::cout, screen, RecordWarnings(rt, NameWithoutExtension(rt.cb.DataFileName)));
  ReadControlFile(rt, FileAccess{kIndexChannel, kDataChannel, nullptr, nullptr});
  for (const OtherIndex& index : OtherIndexesOf(rt, admin))
    report(NameWithoutExtension(index.index_file), CheckOtherIndex(rt, index));
  return faults ? 1 : 0;
}

namespace {

// update and delete: the same command line, delete without --set.
int UpdateOrDelete(bool remove, const std::vector<std::string>& args) {
  MultiCommand c;
  c.remove = remove;
  const std::string cmd = remove ? "delete" : "update";
  std::string home;
  std::vector<std::string> sets, operands;
  CommandLine cl("orbit file " + cmd,
                 remove ? "usage: orbit file delete SCREEN --where QUERY [--home DIR]"
                        : "usage: orbit file update SCREEN --where QUERY --set N=PATTERN "
                          "[--set ...]\n"
                          "                         [--home DIR]",
                 std::string(remove ? kDeleteText : kUpdateText) + "\n\n" + kHomeText,
                 FileCommandFooter());
  cl.Value("--where", c.query, "QUERY", "a query", "the records to work on, as data entry's query");
  // Delete still recognises --set, but without showing it in the help, so that the user gets the
  // specific refusal below.
  if (remove) cl.Hidden("--set", sets);
  else
    cl.Values("--set", sets, "N=PATTERN", "N=PATTERN",
              "the pattern for field N, as typed into its entry area");
  cl.Value("--home", home, "DIR", "a directory",
           "the installation; SCREEN is then a drive and a name (C:CUSTOMER)")
      .Operands(operands, "SCREEN", "the screen file (with --home: C:NAME)");
  // A status from Parse means that the command is over, and it becomes the exit status.
  if (auto status = cl.Parse(args)) return *status;
  if (remove && cl.Given("--set")) return cl.Usage("delete takes no --set");
  // Splits at the first "=", so a pattern may contain more of them: "12=AB=C" gives field 12 and
  // pattern "AB=C".
  for (const std::string& v : sets) {
    const size_t eq = v.find('=');
    int n = 0;
    // One to three digits are allowed, which keeps n at 999 or less and out of reach of overflow.
    // Whether the screen has such a field is left to RunOn, which knows the definition.
    bool digits = eq != std::string::npos && eq > 0 && eq <= 3;
    for (size_t k = 0; digits && k < eq; ++k) {
      if (v[k] < '0' || v[k] > '9') digits = false;
      else n = n * 10 + (v[k] - '0');
    }
    if (!digits) return cl.Usage("--set takes a field number, \"=\" and a pattern: " + v);
    c.patterns.push_back({n, v.substr(eq + 1)});
  }
  c.home = home;
  if (operands.size() > 1) return cl.Usage("one screen only: " + operands[1]);
  if (operands.empty()) return cl.Usage("a screen is missing");
  c.screen = operands[0];
  // Asks whether the option was given, not whether it has text; an empty text gets its own refusal
  // in RunOn.
  if (!cl.Given("--where")) return cl.Usage("a query is needed (--where QUERY)");
  MultiCommandResult result;
  std::string error;
  int r = RunMultiCommand(c, &result, &error);
  if (r != 0) {
    std::cerr << "orbit file " << cmd << ": " << error << "\n";
    return r;
  }
  std::cout << result.processed << " RECORDS " << (c.remove ? "DELETED" : "UPDATED");
  if (result.other_indexes > 0)
    std::cout << ", " << result.other_indexes << " other "
              << (result.other_indexes == 1 ? "index" : "indexes") << " brought up to date";
  std::cout << "\n";
  return 0;
}

}  // namespace

int FileUpdateMain(const std::vector<std::string>& args) { return UpdateOrDelete(false, args); }
int FileDeleteMain(const std::vector<std::string>& args) { return UpdateOrDelete(true, args); }

}  // namespace orbit
