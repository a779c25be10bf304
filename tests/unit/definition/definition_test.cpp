#include "definition/definition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/file_messages.h"
#include "common/text.h"
#include "display/consistency.h"
#include "display/paint.h"
#include "platform/errors.h"

#include "tests/unit/definition/definition_fixture.h"

namespace {

using orbit::testing::definition_tests::DefinitionTest;
using orbit::testing::definition_tests::Entries;
using orbit::testing::definition_tests::FileEntry;
using orbit::CommonBlock;
using orbit::testing::TestEnv;
namespace o = orbit;

// ---- file format and loading ---------------------------------------------

TEST_F(DefinitionTest, EntryIsWrittenAsTwoLinesOfItems) {
  Put(1, 3, 5, 10, "NAME:", 1, 1);
  int16_t attrs[] = {2, 2, 5, 2, 1};  // AccessMode .. Flag10
  for (int k = 0; k < 5; ++k) cb().FieldTable(1, o::kAccessMode + k) = attrs[k];
  cb().FieldTable(1, o::kKeepValue) = 1;
  cb().FieldEditSpec(1) = "A10";
  // A double quote would end the text in the file, so it is written as a backquote.
  cb().FieldRule(1) = "SAY \"HI\"";
  EXPECT_EQ(o::ScreenFileText(cb()),
            "3,5,10,1,2,2,5,2,1,1,0,0,0,0,1,0,\"NAME:\"\r\n"
            "\"A10\",\"SAY `HI`\",\"\"\r\n");
}

TEST_F(DefinitionTest, WrittenFileLoadsBackUnchanged) {
  Put(1, 3, 5, 10, "CUSTOMER NAME:", 1, 1);
  Put(2, 4, 5, 0, "[NOTE]");
  Put(3, 6, 40, 6, "", 11, 11);
  for (int i = 1; i <= 3; ++i)
    for (int k = o::kAccessMode; k <= o::kReserved17; ++k)
      if (k != o::kKeyPosition) cb().FieldTable(i, k) = static_cast<int16_t>((i + k) % 2);
  cb().FieldTable(3, o::kRow) = -7;
  cb().FieldEditSpec(1) = "A  10";
  cb().FieldRule(3) = "AAA***-ZZZ***";  // ChainCode 2: no conversion
  cb().FieldReserve(2) = "R";
  const CommonBlock before = cb();
  cb().WorkDirectory = "ORBIT\\";  // stored names open inside it
  std::filesystem::create_directories(env.Host("B/ORBIT"));
  ASSERT_EQ(o::WriteScreenFile(env.rt, "B:CUST.SCR"), 0);
  const std::string text = env.ReadHost("B/ORBIT/CUST.SCR");
  EXPECT_EQ(text, o::ScreenFileText(cb()));
  env.drives.SetReadOnly('B', true);  // a failed write keeps the old file
  cb().FieldTotal = 1;
  EXPECT_EQ(o::WriteScreenFile(env.rt, "B:CUST.SCR"), o::kWriteProtected);
  EXPECT_EQ(env.ReadHost("B/ORBIT/CUST.SCR"), text);
  env.drives.SetReadOnly('B', false);

  cb().FieldTable.Fill(0);
  cb().FieldTitle.Fill("x");
  cb().FieldEditSpec.Fill("x");
  cb().FieldRule.Fill("x");
  cb().FieldReserve.Fill("x");
  EXPECT_EQ(o::LoadScreen(env.rt, o::ScreenLoadFor(env.rt.cb.ChainCode), nullptr), 3);
  EXPECT_EQ(cb().WidestField, 24);  // 10 + "CUSTOMER NAME:"
  for (int i = 1; i <= 3; ++i) {
    for (int k = 1; k <= 17; ++k)
      EXPECT_EQ(cb().FieldTable(i, k), before.FieldTable(i, k)) << i << "," << k;
    EXPECT_EQ(cb().FieldTitle(i), before.FieldTitle(i));
    EXPECT_EQ(cb().FieldEditSpec(i), before.FieldEditSpec(i));
    EXPECT_EQ(cb().FieldRule(i), before.FieldRule(i));
    EXPECT_EQ(cb().FieldReserve(i), before.FieldReserve(i));
  }
  EXPECT_EQ(cb().FieldTitle(4), "x");  // beyond FieldTotal: untouched
}

TEST_F(DefinitionTest, TitleLengthComesFromTheTitle) {
  // The file's items never include a title length; item 4 is RecordOffset.
  env.WriteHost("B/CUST.SCR", "3,5,10,7,0,0,0,0,0,1,0,0,0,0,0,0,\"NAME:\"\n\"\",\"\",\"\"\n");
  ASSERT_EQ(o::LoadScreen(env.rt, o::ScreenLoadFor(env.rt.cb.ChainCode), nullptr), 1);
  EXPECT_EQ(cb().FieldTable(1, o::kTitleLength), 5);
  EXPECT_EQ(cb().FieldTable(1, o::kRecordOffset), 7);
  EXPECT_EQ(cb().FieldTable(1, o::kKeyPosition), 1);
}

TEST_F(DefinitionTest, UnreadableScreenFileIsANewName) {
  const std::string whole = Entries(2);
  for (const char* content : {"<missing>", "cut"}) {
    SCOPED_TRACE(content);
    TestEnv e;
    orbit::testing::SetStartupDefaults(e.rt.cb);
    e.rt.cb.ScreenFileName = "B:CUST.SCR";
    if (std::string(content) == "cut") e.WriteHost("B/CUST.SCR", whole + "2,2,3,0,0");
    e.Keys("x");
    std::string message;
    EXPECT_EQ(o::CountEntries(e.rt, o::ScreenLoadFor(e.rt.cb.ChainCode), &message), -1);
    o::ShowFileMessage(e.rt, message);  // as the program shows it
    EXPECT_EQ(e.rt.cb.FieldTotal, -1);
    const std::string msg = "01-B:CUST.SCR IS A NEW NAME IN THE SPECIFIED DRIVE";
    EXPECT_EQ(e.Text(22, 2, static_cast<int>(msg.size())), msg);
    EXPECT_EQ(e.Text(23, 2, 26), ", PRESS ANY KEY TO PROCEED");
    EXPECT_EQ(e.con.KeysLeft(), 0u);
    EXPECT_FALSE(e.files.IsOpen(2));
  }
}

TEST_F(DefinitionTest, EntryCountLimits) {
  struct Case { int entries; int total; };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{60, 60}, Case{61, 0}}) {
    SCOPED_TRACE(c.entries);
    env.WriteHost("B/CUST.SCR", Entries(c.entries));
    cb().FieldTitle(1) = "OLD";
    EXPECT_EQ(o::LoadScreen(env.rt, o::ScreenLoadFor(env.rt.cb.ChainCode), nullptr), c.total);
    EXPECT_EQ(cb().FieldTitle(1), c.total ? "F1:" : "OLD");
  }
}

