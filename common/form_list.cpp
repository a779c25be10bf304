/*
 * Picks one application's forms out of the FORM.ADM records and places them left, right, then a
 * row down, pausing for a key before each further screen.
 */
#include "common/form_list.h"

#include <string>
#include <vector>

#include "common/admin_files.h"
#include "common/dialogues.h"
#include "common/prologue.h"
#include "common/screen_prims.h"

namespace orbit {

void ShowExistingForms(Runtime& rt, Context ctx, std::string_view access_name) {
  CommonBlock& cb = rt.cb;
  constexpr const char* kTitle = " LIST OF EXISTING NAMES ";
  FramedScreen(rt, ctx, kTitle, 3, 26);
  // Cut or blank-padded to exactly four characters, since records are matched by plain equality.
  std::string access(access_name.substr(0, 4));
  access.resize(4, ' ');
  int row = 6, slot = 0;
  for (AdminRecord& rec : ReadAdminList(rt, FormAdmName(cb))) {
    SetAdminRecordDrive(cb, rec);
    if (rec.access_name != access || rec.type_code != "  ") continue;
    if (slot == 2) {
      slot = 0;
      ++row;
    }
    // Tested only once another form is waiting, so a list that exactly fills the screen ends
    // without the prompt.
    if (row > cb.MessageRow - 2) {
      rt.con.Color(7, 0);
      PrintAt(rt, cb.MessageRow, cb.LeftMargin, "MORE FORMS FOLLOW");
      PressAnyKey(rt);
      FramedScreen(rt, ctx, kTitle, 3, 26);
      row = 6;
    }
    std::string owner = rec.first_name.size() > 2 ? rec.first_name.substr(2) : "";
    owner.erase(owner.find_last_not_of(' ') + 1);
    rt.con.Color(7, 0);
    PrintAt(rt, row, slot == 0 ? 5 : 45,
            (rec.second_name.size() > 2 ? rec.second_name.substr(2) : "") + " - (FORM OF " + owner + ")");
    ++slot;
  }
}

}  // namespace orbit
