// PANINDEX after PANMULTI: every other index of the data file brought up
// to date from the index log, and the chain that ends the run.
#include <gtest/gtest.h>

#include "common/program.h"
#include "datafile/other_indexes.h"
#include "platform/errors.h"
#include "platform/host_io.h"
#include "tests/unit/multirun/multi_fixture.h"

namespace orbit::testing::multi_tests {
namespace {

// Lays out one 80-byte registration record: two names padded or cut to 10 bytes, the access name
// ACME, the type SC, and the key field's title from offset 26. The records are joined with no
// separator, so each must come out at 80 bytes for the next to start in the right place.
std::string Adm(const std::string& first, const std::string& second, const std::string& key) {
  std::string r = first;
  r.resize(10, ' ');
  std::string s = second;
  s.resize(10, ' ');
  r += s + "ACMESC" + key;
  r.resize(80, ' ');
  return r;
}

// Each test starts from five customers in B:CUST with one alternate index, B:BYCITY, already built
// and in step. The tests run PANMULTI, which leaves the index log behind, and then PANINDEX, which
// must bring BYCITY into line with the data file.
class PanIndexTest : public MultiFixture {
 protected:
  void SetUp() override {
    MultiFixture::SetUp();
    ProgramSetUp();
    DefineCustomers();
    ASSERT_EQ(WriteScreenFile(rt(), "B:CUST.SCR"), 0);
    Create();
    AddFiveCustomers();
    // Four records for four cases: the main screen itself, a view whose index files get built
    // below, a view registered without any files, and a view of another base. For B:CUST just
    // BYCITY may be found.
    env.WriteHost("A/SCREEN.ADM", Adm("B:CUST", "B:CUST", "") + Adm("B:CUST", "B:BYCITY", "F3:") +
                                      Adm("B:CUST", "B:NOFILES", "F3:") +
                                      Adm("B:ORDERS", "B:BYDATE", "F1:"));
    std::string error;
    // Registration alone makes no files; this builds BYCITY.CTS and BYCITY.INS from the five
    // records, and it needs the family still open, so the close comes after it.
    ASSERT_EQ(RebuildOtherIndex(rt(), by_city, &error), 0) << error;
    CloseFamily(rt());
  }

  // Leaves the common block as PANMULTI expects it for a delete run: family and index log open,
  // position at the first index entry. Call it after Query, which chooses the records to be
  // deleted.
  void HandOverDelete() {
    ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk) << message;
    ASSERT_EQ(OpenIndexLog(rt()), 0);
    cb().MultiOperation = kMultiDelete;
    cb().IndexPosition = 1;
    cb().ChainCode = 0;
  }

  // The 3 is the number of the field the index is sorted by, the city, as the main screen CUST
  // numbers its fields.
  const OtherIndex by_city{"B:BYCITY.CTS", "B:BYCITY.INS", 3};
};

TEST_F(PanIndexTest, FindsTheAlternateIndexesOfTheDataFile) {
  std::vector<OtherIndex> others = OtherIndexesOf(rt(), "A:SCREEN.ADM");
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0].index_file, "B:BYCITY.INS");
  EXPECT_EQ(others[0].sort_field, 3);
  // Working through the alternate index, the main index is the other one.
  SetAlternateIndexNames(cb(), "B:BYCITY");
  others = OtherIndexesOf(rt(), "A:SCREEN.ADM");
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0].index_file, "B:CUST.IND");
  // The main index is sorted by its own key, which begins with field 1, while BYCITY gave 3 above.
  EXPECT_EQ(others[0].sort_field, 1);
}

TEST_F(PanIndexTest, KeyFieldNames) {
  // The stored title is padded with blanks and may lack its colon; both forms must lead to the
  // same field number.
  EXPECT_EQ(KeyFieldNamed(cb(), "F3:         "), 3);
  EXPECT_EQ(KeyFieldNamed(cb(), "F3"), 3);
  EXPECT_EQ(KeyFieldNamed(cb(), "F2:"), 0);  // not a key field
  EXPECT_EQ(KeyFieldNamed(cb(), ""), 0);
}

