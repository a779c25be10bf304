/*
 * Builds the model of an application that an export is written from, working through the shared
 * common block, which each definition load overwrites. GatherApplication goes in passes: the
 * registrations decide which data files are needed, each of these is loaded and read under its
 * lock, and then the derived screens and multi-file views are laid over the finished tables. That
 * order matters, because PartOf looks up fields, written forms and position columns in a table
 * that must be complete by then. A fault in a data file ends the whole gathering, while a view
 * that cannot be loaded is left out with a note.
 */
#include "sqlbridge/sql_model.h"

#include <algorithm>

#include "common/names.h"
#include "common/prologue.h"
#include "common/relation_file.h"
#include "common/text.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_ops.h"
#include "datafile/family_check.h"
#include "datafile/other_indexes.h"
#include "definition/definition.h"
#include "definition/rules.h"
#include "platform/cp437.h"
#include "platform/errors.h"

namespace orbit {

namespace {

constexpr int kRelationChannel = 6;

// A stored name on the data drive.
std::string OnDataDrive(const CommonBlock& cb, std::string name) {
  // The first character is overwritten with the drive letter, so the name has to start with one:
  // with data drive D, "C:ORDERS" becomes "D:ORDERS". A blank name stays empty, which callers test
  // for.
  name = UpToFirstBlank(name);
  if (!cb.DataDriveLetter.empty() && cb.DataDriveLetter[0] != ' ' && !name.empty())
    name[0] = cb.DataDriveLetter[0];
  return name;
}

// The title as the report program compares titles: trailing blanks and one
// closing colon dropped.
std::string ReportTitle(std::string_view title) {
  // Blanks go first, so that a colon followed by blanks is still found at the end. One colon goes
  // and no more: "NAME:  " gives "NAME", "NAME::" gives "NAME:".
  std::string t = WithoutTrailingBlanksOrNuls(title);
  if (!t.empty() && t.back() == ':') t.pop_back();
  return t;
}

// Returns 1, the failure code of the routines here, so that a caller can return the call itself; a
// null `error` drops the reason.
int Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return 1;
}

// The result keeps a pointer to `message`, so the string must live as long as the access is used;
// callers read the reason from it after a failed call.
FileAccess Quiet(std::string& message) {
  FileAccess a;
  a.message = &message;
  return a;
}

// Loads the definition of screen `screen` ("C:CUSTOMER"): a master's with
// its keys and offsets numbered, or a derived screen's over `master`. The
// family's lock is taken first (a change cut short finished or undone);
// `held`, when given, keeps it for the reads that follow, so that the
// records read are those of the definition read.
int LoadDefinition(Runtime& rt, const std::string& screen, const std::string& master,
                   std::string* error, FamilyLock* held = nullptr) {
  CommonBlock& cb = rt.cb;
  // The family's names are set from the master and then the screen name alone is replaced, so the
  // control, index and data names stay those of the master even for a derived screen. The master's
  // screen name is saved before that, since LoadDerivedScreen needs it.
  SetFamilyNames(cb, master);
  const std::string master_screen = cb.ScreenFileName;
  cb.ScreenFileName = screen + ".SCR";
  cb.DerivedScreenFlag = 0;
  std::string message;
  FamilyLock own;
  if (LockFamilyForReading(rt, held ? *held : own, Quiet(message)) != kIndexOk)
    return Fail(error, message);
  if (!rt.files.Exists(StoredFileName(cb, cb.ScreenFileName)))
    return Fail(error, cb.ScreenFileName + " is missing");
  // Bare names are compared, so a different drive letter does not turn a master into a derived
  // screen.
  const bool derived = BareNameOfRecord(screen) != BareNameOfRecord(master);
  std::string unreadable;
  const int total = derived ? LoadDerivedScreen(rt, kLoadWhole, master_screen, &unreadable)
                            : LoadScreen(rt, kLoadWhole, &unreadable);
  if (total < 1)
    return Fail(error, !unreadable.empty() ? unreadable
                                           : cb.ScreenFileName + " cannot be read: it is damaged or empty");
  // A derived screen is not numbered here: its offsets must stay as LoadDerivedScreen leaves them,
  // because they are what ties its fields to the master's.
  if (!derived) {
    NumberKeysAndOffsets(cb);
    ComputeLengths(rt);
  }
  if (cb.ScreenRecordLength < 1 || cb.FirstDataField < 1)
    return Fail(error, cb.ScreenFileName + " has no data fields");
  return 0;
}

// The index order of a family's index (bytes `index`, control text
// `control`) with the sort field of `def`: position[r - 1] for records
// 1..records. False when it does not hold every record exactly once.
bool IndexOrder(const CommonBlock& def, const std::string& control, const std::string& index,
                int records, std::vector<int>* position) {
  // Zero marks a record not met yet, so a second visit shows as a place already filled. If the
  // index lists records 2, 3, 1, the result is {3, 1, 2}: record 1 comes third, record 2 first.
  position->assign(static_cast<size_t>(records), 0);
  // With no records there is nothing to order, so neither the control text nor the index is looked
  // at.
  if (records == 0) return true;
  ControlValues cv;
  if (ParseControlText(control, cv) != kIndexOk || cv.record_count != records) return false;
  int n = 0;
  bool once = true;
  const bool whole = VisitIndexEntries(def, cv, index, [&](int record, std::string_view) {
    if (record < 1 || record > records || (*position)[static_cast<size_t>(record - 1)] != 0) {
      once = false;
      return;
    }
    (*position)[static_cast<size_t>(record - 1)] = ++n;
  });
  // Each counted entry is a distinct record within 1..records, so a count equal to `records`
  // proves that none is missing.
  return whole && once && n == records;
}

// A data file to be read, found by the bare name of its master; `entries` makes ReadTable look for
// indexes that SCREEN.ADM may not register.
struct Needed {
  std::string master;                // "C:ORDERS"
  std::vector<std::string> entries;  // derived screens over it that read through their own index
};

// Reads a data file's records and index orders into `t`, the master's
// definition in the common block.
int ReadTable(Runtime& rt, const Needed& need, SqlTable& t, std::string* error) {
  // The common block must hold the master's definition and t.fields must be filled already, since
  // sort fields are turned into indexes into that list.
  CommonBlock& cb = rt.cb;
  std::string message;
  const FileAccess access = Quiet(message);
  FamilyLock lock;  // no change while the files are read
  if (lock.Take(rt, LockMode::kShared, access) != kIndexOk) return Fail(error, message);
  const int r = ReadControlFile(rt, access);
  if (r == kIndexUnreadable) return Fail(error, message);
  t.record_length = cb.ScreenRecordLength;
  // An empty family is a valid table with no rows. A missing control file beside a data file with
  // bytes in it is refused instead, as the number of records is then unknown. No alternates are
  // gathered on this path, so derived screens over an empty table are ordered by "_position".
  if (r == kIndexEmpty) {
    std::string data;
    if (!rt.files.Exists(StoredFileName(cb, cb.ControlFileName)) &&
        rt.files.ReadWhole(StoredFileName(cb, cb.DataFileName), data) == kOk && !data.empty())
      return Fail(error, "the control file " + cb.ControlFileName +
                             " is missing ('orbit file rebuild --home' makes a new one)");
    return 0;
  }
  // The family is opened to learn whether it can be, and closed at once; the contents are then
  // read as whole files.
  if (OpenFamily(rt, access) != kIndexOk) return Fail(error, message);
  CloseFamily(rt, access);
  std::string control, index;
  if (rt.files.ReadWhole(StoredFileName(cb, cb.ControlFileName), control) != kOk ||
      rt.files.ReadWhole(StoredFileName(cb, cb.IndexFileName), index) != kOk ||
      rt.files.ReadWhole(StoredFileName(cb, cb.DataFileName), t.data) != kOk)
    return Fail(error, "the files of " + t.screen + " cannot be read");
  t.records = cb.RecordCount;
  const size_t len = static_cast<size_t>(t.record_length);
  if (t.data.size() < static_cast<size_t>(t.records) * len)
    return Fail(error, cb.DataFileName + " holds fewer records than its control file counts "
                                         "('orbit file check --home' tells more)");
  // Bytes after the last counted record are cut off: 300 records of 80 bytes keep 24000 bytes,
  // whatever follows them in the file.
  t.data.resize(static_cast<size_t>(t.records) * len);
  if (!IndexOrder(cb, control, index, t.records, &t.position))
    return Fail(error, "the index of " + t.screen + " does not agree with its data file "
                                                   "('orbit file check --home' lists the faults)");

  // The alternate indexes: the views SCREEN.ADM registers for the master,
  // and those the multi-file views read.
  std::vector<OtherIndex> others = OtherIndexesOf(rt, ScreenAdmName(cb));
  // An index known only from a relation file is added with sort field 0, meaning not known yet.
  // The comparison by bare name keeps one that is registered too from being read twice.
  for (const std::string& e : need.entries) {
    const bool known = std::any_of(others.begin(), others.end(), [&](const OtherIndex& o) {
      return BareNameOfRecord(NameWithoutExtension(o.index_file)) == BareNameOfRecord(e);
    });
    if (!known) others.push_back({e + ".CTS", e + ".INS", 0});
  }
  for (OtherIndex& o : others) {
    const std::string view = BareNameOfRecord(NameWithoutExtension(o.index_file));
    if (view == t.name) continue;
    std::string alt_control, alt_index;
    // A derived screen without a readable control file gets no alternate, and PartOf then gives it
    // the order of the table's own index.
    if (rt.files.ReadWhole(StoredFileName(cb, o.control_file), alt_control) != kOk) continue;
    rt.files.ReadWhole(StoredFileName(cb, o.index_file), alt_index);
    SqlAlternate a;
    a.view = view;
    if (o.sort_field == 0) {
      // A derived screen that no registration names: its first data
      // field's place in the record names the master's field.
      CommonBlock keep = cb;
      // LoadDefinition replaces the common block, so the offset is taken from the derived
      // definition before the master's is put back; the loop then searches the master's fields. If
      // the derived screen starts with a field at offset 11 and the master's entry 3 lies at
      // offset 11, the sort field is 3. A failed load gives offset 0, which stops the loop, and
      // the index is passed over.
      std::string why;
      const int lr = LoadDefinition(rt, NameWithoutExtension(o.index_file), t.screen, &why);
      const int offset = lr == 0 ? cb.FieldTable(cb.FirstDataField, kRecordOffset) : 0;
      cb = std::move(keep);
      for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity && offset > 0; ++f)
        if (cb.FieldTable(f, kDataLength) > 0 && cb.FieldTable(f, kRecordOffset) == offset)
          o.sort_field = f;
      if (o.sort_field == 0) continue;
    }
    // Turns an entry number into an index into t.fields: with data fields at entries 2, 4 and 5,
    // entry 4 becomes 1.
    for (size_t k = 0; k < t.fields.size(); ++k)
      if (t.fields[k].field == o.sort_field) a.sort_field = static_cast<int>(k);
    // The index is walked with a copy of the master's definition in which the sort field stands as
    // first data field, since its entries are sorted by that field and not by the master's first.
    CommonBlock def = cb;
    def.FirstDataField = static_cast<int16_t>(o.sort_field);
    def.FirstDataLength = cb.FieldTable(o.sort_field, kDataLength);
    if (!IndexOrder(def, alt_control, alt_index, t.records, &a.position))
      return Fail(error, "the alternate index " + NameWithoutExtension(o.index_file) +
                             " is out of step with the data file of " + t.screen +
                             " ('orbit file check --home' lists the faults, 'orbit file rebuild "
                             "--home' builds it anew)");
    t.alternates.push_back(std::move(a));
  }
  return 0;
}

