/*
 * Stores forms with WriteFormFile, loads them again with ReadFormFile and compares attributes,
 * texts and the text image from FormFileText. One test also carries a form through the field
 * tables of the common block and back. The refusals are covered as well: each failing outcome is
 * paired with its FormFileMessage text, and a refused read must leave the caller's form as it was.
 * GoogleTest builds a new fixture, and with it a new TestEnv, for each test.
 */
#include "definition/form_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/test_support.h"

namespace {

namespace o = orbit;
using orbit::testing::TestEnv;

class FormFileTest : public ::testing::Test {
 protected:
  void SetUp() override { o::testing::SetStartupDefaults(env.rt.cb); }
  o::CommonBlock& cb() { return env.rt.cb; }
  TestEnv env;
};

// An item whose every stored attribute has a value of its own.
o::ScreenFileEntry Item(int row, int col, int length, const std::string& title, int linked,
                        int size, int section, const std::string& link) {
  o::ScreenFileEntry e;
  e.SetAttribute(o::kRow, static_cast<int16_t>(row));
  e.SetAttribute(o::kColumn, static_cast<int16_t>(col));
  e.SetAttribute(o::kDataLength, static_cast<int16_t>(length));
  e.SetAttribute(o::kLinkedField, static_cast<int16_t>(linked));
  e.SetAttribute(o::kSizeCode, static_cast<int16_t>(size));
  e.SetAttribute(o::kSectionCode, static_cast<int16_t>(section));
  // Neighbouring columns differ by 3, so a swapped or shifted column shows in a comparison: column
  // 13 gives -1 and column 14 gives 2.
  for (int c = o::kForeground; c <= o::kReserved17; ++c)
    e.SetAttribute(c, static_cast<int16_t>(c * 3 - 40));  // negatives too
  // The comma in the last text checks that a quoted text is read as one piece and not split at the
  // comma.
  e.text = {title, link, "", "RESERVE, " + title};
  return e;
}

TEST_F(FormFileTest, EveryAttributeSurvivesTheFile) {
  o::FormFile form;
  form.base_screen = "C:CUSTOMER";
  // The values are unusual but allowed: a data length of 0, an empty title, a linked field of 9 in
  // a form of four items, and column 120.
  form.items = {Item(2, 30, 0, "CUSTOMER LIST:", 0, 4, 1, ""),
                Item(5, 3, 30, "", 2, 1, 2, "NAME:"),
                Item(5, 40, 8, "LIMIT:", 9, 3, 2, "CREDIT LIMIT:"),
                Item(8, 120, 12, "FREE:", 0, 2, 3, "A FREE, TEXT")};
  ASSERT_EQ(o::WriteFormFile(env.rt, "C:LIST.FRM", form), o::kFormFileOk);
  o::FormFile back;
  ASSERT_EQ(o::ReadFormFile(env.rt, "C:LIST.FRM", back), o::kFormFileOk);
  EXPECT_EQ(back.base_screen, "C:CUSTOMER");
  ASSERT_EQ(back.ItemCount(), 4);
  for (int i = 1; i <= 4; ++i) {
    // The 17 columns include the title length, which Item does not set. Items are numbered from 1
    // here, while the items vector starts at 0.
    for (int c = 1; c <= 17; ++c)
      EXPECT_EQ(back.Attribute(i, c), form.Attribute(i, c)) << "item " << i << " column " << c;
    EXPECT_EQ(back.items[i - 1].text, form.items[i - 1].text) << "item " << i;
  }
  // And through the tables, as DESIGN hands a form to the designers.
  o::PutFormInTables(cb(), back);
  EXPECT_EQ(cb().FieldTotal, 4);
  // The title length comes from the text itself: LIMIT: has 6 characters.
  EXPECT_EQ(cb().FieldTable(3, o::kTitleLength), 6);
  EXPECT_EQ(cb().FieldEditSpec(4), "A FREE, TEXT");
  // The rule is changed between filling the tables and reading them back. The equal texts below
  // show that this change does not reach the form.
  cb().FieldRule(2) = "NAME:";  // the form-item editor's field list
  // The base name is passed with its extension, yet the result must equal a form based on
  // C:CUSTOMER, so .SCR is dropped.
  o::FormFile again = o::FormOfTables(cb(), "C:CUSTOMER.SCR");
  EXPECT_EQ(o::FormFileText(again), o::FormFileText(form));
}

TEST_F(FormFileTest, FileIsReadableText) {
  o::FormFile form;
  form.base_screen = "C:CUSTOMER";
  form.items = {Item(5, 3, 30, "", 2, 1, 2, "NAME:")};
  form.items[0].text[3].clear();
  for (int c = o::kForeground; c <= o::kReserved17; ++c) form.items[0].SetAttribute(c, 0);
  // The header holds the tag, the version, the base name and the item count. An item takes two
  // lines: 16 numbers with the title, then the other three texts. The title length is not stored,
  // and lines end in CR LF.
  EXPECT_EQ(o::FormFileText(form),
            "\"FORM\",1,\"C:CUSTOMER\",1\r\n"
            "5,3,30,2,1,2,0,0,0,0,0,0,0,0,0,0,\"\"\r\n"
            "\"NAME:\",\"\",\"\"\r\n");
}

TEST_F(FormFileTest, QuotesInTextsBecomeGraveAccents) {
  o::FormFile form;
  form.base_screen = "C:CUSTOMER";
  form.items = {Item(1, 1, 5, "A:", 0, 1, 1, "SAY \"HI\"")};
  ASSERT_EQ(o::WriteFormFile(env.rt, "C:Q.FRM", form), o::kFormFileOk);
  o::FormFile back;
  ASSERT_EQ(o::ReadFormFile(env.rt, "C:Q.FRM", back), o::kFormFileOk);
  // A double quote delimits texts in the file, so one inside a text is replaced on writing.
  // Reading does not turn the accents back into quotes.
  EXPECT_EQ(back.LinkText(1), "SAY `HI`");
}

TEST_F(FormFileTest, MissingFileIsANewName) {
  o::FormFile form;
  form.base_screen = "KEEP";
  EXPECT_EQ(o::ReadFormFile(env.rt, "C:NONE.FRM", form), o::kFormFileNew);
  EXPECT_EQ(form.base_screen, "KEEP");
  EXPECT_EQ(o::FormFileMessage(o::kFormFileNew, "C:NONE.FRM"),
            "01-C:NONE.FRM IS A NEW NAME IN THE SPECIFIED DRIVE");
  // A drive that cannot be read gives another outcome than a name not found on a working drive.
  EXPECT_EQ(o::ReadFormFile(env.rt, "Q:NONE.FRM", form), o::kFormFileUnreadable);
  EXPECT_EQ(o::FormFileMessage(o::kFormFileUnreadable, "Q:NONE.FRM"),
            "06-CANNOT READ Q:NONE FROM DRIVE Q:");
}

TEST_F(FormFileTest, DamagedFilesAreRefusedWhole) {
  // A good item of two lines, so that the cases with a bad header fail because of the header
  // alone.
  const std::string item = "5,3,30,2,1,2,0,0,0,0,0,0,0,0,0,0,\"\"\r\n\"NAME:\",\"\",\"\"\r\n";
  struct Case {
    const char* why;
    std::string text;
  };
  // The limits are probed just outside the page: rows 0 and 61, column 161. The count must match
  // the items exactly, so both a missing item and an extra one are refused.
  const Case cases[] = {
      {"empty", ""},
      {"a screen file", item},
      {"other version", "\"FORM\",2,\"C:CUSTOMER\",1\r\n" + item},
      {"bad count", "\"FORM\",1,\"C:CUSTOMER\",1X\r\n" + item},
      {"count too high", "\"FORM\",1,\"C:CUSTOMER\",61\r\n" + item},
      {"no base name", "\"FORM\",1,\"CUSTOMER\",1\r\n" + item},
      {"base name only an extension", "\"FORM\",1,\"C:.SCR\",1\r\n" + item},
      {"blank in the base name", "\"FORM\",1,\"C:CUST OM\",1\r\n" + item},
      {"cut short", "\"FORM\",1,\"C:CUSTOMER\",2\r\n" + item},
      {"trailing items", "\"FORM\",1,\"C:CUSTOMER\",1\r\n" + item + item},
      {"size code", "\"FORM\",1,\"C:CUSTOMER\",1\r\n5,3,30,2,5,2,0,0,0,0,0,0,0,0,0,0,\"\"\r\n\"\",\"\",\"\"\r\n"},
      {"section code", "\"FORM\",1,\"C:CUSTOMER\",1\r\n5,3,30,2,1,-1,0,0,0,0,0,0,0,0,0,0,\"\"\r\n\"\",\"\",\"\"\r\n"},
      {"row 0", "\"FORM\",1,\"C:CUSTOMER\",1\r\n0,3,30,2,1,2,0,0,0,0,0,0,0,0,0,0,\"\"\r\n\"\",\"\",\"\"\r\n"},
      {"row below the page", "\"FORM\",1,\"C:CUSTOMER\",1\r\n61,3,30,2,1,2,0,0,0,0,0,0,0,0,0,0,\"\"\r\n\"\",\"\",\"\"\r\n"},
      {"column right of the page", "\"FORM\",1,\"C:CUSTOMER\",1\r\n5,161,30,2,1,2,0,0,0,0,0,0,0,0,0,0,\"\"\r\n\"\",\"\",\"\"\r\n"},
      {"linked field", "\"FORM\",1,\"C:CUSTOMER\",1\r\n5,3,30,61,1,2,0,0,0,0,0,0,0,0,0,0,\"\"\r\n\"\",\"\",\"\"\r\n"},
  };
  for (const Case& c : cases) {
    env.WriteHost("C/BAD.FRM", c.text);
    o::FormFile form;
    form.base_screen = "KEEP";
    EXPECT_EQ(o::ReadFormFile(env.rt, "C:BAD.FRM", form), o::kFormFileDamaged) << c.why;
    // In the later cases the header is good and the item is bad. The name can survive only if
    // nothing is handed to the caller before the whole file has been accepted.
    EXPECT_EQ(form.base_screen, "KEEP") << c.why;
  }
  EXPECT_EQ(o::FormFileMessage(o::kFormFileDamaged, "C:BAD.FRM"),
            "87-C:BAD.FRM IS NOT A FORM FILE OR IS DAMAGED");
}

TEST_F(FormFileTest, EmptyFormAndWriteFailure) {
  o::FormFile form;
  form.base_screen = "C:CUSTOMER";
  ASSERT_EQ(o::WriteFormFile(env.rt, "C:EMPTY.FRM", form), o::kFormFileOk);
  o::FormFile back;
  // Three items are there beforehand, so a count of 0 proves that reading replaces the old items
  // instead of adding to them.
  back.items.resize(3);
  ASSERT_EQ(o::ReadFormFile(env.rt, "C:EMPTY.FRM", back), o::kFormFileOk);
  EXPECT_EQ(back.ItemCount(), 0);
  EXPECT_EQ(o::WriteFormFile(env.rt, "Q:EMPTY.FRM", form), o::kFormFileNotStored);
  EXPECT_EQ(o::FormFileMessage(o::kFormFileNotStored, "Q:EMPTY.FRM"),
            "05-CANNOT STORE Q:EMPTY IN DRIVE Q:");
}

}  // namespace