TEST_F(PanIndexTest, ViewWithoutKeyFieldNameTakesTheFirstFieldOfItsScreen) {
  env.WriteHost("A/SCREEN.ADM", Adm("B:CUST", "B:BYCITY", ""));
  // WriteScreenFile takes its definition from the common block, so the block is turned into the
  // view's for a moment and put back before the look-up, which needs CUST's own fields.
  CommonBlock saved = cb();
  cb().FieldTotal = 2;
  // F3 becomes the first title of a two-field screen. The answer expected is still 3, because the
  // title found on the view is looked up among the fields of CUST.
  std::swap(cb().FieldTitle(1), cb().FieldTitle(3));
  cb().FieldTable(1, kDataLength) = 8;
  ASSERT_EQ(WriteScreenFile(rt(), "B:BYCITY.SCR"), 0);
  cb() = saved;
  std::vector<OtherIndex> others = OtherIndexesOf(rt(), "A:SCREEN.ADM");
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0].sort_field, 3);
}

TEST_F(PanIndexTest, DeleteRunThenPanIndexLeavesEveryIndexSound) {
  Query(3, 1, "BOSTON");
  HandOverDelete();
  EXPECT_EQ(RunNamed("PANMULTI"), "PANINDEX");
  // The log has to outlive PANMULTI, as it carries the changes over to PANINDEX, which deletes it
  // once it is used.
  EXPECT_TRUE(std::filesystem::exists(env.Host("B/CUST.LOG")));
  EXPECT_EQ(RunNamed("PANINDEX", ""), "PANUPDT");
  EXPECT_EQ(cb().ChainCode, 0);
  EXPECT_EQ(cb().IndexLogUsed, 0);
  EXPECT_FALSE(std::filesystem::exists(env.Host("B/CUST.LOG")));
  ExpectSound();
  std::vector<std::string> faults = CheckOtherIndex(rt(), by_city);
  EXPECT_TRUE(faults.empty()) << faults.front();
  ControlValues cv;
  ASSERT_EQ(ParseControlText(env.ReadHost("B/BYCITY.CTS"), cv), kIndexOk);
  // Three of the five customers are in BOSTON, so 5 - 3 = 2 records stay.
  EXPECT_EQ(cv.record_count, 2);
}

TEST_F(PanIndexTest, UpdateOfTheAlternateSortFieldMovesItsEntries) {
  Query(1, 3, "C002");
  ASSERT_EQ(OpenFamily(rt(), quiet), kIndexOk);
  ASSERT_EQ(OpenIndexLog(rt()), 0);
  cb().MultiOperation = kMultiUpdate;
  cb().UpdateValue(3) = "ZURICH";
  cb().IndexPosition = 1;
  EXPECT_EQ(RunNamed("PANMULTI"), "PANINDEX");
  EXPECT_EQ(RunNamed("PANINDEX", ""), "PANUPDT");
  std::vector<std::string> faults = CheckOtherIndex(rt(), by_city);
  EXPECT_TRUE(faults.empty()) << faults.front();
  // The two ZURICH entries come last in the alternate index.
  std::string ind = env.ReadHost("B/BYCITY.INS");
  const size_t el = static_cast<size_t>(EntryLength(cb()));
  // An update keeps all five entries, so the last two start at 3 and 4 entry lengths. The key text
  // follows 2 bytes into an entry: 6 bytes of F1, then 8 of F3. With equal cities, C001 comes
  // before C002.
  EXPECT_EQ(ind.substr(3 * el + 2, 14), "C001  ZURICH  ");
  EXPECT_EQ(ind.substr(4 * el + 2, 14), "C002  ZURICH  ");
}

