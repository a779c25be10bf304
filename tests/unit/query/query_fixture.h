// A small screen definition in the common block for the query tests:
//   1 text       CUSTOMERS
//   2 NO:     6  key, digits
//   3 NAME:  10
//   4 CITY:  10
//   5 AMOUNT: 8  numeric (Q)
//   6 SINCE:  8  a date MM/DD/YY
//   7 NOTE:  12  hidden
#pragma once

#include <string>
#include <vector>

#include "definition/definition.h"
#include "tests/unit/test_support.h"

namespace orbit::testing {

struct QueryScreen {
  TestEnv env;

  QueryScreen() {
    SetStartupDefaults(cb());
    struct Entry {
      const char* title;
      int length;
      const char* spec;
      int video;
    };
    const Entry entries[] = {{"CUSTOMERS", 0, "", 0},  {"NO:", 6, ")N", 0},
                             {"NAME:", 10, "", 0},     {"CITY:", 10, "", 0},
                             {"AMOUNT:", 8, "+Q", 0},  {"SINCE:", 8, "", 0},
                             {"NOTE:", 12, "", 3}};
    int i = 0;
    for (const Entry& e : entries) {
      ++i;
      cb().FieldTable(i, kRow) = static_cast<int16_t>(i + 1);
      cb().FieldTable(i, kColumn) = 3;
      cb().FieldTable(i, kDataLength) = static_cast<int16_t>(e.length);
      cb().FieldTable(i, kTitleLength) = static_cast<int16_t>(std::string(e.title).size());
      cb().FieldTable(i, kVideoAttribute) = static_cast<int16_t>(e.video);
      cb().FieldTitle(i) = e.title;
      cb().FieldEditSpec(i) = e.spec;
    }
    cb().FieldTotal = static_cast<int16_t>(i);
    NumberKeysAndOffsets(cb());
    ComputeLengths(env.rt);
  }

  CommonBlock& cb() { return env.rt.cb; }

  // FieldValue of a record given as the values of fields 2 to 7.
  void SetRecord(const std::vector<std::string>& values) {
    for (int f = 1; f <= cb().FieldTotal; ++f) cb().FieldValue(f).clear();
    for (size_t k = 0; k < values.size(); ++k) {
      int f = static_cast<int>(k) + 2;
      std::string v = values[k];
      v.resize(static_cast<size_t>(cb().FieldTable(f, kDataLength)), ' ');
      cb().FieldValue(f) = v;
    }
  }
};

}  // namespace orbit::testing