// The fields of the definition in the common block as a part over table
// `t` (a derived screen's are matched by their place in the record).
SqlPart PartOf(const CommonBlock& cb, const SqlApplication& app, int table, const std::string& name,
               const std::string& master) {
  // `table` must be a valid index, and the common block must hold the definition of the part
  // itself, not that of its master.
  const SqlTable& t = app.tables[static_cast<size_t>(table)];
  SqlPart p;
  p.name = name;
  p.master = master;
  p.table = table;
  p.position = kPositionColumn;
  for (const SqlAlternate& a : t.alternates)
    if (a.view == name) p.position = a.column;
  const bool derived = name != t.name;
  // Fields without a place in the record are asked for too; they find no match below and keep
  // source -1, so the view still has a column for them.
  for (const SqlField& f : FieldColumns(cb, true)) {
    SqlPartField pf;
    pf.name = f.name;
    pf.length = f.length;
    pf.report_title = f.report_title;
    for (size_t k = 0; k < t.fields.size(); ++k) {
      const SqlField& s = t.fields[k];
      // Entry numbers of a derived screen need not be those of the master, so place and length
      // decide: offset 11 with length 8 matches the same in the master, but length 6 at offset 11
      // does not and stays without a source.
      if (derived ? (f.offset >= 1 && s.offset == f.offset && s.length == f.length) : s.field == f.field) {
        pf.source = static_cast<int>(k);
        // The type follows the table's column, not the derived screen's own edit type. A field
        // that is numeric in the master alone has no written name of its own, so one is made from
        // its column name.
        pf.numeric = s.numeric;
        if (t.written[k])
          pf.written_name = f.written_name.empty() ? WrittenColumnName(f.name) : f.written_name;
        break;
      }
    }
    p.fields.push_back(std::move(pf));
  }
  return p;
}

}  // namespace

