// The program rig with ORBIT1's parameters and the shipped keyword list on
// drive A.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/keyword_file.h"
#include "main/keywords.h"
#include "main/orbit1.h"
#include "platform/password.h"
#include "tests/unit/program_rig.h"
#include "tools/build_keywords.h"

namespace orbit::testing {

// Reads the source list rather than a built file. A failure is recorded with its message, but the
// rows are returned all the same.
inline std::vector<KeywordEntry> ShippedKeywords() {
  std::vector<KeywordEntry> rows;
  std::string error;
  bool ok = ReadKeywordSource(std::string(ORBIT_SOURCE_DIR) + "/data/keywords/comlist.csv",
                              rows, &error);
  EXPECT_TRUE(ok) << error;
  return rows;
}

// Kept apart from the gtest base class so that a fixture can combine it with members of its own.
struct Orbit1Env : ProgramRig {
  Orbit1State st;

  Orbit1Env() {
    cb().ChainCode = -1;
    st.params.ProgramDisks = "SINGLE";
    cb().ProgramDisks = "SINGLE";
    st.params.SystemPassword = ProtectPassword("QMZV");
    cb().SystemPassword = st.params.SystemPassword;
    st.PrinterBlockChar = 191;
    st.WithheldKeywords = {4, 11, 16, 17, 21, 26, 28, 33, 35, 36, 37, 42, 43, 51, 75};
    st.StartupAccessName = st.params.DefaultAccessName;
    // LoadKeywordTable expects the list on drive A, so it has to be there before a test starts.
    WriteList("A:COMLIST.LST", ShippedKeywords());
  }

  // A gtest ASSERT needs a void function, which also lets the constructor use it through this
  // call.
  void WriteList(const std::string& name, const std::vector<KeywordEntry>& rows) {
    ASSERT_EQ(WriteKeywordList(env.rt, name, rows), 0);
  }
  // The count returned by the read is dropped; callers judge by the rows.
  std::vector<KeywordEntry> ReadList(const std::string& name) {
    std::vector<KeywordEntry> rows;
    ReadKeywordList(env.rt, name, rows);
    return rows;
  }
  void Keys(const std::string& script) { ASSERT_TRUE(env.Keys(script)) << script; }
};

struct Orbit1Fixture : ::testing::Test, Orbit1Env {};

}  // namespace orbit::testing
