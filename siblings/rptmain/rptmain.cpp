#include "siblings/rptmain/rptmain.h"

#include <algorithm>
#include <set>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/editline.h"
#include "common/file_messages.h"
#include "common/help.h"
#include "common/names.h"
#include "common/relation_file.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/index_ops.h"
#include "datafile/selection_table.h"
#include "definition/definition.h"
#include "definition/form_file.h"
#include "platform/errors.h"
#include "report/report.h"
#include "siblings/rptmain/multi_view.h"

namespace orbit {

namespace {

constexpr int kProcedureChannel = 7;
constexpr int kRelationChannel = 6;
constexpr int kListTop = 5;
constexpr int kListRows = 14;
// Columns of a listing line: a printer's line of 80, the wide print's and
// the screen's 160 (the screen shows them a half at a time).
constexpr int kPrintWidth = 80;
constexpr int kWideWidth = 160;

std::string Access(const CommonBlock& cb) {
  std::string a = cb.ApplicationAccessName;
  if (a.find_first_not_of(' ') == std::string::npos) a = cb.AccessName;
  return Padded(a, 4);
}

// A stored name on the data drive.
std::string OnDataDrive(const CommonBlock& cb, std::string name) {
  if (!cb.DataDriveLetter.empty() && cb.DataDriveLetter[0] != ' ' && !name.empty())
    name[0] = cb.DataDriveLetter[0];
  return name;
}

// A message, cut to the 76 columns of the message row.
void Note(Runtime& rt, const std::string& text) { ShowNumberedText(rt, text.substr(0, 76)); }

// One file of a report: its fields as the report reads them, the titles,
// the key field and its records in order.
struct ReportFile {
  std::string screen;  // "A:CUSTOMER"
  ReportSource source;
  std::vector<std::string> titles;
  int key_field = 0;
  int record_length = 0;
  std::vector<std::string> records;
};

// Loads the definition of `entry` over the data of `master` and the
// records, all in index order or those of `numbers` in their order. An
// alternate view is a derived screen over its master's data file: its
// fields lie where the derived-screen match put them in the master's
// records, and it reads them through its own index (.CTS/.INS) when it has
// one, else through the master's.
int LoadReportFile(Runtime& rt, const std::string& master, const std::string& entry,
                   const std::vector<int>* numbers, ReportFile& out) {
  CommonBlock& cb = rt.cb;
  out = ReportFile{};
  out.screen = UpToFirstBlank(entry);
  SetFamilyNames(cb, UpToFirstBlank(master));
  const std::string master_screen = cb.ScreenFileName;
  const bool alternate = BareName(master) != BareName(entry);
  cb.ScreenFileName = out.screen + ".SCR";
  if (alternate && rt.files.Exists(StoredFileName(cb, out.screen + ".CTS")))
    SetAlternateIndexNames(cb, out.screen);
  // The family's lock is held while it is read. A changed screen's commit
  // cut short after its commit record replaces the screen file with the
  // family's other files: finished first, so that the definition read is
  // the one of the data file.
  std::string message;
  FileAccess access;
  access.message = &message;
  FamilyLock lock;
  if (int r = LockFamilyForReading(rt, lock, access)) {
    Note(rt, message);
    return r;
  }
  if (const int e = rt.files.Probe(StoredFileName(cb, cb.ScreenFileName))) {
    Note(rt, MissingFileText(rt, cb.ScreenFileName, e));
    return e == kFileNotFound || e == kPathNotFound ? 1 : 6;
  }
  std::string unreadable;
  const int loaded = alternate ? LoadDerivedScreen(rt, kLoadForEntry, master_screen, &unreadable)
                               : LoadScreen(rt, kLoadForEntry, &unreadable);
  if (!unreadable.empty()) ShowFileMessage(rt, unreadable);
  if (loaded < 1) return 6;
  if (!alternate) {
    NumberKeysAndOffsets(cb);
    ComputeLengths(rt);
  }
  out.source = ReportSource::OfDefinition(cb);
  for (int i = 1; i <= cb.FieldTotal; ++i) {
    std::string t = WithoutTrailingBlanks(cb.FieldTitle(i));
    if (!t.empty() && t.back() == ':') t.pop_back();
    out.titles.push_back(t);
    const ReportField& f = out.source.fields[static_cast<size_t>(i - 1)];
    if (f.length > 0 && out.key_field == 0) out.key_field = i;
    out.record_length = std::max(out.record_length, f.offset - 1 + f.length);
  }
  const int opened = ReadControlFile(rt, access);
  if (opened == kIndexEmpty) return 0;
  if (opened != kIndexOk ||
      (alternate ? OpenFamilyWithKeys(rt, access) : OpenFamily(rt, access)) != kIndexOk) {
    Note(rt, message.empty() ? "06-" + CannotReadText(NameWithoutExtension(cb.DataFileName)) : message);
    return 6;
  }
  std::string record;
  if (numbers) {
    for (int n : *numbers)
      if (n >= 1 && n <= cb.RecordCount && ReadDataRecord(rt, n, record, access) == kIndexOk)
        out.records.push_back(record);
  } else {
    std::vector<IndexEntry> entries;
    if (ReadAllEntries(rt, entries, access) == kIndexOk)
      for (const IndexEntry& e : entries)
        if (e.record >= 1 && e.record <= cb.RecordCount &&
            ReadDataRecord(rt, e.record, record, access) == kIndexOk)
          out.records.push_back(record);
  }
  CloseFamily(rt, access);
  return 0;
}

// The record numbers of a selection table; false (after its message) when
// the table cannot be read.
bool SelectionNumbers(Runtime& rt, const std::string& table, std::vector<int>& numbers) {
  const std::string file = OnDataDrive(rt.cb, UpToFirstBlank(table) + ".SEL");
  SelectionTable t;
  if (ReadSelectionTable(rt, file, t) != 0) {
    Note(rt, "58- " + Padded(table, 10) + " TABLE IS INCOMPATIBLE WITH DATA FILE");
    return false;
  }
  for (int16_t n : t.records) numbers.push_back(n);
  return true;
}

// A plain listing of every data field, `width` columns to a line: the
// titles on heading lines, the values on band lines. A field that does not
// fit on a line goes on to the next one, with its title on the heading
// line of that band line, so that every field is reported.
FormFile ListingForm(const std::string& screen, const std::vector<std::string>& titles,
                     const ReportSource& source, int width) {
  FormFile form;
  form.base_screen = screen;
  auto item = [&](int row, int col, int length, int linked, int section, const std::string& title) {
    form.items.push_back(FormItem(row, col, length, title, linked, section));
  };
  item(1, 1, 0, 0, kSectionHeader, "REPORT OF " + screen);
  struct Place {
    size_t field;
    int line, col;
  };
  std::vector<Place> places;
  int line = 1, col = 1;
  for (size_t i = 0; i < source.fields.size(); ++i) {
    const ReportField& f = source.fields[i];
    if (f.length <= 0) continue;
    const std::string& title = i < titles.size() ? titles[i] : std::string();
    const int w = std::max<int>(f.length, static_cast<int>(title.size()));
    if (col > 1 && col + w - 1 > width) {
      ++line;
      col = 1;
    }
    places.push_back({i, line, col});
    col += w + 1;
  }
  // Heading lines on rows 3.., band lines right below them.
  const int lines = line;
  for (const Place& p : places) {
    const std::string& title = p.field < titles.size() ? titles[p.field] : std::string();
    if (!title.empty()) item(2 + p.line, p.col, 0, 0, kSectionHeader, title);
    item(2 + lines + p.line, p.col, source.fields[p.field].length, static_cast<int>(p.field + 1),
         kSectionColumn, "");
  }
  return form;
}

// The form registered for a view in FORM.ADM (the first form whose first
// name is the view); "" when there is none.
std::string FormOfView(Runtime& rt, const PrologueResult& pro, const std::string& view) {
  for (AdminRecord rec : ReadAdminList(rt, pro.form_adm)) {
    if (rec.type_code != "  " || rec.access_name != Access(rt.cb)) continue;
    SetAdminRecordDrive(rt.cb, rec);
    if (BareName(rec.first_name) == BareName(view)) return UpToFirstBlank(rec.second_name) + ".FRM";
  }
  return "";
}

// Reports the records through the form or the listing on the device.
int Output(Runtime& rt, const PrologueResult& pro, const ProcedureLine& line, const std::string& screen,
           const std::vector<std::string>& titles, const ReportSource& source,
           const std::vector<std::string>& records) {
  CommonBlock& cb = rt.cb;
  const OutputChoice out = OutputOf(line.option);
  ReportRequest request;
  request.source = source;
  request.form = ListingForm(screen, titles, source, out.device == 'P' ? kPrintWidth : kWideWidth);
  if (out.form) {
    const std::string name = FormOfView(rt, pro, line.view);
    if (name.empty()) {
      Note(rt, "NO REPORT FORM IS REGISTERED FOR " + WithoutTrailingBlanks(line.view) + ", THE LISTING IS PRINTED");
    } else {
      FormFile form;
      const int r = ReadFormFile(rt, name, form);
      if (r != kFormFileOk) Note(rt, FormFileMessage(r, name));
      else request.form = form;
    }
  }
  if (out.device == 'D') {
    ViewReport(rt, request, records);
    return 0;
  }
  const int16_t saved = cb.PrinterId;
  if (out.printer >= 1 && out.printer <= 3) cb.PrinterId = static_cast<int16_t>(out.printer);
  const std::string device = cb.PrinterDevice(std::clamp<int>(cb.PrinterId, 1, 3));
  const int error = PrintReport(rt, request, records, out.device == 'W');
  cb.PrinterId = saved;
  if (error != 0) {
    Note(rt, PrintFailureText(rt, error, "68-PRINTER " + device + " IS NOT AVAILABLE"));
    return error == kPrintoutNotStored ? error : 68;
  }
  rt.con.Color(15, 0);
  PrintAt(rt, 5, 5, "53-" + NumberText(static_cast<int>(records.size())) + "RECORDS SENT TO " + device);
  rt.con.Color(7, 0);
  return 0;
}

// ---- the multi-file view ----------------------------------------------------

// The part of a combined row that holds the file with master name `master`.
int PartOf(const std::vector<std::string>& masters, const std::string& master) {
  for (size_t p = 0; p < masters.size(); ++p)
    if (BareName(masters[p]) == BareName(master)) return static_cast<int>(p);
  return -1;
}

// The relation file of a multi-file view ("DB" in SCREEN.ADM); "" when
// the view is none.
std::string RelationOfView(Runtime& rt, const PrologueResult& pro, const std::string& view) {
  CommonBlock& cb = rt.cb;
  for (AdminRecord rec : ReadAdminList(rt, pro.screen_adm)) {
    if (rec.type_code != "DB" || rec.access_name != Access(cb)) continue;
    SetAdminRecordDrive(cb, rec);
    if (BareName(rec.second_name) == BareName(view)) return UpToFirstBlank(rec.first_name) + ".CTR";
  }
  return "";
}

int MultiFileLine(Runtime& rt, const PrologueResult& pro, const ProcedureLine& line,
                  const std::vector<int>* numbers) {
  const std::string relation = RelationOfView(rt, pro, line.view);
  if (relation.empty()) {
    Note(rt, "03- " + Padded(line.view, 10) + " HAS NO REFERENCE IN THE ADMINSTRATION FILE");
    return 3;
  }
  MultiFileView view;
  if (int r = BuildMultiFileView(rt, relation, numbers, view)) return r;
  return Output(rt, pro, line, UpToFirstBlank(line.view), view.titles, view.source, view.records);
}

// ---- the procedure list ------------------------------------------------------

struct Procedure {
  std::string name;         // "A:MONTHLY "
  std::string description;  // 40
};

std::vector<Procedure> ProceduresOf(Runtime& rt, const PrologueResult& pro) {
  std::vector<Procedure> list;
  for (AdminRecord rec : ReadAdminList(rt, pro.screen_adm)) {
    if (rec.type_code != "PC" || rec.access_name != Access(rt.cb)) continue;
    SetAdminRecordDrive(rt.cb, rec);
    list.push_back({rec.second_name, rec.description});
  }
  return list;
}

void DrawList(Runtime& rt, const std::vector<Procedure>& list, int top) {
  FramedScreen(rt, Context::kReport, "REPORT PROCEDURES OF ACCESS NAME " + Access(rt.cb), 2);
  rt.con.Color(9, 0);
  PrintAt(rt, 4, 8, "NO.  PROCEDURE   DESCRIPTION");
  rt.con.Color(15, 0);
  for (int r = 0; r < kListRows; ++r) {
    const int i = top + r;
    if (i > static_cast<int>(list.size())) break;
    const Procedure& p = list[static_cast<size_t>(i - 1)];
    std::string n = std::to_string(i);
    PrintAt(rt, kListTop + r, 8, std::string(3 - std::min<size_t>(3, n.size()), ' ') + n + "  " +
                                     Padded(BareName(p.name), 10) + "  " + WithoutTrailingBlanks(p.description));
  }
  rt.con.Color(0, 7);
  PrintAt(rt, rt.cb.KeyLineRow, rt.cb.LeftMargin,
          "F3 MAIN PROGRAM   PgUp/PgDn MORE PROCEDURES   F4 HELP   Alt+F4 NOTES");
  rt.con.Color(7, 0);
}

void RunProcedure(Runtime& rt, const PrologueResult& pro, const Procedure& p) {
  CommonBlock& cb = rt.cb;
  const std::string file = OnDataDrive(cb, UpToFirstBlank(p.name) + ".PRC");
  std::vector<ProcedureLine> lines;
  if (ReadProcedureFile(rt.files, kProcedureChannel, StoredFileName(cb, file), lines) != 0 ||
      lines.empty()) {
    Note(rt, "06-" + CannotReadText(file));
    return;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    FramedScreen(rt, Context::kReport,
                 "REPORT " + std::to_string(i + 1) + " OF " + std::to_string(lines.size()) + ": " +
                     WithoutTrailingBlanks(lines[i].view) + "  " +
                     WithoutTrailingBlanks(lines[i].option),
                 3);
    RunProcedureLine(rt, pro, lines[i]);
    if (i + 1 < lines.size()) {
      ShowNumberedText(rt, "REPORT " + std::to_string(i + 1) + " DONE, NEXT " +
                               WithoutTrailingBlanks(lines[i + 1].view));
    }
  }
  Note(rt, "PROCEDURE " + BareName(p.name) + " COMPLETED");
}

}  // namespace

OutputChoice OutputOf(const std::string& option) {
  OutputChoice c;
  const size_t semi = option.find(';');
  const std::string device = option.substr(0, semi);
  c.form = semi != std::string::npos && option.find('F', semi) != std::string::npos;
  for (char d : {'D', 'P', 'W'}) {
    const size_t at = device.find(d);
    if (at == std::string::npos) continue;
    c.device = d;
    // The number after one separator ("P-2"); one that names no printer
    // of the installation leaves the installation's printer.
    int n = 0;
    for (size_t i = at + 2; d != 'D' && i < device.size() && device[i] >= '0' && device[i] <= '9' && n < 10; ++i)
      n = n * 10 + (device[i] - '0');
    if (n >= 1 && n <= 3) c.printer = n;
    break;
  }
  return c;
}

int BuildMultiFileView(Runtime& rt, const std::string& relation, const std::vector<int>* numbers,
                       MultiFileView& out) {
  CommonBlock& cb = rt.cb;
  out = MultiFileView{};
  RelationFile rel;
  if (ReadRelationFile(rt.files, kRelationChannel, StoredFileName(cb, relation), rel) !=
      RelationRead::kOk) {
    Note(rt, "RELATION FILE " + relation + " IS MISSING OR DAMAGED");
    return 6;
  }
  // The files in the order they are taken in: the start file, then each
  // line's B file.
  std::vector<std::string> masters;
  std::vector<ReportFile> files;
  auto take = [&](const RelationCell& cell, const std::vector<int>* nums) -> int {
    ReportFile f;
    if (int r = LoadReportFile(rt, OnDataDrive(cb, cell.master), OnDataDrive(cb, cell.entry), nums, f))
      return r;
    masters.push_back(cell.master);
    files.push_back(std::move(f));
    return 0;
  };
  const RelationCell& start = rel.lines[0].slots[kRelationLinesMax];
  if (int r = take(start, numbers)) return r;
  std::vector<CombinedRow> rows;
  for (const std::string& rec : files[0].records) rows.push_back({rec});
  for (size_t j = 1; j <= rel.lines.size(); ++j) {
    const RelationRecord& l = rel.lines[j - 1];
    if (int r = take(l.slots[kRelationBSlot], nullptr)) return r;
    const ReportFile& b = files.back();
    const std::string key_title = b.key_field ? b.titles[static_cast<size_t>(b.key_field - 1)] : "";
    std::vector<std::string> b_keys;
    for (const std::string& rec : b.records) b_keys.push_back(b.source.Value(b.key_field, rec));
    // The match value of a row: the field titled like B's key in the
    // first of the line's A files that holds it.
    std::vector<std::pair<int, int>> a_fields;  // (part, field)
    for (int k = kRelationSlots - static_cast<int>(j); k <= kRelationLinesMax; ++k) {
      if (l.slots[k].Empty()) continue;
      const int part = PartOf(masters, l.slots[k].master);
      if (part < 0 || part >= static_cast<int>(files.size()) - 1) continue;
      const ReportFile& a = files[static_cast<size_t>(part)];
      for (size_t t = 0; t < a.titles.size(); ++t)
        if (a.titles[t] == key_title && a.source.fields[t].length > 0) {
          a_fields.push_back({part, static_cast<int>(t + 1)});
          break;
        }
    }
    std::vector<std::string> values;
    for (const CombinedRow& row : rows) {
      std::string v;
      for (auto [part, field] : a_fields)
        if (static_cast<size_t>(part) < row.size() && !row[static_cast<size_t>(part)].empty()) {
          v = files[static_cast<size_t>(part)].source.Value(field, row[static_cast<size_t>(part)]);
          break;
        }
      values.push_back(v);
    }
    rows = CombineLine(rows, values, files.size() - 1, b.records, b_keys, l.type - '0', l.duplicates);
  }
  // One record per row: the parts side by side, each at its file's length.
  int shift = 0;
  for (const ReportFile& f : files) {
    out.screens.push_back(f.screen);
    out.part_fields.push_back(static_cast<int>(f.source.fields.size()));
    for (size_t i = 0; i < f.source.fields.size(); ++i) {
      ReportField field = f.source.fields[i];
      if (field.offset >= 1) field.offset += shift;
      out.source.fields.push_back(field);
      out.titles.push_back(f.titles[i]);
    }
    shift += f.record_length;
  }
  for (const CombinedRow& row : rows) {
    std::string r;
    for (size_t p = 0; p < files.size(); ++p)
      r += Padded(p < row.size() ? row[p] : std::string(), static_cast<size_t>(files[p].record_length));
    out.records.push_back(r);
    std::vector<bool> present;
    for (size_t p = 0; p < files.size(); ++p) present.push_back(p < row.size() && !row[p].empty());
    out.present.push_back(std::move(present));
  }
  return 0;
}

int RunProcedureLine(Runtime& rt, const PrologueResult& pro, const ProcedureLine& line) {
  CommonBlock& cb = rt.cb;
  std::vector<int> numbers;
  const bool table = line.table.find_first_not_of(' ') != std::string::npos;
  if (table && !SelectionNumbers(rt, line.table, numbers)) return 58;
  // "B" builds the multi-file view; so does a line without an instruction
  // whose view is a multi-file view (LAYPROC leaves it blank when "B" was
  // not typed).
  if (line.instruction == "B" ||
      (line.instruction != "M" && line.instruction != "A" && !RelationOfView(rt, pro, line.view).empty()))
    return MultiFileLine(rt, pro, line, table ? &numbers : nullptr);
  // A master reads its own data; an alternate view its master's.
  std::string master = UpToFirstBlank(line.view);
  if (line.instruction == "A") {
    for (AdminRecord rec : ReadAdminList(rt, pro.screen_adm)) {
      if (rec.access_name != Access(cb) || BareName(rec.second_name) != BareName(line.view)) continue;
      SetAdminRecordDrive(cb, rec);
      master = UpToFirstBlank(rec.first_name);
      break;
    }
  }
  ReportFile f;
  if (int r = LoadReportFile(rt, OnDataDrive(cb, master), OnDataDrive(cb, UpToFirstBlank(line.view)),
                             table ? &numbers : nullptr, f))
    return r;
  return Output(rt, pro, line, f.screen, f.titles, f.source, f.records);
}

void RptMainMain(Runtime& rt, const PrologueResult& pro) {
  CommonBlock& cb = rt.cb;
  if (pro.restart) ChainBackToMain(rt);
  const std::vector<Procedure> list = ProceduresOf(rt, pro);
  if (list.empty()) {
    ClearScreenWithFrame(rt, Context::kReport);
    Note(rt, "NO REPORT PROCEDURES FOR ACCESS NAME " + Access(cb));
    ChainBackToMain(rt);
  }
  int top = 1;
  DrawList(rt, list, top);
  for (;;) {
    FieldPrompt p;
    p.text = "ENTER NUMBER => ";
    p.width = 2;
    const FieldAnswer a = [&] {
      return PromptField(rt, Context::kPrompt, p);
    }();
    switch (a.exit_code) {
      case kExitF1: case kExitF2: case kExitF3: case kExitEnd: ChainBackToMain(rt);
      case kExitAltF4: EditUserNotes(rt); continue;
      case kExitF4:
        if (HelpAvailable(cb)) {
          ShowHelp(rt, "2.10");
          DrawList(rt, list, top);
        }
        continue;
      case kExitPgDn:
        if (top + kListRows <= static_cast<int>(list.size())) top += kListRows;
        DrawList(rt, list, top);
        continue;
      case kExitPgUp:
        top = std::max(1, top - kListRows);
        DrawList(rt, list, top);
        continue;
      default: break;
    }
    std::string digits;
    for (char c : a.text)
      if (c >= '0' && c <= '9') digits += c;
    const int n = digits.empty() ? 0 : std::stoi(digits);
    if (n < 1 || n > static_cast<int>(list.size())) continue;
    RunProcedure(rt, pro, list[static_cast<size_t>(n - 1)]);
    DrawList(rt, list, top);
  }
}

void RegisterRptMainProgram() {
  RegisterProgram({.name = "RPTMAIN", .entry = RptMainMain});
}

}  // namespace orbit
