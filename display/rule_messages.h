// The messages of the rule checks (09, 10 and 96) on the screen: on the
// message row, or listed down a cleared screen in the data-entry check, and
// the checks of definition/rules.h with their messages.
#pragma once

#include "common/runtime.h"
#include "definition/rules.h"

namespace orbit {

// Where the messages of one check go. In the data-entry check the messages
// of a whole check are listed down a cleared screen (and a derived screen's
// assignments are left to its completion); otherwise each goes to the
// message row. Made with the runtime alone, the data-entry check is the one
// of ChainCode kChainDataEntry.
class RuleMessages {
 public:
  explicit RuleMessages(Runtime& rt);
  RuleMessages(Runtime& rt, bool data_entry) : rt_(rt), listing_(data_entry) {}
  void Show(int outcome, int entry, int excess = 0);
  bool shown() const { return shown_; }
  bool data_entry() const { return listing_; }
  // The screen was used by other messages: the next one clears it again.
  void NewPage() { page_open_ = false; }

 private:
  void Place(int row);
  Runtime& rt_;
  bool listing_;
  bool shown_ = false;
  bool page_open_ = false;
  int row_ = 2;
};

// Checks entry's rule as CheckRuleText does (the data-entry check when
// `messages` is one of the data-entry check) and shows the message of a
// fault through `messages` (one of its own when null); leaves the parsed
// assignment in *assignment when given. Returns the outcome.
int CheckRule(Runtime& rt, int entry, RuleMessages* messages = nullptr,
              AssignmentRule* assignment = nullptr);

// The assignment check of entry's rule with its messages; `check_values`
// as for CheckAssignmentText. Used by the derived-screen completion.
int CheckAssignment(Runtime& rt, int entry, bool check_values,
                    RuleMessages* messages = nullptr,
                    AssignmentRule* assignment = nullptr);

}  // namespace orbit
