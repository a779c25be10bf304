// Entering values against the definition: edit specifications position by
// position, value lists and ranges, the key, assignments on add and on
// update, computations, and which fields are typed at all.
#include "siblings/record_entry/record_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/test_support.h"

namespace orbit::testing {
namespace {

// Builds an eleven-field screen definition in memory and checks the record rules against it. The
// table of definitions is copied into the common block before each test, so the tests call the
// rule functions directly on plain strings. Entry numbers count from 1, as in "#3", while a
// record's values are indexed from 0, so entry 6 is read as element 5. One test covers the date
// and number helpers and needs none of the definition.
struct FieldDef {
  int width;
  std::string format;  // one type letter per position, or one numeric letter
  std::string title;
  // Empty for a field that has no list, range, assignment or computation.
  std::string rule;
  int access = 0;      // 1 READ
};

// Entries: 1 CODE (key, digits), 2 STATE (letters), 3 AMOUNT (numeric),
// 4 KIND (list A/B/C), 5 GRADE (range 1-5), 6 SINCE (today on add),
// 7 DOUBLE (#3 * 2), 8 STATUS (NEW on add, else CHANGED), 9 NOTE (read only),
// 10 TOTAL (tally of #3), 11 DUE (the day 30 days after #6).
const std::vector<FieldDef> kFields = {
    {6, "NNNNNN", "CODE:", ""},
    {2, "AA", "STATE:", ""},
    {8, "Q", "AMOUNT:", ""},
    {1, "L", "KIND:", "A/B/C/"},
    {1, "L", "GRADE:", "1-5"},
    {8, "L", "SINCE:", "ASSIGN MM/DD/YY ON-ADD"},
    {8, "Q", "DOUBLE:", "COMPUTE #3*2"},
    {7, "L", "STATUS:", "ASSIGN 'NEW' ON-ADD ELSE 'CHANGED'"},
    {5, "L", "NOTE:", "", 1},
    {8, "Q", "TOTAL:", "TALLY #3"},
    {8, "L", "DUE:", "COMPUTE-DATE #6+30"},
};

// GoogleTest makes a new fixture for each test, so a change to the common block in one test does
// not reach the next.
class RecordRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStartupDefaults(cb());
    cb().FieldTotal = static_cast<int16_t>(kFields.size());
    // Record offsets count from 1 and each field starts right after the one before: CODE at 1,
    // STATE at 7, AMOUNT at 9.
    int offset = 1;
    for (size_t i = 0; i < kFields.size(); ++i) {
      const int f = static_cast<int>(i) + 1;
      const FieldDef& d = kFields[i];
      cb().FieldTable(f, kRow) = static_cast<int16_t>(f + 1);
      cb().FieldTable(f, kColumn) = 3;
      cb().FieldTable(f, kDataLength) = static_cast<int16_t>(d.width);
      cb().FieldTable(f, kTitleLength) = static_cast<int16_t>(d.title.size());
      cb().FieldTable(f, kRecordOffset) = static_cast<int16_t>(offset);
      cb().FieldTable(f, kAccessMode) = static_cast<int16_t>(d.access);
      cb().FieldTitle(f) = d.title;
      cb().FieldEditSpec(f) = EncodeEditSpec(cb(), d.format, d.width);
      cb().FieldRule(f) = d.rule;
      offset += d.width;
    }
    // CODE is the only key field; the length 6 set below has to agree with its width in the table.
    cb().FieldTable(1, kKeyPosition) = 1;
    cb().FirstDataField = 1;
    cb().FirstDataLength = 6;
    // The offset has moved one past the last field, so one is taken off: the widths add up to 62.
    cb().ScreenRecordLength = static_cast<int16_t>(offset - 1);
  }
  CommonBlock& cb() { return env.rt.cb; }
  // Every value has the full width of its field, which is the form the rules are given.
  RecordValues Blank() {
    RecordValues v;
    for (const FieldDef& d : kFields) v.push_back(std::string(static_cast<size_t>(d.width), ' '));
    return v;
  }
  // Cuts a text longer than the width as well as filling a shorter one.
  static std::string Pad(std::string s, int w) {
    s.resize(static_cast<size_t>(w), ' ');
    return s;
  }
  TestEnv env;  // the clock stands at 12/22/26
};