TEST_F(DefinitionTest, HighChainCodeUsesFileFourAndKeepsTexts) {
  env.WriteHost("B/OTHER.SCR", Entries(1));
  ASSERT_EQ(env.files.OpenInput(2, "B:OTHER.SCR"), 0);  // the caller's file
  env.WriteHost("B/CUST.SCR", FileEntry{2, 2, 3, "A:", 0, "S", "R", "V"}.Text());
  cb().ChainCode = 11;
  cb().FieldEditSpec(1) = "KEEP";
  EXPECT_EQ(o::LoadScreen(env.rt, o::ScreenLoadFor(env.rt.cb.ChainCode), nullptr), 1);
  EXPECT_EQ(cb().FieldTitle(1), "A:");
  EXPECT_EQ(cb().FieldEditSpec(1), "KEEP");
  EXPECT_TRUE(env.files.IsOpen(2));
  cb().ChainCode = 2;
  o::LoadEntries(env.rt, o::ScreenLoadFor(env.rt.cb.ChainCode));  // channel 2 busy: nothing happens, nothing closed
  EXPECT_EQ(cb().FieldEditSpec(1), "KEEP");
  EXPECT_TRUE(env.files.IsOpen(2));
}

TEST_F(DefinitionTest, LoadingStopsAtTheFirstBadEntry) {
  env.WriteHost("B/CUST.SCR", Entries(3));
  ASSERT_EQ(o::CountEntries(env.rt, o::ScreenLoadFor(env.rt.cb.ChainCode), nullptr), 3);
  env.WriteHost("B/CUST.SCR", Entries(1) + "9,9,9,9");
  cb().FieldTitle(2) = "OLD";
  cb().FieldTable(2, o::kRow) = 17;
  o::LoadEntries(env.rt, o::ScreenLoadFor(env.rt.cb.ChainCode));
  EXPECT_EQ(cb().FieldTitle(1), "F1:");
  EXPECT_EQ(cb().FieldTitle(2), "OLD");
  EXPECT_EQ(cb().FieldTable(2, o::kRow), 17);
  EXPECT_FALSE(env.files.IsOpen(2));
}

