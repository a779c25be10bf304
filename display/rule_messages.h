// The messages of the rule checks (09, 10 and 96) on the screen: on the
// message row, or listed down a cleared screen in the data-entry check, and
// the checks of definition/rules.h with their messages.
#pragma once

#include "common/context.h"
#include "common/runtime.h"
#include "definition/rules.h"

namespace orbit {

// Where the messages of one check go. In the data-entry check the messages
// of a whole check are listed down a cleared screen (and a derived screen's
// assignments are left to its completion); otherwise each goes to the
// message row. Made with a context alone, the data-entry check is the one
// of Context::kDataEntry; `ctx` is also the context of the listing's frame.
class RuleMessages {
 public:
  RuleMessages(Runtime& rt, Context ctx);
  RuleMessages(Runtime& rt, Context ctx, bool listing) : rt_(rt), ctx_(ctx), listing_(listing) {}
  void Show(int outcome, int entry, int excess = 0);
  bool shown() const { return shown_; }
  bool data_entry() const { return listing_; }
  // The screen was used by other messages: the next one clears it again.
  void NewPage() { page_open_ = false; }

 private:
  void Place(int row);
  Runtime& rt_;
  Context ctx_;
  bool listing_;
  bool shown_ = false;
  bool page_open_ = false;
  int row_ = 2;
};

// Checks entry's rule as CheckRuleText does (the data-entry check when
// `messages` is one of the data-entry check) and shows the message of a
// fault through `messages`; leaves the parsed assignment in *assignment
// when given. Returns the outcome.
int CheckRule(Runtime& rt, int entry, RuleMessages& messages,
              AssignmentRule* assignment = nullptr);

// The assignment check of entry's rule with its messages; `check_values`
// as for CheckAssignmentText. Used by the derived-screen completion.
int CheckAssignment(Runtime& rt, int entry, bool check_values, RuleMessages& messages,
                    AssignmentRule* assignment = nullptr);

}  // namespace orbit