TEST_F(RecordRulesTest, TypedValuesAreCheckedAgainstTypesListsAndRanges) {
  struct Case {
    int field;
    std::string value;
    int outcome;
    // Compared as a prefix of the message; when empty, only the outcome is checked.
    std::string message;
  } cases[] = {
      {1, "123456", kEntryOk, ""},
      {1, "12345X", kEntryBadCharacter, "24-POSITION 6 OF CODE: TAKES DIGITS ONLY"},
      {1, "12    ", kEntryOk, ""},  // the part not typed passes
      {1, "      ", kEntryEmptyKey, "34-CODE: (KEY) MUST NOT BE EMPTY"},
      {2, "M1", kEntryBadCharacter, "24-POSITION 2 OF STATE: TAKES LETTERS"},
      {2, "MA", kEntryOk, ""},
      {3, "-12.50  ", kEntryOk, ""},
      {3, "12A     ", kEntryBadCharacter, ""},
      {4, "B", kEntryOk, ""},
      {4, "D", kEntryNotInList, "25-D IS NOT ALLOWED IN KIND:"},
      {4, " ", kEntryNotInList, "25-A BLANK VALUE IS NOT ALLOWED IN KIND:"},
      {5, "3", kEntryOk, ""},
      {5, "5", kEntryOk, ""},
      {5, "6", kEntryNotInList, "25-6 IS NOT ALLOWED IN GRADE:"},
      {5, "0", kEntryNotInList, "25-0 IS NOT ALLOWED IN GRADE:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " '" + c.value + "'");
    std::string message;
    EXPECT_EQ(CheckFieldValue(cb(), c.field, c.value, &message), c.outcome);
    if (!c.message.empty()) { EXPECT_EQ(message.substr(0, c.message.size()), c.message); }
  }
}

TEST_F(RecordRulesTest, AssignmentsFillTheirFieldsOnAddAndOnUpdate) {
  RecordValues added = Blank();
  ApplyAssignments(env.rt, added, true);
  EXPECT_EQ(added[5], "12/22/26");
  // The assigned text is filled with blanks to the seven positions of STATUS.
  EXPECT_EQ(added[7], "NEW    ");
  RecordValues changed = Blank();
  changed[5] = "01/02/80";
  ApplyAssignments(env.rt, changed, false);
  EXPECT_EQ(changed[5], "01/02/80");  // ON-ADD only
  EXPECT_EQ(changed[7], "CHANGED");
}

TEST_F(RecordRulesTest, OnlyTypedFieldsAreEntered) {
  struct Case {
    int field;
    // The same field can differ by this flag: SINCE is assigned on an add but typed on an update,
    // because its rule is ON-ADD without an ELSE.
    bool adding;
    FieldEntry how;
  } cases[] = {
      {1, true, FieldEntry::kTyped},     {6, true, FieldEntry::kAssigned},
      {6, false, FieldEntry::kTyped},    {7, true, FieldEntry::kComputed},
      {8, false, FieldEntry::kAssigned}, {9, true, FieldEntry::kReadOnly},
  };
  for (const Case& c : cases) EXPECT_EQ(HowEntered(cb(), c.field, c.adding), c.how) << c.field;
}

TEST_F(RecordRulesTest, ComputationsUseTheFieldValues) {
  RecordValues v = Blank();
  v[2] = Pad("12.5", 8);
  v[5] = "12/22/26";
  v[9] = Pad("100", 8);
  std::string message;
  ASSERT_EQ(ApplyComputations(env.rt, v, &message), kEntryOk) << message;
  // 12.5 * 2 = 25, left-aligned in the eight positions.
  EXPECT_EQ(v[6], Pad("25", 8));
  EXPECT_EQ(v[9], Pad("112.5", 8));  // TALLY adds to the value it had
  // Nine days reach 12/31/26 and the other 21 run into January, so the year changes too.
  EXPECT_EQ(v[10], "01/21/27");
  // A result that does not fit refuses the record and changes nothing.
  RecordValues big = Blank();
  // Doubled this is 199999998, nine digits for the eight positions of DOUBLE.
  big[2] = Pad("99999999", 8);
  const RecordValues before = big;
  EXPECT_EQ(ApplyComputations(env.rt, big, &message), kEntryComputation);
  EXPECT_EQ(message, "52-COMPUTATION OF DOUBLE: CANNOT BE MADE");
  // The whole record is compared, so a partial result left in any field would fail here.
  EXPECT_EQ(big, before);
}

TEST_F(RecordRulesTest, DatesAndNumbersRoundTrip) {
  // 2024 is a leap year, so the day after 02/28 is 02/29 and the second day after is 03/01.
  long days = 0;
  ASSERT_TRUE(DayNumber("02/28/24", &days));
  EXPECT_EQ(DateOfDayNumber(days + 1), "02/29/24");
  EXPECT_EQ(DateOfDayNumber(days + 2, '-'), "03-01-24");
  EXPECT_FALSE(DayNumber("13/01/24", &days));
  EXPECT_FALSE(DayNumber("AB/CD/EF", &days));
  std::string out;
  EXPECT_TRUE(FormatNumber(2.5, 6, &out));
  EXPECT_EQ(out, "2.5   ");
  // Seven digits do not fit six positions, and the number is refused rather than cut.
  EXPECT_FALSE(FormatNumber(1234567, 6, &out));
}

}  // namespace
}  // namespace orbit::testing