TEST_F(DefinitionTest, DamagedItemsNeverBreakTheTables) {
  const std::string long_title(300, 'T');
  env.WriteHost("B/CUST.SCR",
                "99999999999,-99999999,-5,X,Y,9,9,9,9,999,9,9,9,9,9,9,\"" +
                    long_title + "\"\n\"\",\"\",\"\"\n" +
                    "0,0,40000,0,0,0,0,0,0,0,0,0,0,0,0,0,ABC\n,,\"\"\n");
  cb().ChainCode = 0;
  cb().DesignSwitch = 1;
  ASSERT_EQ(o::LoadScreen(env.rt, o::ScreenLoadFor(env.rt.cb.ChainCode), nullptr), 2);
  EXPECT_EQ(cb().FieldTable(1, o::kRow), 32767);
  EXPECT_EQ(cb().FieldTable(1, o::kColumn), -32768);
  EXPECT_EQ(cb().FieldTable(1, o::kDataLength), -5);
  EXPECT_EQ(cb().FieldTable(1, o::kRecordOffset), 0);  // "X" reads as 0
  EXPECT_EQ(cb().FieldTitle(1).size(), 255u);
  EXPECT_EQ(cb().FieldTable(1, o::kTitleLength), 255);
  EXPECT_EQ(cb().FieldTable(2, o::kDataLength), 32767);
  EXPECT_EQ(cb().FieldTitle(2), "ABC");
  cb().FieldRule(1) = "A-B";
  o::ConvertRangeWildcards(cb(), 1);
  o::NumberKeysAndOffsets(cb());
  o::ComputeLengths(env.rt);
  env.Keys("xxxxxxxxxx");
  EXPECT_TRUE(o::ConsistencyCheck(env.rt, o::Context::kDataEntry, o::RuleCheck::kCheck));
  o::PaintDefinition(env.rt, o::Context::kDataEntry);
  EXPECT_EQ(o::FieldOfRecord(cb(), 1, "abc"), "");
  EXPECT_EQ(o::RecordKey(cb(), "abc").size(), 32767u);
}

// ---- derived values ------------------------------------------------------

TEST_F(DefinitionTest, RangeWildcardsBecomeComparableBounds) {
  struct Case { int width; std::string rule, held; };
  // A range is two items of the field's width with a dash between them. A star becomes a blank in
  // the low bound and a tilde in the high bound, which sorts after letters and digits. At width 5
  // the high bound of A****-B**** starts at character 7. Items that are not part of a range keep
  // their stars, and so does every rule when the width is 0 or less.
  const std::vector<Case> cases = {
      {5, "A****-B****", "A    -B~~~~"},
      {5, "AB***/C****", "AB***/C****"},
      {3, "***-***/A**-Z**", "   -~~~/A  -Z~~"},
      {3, "A**-B*", "A  -B*"},  // short high bound stays
      {3, "A**-", "A  -"},
      {0, "***-***", "***-***"},
      {-2, "**-**", "**-**"},
      {5, "", ""},
  };
  for (const Case& c : cases) {
    Put(1, 1, 1, c.width, "A:");
    cb().FieldRule(1) = c.rule;
    o::ConvertRangeWildcards(cb(), 1);
    EXPECT_EQ(cb().FieldRule(1), c.held) << c.width << " " << c.rule;
  }
}

TEST_F(DefinitionTest, LoadingConvertsWildcardsOnlyForChainCodeZero) {
  env.WriteHost("B/CUST.SCR", FileEntry{2, 2, 5, "A:", 0, "", "A****-B****"}.Text());
  for (int code : {0, 2}) {
    cb().ChainCode = static_cast<int16_t>(code);
    o::LoadScreen(env.rt, o::ScreenLoadFor(env.rt.cb.ChainCode), nullptr);
    EXPECT_EQ(cb().FieldRule(1), code == 0 ? "A    -B~~~~" : "A****-B****");
  }
}

