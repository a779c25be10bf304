/*
 * Checks the 80-byte administration records and the functions that list, search and rename in
 * files of them. The tests build records with Rec, write them to the B drive of a temporary
 * environment and then compare results or the raw bytes of the file. Two rules run through them: a
 * list ends at the first record that starts with a blank or is incomplete, and names compare as
 * blank-padded, case-sensitive text. SetUp must set the drive first, because the file names are
 * formed from the common block.
 */
#include <gtest/gtest.h>

#include "common/admin_files.h"
#include "common/prologue.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

using testing::TestEnv;

// Builds one record as file bytes, so that a list is simply several results joined together.
// ToBytes pads or cuts each field to its width, so callers may pass short names.
std::string Rec(const std::string& first, const std::string& second, const std::string& access,
                const std::string& type = "SC", const std::string& key = "") {
  AdminRecord r;
  r.first_name = first;
  r.second_name = second;
  r.access_name = access;
  r.type_code = type;
  r.key_field = key;
  r.description = "DESCRIPTION OF " + second;
  return r.ToBytes();
}

struct AdminTest : ::testing::Test {
  TestEnv env;
  void SetUp() override {
    testing::SetStartupDefaults(env.rt.cb);
    env.rt.cb.AdminDrive = "B:";
  }
  void WriteScreenAdm(const std::string& bytes) { env.WriteHost("B/SCREEN.ADM", bytes); }
};

// The fields lie at fixed offsets: first name 0-9, second name 10-19, access name 20-23, type
// 24-25, key field 26-37, second code 38-39 and description 40-79. Longer values lose their tail,
// so B:CUSTBYZIP is stored as B:CUSTBYZI.
TEST_F(AdminTest, RecordLayout) {
  AdminRecord r;
  r.first_name = "B:CUSTOMER";
  r.second_name = "B:CUSTBYZIP";
  r.access_name = "DEMOX";  // cut to four
  r.type_code = "SC";
  r.key_field = "ZIP:";
  r.second_code = "01";
  r.description = "CUSTOMERS BY ZIP";
  std::string b = r.ToBytes();
  ASSERT_EQ(b.size(), 80u);
  EXPECT_EQ(b.substr(0, 40), "B:CUSTOMERB:CUSTBYZIDEMOSCZIP:        01");
  EXPECT_EQ(b.substr(40, 16), "CUSTOMERS BY ZIP");
  AdminRecord back = AdminRecord::FromBytes(b);
  EXPECT_EQ(back.second_name, "B:CUSTBYZI");
  EXPECT_EQ(back.key_field, "ZIP:        ");
  // Once a record has been cut and padded, reading it and writing it back must give the same
  // bytes.
  EXPECT_EQ(back.ToBytes(), b);
  // A short record reads padded with blanks.
  AdminRecord shortr = AdminRecord::FromBytes("B:A");
  EXPECT_EQ(shortr.first_name, "B:A       ");
  EXPECT_EQ(shortr.description, std::string(40, ' '));
}

// Only the drive letter of both names is replaced; the rest stays, padded to ten characters.
TEST_F(AdminTest, SetAdminRecordDrive) {
  CommonBlock& cb = env.rt.cb;
  AdminRecord r = AdminRecord::FromBytes(Rec("B:CUSTOMER", "B:ORDERS", "DEMO"));
  cb.DataDriveLetter = "C";
  SetAdminRecordDrive(cb, r);
  EXPECT_EQ(r.first_name, "C:CUSTOMER");
  EXPECT_EQ(r.second_name, "C:ORDERS  ");
  // With a blank data drive the letter comes from the screen file name instead, here A.
  cb.DataDriveLetter = " ";
  cb.ScreenFileName = "A:CUSTOMER.SCR";
  SetAdminRecordDrive(cb, r);
  EXPECT_EQ(r.first_name, "A:CUSTOMER");
  EXPECT_EQ(r.second_name, "A:ORDERS  ");
}

TEST_F(AdminTest, ListEndsAtABlankFirstByteOrTheEndOfTheFile) {
  WriteScreenAdm(Rec("B:CUSTOMER", "B:CUSTOMER", "DEMO") + Rec("B:ORDERS", "B:ORDERS", "DEMO") +
                 std::string(80, ' ') + Rec("B:LATER", "B:LATER", "LATE"));
  std::vector<AdminRecord> list = ReadAdminList(env.rt, ScreenAdmName(env.rt.cb));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].second_name, "B:ORDERS  ");
  // Record numbers start at 1, which leaves 0 free to mean not found.
  EXPECT_EQ(FindAccessName(env.rt, "DEMO"), 1);
  EXPECT_EQ(FindAccessName(env.rt, "LATE"), 0);  // beyond the end of the list
  EXPECT_FALSE(RenameAccessName(env.rt, "LATE", "NEW ", ScreenAdmName(env.rt.cb)));
  // A truncated file: the cut-off record ends the list and is left alone.
  std::string two = Rec("B:CUSTOMER", "B:CUSTOMER", "DEMO") + Rec("B:ORDERS", "B:ORDERS", "CUT ");
  // 120 bytes are one whole record and half of the next. The access name CUT lies at bytes 100-103
  // and so is still in the file, but its record is incomplete and must be neither found nor
  // renamed.
  WriteScreenAdm(two.substr(0, 120));
  EXPECT_EQ(ReadAdminList(env.rt, ScreenAdmName(env.rt.cb)).size(), 1u);
  EXPECT_EQ(FindAccessName(env.rt, "CUT"), 0);
  EXPECT_FALSE(RenameAccessName(env.rt, "CUT", "NEW", ScreenAdmName(env.rt.cb)));
  EXPECT_EQ(env.ReadHost("B/SCREEN.ADM"), two.substr(0, 120));
  // File number 13 must be closed again, also after a rename that found nothing.
  EXPECT_FALSE(env.rt.files.IsOpen(13));
}

