/*
 * Checks how CombineLine joins the rows built so far to the records of one more file, by comparing
 * a value per row with a key per record. The match type decides whether rows and records without a
 * partner are kept, and the duplicate flag whether a row is repeated for each further match.
 * Results are compared as short texts.
 */
#include "siblings/rptmain/multi_view.h"

#include <gtest/gtest.h>

#include <string>

namespace orbit {
namespace {

// Rows of one file: orders O1 (customer C1), O2 (C2), O3 (C1), O4 (blank
// customer); B: customers C1, C3 and a second C1 record (C1b).
std::string Show(const std::vector<CombinedRow>& rows) {
  std::string s;
  for (const CombinedRow& r : rows) {
    if (!s.empty()) s += " ";
    // An empty column is shown as "-", so a missing partner stays visible: O2 without a customer
    // reads O2+-.
    for (size_t i = 0; i < r.size(); ++i) s += (i ? "+" : "") + (r[i].empty() ? std::string("-") : r[i]);
  }
  return s;
}

// The blank customer of O4 matches nothing. Without duplicates C1b is left out altogether and is
// not listed as unmatched.
TEST(MultiView, TheSevenMatchTypesWithAndWithoutDuplicates) {
  const std::vector<CombinedRow> rows = {{"O1"}, {"O2"}, {"O3"}, {"O4"}};
  const std::vector<std::string> values = {"C1", "C2", "C1", "  "};
  const std::vector<std::string> b = {"C1", "C3", "C1b"};
  const std::vector<std::string> keys = {"C1", "C3", "C1"};
  struct Case {
    int type;
    bool dup;
    const char* expected;
  } cases[] = {
      {1, false, "O1+C1 O2+- O3+C1 O4+- -+C3"},
      {1, true, "O1+C1 O1+C1b O2+- O3+C1 O3+C1b O4+- -+C3"},
      {2, false, "O1+C1 O2+- O3+C1 O4+-"},
      {2, true, "O1+C1 O1+C1b O2+- O3+C1 O3+C1b O4+-"},
      {0, false, "O1+C1 O2+- O3+C1 O4+-"},  // no type: as 2
      {9, false, "O1+C1 O2+- O3+C1 O4+-"},
      {3, false, "O1+C1 O3+C1 -+C3"},
      {3, true, "O1+C1 O1+C1b O3+C1 O3+C1b -+C3"},
      {4, false, "O1+C1 O3+C1"},
      {4, true, "O1+C1 O1+C1b O3+C1 O3+C1b"},
      {5, true, "O2+- O4+- -+C3"},
      {6, true, "O2+- O4+-"},
      {7, true, "-+C3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Show(CombineLine(rows, values, 1, b, keys, c.type, c.dup)), c.expected)
        << "type " << c.type << (c.dup ? " Y" : " N");
}

TEST(MultiView, SecondLineWidensTheRows) {
  const std::vector<CombinedRow> rows = {{"O1", "C1"}, {"O2", ""}};
  // O1 finds no P7 and gets an empty third column, while O2 finds P8.
  const auto out = CombineLine(rows, {"P7", "P8"}, 2, {"P8"}, {"P8"}, 1, false);
  EXPECT_EQ(Show(out), "O1+C1+- O2+-+P8");
}

}  // namespace
}  // namespace orbit