TEST_F(DefinitionTest, KeysAndOffsetsAreNumberedInTableOrder) {
  Put(1, 2, 2, 0, "TEXT");
  Put(2, 3, 2, 10, "A:");
  Put(3, 4, 2, 5, "B:", 0, 3);
  Put(4, 5, 2, 4, "C:");
  o::NumberKeysAndOffsets(cb());
  // Text takes no room in the record. The data fields of 10, 5 and 4 characters start at 1, 1 + 10
  // = 11 and 11 + 5 = 16. The first data field becomes a key although it was given no key
  // position, and the 3 of the next one is replaced by 11. Both key fields also get access mode 2.
  const int offsets[] = {0, 1, 11, 16}, keys[] = {0, 1, 11, 0}, modes[] = {0, 2, 2, 0};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(cb().FieldTable(i, o::kRecordOffset), offsets[i - 1]) << i;
    EXPECT_EQ(cb().FieldTable(i, o::kKeyPosition), keys[i - 1]) << i;
    EXPECT_EQ(cb().FieldTable(i, o::kAccessMode), modes[i - 1]) << i;
  }
  o::ComputeLengths(env.rt);
  EXPECT_EQ(cb().KeyLength, 15.0f);
  EXPECT_EQ(cb().ScreenRecordLength, 19);
  EXPECT_EQ(cb().FirstDataField, 2);
  EXPECT_EQ(cb().FirstDataLength, 10);
}

TEST_F(DefinitionTest, DerivedScreenTakesLengthsFromItsBase) {
  env.WriteHost("B/BASE.SCR", FileEntry{2, 2, 8, "K:", 1}.Text() +
                                  FileEntry{3, 2, 6, "N:"}.Text() +
                                  FileEntry{4, 2, 3, "S:", 9}.Text() +
                                  "5,2,100,0");  // cut short: not counted
  cb().BaseScreenFileName = "B:BASE.SCR";
  Put(1, 2, 2, 0, "TEXT");
  Put(2, 3, 2, 4, "X:", 1, 1);
  cb().DerivedScreenFlag = 1;
  o::ComputeLengths(env.rt);
  // The base file gives 8 + 6 + 3 = 17 for the record and 8 + 3 = 11 for the two entries with a
  // key position. The first data field still comes from the screen's own table.
  EXPECT_EQ(cb().ScreenRecordLength, 17);
  EXPECT_EQ(cb().KeyLength, 11.0f);
  EXPECT_EQ(cb().FirstDataField, 2);
  EXPECT_EQ(cb().FirstDataLength, 4);
  EXPECT_FALSE(env.files.IsOpen(2));

  cb().DerivedScreenFlag = 2;  // leaves everything as it is
  cb().ScreenRecordLength = 99;
  o::ComputeLengths(env.rt);
  EXPECT_EQ(cb().ScreenRecordLength, 99);

  cb().DerivedScreenFlag = 1;
  // A missing base gives lengths of 0, so values from an earlier call do not linger.
  cb().BaseScreenFileName = "B:NONE.SCR";
  o::ComputeLengths(env.rt);
  EXPECT_EQ(cb().ScreenRecordLength, 0);
  EXPECT_EQ(cb().KeyLength, 0.0f);
}

// ---- records ---------------------------------------------------------------

TEST_F(DefinitionTest, RecordKeyJoinsKeyFieldsUpperCased) {
  Put(1, 2, 2, 0, "TEXT");
  Put(2, 3, 2, 3, "A:", 0, 1);
  Put(3, 4, 2, 4, "B:");
  Put(4, 5, 2, 2, "C:", 0, 9);
  o::NumberKeysAndOffsets(cb());
  EXPECT_EQ(o::RecordKey(cb(), "abcDEFGhi"), "ABCHI");
  EXPECT_EQ(o::FieldOfRecord(cb(), 3, "abcDEFGhi"), "DEFG");
  EXPECT_EQ(o::FieldOfRecord(cb(), 4, "abcDEFGh"), "h ");
  EXPECT_EQ(o::FieldOfRecord(cb(), 1, "abcDEFGhi"), "");
  EXPECT_EQ(o::FieldOfRecord(cb(), 5, "abcDEFGhi"), "");
  cb().FieldTable(3, o::kRecordOffset) = -1;  // no place in the record
  EXPECT_EQ(o::FieldOfRecord(cb(), 3, "abcDEFGhi"), "    ");
  EXPECT_EQ(o::UpperCased(cb(), "az 09-z"), "AZ 09-Z");
}

}  // namespace
