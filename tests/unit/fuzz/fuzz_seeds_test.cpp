// Every seed of every fuzz target runs through the target's entry function
// (the regression tests of what fuzzing found); the seed folders and the
// targets' table agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "fuzz/fuzz.h"

namespace orbit::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpora = fs::path(ORBIT_SOURCE_DIR) / "fuzz" / "corpus";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // The iterator copies raw bytes, so blanks, line ends and zero bytes of a seed survive. A file
  // that cannot be opened yields an empty string, not an error.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Declared between the two unnamed namespaces because googletest finds PrintTo by
// argument-dependent lookup, which does not look inside an unnamed namespace.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

namespace {

class FuzzSeeds : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzSeeds, EverySeedRunsAndKeepsItsPromises) {
  const Target& t = GetParam();
  const fs::path folder = kCorpora / t.name;
  ASSERT_TRUE(fs::is_directory(folder)) << "no seeds in " << folder;
  int seeds = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    ++seeds;
    // Caught inside the loop, so one failing seed is reported by file name and the remaining seeds
    // still run.
    try {
      RunInput(t, ReadFile(e.path()));
    } catch (const FuzzFailure& f) {
      ADD_FAILURE() << e.path().filename() << ": " << f.what();
    }
  }
  EXPECT_GT(seeds, 0) << "no seeds in " << folder;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzSeeds, ::testing::ValuesIn(Targets()),
                         [](const ::testing::TestParamInfo<Target>& target) {
                           // The name becomes part of the test's name, so it must be unique and
                           // consist of letters, digits and underscores.
                           return std::string(target.param.name);
                         });

TEST(FuzzSeeds, EverySeedFolderHasItsTarget) {
  for (const auto& e : fs::directory_iterator(kCorpora)) {
    if (e.is_directory()) {
      EXPECT_NE(FindTarget(e.path().filename().string()), nullptr) << e.path();
    }
  }
}

TEST(FuzzParts, FilesOfOneInputAreCutAtTheSeparator) {
  const std::string sep(kPartSeparator);
  const std::string input = "a" + sep + "b" + sep + "c";
  const std::string rest = "b" + sep + "c";
  // With a limit of two, the second part keeps the separators that follow it.
  EXPECT_EQ(Parts(input, 2), (std::vector<std::string_view>{"a", rest}));
  // Parts that the input lacks come back as empty views, so the result has the requested count.
  EXPECT_EQ(Parts("x", 3), (std::vector<std::string_view>{"x", "", ""}));
}

}  // namespace
}  // namespace orbit::fuzz
