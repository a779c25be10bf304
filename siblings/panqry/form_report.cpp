/*
 * Prints or shows chosen records through a form and keeps asking for commands until the user
 * leaves. ReportThroughForm finds and checks the form, using ChooseForm when no name is given,
 * then hands the name and a record reader to FormReport. FormReport reads the form again into its
 * request, loads the record texts once and runs the command loop, where two toggles change
 * settings that the next print or view picks up. ReadReportForm does the checking for all three
 * and shows the message itself.
 */
#include "siblings/panqry/form_report.h"

#include <algorithm>

#include "common/dialogues.h"
#include "common/editline.h"
#include "common/file_messages.h"
#include "common/form_list.h"
#include "common/help.h"
#include "common/names.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "datafile/family.h"
#include "datafile/index_ops.h"
#include "definition/definition.h"
#include "definition/form_file.h"
#include "report/report.h"

namespace orbit {

namespace {

constexpr int kFormNameWidth = 8;
constexpr const char* kReportHelp = "2.08";
// A form that belongs to another screen.
constexpr int kFormOfAnotherScreen = 88;

// The name part of "C:NAME" or "C:NAME.EXT".
std::string NamePart(std::string_view name) {
  // A drive prefix is cut only when something follows the colon, then the first dot ends the name:
  // "C:LIST.FRM" gives "LIST".
  std::string s(name.size() > 2 && name[1] == ':' ? name.substr(2) : name);
  const size_t dot = s.find('.');
  if (dot != std::string::npos) s.resize(dot);
  return s;
}

char DataDrive(const CommonBlock& cb) {
  // A letter outside A to Z, lower case included, is passed over for the drive of the screen file,
  // and A is the last resort.
  if (!cb.DataDriveLetter.empty() && cb.DataDriveLetter[0] >= 'A' && cb.DataDriveLetter[0] <= 'Z')
    return cb.DataDriveLetter[0];
  return cb.ScreenFileName.empty() ? 'A' : cb.ScreenFileName[0];
}

// Dot, colon and blank are not in the set, so a typed name cannot bring its own drive or extension
// into the file name built by ChooseForm.
bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'-@^_`{}~").find(c) != std::string_view::npos;
}

struct ReportChoices {
  bool headings_every_page = true;
  bool totals_only = false;
};

void PaintReportScreen(Runtime& rt, const std::string& form_name, int records,
                       const ReportChoices& choices) {
  CommonBlock& cb = rt.cb;
  FramedScreen(rt, Context::kDataEntry,
               " REPORT OF " + NameWithoutExtension(cb.ScreenFileName) + " THROUGH A FORM ");
  auto line = [&](int row, const std::string& label, const std::string& value) {
    rt.con.Color(7, 0);
    PrintAt(rt, row, 6, label);
    rt.con.Color(15, 0);
    // Cut to 56 characters, a value starting at column 22 ends at column 77 at the latest.
    PrintAt(rt, row, 22, value.substr(0, 56));
  };
  line(5, "FORM", NameWithoutExtension(form_name));
  line(6, "QUERY", cb.QueryText.empty() ? "(NONE: EVERY RECORD)" : cb.QueryText);
  std::string groups;
  // Sort groups on fields 3 and 5, the first with a page break, read "#3 NEW PAGE EACH, #5".
  for (const ReportGroup& g : GroupsOfSort(cb))
    groups += (groups.empty() ? "" : ", ") + std::string("#") + std::to_string(g.field) +
              (g.new_page ? " NEW PAGE EACH" : "");
  line(7, "GROUP TOTALS", groups.empty() ? "(NONE)" : groups);
  line(8, "RECORDS", std::to_string(records));
  line(9, "HEADINGS", choices.headings_every_page ? "ON EVERY PAGE" : "ON THE FIRST PAGE ONLY");
  line(10, "TOTALS ONLY", choices.totals_only ? "YES" : "NO");
  rt.con.Color(7, 0);
}

// "ENTER PRINTER ID.(1-3) =>" preset with PrinterId: Enter keeps it, a
// digit 1-3 takes that printer. False when left with F1, F2 or F3.
bool AskPrinter(Runtime& rt, const std::function<void()>& repaint) {
  CommonBlock& cb = rt.cb;
  for (;;) {
    FieldPrompt p;
    p.text = "ENTER PRINTER ID.(1-3) =>";
    p.width = 1;
    // An id outside 1 to 3 is brought into range first, so 0 is offered as 1.
    p.initial = std::to_string(std::clamp<int>(cb.PrinterId, 1, 3));
    const FieldAnswer a = PromptField(rt, Context::kDataEntry, p);
    rt.con.Color(7, 0);
    if (a.exit_code == kExitF1 || a.exit_code == kExitF2 || a.exit_code == kExitF3) return false;
    if (a.exit_code == kExitF4) {
      if (HelpAvailable(cb)) {
        ShowHelp(rt, "1.05");
        repaint();
      }
      continue;
    }
    // An empty answer becomes a blank, which fails the range test and brings the question back.
    const char c = a.text.empty() ? ' ' : a.text[0];
    if (c >= '1' && c <= '3') {
      cb.PrinterId = static_cast<int16_t>(c - '0');
      return true;
    }
  }
}

// The form `stored` of the open screen: 0, or the number of the message
// shown.
int ReadReportForm(Runtime& rt, const std::string& stored, FormFile& form) {
  const CommonBlock& cb = rt.cb;
  const int r = ReadFormFile(rt, stored, form);
  if (r != kFormFileOk) {
    ShowNumberedText(rt, FormFileMessage(r, stored));
    return r;
  }
  // Drive and extension are left out of the comparison, so a form made for B:CUST fits the screen
  // file C:CUST.SCR.
  if (NamePart(form.base_screen) != NamePart(cb.ScreenFileName)) {
    ShowMessage(rt, kFormOfAnotherScreen,
                stored + " IS A FORM OF " + FormBaseName(form.base_screen) + ", NOT OF " +
                    NameWithoutExtension(cb.ScreenFileName));
    return kFormOfAnotherScreen;
  }
  return 0;
}

}  // namespace

