/*
 * Runs the rule checks and puts their faults on the screen, either on the message row or as a
 * list. CheckRule and CheckAssignment pass a non-zero outcome to Show, which picks the text and
 * waits for a key. In listing mode page_open_ and row_ carry the position from one call to the
 * next, until NewPage drops the page.
 */
#include "display/rule_messages.h"

#include "common/screen_prims.h"
#include "common/text.h"

namespace orbit {

void RuleMessages::Place(int row) {
  CommonBlock& cb = rt_.cb;
  for (int r = row; r <= row + 1; ++r) {
    rt_.con.Locate(r, cb.LeftMargin);
    rt_.con.PrintRepeat(' ', cb.RightMargin);
  }
  rt_.con.Locate(row, cb.LeftMargin);
}

RuleMessages::RuleMessages(Runtime& rt, Context ctx)
    : RuleMessages(rt, ctx, ctx == Context::kDataEntry) {}

void RuleMessages::Show(int outcome, int entry, int excess) {
  CommonBlock& cb = rt_.cb;
  Console& con = rt_.con;
  shown_ = true;
  const bool listing = listing_;
  if (outcome == kRuleBadEditSpec) {
    if (listing && !page_open_) {
      ClearScreenWithFrame(rt_, ctx_);
      page_open_ = true;
      row_ = 2;
    }
    // Message 96 goes to the message row even in a listing, and row_ is not moved, so the next
    // listed message continues where the list stood.
    Place(cb.MessageRow);
    con.Print("96-EDIT SPECS. OF FIELD" + NumberText(entry) +
              " ARE INCORRECT/INCOMPATIBLE WITH FORMAT    ");
    if (listing) PressAnyKey(rt_);
    return;
  }
  int row = cb.MessageRow;
  if (listing) {
    if (!page_open_) {
      ClearScreenWithFrame(rt_, ctx_);
      page_open_ = true;
      row_ = 2;
    } else if (row_ > cb.ScreenRows - 1) {
      PressAnyKey(rt_);
      ClearScreenWithFrame(rt_, ctx_);
      row_ = 2;
    }
    row = row_;
  }
  Place(row);
  if (outcome == kRuleTooLong) {
    con.Print("09-STRING LENGTH EXCEEDS LENGTH OF FIELD #" + NumberText(entry) + " BY" +
              NumberText(excess));
  } else {
    con.Print("10-ASSIGNMENT OF FIELD #" + NumberText(entry) + " IS INCORRECT");
    con.Locate(row + 1, cb.LeftMargin);
    con.Print("EXAPMLE:  ASSIGN  abc  ON-ADD/UPDATE  ELSE  xyz/SKIP");
  }
  con.DiscardTypeahead();
  con.WaitKey();
  if (listing) row_ = row + 2;
}

int CheckAssignment(Runtime& rt, int entry, bool check_values, RuleMessages& m,
                    AssignmentRule* assignment) {
  int excess = 0;
  const int outcome = CheckAssignmentText(rt.cb, entry, check_values, assignment, &excess);
  if (outcome != kRuleOk) m.Show(outcome, entry, excess);
  return outcome;
}

int CheckRule(Runtime& rt, int entry, RuleMessages& m, AssignmentRule* assignment) {
  int excess = 0;
  const int outcome = CheckRuleText(rt.cb, entry, m.data_entry(), assignment, &excess);
  if (outcome != kRuleOk) m.Show(outcome, entry, excess);
  return outcome;
}

}  // namespace orbit
