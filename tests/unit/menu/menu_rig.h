// A main menu on the headless console with administration files, for the
// menu and access-name tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/orbit1.h"
#include "tests/unit/test_support.h"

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

struct Outcome {
  enum Kind { kChain, kEnd, kKeysOut } kind = kKeysOut;
  std::string program;
};

struct MenuRig {
  testing::TestEnv env;
  Orbit1State st;
  std::vector<Screen> waits;  // the screen at every wait for a key

  MenuRig() {
    RegisterAllPrograms();
    testing::SetStartupDefaults(env.rt.cb);
    CommonBlock& c = env.rt.cb;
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
    env.con.SetWaitHook([this](const Screen& s) { waits.push_back(s); });
  }
  CommonBlock& cb() { return env.rt.cb; }
  void SetDefaultAccessName(const std::string& name) {
    cb().ParmString.replace(50, 4, name);
    st.params.DefaultAccessName = name;
  }

  // Runs the menu on the keys until it chains, ends the session or runs
  // out of keys.
  Outcome Run(std::string_view keys) { return Run(keys, [this] { MainMenu(env.rt, st); }); }
  // The same for ORBIT1 as a whole, start-up included.
  Outcome RunOrbit1(std::string_view keys) { return Run(keys, [this] { Orbit1Main(env.rt, {}); }); }

  template <typename F>
  Outcome Run(std::string_view keys, F program) {
    EXPECT_TRUE(env.Keys(keys)) << keys;
    Outcome o;
    try {
      program();
    } catch (const ChainTransfer& t) {
      o.kind = Outcome::kChain;
      o.program = t.program;
    } catch (const SessionEnd&) {
      o.kind = Outcome::kEnd;
    } catch (const KeysExhausted&) {
      o.kind = Outcome::kKeysOut;
    }
    return o;
  }

  const Screen& Last() const { return waits.back(); }
  // Number of waits whose screen shows `text` at (row, col).
  int CountShown(int row, int col, const std::string& text) const {
    int n = 0;
    for (const Screen& s : waits)
      if (s.RowText(row, col, col + static_cast<int>(text.size()) - 1) == text) ++n;
    return n;
  }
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
