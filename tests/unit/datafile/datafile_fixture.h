// A file family on drive B of a test home, with a small definition set up
// in the common block.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_check.h"
#include "datafile/index_ops.h"
#include "definition/definition.h"
#include "tests/unit/test_support.h"

namespace orbit::testing::datafile_tests {

struct FieldSpec {
  int length = 0;
  bool key = false;
};

class DataFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStartupDefaults(cb());
    quiet.message = &message;
  }

  CommonBlock& cb() { return env.rt.cb; }
  Runtime& rt() { return env.rt; }

  // Entries F1:, F2:, ... on rows 1.. in table order; keys and offsets are
  // numbered and lengths computed.
  void Define(const std::vector<FieldSpec>& fields) {
    cb().FieldTotal = static_cast<int16_t>(fields.size());
    for (int i = 1; i <= static_cast<int>(fields.size()); ++i) {
      const FieldSpec& f = fields[static_cast<size_t>(i - 1)];
      std::string title = "F" + std::to_string(i) + ":";
      cb().FieldTable(i, kRow) = static_cast<int16_t>(i);
      cb().FieldTable(i, kColumn) = 2;
      cb().FieldTable(i, kDataLength) = static_cast<int16_t>(f.length);
      cb().FieldTable(i, kTitleLength) = static_cast<int16_t>(title.size());
      cb().FieldTable(i, kKeyPosition) = f.key ? 1 : 0;
      cb().FieldTitle(i) = title;
    }
    NumberKeysAndOffsets(cb());
    ComputeLengths(rt());
    SetFamilyNames(cb(), "B:CUST");
  }

  // A sort field of `key_length` and a 10-character payload.
  void DefineSimple(int key_length) { Define({{key_length, true}, {10, false}}); }

  // Opens an empty (new) family for adding records.
  void Create(int keys_per_block = 100) {
    cb().KeysPerBlockDefault = static_cast<int16_t>(keys_per_block);
    ASSERT_EQ(OpenFamilyForUpdate(rt(), quiet), kIndexOk) << message;
  }

  // A record of the simple definition.
  std::string Rec(const std::string& key, const std::string& payload = "") {
    std::string r;
    int total = cb().FieldTotal;
    std::vector<std::string> values = {key, payload};
    for (int f = 1, v = 0; f <= total; ++f) {
      int len = cb().FieldTable(f, kDataLength);
      if (len <= 0) continue;
      std::string s = v < static_cast<int>(values.size()) ? values[static_cast<size_t>(v)] : "";
      ++v;
      s.resize(static_cast<size_t>(len), ' ');
      r += s;
    }
    return r;
  }

  int Add(const std::string& key, const std::string& payload = "") {
    int n = 0;
    int r = AddRecord(rt(), Rec(key, payload), &n, quiet);
    EXPECT_EQ(r, kIndexOk) << message;
    return n;
  }

  // Saves the image and checks the files; returns the faults.
  std::vector<std::string> SaveAndCheck() {
    EXPECT_EQ(SaveFamily(rt(), quiet), kIndexOk) << message;
    return CheckFamily(rt());
  }

  // Sort values of all entries in chain order.
  std::vector<std::string> ChainValues() {
    std::vector<IndexEntry> entries;
    EXPECT_EQ(ReadAllEntries(rt(), entries, quiet), kIndexOk);
    std::vector<std::string> out;
    for (const auto& e : entries) {
      std::string v = SortValueOfKey(cb(), e.key);
      while (!v.empty() && v.back() == ' ') v.pop_back();
      out.push_back(v);
    }
    return out;
  }

  // Loads the block holding the entry of ordinal `ord`; returns its place.
  int LoadOrdinal(int ord) {
    int p = 0;
    for (int b = 1, steps = 0; b != 0 && steps < cb().BlockCount; ++steps) {
      if (p + cb().KeysInBlock(b) >= ord) {
        EXPECT_EQ(EnsureBlockLoaded(rt(), b, quiet), kIndexOk);
        return ord - p;
      }
      p += cb().KeysInBlock(b);
      b = cb().NextBlock(b);
    }
    ADD_FAILURE() << "no entry " << ord;
    return 0;
  }

  // Chain order of block numbers from block 1.
  std::vector<int> Chain() {
    std::vector<int> out;
    for (int b = 1, steps = 0; b != 0 && steps < cb().BlockCount; ++steps) {
      out.push_back(b);
      b = cb().NextBlock(b);
    }
    return out;
  }

  std::string Line(int row) { return env.RowText(row); }

  TestEnv env;
  std::string message;
  FileAccess quiet;
};

inline std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace orbit::testing::datafile_tests
