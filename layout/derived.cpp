/*
 * Runs the match of a derived screen with its base, then shows the collected faults in order, as a
 * rule message or as message 08 for a key field, and passes the match result on.
 */
#include "layout/derived.h"

#include "common/screen_prims.h"
#include "display/rule_messages.h"

namespace orbit {

namespace {

void KeyFieldMissing(Runtime& rt, const std::string& title) {
  CommonBlock& cb = rt.cb;
  // Both message rows are blanked first, so that no longer text stands behind message 08.
  for (int r = cb.MessageRow; r <= cb.MessageRow + 1; ++r) {
    rt.con.Locate(r, cb.LeftMargin);
    rt.con.PrintRepeat(' ', cb.RightMargin - cb.LeftMargin);
  }
  rt.con.Locate(cb.MessageRow, cb.LeftMargin);
  rt.con.Print("08-KEY FIELD " + title + " IS MISSING OR INVALID ");
  PressAnyKey(rt);
}

}  // namespace

bool MatchWithBase(Runtime& rt, Context ctx, std::vector<AssignmentRule>* assignments) {
  std::vector<MatchFault> faults;
  const bool matched = MatchDerivedScreen(rt, ctx == Context::kDataEntry, assignments, &faults);
  RuleMessages messages(rt, ctx);
  for (const MatchFault& fault : faults) {
    if (fault.rule != kRuleOk) messages.Show(fault.rule, fault.entry, fault.excess);
    else KeyFieldMissing(rt, fault.missing_key);
  }
  return matched;
}

}  // namespace orbit
