// Evaluation of encoded queries against the field values of a record.
#include "common/file_messages.h"
#include "query/query_eval.h"

#include <gtest/gtest.h>

#include <vector>

#include "query/query_language.h"
#include "tests/unit/query/query_fixture.h"

namespace orbit::testing {
namespace {

// Fields 2-7: NO, NAME, CITY, AMOUNT, SINCE, NOTE.
const std::vector<std::vector<std::string>> kRecords = {
    {"100001", "ABC", "BOSTON", "1500", "12/31/86", "CALL FIRST"},
    {"100002", "AXC", "DENVER", "10.005", "01/01/87", ""},
    {"100003", "SMITH", "BOSTON", "999.99", "06-15-85", "BULK ORDERS"},
    {"100004", "JONES", "AUSTIN", "-20", "MM/DD/YY", "NET 30"},
    {"100005", "ABBOTT", "boston", "", "13/01/86", "CALL LATE"},
};

class QueryEvalTest : public ::testing::Test {
 protected:
  CommonBlock& cb() { return screen.cb(); }

  // Numbers (field 2, last digit) of the records that satisfy the query.
  std::string Selected(const std::string& query) {
    std::string message;
    EXPECT_EQ(EncodeQuery(cb(), query, &message), kQueryAccepted) << query << ": " << message;
    std::string out;
    for (const auto& r : kRecords) {
      screen.SetRecord(r);
      int v = EvaluateQuery(screen.env.rt, quiet);
      EXPECT_NE(v, kQueryBug) << query;
      if (v == kQueryTrue) out += r[0].back();
    }
    return out;
  }

