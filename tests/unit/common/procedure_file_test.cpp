/*
 * Checks two file formats: procedure files of quoted fixed-width lines, and the first record of a
 * selection table, which names a screen file. Some input is built by hand and put straight into
 * the host folder, so that the readers meet a sixth line or a cut one. The procedure file routines
 * return 0 for success, while the selection table readers return a bool.
 */
#include "common/procedure_file.h"

#include <gtest/gtest.h>

#include "tests/unit/test_support.h"

namespace orbit {
namespace {

TEST(ProcedureFile, LinesAreQuotedAtFullWidthWithCrLf) {
  // View and table are filled to 10 characters, the option to 6 and the instruction to 1, so
  // "P-2;F" gains one blank.
  std::vector<ProcedureLine> lines = {{"A:CUSTOMER", "A:OVERDUE", "P-2;F", "M"},
                                      {"A:ORDERS", "", "D", " "}};
  EXPECT_EQ(EncodeProcedure(lines),
            "\"A:CUSTOMER\",\"A:OVERDUE \",\"P-2;F \",\"M\"\r\n"
            "\"A:ORDERS  \",\"          \",\"D     \",\" \"\r\n");
}

TEST(ProcedureFile, RoundTripAndAtMostFiveLines) {
  testing::TestEnv env;
  std::vector<ProcedureLine> lines;
  for (int i = 1; i <= 5; ++i) lines.push_back({"A:V" + std::to_string(i), "", "W", "B"});
  ASSERT_EQ(WriteProcedureFile(env.files, "A:P.PRC", lines), 0);
  std::string text = env.ReadHost("A/P.PRC");
  // The sixth line is well formed but beyond the limit, so reading must stop after five without an
  // error.
  env.WriteHost("A/P.PRC", text + "\"A:SIXTH   \",\"          \",\"D     \",\"M\"\r\n");
  std::vector<ProcedureLine> back;
  ASSERT_EQ(ReadProcedureFile(env.files, 3, "A:P.PRC", back), 0);
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[4].view, "A:V5      ");
  EXPECT_EQ(back[4].table, "          ");
  EXPECT_EQ(back[4].option, "W     ");
  EXPECT_EQ(back[4].instruction, "B");
}

TEST(ProcedureFile, CutLineEndsTheReadingAndNoLinesDeleteTheFile) {
  testing::TestEnv env;
  // The second line breaks off after its first field; it is dropped, while the complete line
  // before it is kept and the result is still 0.
  env.WriteHost("A/P.PRC", "\"A:CUSTOMER\",\"          \",\"D     \",\"M\"\r\n\"A:ORDERS  \",");
  std::vector<ProcedureLine> back;
  ASSERT_EQ(ReadProcedureFile(env.files, 3, "A:P.PRC", back), 0);
  EXPECT_EQ(back.size(), 1u);
  EXPECT_FALSE(env.files.IsOpen(3));
  ASSERT_EQ(WriteProcedureFile(env.files, "A:P.PRC", {}), 0);
  EXPECT_FALSE(env.files.Exists("A:P.PRC"));
  EXPECT_EQ(WriteProcedureFile(env.files, "A:P.PRC", {}), 0);  // nothing to delete
  EXPECT_NE(ReadProcedureFile(env.files, 3, "A:P.PRC", back), 0);
}

// The screen name stands between two bytes of value 255, and the first must not come before
// character 11. In the B:ORDERS.SCR row nine blanks and the 3 fill ten characters, so it stands
// exactly there.
TEST(ProcedureFile, SelectionTableHeader) {
  const std::string ff(1, static_cast<char>(255));
  struct Case {
    std::string record;
    bool ok;
    std::string screen;
  } cases[] = {
      {"       12 CITY = \"X\"" + ff + "A:CUSTOMER.SCR" + ff, true, "A:CUSTOMER.SCR"},
      {"         3" + ff + "B:ORDERS.SCR" + ff + "   ", true, "B:ORDERS.SCR"},
      {"         3" + ff + "A:X.SCR", false, ""},
      {"  " + ff + "      3" + ff + "A:X.SCR", false, ""},  // 255 before character 11
      {"         3" + ff + ff + "x", false, ""},  // the second too close
  };
  for (const Case& c : cases) {
    std::string screen;
    EXPECT_EQ(SelectionTableScreen(c.record, &screen), c.ok) << c.record;
    if (c.ok) {
      EXPECT_EQ(screen, c.screen);
    }
  }
  testing::TestEnv env;
  std::string rec = cases[0].record;
  rec.resize(170, ' ');
  // The file has two records of 170 bytes; the second holds NULs, so the name must come from the
  // first.
  env.WriteHost("A/OVERDUE.SEL", rec + std::string(170, '\0'));
  std::string screen;
  EXPECT_TRUE(ReadSelectionTableScreen(env.files, 4, "A:OVERDUE.SEL", &screen));
  EXPECT_EQ(screen, "A:CUSTOMER.SCR");
  EXPECT_FALSE(ReadSelectionTableScreen(env.files, 4, "A:NONE.SEL", &screen));
  EXPECT_FALSE(env.files.Exists("A:NONE.SEL"));
}

}  // namespace
}  // namespace orbit
