// The SQL view of every multi-file view gives the rows the report program
// makes of it (BuildMultiFileView, siblings/rptmain/rptmain.h), in its
// order: the seven match types with and without duplicates over small
// files, a relation of two lines whose second line matches through the
// first A file that a row holds (with a key of another length, and numbers
// compared by their written forms), and one that starts from a derived
// screen read through its own index.
#include <gtest/gtest.h>

#include <fstream>

#include "common/admin_files.h"
#include "common/relation_file.h"
#include "siblings/rptmain/rptmain.h"
#include "sqlbridge/sql_export.h"
#include "tests/unit/sqlbridge/sql_test_support.h"
#include "tools/build_demo.h"
#include "tools/file_tool.h"
#include "tools/screen_source.h"

namespace orbit::testing {
namespace {

namespace fs = std::filesystem;

// Orders: ORDER NO and QTY make the key; CUST is blank in O4 and names no
// customer in O5. Customers: CUST and NAME make the key, so that C1 comes
// twice (ADAMS before AVERY in the index, AVERY first in the data file);
// their QTY is one character longer than the orders'. ORDQ: the orders by
// QTY, through an index of its own.
const char* kOrd =
    "screen ORD\naccess MV\n"
    "field 1 1 4 \"ORDER NO:\" key\n"
    "field 2 1 4 \"CUST:\"\n"
    "field 3 1 3 \"QTY:\" key type=Q\n";
const char* kOrdRecords = "ORDER NO,CUST,QTY\r\nO1,C1,5\r\nO2,C2,05\r\nO3,C1,7\r\nO4,,2\r\nO5,C9,5.0\r\nO6,C3,5\r\n";
const char* kCus =
    "screen CUS\naccess MV\n"
    "field 1 1 4 \"CUST:\" key\n"
    "field 2 1 8 \"NAME:\" key\n"
    "field 3 1 4 \"QTY:\" type=Q\n";
const char* kCusRecords = "CUST,NAME,QTY\r\nC1,AVERY,5\r\nC3,CLARK,7\r\nC1,ADAMS,05\r\nC4,DAVIS,2\r\n";
const char* kOrdq =
    "screen ORDQ\nbase ORD\naccess MV\n"
    "field 1 1 3 \"QTY:\"\n"
    "field 2 1 4 \"ORDER NO:\"\n"
    "field 3 1 4 \"CUST:\"\n";

RelationCell Cell(const std::string& master, const std::string& entry) { return {master, entry}; }

class SqlMultiViewTest : public SqlHomeTest {
 protected:
  void SetUp() override {
    SqlHomeTest::SetUp();
    const fs::path c = Home() / "C";
    auto build = [&](const std::string& name, const char* source, const char* records) {
      std::ofstream(dir.path() / (name + ".screen"), std::ios::binary) << source;
      std::ofstream(dir.path() / (name + ".csv"), std::ios::binary) << records;
      std::string error;
      ASSERT_EQ(BuildScreenFromSource(dir.path() / (name + ".screen"), c / (name + ".SCR"), &error), 0) << error;
      ASSERT_EQ(ImportCsv(c / (name + ".SCR"), dir.path() / (name + ".csv"), &error), 0) << error;
    };
    build("ORD", kOrd, kOrdRecords);
    build("CUS", kCus, kCusRecords);
    std::ofstream(dir.path() / "ORDQ.view", std::ios::binary) << kOrdq;
    std::string error;
    ASSERT_EQ(BuildDerivedScreen(dir.path() / "ORDQ.view", c, &error), 0) << error;
    ASSERT_TRUE(fs::exists(c / "ORDQ.INS"));

    std::string adm = AdminRecord{"C:ORD", "C:ORD", "MV", "SC", "ORDER NO:", "", ""}.ToBytes() +
                      AdminRecord{"C:CUS", "C:CUS", "MV", "SC", "CUST:", "", ""}.ToBytes() +
                      AdminRecord{"C:ORD", "C:ORDQ", "MV", "VW", "QTY:", "", ""}.ToBytes();
    auto s = Session();
    auto relation = [&](const std::string& name, const std::vector<RelationRecord>& lines) {
      ASSERT_EQ(WriteRelationFile(s->files, 6, "C:" + name + ".CTR", lines), 0);
      adm += AdminRecord{"C:" + name, "C:V" + name.substr(1), "MV", "DB", "", "", ""}.ToBytes();
      views.push_back({"V" + name.substr(1), "C:" + name + ".CTR"});
    };
    for (int type = 1; type <= 7; ++type)
      for (bool dup : {false, true}) {
        std::vector<RelationRecord> lines(1);
        lines[0].slots[8] = Cell("C:ORD", "C:ORD");
        lines[0].slots[9] = Cell("C:CUS", "C:CUS");
        lines[0].type = static_cast<char>('0' + type);
        lines[0].duplicates = dup;
        relation("R" + std::to_string(type) + (dup ? "Y" : "N"), lines);
      }
    std::vector<RelationRecord> two(2);
    two[0].slots[8] = Cell("C:ORD", "C:ORD");
    two[0].slots[9] = Cell("C:CUS", "C:CUS");
    two[0].type = '1';
    two[1].slots[7] = Cell("C:CUS", "C:CUS");
    two[1].slots[8] = Cell("C:ORD", "C:ORD");
    two[1].slots[9] = Cell("C:ORD", "C:ORDQ");
    two[1].type = '1';
    two[1].duplicates = true;
    relation("R2L", two);
    std::vector<RelationRecord> alternate(1);
    alternate[0].slots[8] = Cell("C:ORD", "C:ORDQ");
    alternate[0].slots[9] = Cell("C:CUS", "C:CUS");
    alternate[0].type = '3';
    relation("RALT", alternate);
    std::ofstream(Home() / "B" / "SCREEN.ADM", std::ios::binary | std::ios::app) << adm;
  }

