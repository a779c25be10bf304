// A screen definition in the common block and its screen file on drive B,
// for the tests of the definition module and of its display.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "definition/definition.h"
#include "tests/unit/test_support.h"

namespace orbit::testing::definition_tests {

namespace o = orbit;

// One entry of a screen file; items 4-16 are attributes 5-17.
struct FileEntry {
  int row = 1, col = 1, len = 0;
  std::string title;
  int keypos = 0;
  std::string spec, rule, reserve;
  std::string Text() const {
    std::string s = std::to_string(row) + "," + std::to_string(col) + "," +
                    std::to_string(len) + ",0,0,0,0,0,0," +
                    std::to_string(keypos) + ",0,0,0,0,0,0,\"" + title + "\"\n";
    return s + "\"" + spec + "\",\"" + rule + "\",\"" + reserve + "\"\n";
  }
};

inline std::string Entries(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += FileEntry{2, 2, 3, "F" + std::to_string(i) + ":"}.Text();
  return s;
}

class DefinitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orbit::testing::SetStartupDefaults(cb());
    cb().ChainCode = 2;
    cb().ScreenFileName = "B:CUST.SCR";
  }
  CommonBlock& cb() { return env.rt.cb; }
  // Puts entry i into the field table.
  void Put(int i, int row, int col, int len, const std::string& title,
           int offset = 0, int keypos = 0) {
    cb().FieldTable(i, o::kRow) = static_cast<int16_t>(row);
    cb().FieldTable(i, o::kColumn) = static_cast<int16_t>(col);
    cb().FieldTable(i, o::kDataLength) = static_cast<int16_t>(len);
    cb().FieldTable(i, o::kTitleLength) = static_cast<int16_t>(title.size());
    cb().FieldTable(i, o::kRecordOffset) = static_cast<int16_t>(offset);
    cb().FieldTable(i, o::kKeyPosition) = static_cast<int16_t>(keypos);
    cb().FieldTitle(i) = title;
    if (i > cb().FieldTotal) cb().FieldTotal = static_cast<int16_t>(i);
  }
  TestEnv env;
};

}  // namespace orbit::testing::definition_tests
