// The multi-record commands of the data-entry screen: update of selected
// records (kRowUpdateAll) and deletion of selected records
// (kRowDeleteAll). Each prepares the hand-over to PANMULTI over the open
// home family (index on channel 1, data on channel 3, the index log opened
// on channel 2) and chains it; the command returns only when the user
// cancels.
#pragma once

#include <functional>
#include <string>

#include "common/keyword_rows.h"
#include "common/runtime.h"

namespace orbit {

// What the set-up needs of the screen it runs on.
struct MultiSetUpScreen {
  std::function<void()> repaint;  // the whole screen again (after help)
  std::function<void()> restore;  // the entry areas as before (after a cancel)
};

// Help pages of the set-up: the update patterns, the delete question.
constexpr const char* kMultiUpdateHelp = "2.07";
constexpr const char* kMultiDeleteHelp = "2.07.1";

// Update: the patterns are typed into the entry areas ("*" keeps a
// character, "!" clears the field, a numeric field takes the pattern
// whole); End takes them and chains PANMULTI, F1 types them again, F3
// cancels. No pattern at all is handed over as it is: PANMULTI then has
// nothing to do.
void MultiUpdateSetUp(Runtime& rt, const MultiSetUpScreen& screen);

// Delete: with an active query, asks whether to delete the number of
// records it selects and chains PANMULTI on "Y"; without one PANMULTI is
// chained at once and has nothing to do.
void MultiDeleteSetUp(Runtime& rt, const MultiSetUpScreen& screen);

// The question of a delete: "DO YOU WANT TO DELETE THE 12 SELECTED RECORDS ? (Y/N)".
std::string MultiDeleteQuestion(int selected);

}  // namespace orbit
