// The main menu on the program rig with administration files, for the menu
// and access-name tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/orbit1.h"
#include "tests/unit/program_rig.h"

namespace orbit::menutest {

// One SCREEN.ADM or FORM.ADM record: names on drive B, the access name in
// bytes 21-24.
inline std::string AdmRecord(const std::string& first, const std::string& access) {
  std::string r = "B:" + first;
  r.resize(10, ' ');
  r += r;
  r += access;
  r.resize(80, ' ');
  return r;
}

using testing::Outcome;

struct MenuRig : testing::ProgramRig {
  Orbit1State st;

  MenuRig() {
    CommonBlock& c = cb();
    c.ChainCode = -1;
    c.HelpFieldCount = -1;
    c.MenuStyle = 0;
    c.AccessName = "????";
    env.rt.program = "ORBIT1";
    env.rt.edit_filter = EditFilter::kNoSlash;
    st.params.ExperienceLevel = 1;
    st.StartupAccessName = st.params.DefaultAccessName;
    std::string keyword(55, ' ');
    PutInt16(keyword, 0, 1);
    env.WriteHost("A/COMLIST.LST", keyword);
    env.WriteHost("B/SCREEN.ADM", AdmRecord("CUST", "ACME") + AdmRecord("ORDERS", "BETA") +
                                      AdmRecord("ITEMS", "ACME"));
  }
  void SetDefaultAccessName(const std::string& name) {
    cb().ParmString.replace(50, 4, name);
    st.params.DefaultAccessName = name;
  }

  // Runs the menu on the keys until it chains, ends the session or runs
  // out of keys.
  Outcome Run(std::string_view keys) {
    return RunPart(keys, [this] { MainMenu(env.rt, st); });
  }
  // The same for ORBIT1 as a whole, start-up included.
  Outcome RunOrbit1(std::string_view keys) { return ProgramRig::Run("ORBIT1", keys); }
  // The wait is the first one of an access-name prompt.
  static bool AtAccessPrompt(const Screen& s) {
    return s.RowText(22, 2, 31) == "ENTER ACCESS NAME (####)=>    " && s.cursor_row == 22 &&
           s.cursor_col == 28;
  }
  int AccessPrompts() const {
    int n = 0;
    for (const Screen& s : waits) n += AtAccessPrompt(s);
    return n;
  }
};

}  // namespace orbit::menutest