TEST_F(AdminTest, FindAccessName) {
  WriteScreenAdm(Rec("B:CUSTOMER", "B:CUSTOMER", "DEMO") + Rec("B:STOCK", "B:STOCK", "AB") +
                 Rec("B:ITEMS", "B:ITEMS", "AB"));
  // Two records carry AB and the first one, number 2, wins. The stored name is padded to four, so
  // AB with or without trailing blanks matches it, while ABC does not match on its first two
  // letters.
  struct Case { const char* name; int record; } cases[] = {
      {"DEMO", 1}, {"AB", 2}, {"AB  ", 2}, {"ABC", 0}, {"demo", 0}, {"XYZW", 0}};
  for (const Case& c : cases) EXPECT_EQ(FindAccessName(env.rt, c.name), c.record) << c.name;
}

// Both the search and the rename treat a missing file as a list without records, and neither may
// leave an empty file behind.
TEST_F(AdminTest, MissingFileIsAnEmptyList) {
  EXPECT_EQ(FindAccessName(env.rt, "DEMO"), 0);
  EXPECT_TRUE(ReadAdminList(env.rt, ScreenAdmName(env.rt.cb)).empty());
  EXPECT_FALSE(RenameAccessName(env.rt, "DEMO", "NEWN", ScreenAdmName(env.rt.cb)));
  EXPECT_FALSE(std::filesystem::exists(env.Host("B/SCREEN.ADM")));  // not created
}

// The type code plays no part: SC, DB and PC records of the name all change. The blank record at
// index 4 ends the list, so the DEMO record at index 5 keeps its name.
TEST_F(AdminTest, RenameChangesEveryRecordOfTheName) {
  const std::string before = Rec("B:CUSTOMER", "B:CUSTOMER", "DEMO") +
                             Rec("B:STOCK", "B:STOCK", "SHOP") +
                             Rec("B:CUSTREL", "B:CUSTVIEW", "DEMO", "DB") +
                             Rec("B:MONTHLY", "B:MONTHLY", "DEMO", "PC") +
                             std::string(80, ' ') + Rec("B:AFTER", "B:AFTER", "DEMO");
  WriteScreenAdm(before);
  EXPECT_TRUE(RenameAccessName(env.rt, "DEMO", "SALE", ScreenAdmName(env.rt.cb)));
  std::string after = env.ReadHost("B/SCREEN.ADM");
  ASSERT_EQ(after.size(), before.size());
  // The access name of record n starts at n * 80 + 20, so record 2 has it at byte 180.
  for (int n : {0, 2, 3}) EXPECT_EQ(after.substr(static_cast<size_t>(n) * 80 + 20, 4), "SALE") << n;
  EXPECT_EQ(after.substr(80 + 20, 4), "SHOP");
  EXPECT_EQ(after.substr(5 * 80 + 20, 4), "DEMO");  // beyond the end of the list
  // Nothing else in the records changes.
  std::string expected = before;
  for (int n : {0, 2, 3}) expected.replace(static_cast<size_t>(n) * 80 + 20, 4, "SALE");
  EXPECT_EQ(after, expected);
  // A short new name is padded; no record of the old name left.
  EXPECT_TRUE(RenameAccessName(env.rt, "SALE", "AB", ScreenAdmName(env.rt.cb)));
  EXPECT_EQ(env.ReadHost("B/SCREEN.ADM").substr(20, 4), "AB  ");
  // The previous call left no SALE in the list, so the same rename now reports that nothing was
  // changed.
  EXPECT_FALSE(RenameAccessName(env.rt, "SALE", "AB", ScreenAdmName(env.rt.cb)));
}

TEST_F(AdminTest, WorkDirectoryInsertedOnce) {
  CommonBlock& cb = env.rt.cb;
  cb.WorkDirectory = "APP\\";
  env.WriteHost("B/APP/SCREEN.ADM", Rec("B:CUSTOMER", "B:CUSTOMER", "DEMO"));
  env.WriteHost("B/APP/FORM.ADM", Rec("B:CUSTOMER", "B:LABELS", "DEMO", "  "));
  EXPECT_EQ(FindAccessName(env.rt, "DEMO"), 1);
  EXPECT_EQ(ReadAdminList(env.rt, FormAdmName(cb)).size(), 1u);
  // After a prologue the drive field already carries the directory.
  cb.AdminDrive = "B:APP\\";
  // If the directory were inserted a second time, the look-up would go to APP\APP, find no file
  // and return 0.
  EXPECT_EQ(FindAccessName(env.rt, "DEMO"), 1);
  EXPECT_TRUE(RenameAccessName(env.rt, "DEMO", "NEWN", FormAdmName(cb)));
  EXPECT_EQ(env.ReadHost("B/APP/FORM.ADM").substr(20, 4), "NEWN");
}

}  // namespace
}  // namespace orbit
