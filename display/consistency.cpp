/*
 * Collects the faults before drawing, then walks them in order. Plain texts go to a MessageList
 * and rule faults to RuleMessages; each tracks its own page, so after one has written, the other
 * is told its page is gone. An empty fault list leaves the screen untouched.
 */
#include "display/consistency.h"

#include <algorithm>

#include "common/screen_prims.h"
#include "display/rule_messages.h"

namespace orbit {

namespace {

// Where the next consistency message goes; pages when the area is full.
struct MessageList {
  Runtime& rt;
  Context ctx;
  bool page_open = false;
  int row = 2;

  void Show(const std::string& text) {
    CommonBlock& cb = rt.cb;
    if (!page_open) {
      ClearScreenWithFrame(rt, ctx);
      page_open = true;
      row = 2;
    } else if (row >= cb.MessageRow - 2) {
      // Keys typed ahead are dropped first, so that a full page stays up until a new key is
      // pressed.
      rt.con.DiscardTypeahead();
      rt.con.WaitKey();
      ClearScreenWithFrame(rt, ctx);
      row = 2;
    }
    rt.con.Locate(row, std::clamp<int>(cb.LeftMargin, 1, Screen::kCols));
    rt.con.Print(text);
    ++row;
  }
};

}  // namespace

bool ConsistencyCheck(Runtime& rt, Context ctx, RuleCheck rule_check) {
  const std::vector<ConsistencyFault> faults = ConsistencyFaults(rt.cb, rule_check);
  MessageList list{rt, ctx};
  RuleMessages rules(rt, ctx, rule_check == RuleCheck::kCheck);
  for (const ConsistencyFault& fault : faults) {
    if (fault.rule != kRuleOk) {
      rules.Show(fault.rule, fault.entry, fault.excess);
      list.page_open = false;  // the rule message used the screen itself
    } else {
      list.Show(fault.text);
      rules.NewPage();
    }
  }
  return !faults.empty();
}

}  // namespace orbit
