// DESIGN's start and its menu: a design handed back by a designer is
// stored first, then the menu offers the next design.
#include <cstring>

#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/help.h"
#include "common/program.h"
#include "common/screen_prims.h"
#include "siblings/design/design.h"

namespace orbit {

// DrawDesignMenu prints the texts and DesignMain looks up the keys here. Each text must be exactly
// kMenuWidth characters, or the right border moves out of line. The E entry has no action because
// DesignMain handles that key itself.
const DesignOption kDesignMenu[] = {
    {'1', "1. SCREEN                  ", DesignScreenOption},
    {'2', "2. DERIVED SCREEN          ", DesignDerivedOption},
    {'3', "3. REPORT FORM             ", DesignFormOption},
    {'4', "4. REPORT PROCEDURE        ", DesignProcedureOption},
    {'5', "5. RELATIONS               ", DesignRelationsOption},
    {'E', "E. END (BACK TO MAIN MENU) ", nullptr},
};
const int kDesignMenuSize = static_cast<int>(sizeof kDesignMenu / sizeof kDesignMenu[0]);

// Maps the kind of a returned design to the function that stores it. Three kinds share
// DesignScreenReturn.
const DesignReturn kDesignReturns[] = {
    {kDesignScreen, DesignScreenReturn},
    {kDesignScreenKept, DesignScreenReturn},
    {kDesignDerived, DesignScreenReturn},
    {kDesignForm, DesignFormReturn},
    {kDesignProcedure, DesignProcedureReturn},
    {kDesignRelations, DesignRelationsReturn},
};
const int kDesignReturnCount = static_cast<int>(sizeof kDesignReturns / sizeof kDesignReturns[0]);

namespace {

constexpr const char* kKeyLine = "KEYS: F3 - RETURN TO MAIN MENU, F4 - HELP, Alt+F4 - USER NOTES";
constexpr int kMenuColumn = 26;
constexpr int kMenuWidth = 27;
constexpr int kPromptColumn = 15;

}  // namespace

int DrawDesignMenu(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  Console& con = rt.con;
  ClearScreenWithFrame(rt, Context::kDesign);
  con.Color(9, 0);
  PrintAt(rt, 3, 34, "DESIGN MENU");
  con.Color(15, IsMonochrome(cb) ? 0 : 1);
  int row = 5;
  con.Locate(row, kMenuColumn);
  con.PrintChar(218);
  con.PrintRepeat(196, kMenuWidth);
  con.PrintChar(191);
  for (int k = 0; k < kDesignMenuSize; ++k) {
    con.Locate(++row, kMenuColumn);
    con.PrintChar(179);
    con.Print(kDesignMenu[k].text);
    con.PrintChar(179);
  }
  con.Locate(++row, kMenuColumn);
  con.PrintChar(192);
  con.PrintRepeat(196, kMenuWidth);
  con.PrintChar(217);
  con.Color(0, 7);
  PrintAt(rt, cb.KeyLineRow, cb.LeftMargin, kKeyLine);
  con.Color(7, 0);
  return row + 2;
}

namespace {

[[noreturn]] void BackToMainProgram(Runtime& rt) {
  rt.cb.ChainCode = kChainRestart;
  ChainAskingForDiskette(rt, "ORBIT1");
}

// Stores what a designer handed back, through the function of the
// designer's owner.
void TakeHandBack(Runtime& rt, DesignState& st) {
  // A kind not in the table stores nothing. The exit option is cleared either way, so the same
  // design isn't taken for a new hand-back later.
  CommonBlock& cb = rt.cb;
  for (int k = 0; k < kDesignReturnCount; ++k) {
    if (kDesignReturns[k].design_kind != cb.DesignKind) continue;
    kDesignReturns[k].action(rt, st);
    break;
  }
  cb.DesignExitOption.clear();
}

}  // namespace

void DesignAbandoned(Runtime& rt, DesignState&) { ShowNumberedText(rt, "DESIGN ABANDONED"); }

// The loop has no normal end: control leaves through BackToMainProgram or an action that chains
// away. One DesignState serves all passes, so what an option puts in it is still there for the
// next.
void DesignMain(Runtime& rt, const PrologueResult& pro) {
  CommonBlock& cb = rt.cb;
  DesignState st;
  st.pro = pro;
  // From a designer the design it hands back (DesignExitOption set) is
  // stored first; the main program comes with it cleared. The chain code
  // does not tell them apart: LAYFORM leaves 2, as the main menu does.
  if (!pro.restart && !cb.DesignExitOption.empty()) TakeHandBack(rt, st);
  cb.ChainCode = kChainDesign;
  for (;;) {
    // Redrawn on every pass, as help, notes and the options paint over the menu.
    const int prompt_row = DrawDesignMenu(rt);
    rt.con.Color(15, 0);
    PrintAt(rt, prompt_row, kPromptColumn, "OPTION =>_  ");
    // "OPTION =>" is 9 characters, so the cursor lands on the underscore at column 24.
    rt.con.Locate(prompt_row, kPromptColumn + 9);
    const KeyAnswer a = GetKey(rt);
    rt.con.Color(7, 0);
    if (a.code == kKeyAltF4) {
      EditUserNotes(rt);
      continue;
    }
    if (a.code == kKeyF4) {
      if (HelpAvailable(cb)) ShowHelp(rt, "1.01");
      continue;
    }
    // Has to come before the table search, which skips entries without an action and would ignore
    // E.
    if (a.code == kKeyF3 || a.Char() == 'E') BackToMainProgram(rt);
    for (int k = 0; k < kDesignMenuSize; ++k) {
      if (a.code != kKeyOrdinary || a.Char() != kDesignMenu[k].key || !kDesignMenu[k].action)
        continue;
      // Set again for each option, since an earlier one may have changed it: PrepareDesigner
      // leaves kChainDataEntry.
      cb.ChainCode = kChainDesign;
      kDesignMenu[k].action(rt, st);
      break;
    }
  }
}

void RegisterDesignProgram() { RegisterProgram({.name = "DESIGN", .entry = DesignMain}); }

}  // namespace orbit
