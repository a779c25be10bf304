// One field's edit specification and rule in the common block, for the
// tests of the rule checks and of their messages.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "definition/rules.h"
#include "tests/unit/test_support.h"

namespace orbit::testing::rules_tests {

namespace o = orbit;

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    o::testing::SetStartupDefaults(cb());
    cb().ChainCode = 2;
    cb().FieldTotal = 1;
  }
  o::CommonBlock& cb() { return env.rt.cb; }
  // Entry 1: a data field of `width` with a format of one letter per
  // position (or one numeric letter) and a rule.
  void Field(int width, const std::string& format, const std::string& rule) {
    cb().FieldTable(1, o::kDataLength) = static_cast<int16_t>(width);
    cb().FieldEditSpec(1) = o::EncodeEditSpec(cb(), format, width);
    cb().FieldRule(1) = rule;
  }
  TestEnv env;
};

}  // namespace orbit::testing::rules_tests
