/*
 * Turns the query and sort held in the common block into a list of record numbers, then either
 * hands control to PANUPDT or stays in a prompt loop that lists, prints or stores that list. Run
 * clears the request flags, opens the home files, decides whether the stored selection can be
 * reused and fills `records`. The prompt then picks a function from kListingCommands, and these
 * functions share the one PanqryRun. A run ends by chaining, which does not return, so whatever
 * the next program needs must be in the common block before ChainTo is called.
 */
#include "siblings/panqry/panqry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/editline.h"
#include "common/entry_status.h"
#include "common/file_messages.h"
#include "common/help.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "datafile/family.h"
#include "datafile/index_ops.h"
#include "datafile/selection_table.h"
#include "definition/definition.h"
#include "query/query_eval.h"
#include "siblings/panqry/form_report.h"
#include "siblings/panqry/listing.h"
#include "siblings/record_entry/home_family.h"
#include "siblings/record_entry/selection.h"

namespace orbit {
namespace {

// The commands of the listing prompt: keyword row and action.
constexpr ListingCommand kListingCommands[] = {
    {kRowViewList, ListingDisplay},  {kRowHardCopy, ListingPrint},
    {kRowKeepTable, ListingSaveTable}, {kRowIncludeFields, ListingOutputFields},
    {kRowRunReport, ListingFormReport},
    {48, ListingQuery},             {49, ListingSort},
    {78, ListingEnd},
};

// ListingPrint uses this width too, so paper and screen carry the same columns.
constexpr int kScreenLineWidth = 78;
constexpr int kScreenPageLines = 15;
// Taken off LinesPerPage for the headings: with 60 lines a page, 56 are left for the body.
constexpr int kPrinterHeadLines = 4;
constexpr int kTableNameWidth = 8;
constexpr int kFieldListWidth = 36;

// "C:SALES" gives "SALES". The size test leaves a bare "C:" as it is, so a name is not reduced to
// nothing.
std::string WithoutDrive(const std::string& name) {
  return name.size() > 2 && name[1] == ':' ? name.substr(2) : name;
}

// A field prompt on the message row: the prompt, then the field; returns
// the line editor's exit code and leaves the text in *text.
int Ask(Runtime& rt, const std::string& prompt, int width, std::string* text) {
  CommonBlock& cb = rt.cb;
  rt.con.Color(7, 0);
  ClearMessageArea(rt);
  rt.con.Color(15, IsMonochrome(cb) ? 0 : 1);
  const int col = cb.LeftMargin + 3;
  PrintAt(rt, cb.MessageRow, col, prompt);
  const int field = col + static_cast<int>(prompt.size());
  EditState ed = EditState::Field(cb.MessageRow, field, width, *text);
  std::string shown = *text;
  // Pads a preset text with filler, or cuts it, to the exact field width: "12" in a field of 4 is
  // painted as "12__".
  shown.resize(static_cast<size_t>(width), '_');
  PrintAt(rt, cb.MessageRow, field, shown);
  rt.con.Locate(cb.MessageRow, field);
  const int code = EditLine(rt, Context::kDataEntry, ed);
  rt.con.Color(7, 0);
  *text = ed.text;
  // The text is handed back whatever key ended the entry, so callers must look at the code before
  // they use it.
  return code;
}

// The drive of selection tables and forms: the data drive, else the
// screen's own.
char TableDrive(const CommonBlock& cb) {
  // A blank drive letter counts as not set. The first character of the screen's file name serves
  // then, and 'A' when there is no name either.
  if (!cb.DataDriveLetter.empty() && cb.DataDriveLetter[0] != ' ') return cb.DataDriveLetter[0];
  return cb.ScreenFileName.empty() ? 'A' : cb.ScreenFileName[0];
}

}  // namespace

PanqryRun::PanqryRun(Runtime& r, const PrologueResult& pro) : rt(r), cb(r.cb) {
  arrival_code_ = pro.chain_code;
}

std::string PanqryRun::Read(int n) {
  std::string record;
  if (ReadDataRecord(rt, n, record, HomeFiles()) != kIndexOk) return {};
  return record;
}

std::string PanqryRun::Title() const {
  return "AD_HOC REPORT OF " + NameWithoutExtension(cb.DataFileName);
}

void PanqryRun::Message(const std::string& text) {
  ShowNumberedText(rt, text, {.fg = 7, .bg = 0, .clear_after = true});
}

void PanqryRun::ChainTo(const char* program, int16_t code) {
  rt.con.Color(7, 0);
  ChainWithCode(rt, program, code);
}

// The second call is reached only when the first is not made, because ChainTo does not return.
void PanqryRun::Leave() {
  if (from_screen_) ChainTo("PANUPDT", kChainDataEntry);
  ChainTo("ORBIT1", kChainRestart);
}

// Fills SelectedRecords only when a query or a sort is active. With neither, the vector stays
// empty and Run takes the records from the index instead, so an empty vector does not by itself
// mean that nothing matched.
void PanqryRun::BuildSelection() {
  cb.SelectedRecords.clear();
  if (!cb.QueryText.empty() || cb.SortKeyLength > 0) {
    if (RebuildSelection(rt) != kIndexOk) {
      // A broken query was reported: back to the query.
      cb.QuerySortEntry = kQuerySortNone;
      ChainTo("PANMAIN", kChainDataEntry);
    }
    if (cb.SelectedRecords.empty()) Message("29-NO RECORD SATISFIES THE QUERY");
  }
  // Not reached after a failed rebuild, since the chain above does not return. The flag lets
  // PANUPDT browse this selection without building it again.
  SetSelectionCurrent(cb, true);
  // Zero makes the data-entry screen start at the first record; the number held before may not
  // belong to the new selection.
  cb.CurrentRecord = 0;
}

void PanqryRun::Run() {
  if (IsRestartCode(arrival_code_) || IsRestartCode(cb.ChainCode)) ChainTo("ORBIT1", kChainRestart);
  // Must follow the restart test, which still reads the code left by the program before.
  cb.ChainCode = kChainDataEntry;
  from_screen_ = cb.ListingRequest == 1;
  // The request is used up here. Left standing, it would open the listing again on a later arrival
  // that did not ask for it.
  cb.ListingRequest = 0;
  const bool listing = from_screen_ || cb.ReportEntry == 1;
  if (OpenHomeFamily(rt) != kIndexOk) ChainTo("ORBIT1", kChainRestart);
  // The stored selection is reused only when both hold: the entry code is kQuerySortLeftF2 and the
  // selection is marked current. In other cases it is built anew.
  if (!(cb.QuerySortEntry == kQuerySortLeftF2 && SelectionCurrent(cb))) BuildSelection();
  cb.QuerySortEntry = kQuerySortNone;
  if (!listing) ChainTo("PANUPDT", kChainDataEntry);
  // The test is on query and sort, not on the size of SelectedRecords: a query that no record
  // satisfies must give an empty list, not the whole file.
  if (cb.QueryText.empty() && cb.SortKeyLength == 0) {
    std::vector<IndexEntry> entries;
    ReadAllEntries(rt, entries, HomeFiles());
    for (const IndexEntry& e : entries) records.push_back(e.record);
  } else {
    records.assign(cb.SelectedRecords.begin(), cb.SelectedRecords.end());
  }
  ListingPrompt();
}

void PanqryRun::PaintMenu() {
  ClearScreenWithFrame(rt, Context::kDataEntry);
  rt.con.Color(9, 0);
  const std::string title = " " + Title() + " ";
  // Centres the title about column 41: one of 29 characters starts in column 27. A very long title
  // starts no further left than column 2.
  PrintAt(rt, 3, std::max(2, 41 - static_cast<int>(title.size()) / 2), title);
  auto line = [&](int row, const std::string& label, const std::string& value) {
    rt.con.Color(7, 0);
    PrintAt(rt, row, 6, label);
    rt.con.Color(15, 0);
    // From column 22, 56 characters end at column 77, so a long query is cut instead of running
    // off the line.
    PrintAt(rt, row, 22, value.substr(0, 56));
  };
  line(5, "FILE", NameWithoutExtension(cb.ScreenFileName));
  line(6, "QUERY", cb.QueryText.empty() ? "(NONE: EVERY RECORD)" : cb.QueryText);
  std::string sort;
  // The list of sort fields ends at the first 0, and a negative number means descending: 3, -5, 0
  // is shown as "#3 ASCENDING, #5 DESCENDING".
  for (int i = 1; i <= cb.FieldTotal && cb.SortFieldList(i) != 0; ++i) {
    const int f = std::abs(cb.SortFieldList(i));
    sort += (sort.empty() ? "" : ", ") + std::string("#") + std::to_string(f) +
            (cb.SortFieldList(i) < 0 ? " DESCENDING" : " ASCENDING");
  }
  line(7, "SORT", cb.SortKeyLength > 0 && !sort.empty() ? sort : "(NONE: KEY ORDER)");
  line(8, "RECORDS", std::to_string(records.size()));
  // Chosen with the same width as the listing itself, so the count shown here agrees with what
  // will be listed.
  const ListingColumns columns = ChooseColumns(cb, kScreenLineWidth);
  line(9, "FIELDS LISTED",
       std::to_string(columns.fields.size()) +
           (columns.left_out > 0 ? " (" + std::to_string(columns.left_out) + " MORE DO NOT FIT)"
                                 : std::string()));
  // The fields by number, for the choice of fields to list.
  int row = 11, col = 6;
  for (int f = 1; f <= cb.FieldTotal; ++f) {
    // These tests on length, place in the record and attribute 3 match those in
    // ListingOutputFields, so a number offered here is also accepted there. Change both together.
    if (cb.FieldTable(f, kDataLength) <= 0 || cb.FieldTable(f, kRecordOffset) < 1) continue;
    if (cb.FieldTable(f, kVideoAttribute) == 3) continue;
    char number[8];
    std::snprintf(number, sizeof number, "%2d ", f);
    const bool chosen = std::find(cb.OutputFields.begin(), cb.OutputFields.end(),
                                  static_cast<int16_t>(f)) != cb.OutputFields.end();
    rt.con.Color(chosen ? 9 : 7, 0);
    PrintAt(rt, row, col, std::string(number) + cb.FieldTitle(f).substr(0, 20));
    // Fields run down from row 11 and then over to columns 31 and 56. With MessageRow 22 a column
    // holds rows 11 to 19. Once the third column is full the rest are not painted, though their
    // numbers can still be typed.
    if (++row > cb.MessageRow - 3) {
      row = 11;
      col += 25;
      if (col > 56) break;
    }
  }
  rt.con.Color(7, 0);
  DrawEntryStatusLine(rt);
}

void PanqryRun::ListingPrompt() {
  std::vector<int> rows;
  for (const ListingCommand& c : kListingCommands) rows.push_back(c.keyword_row);
  for (;;) {
    PaintMenu();
    CommandPrompt(rt, 0, rows);
    CommandAnswer a = CommandInput(rt, Context::kDataEntry, 0, rows);
    rt.con.Color(7, 0);
    switch (a.exit_code) {
      case kExitF1: continue;
      // No break is needed, because Leave does not return.
      case kExitF2: case kExitF3: Leave();
      case kExitF4:
        if (HelpAvailable(cb)) ShowHelp(rt, "2.06");
        continue;
      case kExitAltF4: EditUserNotes(rt); continue;
      default: break;
    }
    // The match counts from 1 in the order of `rows`, which was filled from the table, so match 1
    // is the first entry. Anything out of range paints the menu and asks again.
    if (a.match >= 1 && a.match <= static_cast<int>(std::size(kListingCommands)))
      kListingCommands[a.match - 1].run(*this);
  }
}

// ---- the commands ------------------------------------------------------------

namespace {

std::vector<ListingLine> Body(PanqryRun& run, const ListingColumns& columns) {
  return ListingBody(run.cb, columns, run.records, [&](int n) { return run.Read(n); });
}

}  // namespace

// The columns are chosen anew on each call, so a change made by ListingOutputFields shows at once.
// The whole body is read and paged before the first page appears; 32 records need at least three
// pages of 15 lines.
void ListingDisplay(PanqryRun& run) {
  const ListingColumns columns = ChooseColumns(run.cb, kScreenLineWidth);
  const auto pages = Paginate(Body(run, columns), kScreenPageLines);
  ShowListing(run.rt, run.Title(), HeadingLine(run.cb, columns), RuleLine(columns), pages);
}

void ListingPrint(PanqryRun& run) {
  CommonBlock& cb = run.cb;
  Runtime& rt = run.rt;
  // Brings a stored id into the range the prompt accepts: 0 becomes 1 and 7 becomes 3.
  int id = std::clamp<int>(cb.PrinterId, 1, 3);
  for (;;) {
    std::string text = std::to_string(id);
    const int code = Ask(rt, "ENTER PRINTER ID.(1-3) =>", 1, &text);
    if (code == kExitF1 || code == kExitF2 || code == kExitF3) return;
    if (code == kExitF4) {
      if (HelpAvailable(cb)) {
        ShowHelp(rt, "1.05");
        run.PaintMenu();
      }
      continue;
    }
    const char c = text.empty() ? '_' : text[0];
    if (c >= '1' && c <= '3') {
      id = c - '0';
      break;
    }
    // An emptied field keeps the id that was offered. Any other character goes round again with
    // the same id preset.
    if (c == '_' || c == ' ') break;
  }
  // Stored before printing, so the choice is offered next time even when the printer fails.
  cb.PrinterId = static_cast<int16_t>(id);
  const ListingColumns columns = ChooseColumns(cb, kScreenLineWidth);
  // At least one body line a page, however small LinesPerPage is: 3 lines would otherwise give -1.
  const auto pages = Paginate(Body(run, columns),
                              std::max(1, cb.LinesPerPage - kPrinterHeadLines));
  const std::string device = cb.PrinterDevice(id);
  const std::string text = PrinterText(run.Title(), rt.clock.DateText(), HeadingLine(cb, columns),
                                       RuleLine(columns), pages);
  if (const int error = rt.Print(device, text)) {
    run.Message(PrintFailureText(rt, error, "51-PRINTER" + NumberText(id) + " IS NOT AVAILABLE"));
    return;
  }
  run.Message("53-" + NumberText(static_cast<long>(run.records.size())) + "RECORDS SENT TO " +
              device);
}

void ListingSaveTable(PanqryRun& run) {
  CommonBlock& cb = run.cb;
  Runtime& rt = run.rt;
  std::string text;
  const int code = Ask(rt, "ENTER SELECTION TABLE NAME =>", kTableNameWidth, &text);
  if (code == kExitF4 && HelpAvailable(cb)) {
    ShowHelp(rt, "2.06");
    return;
  }
  if (code == kExitF1 || code == kExitF2 || code == kExitF3) return;
  const std::string name = TrimField(text);
  if (name.empty()) return;
  // The first character must be a capital letter and the rest capitals or digits: "SALES1" passes,
  // "1SALES" fails the first test and "MY-TAB" the second.
  if (!(name[0] >= 'A' && name[0] <= 'Z') ||
      name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos) {
    run.Message("55-" + name + " IS NO NAME FOR A TABLE (LETTERS AND DIGITS, A LETTER FIRST)");
    return;
  }
  const std::string table_name = std::string(1, TableDrive(cb)) + ":" + name;
  const std::string screen = NameWithoutExtension(cb.ScreenFileName);
  bool registered = false;
  for (AdminRecord r : ReadAdminList(rt, FormAdmName(cb))) {
    // Names are compared without drive and trailing blanks, so "C:SALES" in the list matches a
    // typed "SALES". Records of other types may bear the same name and are passed over.
    if (r.type_code != "TB" || WithoutTrailingBlanks(WithoutDrive(r.second_name)) != name) continue;
    // Refused here, before anything is written, so another screen's table is not overwritten.
    if (WithoutTrailingBlanks(WithoutDrive(r.first_name)) != WithoutDrive(screen)) {
      run.Message("55-TABLE " + name + " BELONGS TO ANOTHER SCREEN");
      return;
    }
    registered = true;
  }
  SelectionTable table;
  table.screen = cb.ScreenFileName;
  table.query = cb.QueryText;
  table.records.assign(run.records.begin(), run.records.end());
  // Written before it is registered, so a failed write leaves no new FORM.ADM record behind.
  if (const int e = WriteSelectionTable(rt, table_name + ".SEL", table)) {
    run.Message(WithFailureNote(rt, "55-TABLE " + table_name + " CANNOT BE WRITTEN",
                                table_name + ".SEL", e));
    return;
  }
  // A table this screen had already registered is written over and keeps its existing record; a
  // second one would list it twice.
  if (!registered) {
    AdminRecord r;
    r.first_name = screen;
    r.second_name = table_name;
    r.access_name = cb.AccessName;
    r.type_code = "TB";
    r.description = "SELECTION: " + cb.QueryText;
    if (AppendAdminRecord(rt, FormAdmName(cb), r) != 0) {
      run.Message("55-TABLE " + table_name + " CANNOT BE REGISTERED IN FORM.ADM");
      return;
    }
  }
  run.Message("54-TABLE " + table_name + " KEPT WITH" +
              NumberText(static_cast<long>(table.records.size())) + "RECORDS");
}

// Works on the same records in the same order as the listing.
void ListingFormReport(PanqryRun& run) {
  ReportThroughForm(run.rt, "", run.records);
}

void ListingOutputFields(PanqryRun& run) {
  CommonBlock& cb = run.cb;
  std::string text;
  for (int16_t f : cb.OutputFields) text += (text.empty() ? "" : ",") + std::to_string(f);
  // The prompt and its field end inside the message area.
  const int code = Ask(run.rt, "ENTER FIELDS TO LIST, E.G. 3,6,10 =>", kFieldListWidth, &text);
  if (code == kExitF4 && HelpAvailable(cb)) {
    ShowHelp(run.rt, "2.06");
    return;
  }
  if (code == kExitF1 || code == kExitF2 || code == kExitF3 || code == kExitF4) return;
  // Gathered aside and moved into OutputFields only at the end, so one bad number leaves the
  // former choice untouched.
  std::vector<int16_t> chosen;
  // Below zero means that no number is being read, so repeated commas or blanks add nothing. For
  // "3,10" the comma stores 3 and resets n, then 1 grows to 10, which the call after the loop
  // stores.
  int n = -1;
  auto take = [&]() {
    if (n < 0) return true;
    const bool ok = n >= 1 && n <= cb.FieldTotal && cb.FieldTable(n, kDataLength) > 0 &&
                    cb.FieldTable(n, kRecordOffset) >= 1 && cb.FieldTable(n, kVideoAttribute) != 3;
    if (!ok) {
      run.Message("48- #" + NumberText(n) + " IS AN INVALID FIELD NUMBER ");
      return false;
    }
    chosen.push_back(static_cast<int16_t>(n));
    n = -1;
    return true;
  };
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      n = (n < 0 ? 0 : n * 10) + (c - '0');
      // Holds a long run of digits at 999, so n cannot overflow: "12345" goes 1, 12, 123, 999,
      // 999.
      if (n > 999) n = 999;
    } else if (!take()) {
      return;
    }
  }
  if (!take()) return;
  // An emptied field gives an empty list, which puts ChooseColumns back to its own choice of
  // fields.
  cb.OutputFields = std::move(chosen);
}

void ListingQuery(PanqryRun& run) {
  run.cb.QuerySortEntry = kQuerySortNone;
  // Run cleared this request on arrival. It is set again so that the next PANQRY run returns to
  // the listing and still knows that the data-entry screen asked for it.
  run.cb.ListingRequest = run.from_screen() ? 1 : 0;
  run.ChainTo("PANMAIN", kChainDataEntry);
}

void ListingSort(PanqryRun& run) {
  run.cb.QuerySortEntry = kQuerySortAskSort;
  run.cb.ListingRequest = run.from_screen() ? 1 : 0;
  run.ChainTo("PANMAIN", kChainDataEntry);
}

void ListingEnd(PanqryRun& run) { run.Leave(); }

void PanqryMain(Runtime& rt, const PrologueResult& pro) {
  PanqryRun run(rt, pro);
  run.Run();
}

// The name has to stay the one that CommandReport chains to.
void RegisterPanqry() { RegisterProgram({.name = "PANQRY", .entry = PanqryMain}); }

}  // namespace orbit
