// PANMULTI as a program: from the hand-over of the data-entry program to
// the count message and the program it chains.
#include <gtest/gtest.h>

#include "common/program.h"
#include "common/relation_file.h"
#include "multirun/relation_marks.h"
#include "tests/unit/multirun/multi_fixture.h"

namespace orbit::testing::multi_tests {
namespace {

// Runs PANMULTI through RunNamed and checks which program it chains next, together with the
// screens, control block and files it leaves. Build creates the family and closes it, Query or
// NoQuery sets the selection, HandOver opens the files and sets the operation, and Run supplies
// the keys. Build comes first because Query reads the field definitions. Screens seen at key waits
// collect in `waits`, so a test can read the count message after the program has ended.
class PanMultiTest : public MultiFixture {
 protected:
  void SetUp() override {
    MultiFixture::SetUp();
    ProgramSetUp();
    // The relation test gives its administration rows this access name, or another one to have a
    // row passed over.
    cb().AccessName = "ACME";
  }

  void Build(bool two_keys = true) { BuildCustomers(two_keys); }

  // The hand-over of the data-entry program: files open on channels 1 and
  // 3, the log on 2, the operation and patterns set.
  void HandOver(int operation, std::vector<std::pair<int, std::string>> patterns = {}) {
    ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
    ASSERT_EQ(OpenIndexLog(rt()), 0);
    cb().MultiOperation = static_cast<int16_t>(operation);
    // Patterns live in the control block, so one left from earlier would change a field the test
    // did not name. Fields count from 1.
    for (int f = 1; f <= kMaxFieldsCapacity; ++f) cb().UpdateValue(f).clear();
    for (auto& [f, u] : patterns) cb().UpdateValue(f) = u;
    // The scan starts at this index entry; 1 is the first one.
    cb().IndexPosition = 1;
    cb().ChainCode = 0;
  }

  // Runs PANMULTI on the keys; returns the program it chained.
  std::string Run(std::string_view keys = "<Enter>") { return RunNamed("PANMULTI", keys); }

