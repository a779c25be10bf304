#include "common/screen_prims.h"
#include "main/orbit1.h"

namespace orbit {

// Placeholder until the main menu is built: ends the session on a key.
void MainMenu(Runtime& rt, Orbit1State&) {
  ClearScreenWithFrame(rt);
  rt.con.Color(9, 0);
  PrintAt(rt, 3, 35, "MAIN MENU");
  rt.con.Color(15, 0);
  PrintAt(rt, 10, 20, "PLACEHOLDER: THE MAIN MENU IS NOT BUILT YET");
  rt.con.Color(7, 0);
  rt.con.Locate(rt.cb.MessageRow, rt.cb.LeftMargin);
  rt.con.Print("SESSION ENDS");
  PressAnyKey(rt);
  rt.con.Cls();
  rt.EndSession(0);
}

}  // namespace orbit