TEST_F(PanIndexTest, RunEndedWithF1GoesOnToTheQueryProgram) {
  Query(3, 1, "BOSTON");
  HandOverDelete();
  env.con.AddPolledKey(3, Key::Ext(scan::kF1));
  EXPECT_EQ(RunNamed("PANMULTI"), "PANINDEX");
  // Set between the two programs: after a run ended with F1, PANINDEX hands this mode on as the
  // chain code to PANQRY, where an unbroken run goes to PANUPDT with 0.
  cb().UtilityMode = 5;
  EXPECT_EQ(RunNamed("PANINDEX", ""), "PANQRY");
  EXPECT_EQ(cb().ChainCode, 5);
  std::vector<std::string> faults = CheckOtherIndex(rt(), by_city);
  EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(PanIndexTest, AnIndexOutOfStepIsBuiltAnew) {
  Query(3, 1, "BOSTON");
  HandOverDelete();
  EXPECT_EQ(RunNamed("PANMULTI"), "PANINDEX");
  // The log lost its lines: the alternate index cannot follow it.
  env.WriteHost("B/CUST.LOG", "");
  EXPECT_EQ(RunNamed("PANINDEX", ""), "PANUPDT");
  // BYCITY still held the entries of the deleted records and no log line named them, so a sound
  // index here has been made from the data file.
  std::vector<std::string> faults = CheckOtherIndex(rt(), by_city);
  EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(PanIndexTest, AnotherSessionsHoldOfTheFamilyGivesMessage33AndChangesNoIndex) {
  Query(3, 1, "BOSTON");
  HandOverDelete();
  EXPECT_EQ(RunNamed("PANMULTI"), "PANINDEX");
  const std::string cts = env.ReadHost("B/BYCITY.CTS"), ins = env.ReadHost("B/BYCITY.INS");
  FileLock other;
  // Even a shared hold on the family's lock file must keep PANINDEX out, since it needs the family
  // to itself.
  ASSERT_EQ(other.Acquire(SystemIo(), env.Host("B") / "CUST.LCK", LockMode::kShared, 0), kOk);
  rt().files.SetLockWait(30);
  // Drops the screens of the PANMULTI run, so that the search below sees those of PANINDEX alone.
  waits.clear();
  EXPECT_EQ(RunNamed("PANINDEX", "<Enter>"), "PANUPDT");
  bool told = false;
  for (const Screen& s : waits)
    for (int row = 1; row <= Screen::kRows; ++row)
      told = told || s.RowText(row).find("33-FILE B:CUST IS IN USE BY ANOTHER SESSION") !=
                         std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_EQ(env.ReadHost("B/BYCITY.CTS"), cts);
  EXPECT_EQ(env.ReadHost("B/BYCITY.INS"), ins);
  other.Release();
  // rebuild mends the index that stayed behind.
  std::string error;
  // The refused run left the entries of the deleted records in BYCITY, so the check must find
  // faults until the rebuild.
  EXPECT_FALSE(CheckOtherIndex(rt(), by_city).empty());
  ASSERT_EQ(RebuildOtherIndex(rt(), by_city, &error), 0) << error;
  EXPECT_TRUE(CheckOtherIndex(rt(), by_city).empty());
}

TEST_F(PanIndexTest, RecordsAnotherSessionAddedAfterTheRunAreIndexedToo) {
  Query(3, 1, "BOSTON");
  HandOverDelete();
  EXPECT_EQ(RunNamed("PANMULTI"), "PANINDEX");
  // Another session adds a record between the run and PANINDEX: the
  // common block still counts the records of the run.
  const CommonBlock after_run = cb();
  ASSERT_EQ(OpenFamilyForUpdate(rt(), quiet), kIndexOk) << message;
  AddRecords({{"C006", "FOXTROT", "ANCHORAGE", "600"}});
  ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk) << message;
  CloseFamily(rt(), quiet);
  // Puts back the state PANMULTI handed over, including its older record count, as the other
  // session's work would not show in this one's common block.
  cb() = after_run;
  EXPECT_EQ(RunNamed("PANINDEX", ""), "PANUPDT");
  // Two records left by the delete run plus C006 make 3; the common block is brought to that count
  // before the index is checked against it.
  cb().RecordCount = 3;
  std::vector<std::string> faults = CheckOtherIndex(rt(), by_city);
  EXPECT_TRUE(faults.empty()) << faults.front();
  ControlValues cv;
  ASSERT_EQ(ParseControlText(env.ReadHost("B/BYCITY.CTS"), cv), kIndexOk);
  EXPECT_EQ(cv.record_count, 3);
}

}  // namespace
}  // namespace orbit::testing::multi_tests
