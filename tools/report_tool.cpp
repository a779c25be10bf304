/*
 * Turns the words of a report command into a printed report: options are checked, drives are set
 * up, records are selected and ordered, and the printer text is written out or rendered as PDF or
 * HTML. Both kinds of set-up, two host folders or an installed home, end in the same routine on
 * the common block, where definition, query and sort must be in place before the records are read.
 * Grouping fields can spare much of the sorting, since records of one group may then sort alike.
 * Text can go out page by page; the other formats need it whole.
 */
#include "tools/report_tool.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <unordered_map>

#include "common/file_messages.h"
#include "common/names.h"
#include "common/system_parameters.h"
#include "common/text.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "definition/definition.h"
#include "definition/form_file.h"
#include "platform/errors.h"
#include "platform/headless_console.h"
#include "platform/host_io.h"
#include "platform/lazy_libraries.h"
#include "printout/printout.h"
#include "query/query_eval.h"
#include "query/query_language.h"
#include "query/selection.h"
#include "query/sort_spec.h"
#include "report/report.h"
#include "tools/command_line.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;

namespace orbit {

// Tells whether records with equal group values are bound to sort alike, which OrderByGroups
// relies on. Every sort entry that counts must lie inside the part of the same field that some
// group compares. A sort without entries also gives true, so SelectedRecords first asks for a sort
// length above 0.
bool SortsOnGroupsOnly(const CommonBlock& cb, const std::vector<ReportGroup>& groups) {
  // The sort entries as the sort reads them (query/selection.h): the
  // selection.h): the characters from SortStart for SortLength of the
  // field's value.
  const int total = std::clamp<int>(cb.FieldTotal, 0, kMaxFieldsCapacity);
  for (int i = 1; i <= total && cb.SortFieldList(i) != 0; ++i) {
    const int field = std::abs(cb.SortFieldList(i));
    if (field < 1 || field > total) continue;  // the sort leaves it out
    const int length = std::max<int>(0, cb.FieldTable(field, kDataLength));
    const int start = std::max<int>(1, cb.SortStart(i)) - 1;
    if (start >= length) continue;  // an empty part: every record alike
    // Counted from 0, with the end exclusive. For a value of 10 characters, SortStart 4 and
    // SortLength 20 give start 3 and end 3 + min(20, 7) = 10.
    const int end = start + std::min(std::max<int>(0, cb.SortLength(i)), length - start);
    bool within = false;
    for (const ReportGroup& g : groups) {
      if (g.field != field) continue;
      // A group whose start or length is below 1, or that starts past the value, is taken to
      // compare the whole value.
      int from = 0, to = length;  // GroupValue's part of the value
      if (g.start >= 1 && g.length >= 1 && g.start <= length) {
        from = g.start - 1;
        to = std::min(length, from + g.length);
      }
      // A sort on characters 1 to 5 is not covered by a group on 1 to 3: the end, 5, is past 3,
      // and records of one group could still differ in characters 4 and 5.
      within = within || (from <= start && end <= to);
    }
    if (!within) return false;
  }
  return true;
}

// Puts numbers, given in index order, into sort order by sorting one record for each distinct set
// of group values and then joining the runs. It needs SortsOnGroupsOnly to hold and texts to be
// indexed by record number. In two cases it falls back to sorting the full list.
void OrderByGroups(const CommonBlock& cb, const std::vector<ReportGroup>& groups,
                   const ReportSource& source, std::vector<int16_t>& numbers,
                   const std::vector<std::string>& texts) {
  auto text = [&](int n) { return texts.at(static_cast<size_t>(n)); };
  // Runs of records of the same groups, in the order of their first
  // records; within a run, the records keep their index order, as records
  // that sort alike do.
  std::unordered_map<std::string, size_t> run_of;
  std::vector<std::vector<int16_t>> runs;
  std::string key;
  for (int16_t n : numbers) {
    key.clear();
    for (const ReportGroup& g : groups)
      AppendGroupValue(source, g, texts.at(static_cast<size_t>(n)), key);
    const auto [at, added] = run_of.try_emplace(key, runs.size());
    if (added) runs.emplace_back();
    runs[at->second].push_back(n);
  }
  // 100 records in 26 runs are sorted as a whole (104 > 100), while in 25 runs they go on by runs.
  if (runs.size() * 4 > numbers.size()) return SortRecords(cb, numbers, text);
  std::vector<int16_t> firsts;
  std::unordered_map<int16_t, size_t> run_starting;
  for (size_t r = 0; r < runs.size(); ++r) {
    firsts.push_back(runs[r].front());
    run_starting[runs[r].front()] = r;
  }
  SortRecords(cb, firsts, text);
  // Runs whose records sort alike would mingle in index order. The sort
  // keeps records that sort alike in the order it is given them, so that
  // sorting the first records from the other end gives the same order only
  // when no two of them sort alike.
  std::vector<int16_t> reversed(firsts.rbegin(), firsts.rend());
  SortRecords(cb, reversed, text);
  // Records 1 and 3 in one run and 2 in another, all sorting alike, must come out as 1, 2, 3,
  // where joined runs would give 1, 3, 2. The full sort can still do this, as numbers has not been
  // touched yet.
  if (reversed != firsts) return SortRecords(cb, numbers, text);
  numbers.clear();
  for (int16_t first : firsts) {
    const std::vector<int16_t>& run = runs[run_starting.at(first)];
    numbers.insert(numbers.end(), run.begin(), run.end());
  }
}

namespace {

constexpr const char* kUsage =
    "usage: orbit report SCREEN FORM [--where QUERY] [--sort N[-],...] [--group N[+],...]\n"
    "                    [--totals-only] [--headings-once] [--printer OKI|EPS] [--lines N]\n"
    "                    [--format text|pdf|html] [--paper a4|letter] [--out FILE]\n"
    "                    [--home DIR]   (orbit report --help)";

constexpr const char* kDescription =
    "Prints the single-file report through a report form, as the data-entry\n"
    "programs print it, without the screens: the records of the screen's file\n"
    "that the query selects, in the order of the sort, laid out by the form\n"
    "(header block on each page, the band once per record, group and grand\n"
    "totals, the total block), in the printer text of a printer type (its codes\n"
    "for DOUBL and HALF, LARGE in the glyphs of SYMBOLW.LOG).\n"
    "\n"
    "SCREEN and FORM are host paths of NAME.SCR and NAME.FRM; SYMBOLW.LOG is\n"
    "taken from the screen's folder. With --home DIR they are drive names of that\n"
    "installation (C:CUSTOMER, C:CUSTLIST); its PARM.SYS gives the printer type,\n"
    "the lines per page and the symbol size, its program drive SYMBOLW.LOG.";

constexpr const char* kFooter =
    "Exit status: 0 printed, 1 refused (the numbered message on standard error),\n"
    "2 bad arguments.";

// "C:NAME" or "C:NAME.EXT" as a drive name of an installation; "" when it
// is not one.
std::string DriveName(const std::string& given, const std::string& extension) {
  std::string name = given;
  if (name.size() > extension.size() &&
      name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
    name.resize(name.size() - extension.size());
  // Without the extension, a name is a drive letter, a colon and one to eight characters:
  // C:CUSTOMER.SCR is cut to C:CUSTOMER, which at 10 characters just fits.
  if (name.size() < 3 || name.size() > 10 || name[1] != ':' || name[0] < 'A' || name[0] > 'Z')
    return "";
  return name;
}

// The sort and grouping entries as the sort set-up leaves them.
int SetUpSort(CommonBlock& cb, const ReportCommand& c, std::string* error) {
  ClearSort(cb);
  int n = 0;
  for (const ReportSort& s : c.sort) {
    if (!UsableSortField(cb, s.field)) return ToolFailure(error, "39-FIELD NUMBER WAS NOT SPECIFIED");
    // SortFieldList holds a descending field as a negative number, so 3 and 3- (stored as -3)
    // count as the same field named twice.
    for (int i = 1; i <= n; ++i)
      if (std::abs(cb.SortFieldList(i)) == s.field)
        return ToolFailure(error, "field " + std::to_string(s.field) + " is named twice in --sort", 2);
    if (n >= cb.FieldTotal) break;
    ++n;
    cb.SortFieldList(n) = static_cast<int16_t>(s.descending ? -s.field : s.field);
    cb.SortStart(n) = 1;
    cb.SortLength(n) = cb.FieldTable(s.field, kDataLength);
  }
  for (const ReportGrouping& g : c.groups) {
    bool sorted = false;
    for (int i = 1; i <= n; ++i) sorted = sorted || std::abs(cb.SortFieldList(i)) == g.field;
    if (!sorted)
      return ToolFailure(error, "--group " + std::to_string(g.field) + ": a grouping field must be in --sort", 2);
    if (cb.GroupCount >= kMaxGroups) continue;  // as the sort set-up: a sixth is ignored
    ++cb.GroupCount;
    cb.GroupField(cb.GroupCount) = static_cast<int16_t>(g.field);
    cb.GroupFlag(cb.GroupCount) = g.new_page ? 1 : 0;
  }
  // Without sort entries the cleared set-up stands. There can be no group either, as a group was
  // refused above unless its field is sorted on.
  if (n == 0) return 0;
  int excess = 0;
  // A sort that is too long is cleared again before the refusal, so that the common block does not
  // keep entries that cannot be used.
  if (FinishSort(cb, &excess) == kSortTooLong) {
    ClearSort(cb);
    return ToolFailure(error, "99-LENGTH EXCEEDS" + NumberText(cb.IndexRecordWords) + " BY" +
                              NumberText(excess) + ",SORT CANCELLED");
  }
  return 0;
}

// The records of the open family that the query selects, in the order of
// the sort (the selection of the data-entry programs): their numbers in
// that order, their texts at their numbers.
int SelectedRecords(Runtime& rt, const std::vector<ReportGroup>& groups, const ReportSource& source,
                    std::vector<int16_t>& numbers, std::vector<std::string>& texts,
                    std::string* error) {
  CommonBlock& cb = rt.cb;
  std::string message;
  FileAccess access;
  access.message = &message;
  const int opened = ReadControlFile(rt, access);
  // An empty family is no failure: numbers stays empty and the report is made over no records.
  if (opened == kIndexEmpty) return 0;
  if (opened != kIndexOk || OpenFamily(rt, access) != kIndexOk)
    return ToolFailure(error, message.empty() ? cb.DataFileName + " cannot be read" : message);
  // A sort on the grouping fields alone is put in order by groups below,
  // from the records in index order.
  const int16_t sort_length = cb.SortKeyLength;
  const bool by_groups = sort_length > 0 && SortsOnGroupsOnly(cb, groups);
  // A sort length of 0 makes SelectRecords leave the records in index order, which OrderByGroups
  // needs as its starting point.
  if (by_groups) cb.SortKeyLength = 0;
  const int r = SelectRecords(rt, &numbers, {}, access, &texts);
  // Put back before the results are looked at, so that no return leaves the common block without
  // its sort length, and before OrderByGroups sorts.
  cb.SortKeyLength = sort_length;
  CloseFamily(rt, access);
  if (r == kQueryBug) return ToolFailure(error, message.empty() ? "47-QUERY BUG" : message);
  if (r != kIndexOk)
    return ToolFailure(error, cb.DataFileName + " cannot be read ('orbit file check' tells more)");
  if (by_groups) OrderByGroups(cb, groups, source, numbers, texts);
  return 0;
}

// The report on a runtime whose drives hold the screen and the form.
int ReportOn(Runtime& rt, const ReportCommand& c, const std::string& screen,
             const std::string& form_name, ReportCommandResult* result, std::string* error,
             ReportTextSink* out) {
  CommonBlock& cb = rt.cb;
  FamilyLock lock;  // no change of the family while the report reads it
  if (int r = LoadHomeDefinition(rt, screen, lock, LockMode::kShared, error)) return r;

  FormFile form;
  const int read = ReadFormFile(rt, form_name, form);
  if (read != kFormFileOk) return ToolFailure(error, FormFileMessage(read, form_name));
  // A form of another screen: its links would print the wrong fields.
  if (form.base_screen.size() > 2 && form.base_screen.substr(2) != screen.substr(2))
    return ToolFailure(error, "88-" + form_name + " IS A FORM OF " + form.base_screen + ", NOT OF " +
                              screen + ".SCR");

  std::string message;
  if (EncodeQuery(cb, UpperCased(cb, c.query), &message) != kQueryAccepted)
    return ToolFailure(error, message);
  if (int r = SetUpSort(cb, c, error)) return r;

  ReportRequest request;
  request.form = std::move(form);
  request.source = ReportSource::OfDefinition(cb);
  request.groups = GroupsOfSort(cb);
  request.options.totals_only = c.totals_only;
  request.options.headings_every_page = !c.headings_once;
  request.options.lines_per_page = std::max<int>(2, cb.LinesPerPage);
  std::vector<int16_t> numbers;
  std::vector<std::string> texts;  // by record number
  if (int r = SelectedRecords(rt, request.groups, request.source, numbers, texts, error)) return r;
  // The views point into texts, so texts must neither change nor go out of scope before the report
  // is written. A number that texts has no place for throws from at().
  std::vector<std::string_view> records;
  records.reserve(numbers.size());
  for (int16_t n : numbers) records.push_back(texts.at(static_cast<size_t>(n)));

  // The printer text, into `out` page by page or whole into the result.
  class Whole : public ReportTextSink {
   public:
    explicit Whole(std::string& text) : text_(text) {}
    bool Write(std::string_view page) override {
      text_.append(page);
      return true;
    }

   private:
    std::string& text_;
  };
  std::string text;
  Whole whole(text);
  const int pages = WriteReportText(cb, request, records, PrinterCodesOf(cb.PrinterType),
                                    InstallationSymbols(rt), out ? *out : whole);
  if (pages < 0) return ToolFailure(error, "the report cannot be written");  // the output failed
  // With a sink given, text is empty here, since the pages went to the sink; the counts and
  // printer settings are filled in either way.
  if (result) {
    result->text = std::move(text);
    result->records = static_cast<int>(records.size());
    result->pages = pages;
    result->printer_type = cb.PrinterType;
    result->lines_per_page = std::max<int>(2, cb.LinesPerPage);
  }
  return 0;
}

// An empty printer type and a line count of 0 mean that the option was not given. This must run
// after the installation's values are in the common block, so that the options win over them.
void ApplyPrinterOptions(CommonBlock& cb, const ReportCommand& c) {
  if (!c.printer_type.empty()) cb.PrinterType = c.printer_type;
  if (c.lines_per_page > 0) cb.LinesPerPage = static_cast<int16_t>(c.lines_per_page);
}

// Splits "a,b,c".
std::vector<std::string> Items(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  // Empty items are kept: "3," gives "3" and "", because start may still equal the size, and an
  // empty list gives one empty item. FieldWithMark then refuses them, which makes a stray comma a
  // usage error.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    out.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

// A field number of one to three digits followed by an optional mark.
bool FieldWithMark(const std::string& item, char mark, int* field, bool* marked) {
  // With '-' as the mark, "12-" gives field 12 and marked true, "12" the same field and false.
  // When false is returned, *field may hold part of a number, as 1 for "1a".
  std::string digits = item;
  *marked = !digits.empty() && digits.back() == mark;
  if (*marked) digits.pop_back();
  // Three digits keep the value at 999 or less, which fits the 16-bit entries of the common block
  // that it is later cast to.
  if (digits.empty() || digits.size() > 3) return false;
  *field = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return false;
    *field = *field * 10 + (ch - '0');
  }
  return true;
}

// Writes to standard output.
class StandardOutput : public PrintoutSink {
 public:
  int Write(const char* data, size_t size, std::string* cause) override {
    if (std::fwrite(data, 1, size, stdout) == size) return 0;
    if (cause) *cause = std::strerror(errno);
    return kDeviceIoError;
  }
};

// Writes the report's pages as a PDF file or an HTML page to `out`
// (standard output when empty). Returns the exit status.
int WritePages(const ReportCommandResult& result, PrintoutFormat format, const std::string& paper,
               const std::string& form, const std::string& out) {
  PrintoutSetup setup;
  setup.printer_type = result.printer_type;
  setup.lines_per_page = result.lines_per_page;
  setup.title = fs::path(form).stem().string();
  // The option goes before the installation's setting. Without either, chosen is empty and
  // setup.paper keeps the value it was made with.
  const std::string& chosen = paper.empty() ? result.paper : paper;
  // ReportToolMain has tested the option already, so a paper that fails here comes from the
  // settings, which is why the message names ORBIT.INI.
  if (!chosen.empty() && !ParsePaper(chosen, &setup.paper)) {
    std::cerr << "orbit report: [printers] paper = " << chosen
              << " in ORBIT.INI is neither a4 nor letter\n";
    return 1;
  }
  std::string missing;
  if (!LoadLazyLibraries(&missing)) {
    std::cerr << "orbit report: " << missing << "\n";
    return 1;
  }
  PrintoutResult r;
  if (out.empty()) {
    StandardOutput sink;
    r = RenderPrintout(format, result.text, setup, sink);
    // Data that fwrite merely buffered can fail as late as here. An earlier error is kept, since
    // it tells the first cause.
    if (std::fflush(stdout) != 0 && r.error == 0) r = {kDeviceIoError, std::strerror(errno), 0};
  } else {
    r = WritePrintoutFile(SystemIo(), format, result.text, setup, out);
  }
  if (r.error != 0) {
    std::cerr << "orbit report: "
              << CannotStoreHostText(
                     FileErrorText(r.error, out.empty() ? "standard output" : out, r.cause))
              << "\n";
    return 1;
  }
  if (!out.empty()) std::cerr << result.records << " RECORDS, " << r.pages << " PAGES\n";
  return 0;
}

}  // namespace

// Prints one report for a command whose options are split up already. Without a home, A: is the
// screen's folder and B: the form's; with one, both names are drive names there and PARM.SYS gives
// the printer settings. With out given, the text goes there and result carries the counts;
// otherwise result also receives the text. Returns 0, or a nonzero status with the reason in
// *error.
int RunReportCommand(const ReportCommand& c, ReportCommandResult* result, std::string* error,
                     ReportTextSink* out) {
  if (result) *result = {};
  if (c.home.empty()) {
    ScreenPath sp;
    if (ResolveScreenPath(c.screen, sp, error, false)) return 1;
    const fs::path form_path = c.form;
    std::string form_file = form_path.filename().string();
    // LIST becomes LIST.FRM, while LIST.TXT and LIST.frm keep their extensions and are refused
    // below.
    if (form_path.extension().empty()) form_file += ".FRM";
    const std::string stem = fs::path(form_file).stem().string();
    if (fs::path(form_file).extension() != ".FRM" || stem.empty() || stem.size() > 8)
      return ToolFailure(error, c.form + ": a form file is named NAME.FRM, in upper case, the name of one to eight characters");
    for (char ch : stem)
      if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
            std::string_view("!#$%&'-@^_`{}~").find(ch) != std::string_view::npos))
        return ToolFailure(error, c.form + ": a form name is upper-case letters, digits and - _ $ # & ...");
    ToolSession s(sp.folder);
    std::error_code ec;
    // Made absolute first, as a bare LIST.FRM has an empty parent path and would give B: no
    // folder.
    s.drives.SetFolder('B', fs::absolute(form_path, ec).parent_path());
    ApplyPrinterOptions(s.rt.cb, c);
    // Messages name the files as the user gave them.
    const int r = ReportOn(s.rt, c, "A:" + sp.name, "B:" + form_file, result, error, out);
    if (r != 0 && error) {
      const std::string stored = "B:" + form_file;
      // The search goes on behind the inserted name: a host path that itself contains the drive
      // name would otherwise be found and replaced without end.
      for (size_t at = error->find(stored); at != std::string::npos;
           at = error->find(stored, at + c.form.size()))
        error->replace(at, stored.size(), c.form);
      NameByHostPath(error, c.screen);
    }
    return r;
  }
  std::error_code ec;
  if (!fs::is_directory(c.home, ec)) return ToolFailure(error, c.home.string() + ": no such home", 2);
  HomeSession h(fs::absolute(c.home, ec));
  const std::string screen = DriveName(c.screen, ".SCR");
  const std::string form = DriveName(c.form, ".FRM");
  // A name that is no name of the installation is refused as a missing
  // one is.
  if (screen.empty())
    return ToolFailure(error, c.screen + ": with --home, SCREEN is a drive and a name, such as C:CUSTOMER");
  if (form.empty())
    return ToolFailure(error, c.form + ": with --home, FORM is a drive and a name, such as C:CUSTLIST");
  SystemParameters p = DefaultSystemParameters(h.settings);
  ReadParmSys(h.rt, std::string(1, h.drives.current()) + ":PARM.SYS", p);
  CommonBlock& cb = h.rt.cb;
  cb.ProgramDrive = p.ProgramDrive;
  cb.AdminDrive = p.AdminDrive;
  cb.WorkDirectory = p.WorkDirectory;
  cb.PrinterType = p.PrinterType;
  cb.LinesPerPage = static_cast<int16_t>(p.LinesPerPage);
  cb.SymbolWidth = static_cast<int16_t>(p.SymbolWidth);
  cb.SymbolHeight = static_cast<int16_t>(p.SymbolHeight);
  ApplyPrinterOptions(cb, c);
  const int r = ReportOn(h.rt, c, screen, form + ".FRM", result, error, out);
  if (result) result->paper = h.settings.Get("printers", "paper");
  return r;
}

