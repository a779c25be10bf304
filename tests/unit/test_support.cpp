/*
 * Fills the common block for tests that skip the start-up, and compares texts with stored golden
 * files or rewrites those.
 */
#include "tests/unit/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "main/orbit1.h"

namespace orbit::testing {

void SetStartupDefaults(CommonBlock& cb) {
  SetCommonDefaults(cb);
  cb.ChainCode = 0;
  cb.ParmString = "BLACKBLUE GREENCYAN RED  MAGENBROWNWHITELINESCOLOR????10:30:00";
}

void ExpectGolden(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::path(ORBIT_SOURCE_DIR) / name;
  // The variable only has to exist, whatever its value; the file is then overwritten and nothing
  // is compared.
  if (std::getenv("ORBIT_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden file " << path;
  EXPECT_EQ(text, std::string(std::istreambuf_iterator<char>(in), {}))
      << "the text differs from " << path << " (ORBIT_UPDATE_GOLDEN=1 writes it anew)";
}

}  // namespace orbit::testing
