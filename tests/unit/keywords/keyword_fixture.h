// A runtime with ORBIT1's parameters, the shipped keyword list on drive A
// and a record of every screen the program waited on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/keyword_file.h"
#include "main/orbit1.h"
#include "platform/password.h"
#include "tests/unit/test_support.h"
#include "tools/build_keywords.h"

namespace orbit::testing {

inline std::vector<KeywordEntry> ShippedKeywords() {
  std::vector<KeywordEntry> rows;
  std::string error;
  bool ok = ReadKeywordSource(std::string(ORBIT_SOURCE_DIR) + "/data/keywords/comlist.csv",
                              rows, &error);
  EXPECT_TRUE(ok) << error;
  return rows;
}

struct Orbit1Env {
  TestEnv env;
  Orbit1State st;
  std::vector<Screen> waits;  // the screen at every key wait

  CommonBlock& cb() { return env.rt.cb; }

  Orbit1Env() {
    SetStartupDefaults(cb());
    cb().ChainCode = -1;
    st.params.ProgramDisks = "SINGLE";
    cb().ProgramDisks = "SINGLE";
    st.params.SystemPassword = ProtectPassword("QMZV");
    cb().SystemPassword = st.params.SystemPassword;
    st.PrinterBlockChar = 191;
    st.WithheldKeywords = {4, 11, 16, 17, 21, 26, 28, 33, 35, 36, 37, 42, 43, 51, 75};
    st.StartupAccessName = st.params.DefaultAccessName;
    WriteList("A:COMLIST.LST", ShippedKeywords());
    env.con.SetWaitHook([this](const Screen& s) { waits.push_back(s); });
  }

  void WriteList(const std::string& name, const std::vector<KeywordEntry>& rows) {
    ASSERT_EQ(WriteKeywordList(env.rt, name, rows), 0);
  }
  std::vector<KeywordEntry> ReadList(const std::string& name) {
    std::vector<KeywordEntry> rows;
    ReadKeywordList(env.rt, name, rows);
    return rows;
  }
  void Keys(const std::string& script) { ASSERT_TRUE(env.Keys(script)) << script; }

  // Text of a row of the screen at a key wait.
  static std::string At(const Screen& s, int row, int col, int len) {
    return s.RowText(row, col, col + len - 1);
  }
  // Number of key waits at which the text stood at (row, col).
  int WaitsShowing(int row, int col, const std::string& text) const {
    int n = 0;
    for (const Screen& s : waits)
      if (At(s, row, col, static_cast<int>(text.size())) == text) ++n;
    return n;
  }
  // Number of key waits at which the text stood anywhere on the screen.
  int WaitsShowing(const std::string& text) const {
    int n = 0;
    for (const Screen& s : waits) {
      for (int r = 1; r <= Screen::kRows; ++r) {
        if (s.RowText(r).find(text) != std::string::npos) {
          ++n;
          break;
        }
      }
    }
    return n;
  }
  // The screen at the first key wait that showed the text, or the last one.
  const Screen& FirstShowing(const std::string& text) const {
    for (const Screen& s : waits)
      for (int r = 1; r <= Screen::kRows; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return s;
    return waits.back();
  }
};

struct Orbit1Fixture : ::testing::Test, Orbit1Env {};

}  // namespace orbit::testing