// The two fixed column names are reserved first, so a field titled "_record" is the one that has
// to take another name.
std::vector<SqlField> FieldColumns(const CommonBlock& def, bool all_entries) {
  std::vector<SqlField> fields;
  SqlNames names;
  names.Reserve(kRecordColumn);
  names.Reserve(kPositionColumn);
  for (int f = 1; f <= def.FieldTotal && f <= kMaxFieldsCapacity; ++f) {
    const int length = def.FieldTable(f, kDataLength);
    const int offset = def.FieldTable(f, kRecordOffset);
    if (length <= 0 || (offset < 1 && !all_entries)) continue;
    SqlField c;
    c.field = f;
    c.offset = offset;
    c.length = length;
    c.numeric = IsNumericSpec(def, def.FieldEditSpec(f));
    c.report_title = ReportTitle(def.FieldTitle(f));
    // The entry number tells repeated titles apart: a second "DATE" at entry 7 becomes "DATE #7".
    c.name = names.Take(FieldColumnBase(Cp437ToUtf8(def.FieldTitle(f)), f), " #" + std::to_string(f));
    fields.push_back(std::move(c));
  }
  // A second pass, so that titles get their names first and a written-form column gives way when
  // the two clash.
  for (SqlField& c : fields)
    if (c.numeric) c.written_name = names.Take(WrittenColumnName(c.name));
  return fields;
}

