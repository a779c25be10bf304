// A whole runtime on the headless console over a temporary home, for tests.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>

#include "common/runtime.h"
#include "platform/headless_console.h"

namespace orbit::testing {

// The name of a case of a parameterised test, for the name generators of
// INSTANTIATE_TEST_SUITE_P: its number, two digits, then `text` with every
// run of characters other than letters and digits as one "_" (gtest takes
// letters, digits and "_"), so that ctest shows the same names in every
// build.
inline std::string CaseName(size_t index, std::string_view text = {}) {
  std::string name = (index < 10 ? "0" : "") + std::to_string(index);
  bool gap = true;
  for (char c : text) {
    const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (word) {
      if (gap) name += '_';
      name += c;
    }
    gap = !word;
  }
  return name;
}

class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("orbit-test-" + std::to_string(::getpid()) + "-" +
             std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Home with drive folders A, B and C; the console has no keys until the
// test adds a script.
struct TestEnv {
  TempDir dir;
  HeadlessConsole con;
  Drives drives{dir.path()};
  Files files{drives};
  Clock clock;
  Printers printers{dir.path()};
  Settings settings;
  Runtime rt{con, drives, files, clock, printers, settings};

  explicit TestEnv(const std::string& folders = "ABC") {
    for (char d : folders) std::filesystem::create_directories(dir.path() / std::string(1, d));
    clock.Fix("2026-12-22 10:30:00");
  }
  std::filesystem::path Host(const std::string& drive_folder_and_name) const {
    return dir.path() / drive_folder_and_name;
  }
  void WriteHost(const std::string& rel, const std::string& content) const {
    std::filesystem::create_directories((dir.path() / rel).parent_path());
    std::ofstream(dir.path() / rel, std::ios::binary) << content;
  }
  std::string ReadHost(const std::string& rel) const {
    std::ifstream in(dir.path() / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Keys for the next waits; false for a bad script.
  bool Keys(std::string_view script) { return con.AddScript(script); }
  std::string RowText(int row) const { return con.screen().RowText(row); }
  // Text of a row between two columns, as UTF-8 would be overkill: PC codes.
  std::string Text(int row, int col, int len) const {
    return con.screen().RowText(row, col, col + len - 1);
  }
  uint8_t Attr(int row, int col) const { return con.screen().At(row, col).attr; }
};

// Sets the common-block values that ORBIT1's start-up gives (screen
// geometry, alphabets, limits) without running it.
void SetStartupDefaults(CommonBlock& cb);

// Compares `text` with the golden file `name` (a path from the source
// folder, such as "tests/unit/report/golden/customers_oki.prn");
// ORBIT_UPDATE_GOLDEN=1 writes the file instead.
void ExpectGolden(const std::string& name, const std::string& text);

}  // namespace orbit::testing
