// PANQRY's report through a form: the user names a form of the open
// screen ("ENTER FORM NAME =>", "L" the list of existing forms), and the
// selected records are printed through it on the installation's printer or
// shown on the screen page by page (report/report.h). The report prompt
// offers the commands of keyword rows 16 (run: print), 17 (view),
// 21 (headings on every page or the first only) and 26 (totals only);
// the grouping entries of the sort give the group totals, flag 1 a new
// page per group. Without a form (a blank name) the caller's listing
// serves.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/keyword_rows.h"
#include "common/runtime.h"

namespace orbit {


// The text of record n of the open file ("" when it cannot be read).
using RecordReader = std::function<std::string(int)>;

// Asks for a form of the open screen (ScreenFileName) until one is read:
// its stored name ("C:LIST.FRM") goes to *stored_name. Returns false when
// the user gives no name or leaves with F1, F2 or F3. A name that is no
// form file, a damaged one or a form of another screen gets its numbered
// message and the question again.
bool ChooseForm(Runtime& rt, std::string* stored_name);

// The report through the form `stored_name` ("" asks with ChooseForm) of
// the records given in order: the report prompt until F2 or F3. Returns
// false when no form was chosen (the listing serves), true after the
// report prompt was left.
bool FormReport(Runtime& rt, const std::vector<int>& records, const RecordReader& read,
                std::string_view stored_name = "");

// PANQRY's call: the report of `records` (record numbers of the home file,
// whose family is open on channels 1 and 3) through the form file
// `form_file` ("C:CUSTLIST.FRM"; "" asks with ChooseForm). A form that
// cannot be read or belongs to another screen is shown as its numbered
// message with its key wait. Returns 0, or the number of the message
// shown; the screen is PANQRY's to redraw afterwards.
int ReportThroughForm(Runtime& rt, const std::string& form_file, const std::vector<int>& records);

}  // namespace orbit
