/*
 * Shows the tutorial from its contents page, or message 23 when HelpAvailable finds none, and in
 * both cases goes on to ChainBackToMain.
 */
#include "siblings/help/help.h"

#include "common/dialogues.h"
#include "common/help.h"
#include "common/program.h"
#include "common/screen_prims.h"

namespace orbit {

namespace {

constexpr const char* kContents = "0.00.1";
constexpr int kMsgTutorialNotFound = 23;

// "B:HELPUSER.DAT" -> "B:HELPUSER"; the tutorial's usual name when none
// was set.
std::string TutorialName(const CommonBlock& cb) {
  std::string name = cb.HelpDataFileName;
  // Only a dot exactly four characters from the end marks an extension, so a name without one
  // passes unchanged.
  if (name.size() > 4 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
  return name.empty() ? "HELPUSER" : name;
}

}  // namespace

void HelpMain(Runtime& rt, const PrologueResult&) {
  CommonBlock& cb = rt.cb;
  ClearScreenWithFrame(rt, Context::kPlain);
  if (HelpAvailable(cb)) {
    ShowHelp(rt, kContents);
  } else {
    MessagePlace at;
    at.col = cb.LeftMargin;
    ShowMessage(rt, kMsgTutorialNotFound, TutorialName(cb) + " (TUTORIAL) IS NOT FOUND", at);
  }
  ChainBackToMain(rt);
}

void RegisterHelpProgram() { RegisterProgram({.name = "HELP", .entry = HelpMain}); }

}  // namespace orbit