// Runs the command from its words to its exit status. Option values are read as strings and
// checked after parsing, so that a malformed one ends as a usage error before the screen or form
// is opened. Printer text goes out while it is made; PDF and HTML are made from the whole text in
// a second step.
int ReportToolMain(const std::vector<std::string>& args) {
  ReportCommand c;
  std::string out, format = "text", paper, sort, group, printer, lines, home;
  std::vector<std::string> names;
  CommandLine cl("orbit report", kUsage, kDescription, kFooter);
  cl.Value("--where", c.query, "QUERY", "a query",
           "the query language of the data-entry screens, e.g. \"#3=BOSTON AND #5>100\"")
      .Value("--sort", sort, "N[-],...", "field numbers",
             "sort entries by field number, \"-\" descending; the first named is the most "
             "significant")
      .Value("--group", group, "N[+],...", "field numbers",
             "grouping entries (fields of the sort): group totals when the field changes, "
             "\"+\" a new page for each group")
      .Flag("--totals-only", c.totals_only, "leave the band lines out")
      .Flag("--headings-once", c.headings_once, "the header block on the first page only")
      .Value("--printer", printer, "TYPE", "OKI or EPS",
             "OKI or EPS (default: the installation's, else OKI)")
      .Value("--lines", lines, "N", "a number", "lines per page (default: the installation's, else 57)")
      .Value("--format", format, "FORMAT", "text, pdf or html",
             "text: the printer text (the default); pdf: a PDF file of the pages as the printer "
             "printed them; html: the same pages as a self-contained HTML page")
      .Value("--paper", paper, "PAPER", "a4 or letter",
             "a4 or letter, for pdf and html (default: the installation's [printers] paper, else "
             "a4)")
      .Value("--out", out, "FILE", "a file",
             "write the report to FILE (default: standard output); a pdf or html file replaces "
             "FILE only once it is whole")
      .Value("--home", home, "DIR", "a directory",
             "the installation; SCREEN and FORM are then its drive names")
      .Operands(names, "SCREEN FORM", "the screen file and the form file");
  if (auto status = cl.Parse(args)) return *status;
  // Given tells an option left out from one with an empty value: an empty --sort goes on to Items
  // and is refused instead of meaning no sort.
  if (cl.Given("--sort"))
    for (const std::string& item : Items(sort)) {
      ReportSort s;
      if (!FieldWithMark(item, '-', &s.field, &s.descending))
        return cl.Usage("--sort takes field numbers, each with an optional \"-\": " + sort);
      c.sort.push_back(s);
    }
  if (cl.Given("--group"))
    for (const std::string& item : Items(group)) {
      ReportGrouping g;
      if (!FieldWithMark(item, '+', &g.field, &g.new_page))
        return cl.Usage("--group takes field numbers, each with an optional \"+\": " + group);
      c.groups.push_back(g);
    }
  if (cl.Given("--printer")) {
    if (printer != "OKI" && printer != "EPS") return cl.Usage("--printer is OKI or EPS: " + printer);
    c.printer_type = printer;
  }
  if (cl.Given("--lines")) {
    int n = 0;
    bool marked = false;
    // The mark '\0' stands for none, since a command word cannot contain it. "57" gives 57; "1"
    // fails n < 2, and "1000" the three-digit limit.
    if (!FieldWithMark(lines, '\0', &n, &marked) || n < 2)
      return cl.Usage("--lines takes a number of lines from 2 to 999: " + lines);
    c.lines_per_page = n;
  }
  for (char& ch : format) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (format != "text" && format != "pdf" && format != "html")
    return cl.Usage("--format is text, pdf or html: " + format);
  if (Paper p; cl.Given("--paper") && !ParsePaper(paper, &p))
    return cl.Usage("--paper is a4 or letter: " + paper);
  if (names.size() != 2) return cl.Usage("a screen and a form are needed");
  c.home = home;
  c.screen = names[0];
  c.form = names[1];
  ReportCommandResult result;
  std::string error;
  if (format != "text") {
    // No sink is passed, so the whole printer text is collected in result.text, which WritePages
    // takes as its input.
    if (const int r = RunReportCommand(c, &result, &error)) {
      std::cerr << "orbit report: " << error << "\n";
      return r;
    }
    return WritePages(result, format == "pdf" ? PrintoutFormat::kPdf : PrintoutFormat::kHtml, paper,
                      c.form, out);
  }
  // The printer text goes out page by page as it is made.
  class Stream : public ReportTextSink {
   public:
    explicit Stream(std::ostream& to) : to_(to) {}
    // Answers with the stream's state, so that a failed write reaches the report as a failed page.
    bool Write(std::string_view page) override {
      to_.write(page.data(), static_cast<std::streamsize>(page.size()));
      return static_cast<bool>(to_);
    }

   private:
    std::ostream& to_;
  };
  if (out.empty()) {
    Stream stream(std::cout);
    if (const int r = RunReportCommand(c, &result, &error, &stream)) {
      std::cerr << "orbit report: " << error << "\n";
      return r;
    }
    // Flushed before the state is read, since text still in the buffer could otherwise fail after
    // a status of 0 was returned.
    std::cout.flush();
    return std::cout ? 0 : 1;
  }
  // The printer text whole or not at all: a report that cannot be written
  // leaves no part of itself (and the file of before stays).
  int r = 0;
  if (WriteOutputFile(
          out,
          [&](std::ostream& file, std::string* why) {
            Stream stream(file);
            r = RunReportCommand(c, &result, &error, &stream);
            // When the stream itself is broken, the message names the output file, which the
            // report's own message does not do.
            if (r != 0) *why = file ? error : "cannot write " + out;
            return r == 0;
          },
          &error)) {
    std::cerr << "orbit report: " << error << "\n";
    // A refused report keeps its own status, such as 2 for a bad argument. When r is still 0, the
    // report was not what failed but the output file, and 1 is returned.
    return r > 1 ? r : 1;
  }
  std::cerr << result.records << " RECORDS, " << result.pages << " PAGES\n";
  return 0;
}

}  // namespace orbit