  std::string WaitRow(size_t wait, int row) { return waits.at(wait).RowText(row); }
  int MessageRow() { return cb().MessageRow; }

};

TEST_F(PanMultiTest, UpdateReportsTheCountAndChainsTheUpdateProgram) {
  Build();
  Query(3, 1, "BOSTON");
  // A star keeps the character under it, so **X replaces just the third one: CHARLIE becomes
  // CHXRLIE.
  HandOver(kMultiUpdate, {{2, "**X"}});
  EXPECT_EQ(Run(), "PANUPDT");
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(WaitRow(0, MessageRow()).substr(1, 45), " 3  RECORDS UPDATED, PRESS ANY KEY TO PROCEED");
  // No key range is set, so all five entries are looked at although only the three BOSTON records
  // change.
  EXPECT_EQ(WaitRow(0, MessageRow() + 1).substr(1, 51),
            "RECORDS LOOKED AT      5     RECORDS CHANGED      3");
  EXPECT_EQ(env.con.beeps(), 1);
  EXPECT_EQ(cb().ChainCode, 0);
  EXPECT_EQ(cb().WorkMode, 0);  // the key code of the run: none
  // Checked before Records(), which opens and closes the family itself and would hide a channel
  // left open.
  for (int ch = 1; ch <= Files::kMaxChannel; ++ch) EXPECT_FALSE(rt().files.IsOpen(ch)) << ch;
  // Records() gives index order, so element 2 is the third code, C003.
  EXPECT_EQ(Records()[2], Record({"C003", "CHXRLIE", "BOSTON", "300"}));
  ExpectSound();
}

// Deleting records changes the index, and with CITY as a second key field the logged changes have
// to reach PANINDEX. The same delete with one key field ends in PANUPDT.
TEST_F(PanMultiTest, ChangedKeysOnAScreenWithTwoKeyFieldsChainPanIndex) {
  Build();
  Query(3, 1, "BOSTON");
  HandOver(kMultiDelete);
  EXPECT_EQ(Run(), "PANINDEX");
  EXPECT_EQ(WaitRow(0, MessageRow()).substr(1, 19), " 3  RECORDS DELETED");
  EXPECT_EQ(cb().ChainCode, 104);
  EXPECT_EQ(cb().WorkMode, 0);
  EXPECT_EQ(cb().IndexLogUsed, 1);
  EXPECT_EQ(LogChanges().front().kind, IndexChange::kDelete);
  ExpectSound();
}

// The log is marked as used here too, so a used log alone does not lead to PANINDEX; the number of
// key fields decides as well.
TEST_F(PanMultiTest, AScreenWithOneKeyFieldNeverChainsPanIndex) {
  Build(false);
  Query(3, 1, "BOSTON");
  HandOver(kMultiDelete);
  EXPECT_EQ(Run(), "PANUPDT");
  EXPECT_EQ(cb().IndexLogUsed, 1);
}

TEST_F(PanMultiTest, ProgressLineNamesTheOperation) {
  Build();
  // No CODE begins with NONE, so the run ends with a count of 0. The log stays unused, and even
  // with two key fields the next program is PANUPDT.
  Query(1, 1, "NONE");
  HandOver(kMultiDelete);
  EXPECT_EQ(Run(), "PANUPDT");
  EXPECT_EQ(WaitRow(0, MessageRow()).substr(1, 19), " 0  RECORDS DELETED");
  EXPECT_EQ(cb().IndexLogUsed, 0);
}

TEST_F(PanMultiTest, NothingToDoChainsTheQueryProgram) {
  Build();
  NoQuery();
  // Set to a value other than the 0 HandOver puts in ChainCode, so the 5 found there at the end
  // must come from the program.
  cb().UtilityMode = 5;
  HandOver(kMultiDelete);
  // A delete without a query does not start. The empty key string shows that no key is asked for:
  // a wait would end the run without a chain.
  EXPECT_EQ(Run(""), "PANQRY");
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(cb().ChainCode, 5);
  EXPECT_EQ(env.Text(MessageRow(), 2, 40), " MULTI RECORD DELETE_ALL     IN PROGRESS");
  // The family is left as it was, open for PANQRY.
  EXPECT_TRUE(rt().files.IsOpen(kIndexChannel));
}

TEST_F(PanMultiTest, F1StopsTheRunAndChainsTheQueryProgram) {
  Build();
  Query(3, 1, "BOSTON");
  HandOver(kMultiDelete);
  // F1 arrives at the third poll: C001 is deleted, C002 is looked at and C003 is not reached,
  // hence the count of 1.
  env.con.AddPolledKey(3, Key::Ext(scan::kF1));
  EXPECT_EQ(Run(), "PANINDEX");  // the deletion before F1 is passed on
  EXPECT_EQ(WaitRow(0, MessageRow()).substr(1, 19), " 1  RECORDS DELETED");
  // The stop is still reported in WorkMode although PANINDEX comes first.
  EXPECT_EQ(cb().WorkMode, 5);
  ExpectSound();
}

TEST_F(PanMultiTest, F1OnAScreenWithOneKeyFieldEndsInTheQueryProgram) {
  Build(false);
  Query(3, 1, "BOSTON");
  HandOver(kMultiUpdate, {{2, "Z"}});
  // At the second poll C001 is already updated and C002 has not been taken. With one key field
  // there is no work for PANINDEX, so the chain goes straight to PANQRY.
  env.con.AddPolledKey(2, Key::Ext(scan::kF1));
  EXPECT_EQ(Run(), "PANQRY");
  EXPECT_EQ(WaitRow(0, MessageRow()).substr(1, 19), " 1  RECORDS UPDATED");
  ExpectSound();
}

TEST_F(PanMultiTest, PendingMultiRecordWorkGoesBackToTheQueryProgram) {
  Build(false);
  Query(3, 1, "BOSTON");
  HandOver(kMultiUpdate, {{2, "Z"}});
  // Set after HandOver, as the state of a larger job under way. The finished run then returns to
  // PANQRY instead of PANUPDT and clears the flag.
  cb().MultiPending = 1;
  EXPECT_EQ(Run(), "PANQRY");
  EXPECT_EQ(cb().MultiPending, 0);
  EXPECT_EQ(cb().WorkMode, 7);
}

TEST_F(PanMultiTest, RestartPathEndsAtOnceWithF3) {
  Build();
  // There is no HandOver here: the family is closed, and the program must chain without a key, a
  // query or an operation. It also resets the -1 to 0.
  cb().ChainCode = -1;
  EXPECT_EQ(Run(""), "PANUPDT");
  EXPECT_EQ(cb().WorkMode, 7);
  EXPECT_EQ(cb().ChainCode, 0);
}

TEST_F(PanMultiTest, DeleteOfEveryRecord) {
  Build(false);
  // Operator 4 is "greater than", and each code starts with C, which is above A, so all five
  // records are selected.
  Query(1, 4, "A");
  HandOver(kMultiDelete);
  EXPECT_EQ(Run(), "PANUPDT");
  EXPECT_EQ(WaitRow(0, MessageRow()).substr(1, 19), " 5  RECORDS DELETED");
  EXPECT_EQ(env.ReadHost("B/CUST.DAT"), "");
  ExpectSound();
}

// Relation line j with the master names of some slots; line 1 carries the
// head of the file with n lines and a non-zero fifth integer.
std::string RelationLine(int j, int lines, const std::vector<std::pair<int, std::string>>& slots) {
  orbit::RelationRecord rec;
  for (auto& [k, name] : slots) rec.slots[k] = {name, name};
  RelationHeader head;
  head.words[5] = 1;
  head.count = static_cast<int16_t>(lines);
  return EncodeRelationRecord(rec, j, j == 1 ? &head : nullptr);
}

TEST_F(PanMultiTest, RelationFilesThatNameTheDataFileAreMarked) {
  Build(false);
  // Builds one 80-character row: the name padded to 10 and written twice, then the access name at
  // offset 20 and the type at offset 24.
  auto adm = [](const std::string& first, const std::string& access, const std::string& type) {
    std::string r = first;
    r.resize(10, ' ');
    r += r + access + type;
    r.resize(80, ' ');
    return r;
  };
  env.WriteHost("A/SCREEN.ADM", adm("B:SALES", "ACME", "DB") + adm("B:OTHER", "ACME", "DB") +
                                    adm("B:FOREIGN", "BETA", "DB") + adm("B:CUST", "ACME", "SC"));
  // SALES relates ORDERS (line 1) to CUST (line 2's B file); OTHER does not
  // name CUST; FOREIGN belongs to another access name.
  env.WriteHost("B/SALES.CTR", RelationLine(1, 2, {{8, "B:ORDERS"}, {9, "B:ITEMS"}}) +
                                   RelationLine(2, 2, {{7, "B:ORDERS"}, {9, "B:CUST"}}));
  env.WriteHost("B/OTHER.CTR", RelationLine(1, 1, {{8, "B:ORDERS"}, {9, "B:ITEMS"}}));
  env.WriteHost("B/FOREIGN.CTR", RelationLine(1, 1, {{8, "B:CUST"}, {9, "B:ITEMS"}}));
  // Rows count only with access name ACME and type DB, in file order. FOREIGN drops out by its
  // access name, CUST by its type SC.
  EXPECT_EQ(RelationFilesOf(rt(), "A:SCREEN.ADM"),
            (std::vector<std::string>{"B:SALES.CTR", "B:OTHER.CTR"}));
  Query(3, 1, "BOSTON");
  HandOver(kMultiDelete);
  EXPECT_EQ(Run(), "PANUPDT");
  auto mark = [this](const std::string& file) {
    return DecodeRelationHeader(env.ReadHost(file).substr(0, kRelationRecordBytes)).mark;
  };
  EXPECT_EQ(mark("B/SALES.CTR"), "B:CUST    ");
  EXPECT_EQ(mark("B/OTHER.CTR"), std::string(10, ' '));
  // This file does name CUST, but its row was not listed, so its mark stays blank.
  EXPECT_EQ(mark("B/FOREIGN.CTR"), std::string(10, ' '));
}

}  // namespace
}  // namespace orbit::testing::multi_tests