  // The rows of the report program, each file's data fields trimmed and
  // joined: "O1 C1 5 | C1 ADAMS 05", "-" for a file the row has none of.
  std::vector<std::string> ReportRows(const std::string& relation) {
    auto s = Session();
    MultiFileView mv;
    EXPECT_EQ(BuildMultiFileView(s->rt, relation, nullptr, mv), 0);
    std::vector<std::string> out;
    for (size_t i = 0; i < mv.records.size(); ++i) {
      std::string row;
      size_t g = 0;
      for (size_t p = 0; p < mv.screens.size(); ++p) {
        row += p ? " |" : "";
        if (!mv.present[i][p]) row += " -";
        for (int k = 0; k < mv.part_fields[p]; ++k, ++g) {
          if (mv.source.fields[g].length <= 0 || !mv.present[i][p]) continue;
          std::string v = mv.source.Value(static_cast<int>(g + 1), mv.records[i]);
          while (!v.empty() && v.back() == ' ') v.pop_back();
          row += " " + v;
        }
      }
      out.push_back(row);
    }
    return out;
  }

  // The same of the SQL view: per file FILE._record, its fields, their
  // written forms.
  std::vector<std::string> SqlRows(const SqlTarget& db, const std::string& view) {
    std::string error;
    std::unique_ptr<SqlReader> rd = OpenSqlReader(db, 1000, &error);
    EXPECT_TRUE(rd) << error;
    if (!rd) return {};
    std::vector<std::string> columns;
    EXPECT_EQ(rd->Columns(view, &columns), 0) << rd->error();
    std::vector<std::vector<SqlCell>> rows;
    EXPECT_EQ(rd->Query("SELECT * FROM \"" + view + "\"", &rows), 0) << rd->error();
    struct Part {
      int record = 0;
      std::vector<int> values, written;
    };
    std::vector<Part> parts;
    const std::string suffix = " (as written)", record = "._record";
    for (size_t i = 1; i < columns.size(); ++i) {
      const std::string& n = columns[i];
      if (n.size() > record.size() && n.compare(n.size() - record.size(), record.size(), record) == 0) {
        parts.push_back({static_cast<int>(i), {}, {}});
      } else if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) {
        const std::string of = n.substr(0, n.size() - suffix.size());
        for (size_t k = 0; k < parts.back().values.size(); ++k)
          if (columns[static_cast<size_t>(parts.back().values[k])] == of)
            parts.back().written[k] = static_cast<int>(i);
      } else {
        parts.back().values.push_back(static_cast<int>(i));
        parts.back().written.push_back(-1);
      }
    }
    std::vector<std::string> out;
    long position = 0;
    for (const auto& r : rows) {
      EXPECT_EQ(CellText(r[0]), std::to_string(++position));  // "_position" in order
      std::string row;
      for (size_t p = 0; p < parts.size(); ++p) {
        row += p ? " |" : "";
        const bool present = r[static_cast<size_t>(parts[p].record)].kind != SqlCell::kNull;
        if (!present) row += " -";
        for (size_t k = 0; k < parts[p].values.size(); ++k) {
          const SqlCell& v = r[static_cast<size_t>(parts[p].values[k])];
          if (!present) {
            EXPECT_EQ(v.kind, SqlCell::kNull) << view;
            continue;
          }
          const SqlCell w = parts[p].written[k] >= 0 ? r[static_cast<size_t>(parts[p].written[k])] : SqlCell::Null();
          row += " " + WrittenFormOf(v, w);
        }
      }
      out.push_back(row);
    }
    return out;
  }

  std::vector<std::pair<std::string, std::string>> views;  // (view, relation file)
};

TEST_P(SqlMultiViewTest, EveryMultiFileViewGivesTheRowsOfTheReportProgram) {
  const SqlTarget db = NewDatabase();
  std::vector<std::string> args = {"export", "--home", Home().string(), "--access", "MV"};
  for (const std::string& a : TargetArgs(db)) args.push_back(a);
  std::string out, err;
  ASSERT_EQ(Tool(args, &out, &err), 0) << err;
  EXPECT_NE(out.find("1 view, 16 multi-file views"), std::string::npos) << out << err;
  for (const auto& [view, relation] : views) {
    const std::vector<std::string> want = ReportRows(relation);
    EXPECT_FALSE(want.empty()) << view;
    EXPECT_EQ(SqlRows(db, view), want) << view;
  }
  // What the table shows of the report program, spelled out for two of
  // them.
  EXPECT_EQ(ReportRows("C:R1N.CTR"),
            (std::vector<std::string>{" O1 C1 5 | C1 ADAMS 05", " O2 C2 05 | -", " O3 C1 7 | C1 ADAMS 05",
                                      " O4  2 | -", " O5 C9 5.0 | -", " O6 C3 5 | C3 CLARK 7",
                                      " - | C4 DAVIS 2"}));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SqlMultiViewTest, ::testing::Values(Engine::kSqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(Postgres, SqlMultiViewTest, ::testing::Values(Engine::kPostgres), EngineName);

}  // namespace
}  // namespace orbit::testing
