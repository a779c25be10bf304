// Fuzz targets of the data-file readers: control files, whole families
// (open, find, change, check, rebuild), the index log and selection
// tables.
#include "common/text.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_check.h"
#include "datafile/index_log.h"
#include "datafile/index_ops.h"
#include "datafile/selection_table.h"
#include "definition/definition.h"
#include "fuzz/fuzz.h"

namespace orbit::fuzz {

namespace {

std::string ValuesText(const ControlValues& v) {
  std::string s = std::to_string(v.sort_field_length) + " " + std::to_string(v.record_count) +
                  " " + std::to_string(v.block_count) + " " + std::to_string(v.keys_per_block) +
                  " " + std::to_string(v.next_record) + " " + std::to_string(v.key_count);
  for (const ControlValues::Block& b : v.blocks)
    s += "|" + std::to_string(b.first_record) + "," + std::to_string(b.keys) + "," +
         std::to_string(b.next) + "," + b.high_key;
  return s;
}

// The definitions a family target runs on: lengths of the data fields,
// the first being the key (and sort) field.
const std::vector<std::vector<int>>& FamilyScreens() {
  static const std::vector<std::vector<int>> screens = {
      {6, 10, 8}, {1, 3}, {12, 4}, {9, 20, 5, 6}, {30, 2}};
  return screens;
}

// A record of the screen's length made of letters from `seed`.
std::string CleanRecord(const CommonBlock& cb, std::string_view seed) {
  std::string r(static_cast<size_t>(cb.ScreenRecordLength), 'A');
  for (size_t k = 0; k < r.size() && k < seed.size(); ++k)
    r[k] = static_cast<char>('A' + static_cast<unsigned char>(seed[k]) % 26);
  return r;
}

std::string FirstFault(const std::vector<std::string>& faults) {
  return faults.empty() ? std::string() : faults.front();
}

}  // namespace

void FuzzControlFile(std::string_view input) {
  ControlValues values;
  std::string why;
  for (int blocks : {1, 3, 360}) {
    ControlValues head;
    ParseControlHead(input, blocks, head, &why);
  }
  if (ParseControlText(input, values, &why) != kIndexOk) return;
  World w;
  StoreControlValues(w.rt.cb, values);
  ControlValues taken = TakeControlValues(w.rt.cb);
  Expect(ValuesText(taken) == ValuesText(values), "control values are kept in the common block");
  ControlValues again;
  Expect(ParseControlText(ControlFileText(w.rt.cb), again, &why) == kIndexOk,
         "a written control file reads: " + why);
  Expect(ValuesText(again) == ValuesText(values), "a control file reads back as written");
}

void FuzzFamily(std::string_view input) {
  // One byte chooses the screen; then the control, index and data files.
  if (input.empty()) return;
  const auto& screens = FamilyScreens();
  const std::vector<int>& lengths = screens[static_cast<unsigned char>(input[0]) % screens.size()];
  std::vector<std::string_view> parts = Parts(input.substr(1), 3);
  auto setup = [&](World& w) {
    LoadFixedScreen(w, "B:FUZZ.SCR", lengths);
    w.Put("B:FUZZ.CTL", parts[0]);
    w.Put("B:FUZZ.IND", parts[1]);
    w.Put("B:FUZZ.DAT", parts[2]);
  };
  FileAccess quiet;

  // Checked, then rebuilt: a rebuilt family checks clean.
  bool clean = false;
  {
    World w;
    setup(w);
    clean = CheckFamily(w.rt).empty();
    std::string error;
    int records = 0;
    if (RebuildFamily(w.rt, &error, &records) == 0) {
      std::vector<std::string> faults = CheckFamily(w.rt);
      Expect(faults.empty(), "a rebuilt family checks clean: " + FirstFault(faults));
    }
  }

  // Opened and worked on as the programs do; a family that checked clean
  // stays clean.
  World w;
  setup(w);
  CommonBlock& cb = w.rt.cb;
  if (OpenFamily(w.rt, quiet) != kIndexOk) return;
  std::string record;
  FindByKey(w.rt, parts[2].substr(0, 6), &record, quiet);
  cb.IndexPosition = 1;
  for (int k = 0; k <= cb.KeyCount + 1; ++k)
    if (FindByPosition(w.rt, &record, quiet) != kIndexOk) break;
  std::vector<IndexEntry> entries;
  ReadAllEntries(w.rt, entries, quiet);
  int block = 0;
  bool append = false;
  LocateBlock(w.rt, UpperCased(cb, parts[2].substr(0, 3)), &block, &append, quiet);
  const int added = AddRecord(w.rt, CleanRecord(cb, parts[1]), nullptr, quiet);
  int deleted = kIndexOk;
  if (EnsureBlockLoaded(w.rt, 1, quiet) == kIndexOk && cb.KeysInBlock(1) > 0 && cb.LoadedBlock > 0)
    deleted = DeleteRecordEntry(w.rt, 1, {}, quiet);
  const int saved = SaveFamily(w.rt, quiet);
  CloseFamily(w.rt, quiet);
  if (clean && added == kIndexOk && deleted == kIndexOk && saved == kIndexOk) {
    std::vector<std::string> faults = CheckFamily(w.rt);
    Expect(faults.empty(), "a clean family stays clean after an add and a delete: " +
                               FirstFault(faults));
  }
}

void FuzzIndexLog(std::string_view input) {
  // One byte gives the key length (1-64); then the log.
  if (input.empty()) return;
  const int key_length = 1 + static_cast<unsigned char>(input[0]) % 64;
  std::vector<IndexChange> changes;
  int bad_line = 0;
  std::string why;
  ParseIndexLog(input.substr(1), key_length, changes, &bad_line, &why);
  // The changes read, written as lines, read back alike.
  std::string text;
  for (const IndexChange& c : changes) {
    const char* tag = c.kind == IndexChange::kDelete ? "DE" : c.kind == IndexChange::kRekey ? "UP" : "IN";
    text += IndexLogLine(tag, c.old_record, c.old_key, key_length);
    if (c.kind != IndexChange::kDelete) text += IndexLogLine(tag, c.new_record, c.new_key, key_length);
  }
  std::vector<IndexChange> again;
  Expect(ParseIndexLog(text, key_length, again, &bad_line, &why), "a written log reads: " + why);
  Expect(again.size() == changes.size(), "every change reads back");
  for (size_t k = 0; k < again.size(); ++k)
    Expect(again[k].kind == changes[k].kind && again[k].old_record == changes[k].old_record &&
               again[k].old_key == changes[k].old_key && again[k].new_record == changes[k].new_record &&
               again[k].new_key == changes[k].new_key,
           "a change reads back as written");
}

void FuzzSelectionTable(std::string_view input) {
  World w;
  SelectionTable t1;
  if (!ParseSelectionTable(input, t1)) return;
  // Written, the table reads back alike (after one round that cuts what a
  // header does not hold).
  Expect(WriteSelectionTable(w.rt, "C:FUZZ.SEL", t1) == 0, "the table is written");
  SelectionTable t2, t3;
  Expect(ReadSelectionTable(w.rt, "C:FUZZ.SEL", t2) == 0, "a written table reads");
  Expect(t2.records == t1.records, "every record number reads back");
  Expect(WriteSelectionTable(w.rt, "C:FUZZ.SEL", t2) == 0, "the table is written again");
  Expect(ReadSelectionTable(w.rt, "C:FUZZ.SEL", t3) == 0, "a table written again reads");
  Expect(t3.screen == t2.screen && t3.query == t2.query && t3.records == t2.records,
         "a table reads back as written");
}

}  // namespace orbit::fuzz