int GatherApplication(Runtime& rt, const std::string& access_name, SqlApplication* app,
                      std::string* error) {
  // Puts the common block back on every return; the loads below overwrite it again and again.
  KeepCommonBlock keep(rt);
  CommonBlock& cb = rt.cb;
  *app = SqlApplication{};
  // Access names are compared at their stored width of four, so "AR" is looked for as "AR" and two
  // blanks. An empty name selects each record whose access name is not blank.
  const std::string wanted = Padded(access_name, 4);
  const std::vector<AdminRecord> screens = ReadAdminList(rt, ScreenAdmName(cb));
  const std::vector<AdminRecord> forms = ReadAdminList(rt, FormAdmName(cb));
  auto selected = [&](const AdminRecord& r) {
    return access_name.empty() ? WithoutTrailingBlanksOrNuls(r.access_name) != "" : r.access_name == wanted;
  };
  for (const AdminRecord& r : screens)
    if (selected(r) && std::find(app->access_names.begin(), app->access_names.end(),
                                 WithoutTrailingBlanksOrNuls(r.access_name)) == app->access_names.end())
      app->access_names.push_back(WithoutTrailingBlanksOrNuls(r.access_name));
  if (app->access_names.empty())
    return Fail(error, access_name.empty()
                           ? ScreenAdmName(cb) + " registers no application"
                           : "no application " + WithoutTrailingBlanksOrNuls(access_name) + " in " + ScreenAdmName(cb));

  // What is needed: the masters (in the order of their first registration)
  // and the derived screens read through their own indexes.
  std::vector<Needed> needed;
  // The reference returned points into the vector and is good only until the next call, which may
  // move the elements. The first spelling of a master is kept; later ones that differ only in
  // drive share its entry.
  auto need = [&](const std::string& master) -> Needed& {
    for (Needed& n : needed)
      if (BareNameOfRecord(n.master) == BareNameOfRecord(master)) return n;
    needed.push_back({master, {}});
    return needed.back();
  };
  struct ViewReg {
    std::string master, entry;
  };
  std::vector<ViewReg> views;
  struct MultiReg {
    std::string name, relation;
    RelationFile file;
  };
  std::vector<MultiReg> multis;
  for (const AdminRecord& r : screens) {
    if (!selected(r) || r.type_code == kAccessNameTypeCode || r.type_code == "PC") continue;
    // In a "DB" record the second name is the view's and the first that of its relation file; for
    // a screen the first name is the master and the second the entry screen.
    if (r.type_code == "DB") {
      MultiReg m{BareNameOfRecord(r.second_name), OnDataDrive(cb, r.first_name) + ".CTR", {}};
      if (ReadRelationFile(rt.files, kRelationChannel, StoredFileName(cb, m.relation), m.file) !=
          RelationRead::kOk) {
        app->notes.push_back("multi-file view " + m.name + " is left out: its relation file " +
                             m.relation + " is missing or damaged");
        continue;
      }
      bool whole = true;
      auto cell = [&](const RelationCell& c) {
        // An empty cell rules out the view but does not undo the others: masters already noted are
        // still exported as tables.
        if (c.Empty()) {
          whole = false;
          return;
        }
        const std::string master = OnDataDrive(cb, c.master), entry = OnDataDrive(cb, c.entry);
        Needed& n = need(master);
        // An entry screen counts as having its own index when its .CTS file exists; otherwise it
        // is read in the master's order.
        if (BareNameOfRecord(master) != BareNameOfRecord(entry) &&
            rt.files.Exists(StoredFileName(cb, entry + ".CTS")) &&
            std::find(n.entries.begin(), n.entries.end(), entry) == n.entries.end())
          n.entries.push_back(entry);
      };
      cell(m.file.lines[0].slots[kRelationLinesMax]);
      for (const RelationRecord& l : m.file.lines) cell(l.slots[kRelationBSlot]);
      if (!whole) {
        app->notes.push_back("multi-file view " + m.name + " is left out: a line of " + m.relation +
                             " has no file");
        continue;
      }
      multis.push_back(std::move(m));
      continue;
    }
    const std::string master = OnDataDrive(cb, r.first_name), entry = OnDataDrive(cb, r.second_name);
    if (BareNameOfRecord(master).empty()) continue;
    need(master);
    // A registration of the master itself needs no view, because the table already carries its
    // name.
    if (BareNameOfRecord(entry) != BareNameOfRecord(master) && !BareNameOfRecord(entry).empty()) views.push_back({master, entry});
  }

  // The data files.
  for (const Needed& n : needed) {
    SqlTable t;
    t.name = BareNameOfRecord(n.master);
    t.screen = n.master;
    // Declared inside the loop, so each family is locked for its own turn only. Handing it to
    // LoadDefinition keeps the definition and the records read after it in step.
    FamilyLock lock;  // held until the records are read
    if (LoadDefinition(rt, n.master, n.master, error, &lock)) return 1;
    t.fields = FieldColumns(cb);
    for (size_t k = 0; k < t.fields.size(); ++k)
      if (cb.FieldTable(t.fields[k].field, kKeyPosition) > 0) t.keys.push_back(static_cast<int>(k));
    if (int r = ReadTable(rt, n, t, error)) {
      if (error) *error = t.screen + ": " + *error;
      return r;
    }
    // The columns of the index orders, and which numeric fields need their
    // written forms kept.
    SqlNames names;
    // The field names are reserved before the order columns are named, so a field that happens to
    // be titled "_position_CUSTORD" keeps its name and the order column takes another.
    names.Reserve(kRecordColumn);
    names.Reserve(kPositionColumn);
    for (const SqlField& f : t.fields) {
      names.Reserve(f.name);
      if (f.numeric) names.Reserve(f.written_name);
    }
    for (SqlAlternate& a : t.alternates) a.column = names.Take(std::string(kPositionColumn) + "_" + a.view);
    t.written.assign(t.fields.size(), false);
    const size_t len = static_cast<size_t>(t.record_length);
    for (size_t k = 0; k < t.fields.size(); ++k) {
      const SqlField& f = t.fields[k];
      if (!f.numeric) continue;
      // One value that is not plain is enough, so the scan stops there. Offsets are 1-based while
      // r starts at 0: with records of 80 bytes, a field at offset 11 of the third record begins
      // at byte 2 * 80 + 10 = 170. Blank values do not count, since they become NULL in either
      // column.
      for (int r = 0; r < t.records && !t.written[k]; ++r) {
        std::string_view v = std::string_view(t.data).substr(
            static_cast<size_t>(r) * len + static_cast<size_t>(f.offset - 1), static_cast<size_t>(f.length));
        v = WithoutTrailingBlanksOrNulsView(v);
        if (!v.empty() && ClassifyNumber(v) != NumberForm::kPlain) t.written[k] = true;
      }
    }
    app->tables.push_back(std::move(t));
  }
  // Gives -1 for an unknown name, which PartOf could not use; the masters passed to it were all
  // recorded through `need`, and each of those has become a table by now.
  auto table_of = [&](const std::string& master) {
    for (size_t i = 0; i < app->tables.size(); ++i)
      if (app->tables[i].name == BareNameOfRecord(master)) return static_cast<int>(i);
    return -1;
  };

  // The derived screens.
  for (const ViewReg& v : views) {
    // A derived screen registered more than once becomes one view, made from its first
    // registration.
    if (std::any_of(app->views.begin(), app->views.end(),
                    [&](const SqlPart& p) { return p.name == BareNameOfRecord(v.entry); }))
      continue;
    std::string why;
    if (LoadDefinition(rt, v.entry, v.master, &why)) {
      app->notes.push_back("derived screen " + BareNameOfRecord(v.entry) + " is left out: " + why);
      continue;
    }
    app->views.push_back(PartOf(cb, *app, table_of(v.master), BareNameOfRecord(v.entry), v.master));
  }

  // The multi-file views, as the report program combines their files.
  for (const MultiReg& m : multis) {
    SqlMultiView mv;
    mv.name = m.name;
    std::string why;
    // Each part must be made straight after its load, while its definition is still in the common
    // block.
    auto take = [&](const RelationCell& c) {
      const std::string master = OnDataDrive(cb, c.master), entry = OnDataDrive(cb, c.entry);
      if (LoadDefinition(rt, entry, master, &why)) return false;
      mv.parts.push_back(PartOf(cb, *app, table_of(master), BareNameOfRecord(entry), c.master));
      return true;
    };
    // The start file becomes part 0, so the B file of line j is part j; SqlRelationLine counts on
    // this.
    bool ok = take(m.file.lines[0].slots[kRelationLinesMax]);
    for (size_t j = 1; ok && j <= m.file.lines.size(); ++j) {
      const RelationRecord& l = m.file.lines[j - 1];
      if (!take(l.slots[kRelationBSlot])) {
        ok = false;
        break;
      }
      SqlRelationLine line;
      // The type is stored as a digit character: '3' gives 3, and a character outside '1' to '7',
      // such as a blank, gives 2.
      line.type = l.type - '0';
      if (line.type < 1 || line.type > 7) line.type = 2;
      line.duplicates = l.duplicates;
      // The reference holds for this round only, as the next `take` may move the parts. The first
      // field of the B file is its key, and its title is what the A files are searched for.
      const SqlPart& b = mv.parts.back();
      const std::string key_title = b.fields.empty() ? "" : b.fields.front().report_title;
      // The range starts one slot lower with each line, as each line can draw on one more file
      // joined before it. The order of the slots is kept in a_fields, where the first field whose
      // file has a record supplies the match value.
      for (int k = kRelationSlots - static_cast<int>(j); k <= kRelationLinesMax; ++k) {
        if (l.slots[k].Empty()) continue;
        int part = -1;
        // The last part is left out of the search because it is the B file of this very line,
        // which cannot supply its own match value.
        for (size_t p = 0; p + 1 < mv.parts.size() && part < 0; ++p)
          if (BareNameOfRecord(mv.parts[p].master) == BareNameOfRecord(l.slots[k].master)) part = static_cast<int>(p);
        if (part < 0) continue;
        const SqlPart& a = mv.parts[static_cast<size_t>(part)];
        // An A file without a field of that title adds nothing to the line.
        for (size_t f = 0; f < a.fields.size(); ++f)
          if (a.fields[f].report_title == key_title) {
            line.a_fields.push_back({part, static_cast<int>(f)});
            break;
          }
      }
      mv.lines.push_back(std::move(line));
    }
    if (!ok) {
      app->notes.push_back("multi-file view " + m.name + " is left out: " + why);
      continue;
    }
    app->multi_views.push_back(std::move(mv));
  }

  // The registrations, and what was made of each.
  auto object_of = [&](const AdminRecord& r) -> std::string {
    if (r.type_code == "DB") {
      for (const SqlMultiView& m : app->multi_views)
        if (m.name == BareNameOfRecord(r.second_name)) return m.name;
      return {};
    }
    if (r.type_code == "PC" || r.type_code == kAccessNameTypeCode) return {};
    const std::string entry = BareNameOfRecord(r.second_name);
    for (const SqlTable& t : app->tables)
      if (t.name == entry) return t.name;
    for (const SqlPart& v : app->views)
      if (v.name == entry) return v.name;
    return {};
  };
  // The number is the record's place in the whole list, with the records of other applications
  // counted: if the third and fifth are selected, they are numbered 3 and 5.
  for (size_t i = 0; i < screens.size(); ++i)
    if (selected(screens[i]))
      app->registrations.push_back({"SCREEN.ADM", static_cast<int>(i + 1), screens[i], object_of(screens[i])});
  for (size_t i = 0; i < forms.size(); ++i)
    if (selected(forms[i])) app->registrations.push_back({"FORM.ADM", static_cast<int>(i + 1), forms[i], {}});
  return 0;
}

}  // namespace orbit