bool ChooseForm(Runtime& rt, std::string* stored_name) {
  CommonBlock& cb = rt.cb;
  for (;;) {
    rt.con.Color(7, 0);
    ClearMessageArea(rt);
    FieldPrompt p;
    p.text = "ENTER FORM NAME =>";
    p.width = kFormNameWidth;
    p.at.col = cb.LeftMargin + 8;
    p.at.bg = IsMonochrome(cb) ? 0 : 1;
    // The list hint below is printed before PromptField runs, so the prompt is told not to clear
    // first.
    p.at.clear_before = false;
    rt.con.Color(15, p.at.bg);
    PrintAt(rt, cb.MessageRow, 44, "( L - LIST OF EXISTING NAMES )");
    const FieldAnswer a = PromptField(rt, Context::kDataEntry, p);
    rt.con.Color(7, 0);
    if (a.exit_code == kExitF1 || a.exit_code == kExitF2 || a.exit_code == kExitF3) return false;
    if (a.exit_code == kExitF4) {
      if (HelpAvailable(cb)) ShowHelp(rt, kReportHelp);
      continue;
    }
    const std::string name = TrimField(UpperCased(cb, a.text));
    if (name.empty()) return false;
    if (name == "L") {
      const std::string access =
          cb.ApplicationAccessName.empty() ? cb.AccessName : cb.ApplicationAccessName;
      // The list stays shown while the name is asked again under it.
      ShowExistingForms(rt, Context::kDataEntry, access);
      continue;
    }
    // A name with a character outside the set gets no message, only the question again.
    if (!std::all_of(name.begin(), name.end(), IsNameCharacter)) continue;
    const std::string stored = std::string(1, DataDrive(cb)) + ":" + name + ".FRM";
    FormFile form;
    // The form read here serves as a check only; the caller gets just the name and has to read the
    // file itself.
    if (ReadReportForm(rt, stored, form) != 0) continue;
    *stored_name = stored;
    return true;
  }
}

bool FormReport(Runtime& rt, const std::vector<int>& numbers, const RecordReader& read,
                std::string_view given_name) {
  CommonBlock& cb = rt.cb;
  std::string stored(given_name);
  if (stored.empty() && !ChooseForm(rt, &stored)) return false;
  ReportRequest request;
  // False here tells the caller the same as a missing choice, though the message has already been
  // shown.
  if (ReadReportForm(rt, stored, request.form) != 0) return false;
  request.source = ReportSource::OfDefinition(cb);
  request.groups = GroupsOfSort(cb);
  std::vector<std::string> records;
  records.reserve(numbers.size());
  for (int n : numbers) {
    std::string text = read(n);
    // Records whose text comes back empty are dropped, so the count on the screen and in message
    // 53 may be lower than the number passed in.
    if (!text.empty()) records.push_back(std::move(text));
  }

  ReportChoices choices;
  // The match from CommandInput is used as the position in this list counted from 1, so the order
  // here must agree with cases 1 to 4 below.
  const std::vector<int> rows = {kRowRunReport, kRowViewReport, kRowHeadings, kRowTotalsOnly};
  auto paint = [&] { PaintReportScreen(rt, stored, static_cast<int>(records.size()), choices); };
  for (;;) {
    paint();
    CommandPrompt(rt, 0, rows);
    const CommandAnswer a = CommandInput(rt, Context::kDataEntry, 0, rows);
    rt.con.Color(7, 0);
    switch (a.exit_code) {
      case kExitF1: continue;
      case kExitF2:
      case kExitF3: return true;
      case kExitF4:
        if (HelpAvailable(cb)) ShowHelp(rt, kReportHelp);
        continue;
      case kExitAltF4: EditUserNotes(rt); continue;
      default: break;
    }
    request.options.headings_every_page = choices.headings_every_page;
    request.options.totals_only = choices.totals_only;
    switch (a.match) {
      case 1: {
        // This break leaves only the switch, so giving up the printer question returns to the
        // report prompt.
        if (!AskPrinter(rt, paint)) break;
        const int id = std::clamp<int>(cb.PrinterId, 1, 3);
        rt.con.Color(7, 0);
        ClearMessageArea(rt);
        if (const int error = PrintReport(rt, request, records)) {
          ShowNumberedText(rt, PrintFailureText(rt, error,
                                                "51-PRINTER" + NumberText(id) + " IS NOT AVAILABLE"));
          break;
        }
        ShowMessage(rt, 53, NumberText(static_cast<long>(records.size())) + "RECORDS SENT TO " +
                                cb.PrinterDevice(id));
        break;
      }
      case 2: ViewReport(rt, request, records); break;
      case 3: choices.headings_every_page = !choices.headings_every_page; break;
      case 4: choices.totals_only = !choices.totals_only; break;
      default: break;
    }
  }
}

int ReportThroughForm(Runtime& rt, const std::string& form_file, const std::vector<int>& records) {
  std::string stored = form_file;
  if (stored.empty() && !ChooseForm(rt, &stored)) return 0;
  FormFile form;
  // FormReport answers only true or false, so the form is read here first to have the message
  // number to return.
  if (const int r = ReadReportForm(rt, stored, form)) return r;
  const FileAccess home = HomeFiles();
  auto read = [&](int n) {
    std::string record;
    return ReadDataRecord(rt, n, record, home) == kIndexOk ? record : std::string();
  };
  FormReport(rt, records, read, stored);
  return 0;
}

}  // namespace orbit
