#include "siblings/cmdmenu/cmdmenu.h"

#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/help.h"
#include "common/screen_prims.h"

namespace orbit {

namespace {

// The menu: key, text, the program chained and the ChainCode it gets.
struct MenuLine {
  char key;
  const char* text;
  const char* program;
  int16_t chain_code;
};
// F3 takes the second entry by index, so an entry inserted before E would change where F3 leads.
constexpr MenuLine kMenu[] = {
    {'1', "1 - BACK TO THE DESIGN MENU", "DESIGN", kChainDesign},
    {'E', "E - BACK TO THE MAIN PROGRAM", "ORBIT1", kChainRestart},
};

void Draw(Runtime& rt, Context ctx) {
  FramedScreen(rt, ctx, "COMMAND MENU OF THE DESIGN SIDE", 3);
  int row = 8;
  rt.con.Color(15, 0);
  for (const MenuLine& m : kMenu) {
    PrintAt(rt, row, 26, m.text);
    row += 2;
  }
  rt.con.Color(0, 7);
  PrintAt(rt, rt.cb.KeyLineRow, rt.cb.LeftMargin, "F3 MAIN PROGRAM   F4 HELP   Alt+F4 NOTES");
  rt.con.Color(7, 0);
}

}  // namespace

void CmdMenuMain(Runtime& rt, const PrologueResult& pro) {
  CommonBlock& cb = rt.cb;
  // The designer that chained the menu left its context in ChainCode.
  const Context ctx = ContextOf(pro.chain_code);
  Draw(rt, ctx);
  for (;;) {
    rt.con.Color(15, 0);
    ClearMessageArea(rt);
    PrintAt(rt, cb.MessageRow, cb.LeftMargin, "ENTER SELECTION => ");
    rt.con.Color(7, 0);
    const KeyAnswer a = GetKey(rt);
    const MenuLine* chosen = nullptr;
    if (a.code == kKeyF3) chosen = &kMenu[1];
    if (a.code == kKeyF4 && HelpAvailable(cb)) {
      ShowHelp(rt, "1.10");
      Draw(rt, ctx);
      continue;
    }
    if (a.code == kKeyAltF4) {
      EditUserNotes(rt);
      continue;
    }
    for (const MenuLine& m : kMenu)
      if (a.Char() == m.key) chosen = &m;
    if (!chosen) continue;
    cb.DesignExitOption.clear();
    if (chosen->chain_code == kChainRestart) ChainBackToMain(rt);
    cb.ChainCode = chosen->chain_code;
    rt.files.CloseAll();
    rt.Chain(cb.ProgramDrive + chosen->program);
    // The program cannot be reached: the main program, as the start
    // reaches it.
    ChainBackToMain(rt);
  }
}

void RegisterCmdMenuProgram() {
  RegisterProgram({.name = "CMDMENU", .entry = CmdMenuMain});
}

}  // namespace orbit
