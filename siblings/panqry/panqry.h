// PANQRY carries out the query and the sort over the home file: it keeps
// the selected record numbers (SelectedRecords) and hands them on, to
// PANUPDT for single-record work, or to the ad-hoc listing (ReportEntry 1,
// or the data-entry screen's report command), shown on the screen, printed,
// or kept as a selection table NAME.SEL registered in FORM.ADM.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/keyword_rows.h"
#include "common/program.h"

namespace orbit {

class PanqryRun;

// One command of the listing prompt: keyword row and action.
using ListingAction = void (*)(PanqryRun& run);
struct ListingCommand {
  int keyword_row;
  ListingAction run;
};


// PANQRY's run, as the listing commands see it.
class PanqryRun {
 public:
  PanqryRun(Runtime& rt, const PrologueResult& pro);
  [[noreturn]] void Run();

  Runtime& rt;
  CommonBlock& cb;
  // The records to list, in order: the selection, or every record in index
  // order when no query and no sort is active.
  std::vector<int> records;
  // The text of record n of the home file ("" when it cannot be read).
  std::string Read(int n);
  // "AD_HOC REPORT OF C:CUSTOMER".
  std::string Title() const;
  // The listing prompt's screen: what is listed, and how many.
  void PaintMenu();
  // A numbered message or note on the message area, with its key wait.
  void Message(const std::string& text);
  // Chains a program with ChainCode `code`, the files closed.
  [[noreturn]] void ChainTo(const char* program, int16_t code);
  // Leaves the listing: back to the data-entry screen when it asked for
  // the listing, else to the main program.
  [[noreturn]] void Leave();
  // The data-entry screen asked for the listing.
  bool from_screen() const { return from_screen_; }

 private:
  void BuildSelection();
  [[noreturn]] void ListingPrompt();
  int arrival_code_ = 0;
  bool from_screen_ = false;
};

// The commands every listing prompt offers, for the table.
void ListingDisplay(PanqryRun& run);
void ListingPrint(PanqryRun& run);
void ListingSaveTable(PanqryRun& run);
void ListingOutputFields(PanqryRun& run);
// The report of the records through a form (form_report.h).
void ListingFormReport(PanqryRun& run);
void ListingQuery(PanqryRun& run);
void ListingSort(PanqryRun& run);
void ListingEnd(PanqryRun& run);

void PanqryMain(Runtime& rt, const PrologueResult& pro);
void RegisterPanqry();

}  // namespace orbit