  QueryScreen screen;
  FileAccess quiet{kIndexChannel, kDataChannel, nullptr, nullptr};
};

TEST_F(QueryEvalTest, QueriesOverTheFixture) {
  screen.env.clock.Fix("1987-01-01 09:00:00");
  struct Case {
    const char* query;
    const char* selected;
  };
  const Case cases[] = {
      {"#4=BOSTON", "135"},                   // field texts are upper-cased
      {"#4<>BOSTON", "24"},
      {"#3=AB", "15"},                        // ABC and ABBOTT start with AB
      {"#3<=AB", "15"},
      {"#3<>AB", "234"},
      {"#3=A*C", "12"},                       // "*" stands for any character
      {"#3='A C'", ""},
      {"[SCAN]#7=CALL", "15"},                // contained anywhere
      {"[SCAN]#7=ORDER", "3"},
      {"[SCAN]#7<>CALL", "234"},
      {"#5>1000", "1"},
      {"#5=10", "2"},                         // 10.005 is 10 within the tolerance
      {"#5=10.02", ""},
      {"#5<0", "4"},
      {"#5=0", "5"},                          // a value without a number is 0
      {"#5>=999.99", "13"},
      {"#6<01/01/87", "13"},                  // year, month, day: 12/31/86 < 01/01/87
      {"#6=01/01/87", "24"},                  // MM/DD/YY is today
      {"#6<MM-DD-YY", "135"},               // 13/01/86 is no date: text order
      {"#6>12/31/86", "245"},                 // 13/01/86 is no date: text order
      {"[SCAN]#6=01/01/87", "2"},             // no date rearranging with [SCAN]
      {"#4=BOSTON AND #5>1000", "1"},
      {"#4=BOSTON OR #5<0", "1345"},
      {"#4=DENVER OR #4=AUSTIN AND #5<0", "24"},
      {"(#4=DENVER OR #4=AUSTIN) AND #5<0", "4"},
      {"#4=DENVER OR (#4=AUSTIN AND #5>0)", "2"},
      {"(#3=A*) AND (#4=B*)", "15"},
      // Parentheses that hold no condition ("(X)") before a set that does.
      {"(#3(X)(=A* AND #4=B*) AND #5>0)", "1"},
      {"#3>#4", "34"},                        // two text fields
      {"#5>#2", ""},                          // two numbers
      {"ABC=#3", "1"},                        // literal on the left
      {"A*=#3", "125"},
      {"'1500'=#5", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Selected(c.query), c.selected) << c.query;
}

TEST_F(QueryEvalTest, EmptyQuerySelectsEveryRecord) {
  ClearQuery(cb());
  screen.SetRecord(kRecords[0]);
  EXPECT_EQ(EvaluateQuery(screen.env.rt, quiet), kQueryTrue);
}

TEST_F(QueryEvalTest, QueryConstantsOfTypeThree) {
  ASSERT_EQ(EncodeQuery(cb(), "#5>1"), kQueryAccepted);
  cb().QueryConditions(1, 5) = 3;  // right operand: constant 1
  cb().QueryConditions(1, 6) = 1;
  cb().QueryConstants(1) = 999.5;
  screen.SetRecord(kRecords[2]);
  EXPECT_EQ(EvaluateCondition(screen.env.rt, 1), 1);
  cb().QueryConstants(1) = 999.99;
  EXPECT_EQ(EvaluateCondition(screen.env.rt, 1), 0);
  cb().QueryConditions(1, 4) = 1;  // "=" within the tolerance
  cb().QueryConstants(1) = 999.985;
  EXPECT_EQ(EvaluateCondition(screen.env.rt, 1), 1);
}

// Sets [1, 12, 2, 11, 3]: a true first condition decides at once; a false
// first and second condition skip the third. Set 2, which would be broken,
// stands in for the condition that is never looked at.
TEST_F(QueryEvalTest, SetsStopAsSoonAsTheirResultIsKnown) {
  ASSERT_EQ(EncodeQuery(cb(), "#4=BOSTON OR #4=DENVER AND #3=X"), kQueryAccepted);
  EXPECT_EQ(cb().SetLength(1), 5);
  cb().QuerySets(1, 5) = -2;  // set 2 is empty: starting it would be a bug
  screen.SetRecord(kRecords[0]);  // BOSTON
  EXPECT_EQ(EvaluateQuery(screen.env.rt, quiet), kQueryTrue);
  screen.SetRecord(kRecords[3]);  // AUSTIN: neither 1 nor 2
  EXPECT_EQ(EvaluateQuery(screen.env.rt, quiet), kQueryFalse);
  screen.SetRecord(kRecords[1]);  // DENVER: set 2 must be looked at
  EXPECT_EQ(EvaluateQuery(screen.env.rt, quiet), kQueryBug);
}

TEST_F(QueryEvalTest, BrokenQueriesShowMessage47AndCountAsNotSatisfied) {
  struct Case {
    std::vector<int> set1;
    std::vector<int> set2;
    const char* message;
  };
  const Case cases[] = {
      {{1, 13, 2}, {}, "47-QUERY BUG  1 "},          // not a connective
      {{1, 11}, {}, "47-QUERY BUG  1 "},             // ends after a connective
      {{-2}, {}, "47-QUERY BUG  2 "},                // empty set
      {{-1}, {}, "47-QUERY BUG  1 "},                // a set waiting for itself
      {{0}, {}, "47-QUERY BUG  1 "},
      {{1, 11, -2}, {2, 11, 11}, "47-QUERY BUG  2 "},  // no condition 11
  };
  screen.SetRecord(kRecords[0]);
  for (const Case& c : cases) {
    ASSERT_EQ(EncodeQuery(cb(), "#4=BOSTON OR #3=ABC"), kQueryAccepted);
    cb().QuerySets.Fill(0);
    for (size_t j = 0; j < c.set1.size(); ++j) cb().QuerySets(1, static_cast<int>(j) + 1) = static_cast<int16_t>(c.set1[j]);
    for (size_t j = 0; j < c.set2.size(); ++j) cb().QuerySets(2, static_cast<int>(j) + 1) = static_cast<int16_t>(c.set2[j]);
    cb().SetLength(1) = static_cast<int16_t>(c.set1.size());
    cb().SetLength(2) = static_cast<int16_t>(c.set2.size());
    std::string message;
    FileAccess access = quiet;
    access.message = &message;
    EXPECT_EQ(EvaluateQuery(screen.env.rt, access), kQueryBug);
    EXPECT_EQ(message, c.message);
  }
}

TEST_F(QueryEvalTest, BrokenQueryWaitsForAKeyOnTheMessageRow) {
  ASSERT_EQ(EncodeQuery(cb(), "#4=BOSTON"), kQueryAccepted);
  cb().QuerySets(1, 1) = 0;
  screen.SetRecord(kRecords[0]);
  ASSERT_TRUE(screen.env.Keys("x"));
  FileMessages messages;
  EXPECT_EQ(EvaluateQuery(screen.env.rt, HomeFiles(&messages)), kQueryBug);
  ShowFileMessages(screen.env.rt, messages);  // as the program shows them
  EXPECT_EQ(screen.env.con.KeysLeft(), 0u);
  EXPECT_NE(screen.env.RowText(22).find("47-QUERY BUG  1 "), std::string::npos);
}

TEST(QueryEvalPieces, LeadingNumber) {
  struct Case {
    const char* text;
    double value;
  };
  for (Case c : {Case{"  12.5X", 12.5}, {"-3", -3}, {"+.5", 0.5}, {"", 0}, {"ABC", 0},
                 {" 1 2", 1}, {"7.", 7}, {"-", 0}, {"00042", 42}})
    EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << c.text;
}

TEST(QueryEvalPieces, TextCompareOverTheShorterLength) {
  EXPECT_TRUE(TextCompare(1, "ABC", "AB", 2, false, "870101"));
  EXPECT_TRUE(TextCompare(3, "ABC", "AB", 2, false, "870101"));
  EXPECT_FALSE(TextCompare(6, "ABC", "AB", 2, false, "870101"));
  EXPECT_TRUE(TextCompare(1, "AXC", "A*C", 2, false, "870101"));
  EXPECT_TRUE(TextCompare(1, "A*C", "ABC", 1, false, "870101"));
  EXPECT_FALSE(TextCompare(1, "A*C", "ABC", 0, false, "870101"));  // no literal side
  EXPECT_TRUE(TextCompare(2, "12-31-86", "01/01/87", 0, false, "870101"));
  EXPECT_TRUE(TextCompare(1, "01/01/87", "MM/DD/YY", 2, false, "870101"));
  EXPECT_TRUE(TextCompare(1, "XXCALLXX", "CALL", 2, true, "870101"));
  EXPECT_FALSE(TextCompare(1, "XXCALLXX", "CALL", 2, false, "870101"));
}

}  // namespace
}  // namespace orbit::testing
