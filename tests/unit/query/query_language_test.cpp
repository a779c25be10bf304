// Checks A to E of the query language and the encoded tables.
#include "query/query_language.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/unit/query/query_fixture.h"

namespace orbit::testing {
namespace {

// Reads set s back up to its stored length, so whatever lies past SetLength does not count. In the
// tests below a small positive item is a condition number, 11 is AND, 12 is OR, and a negative
// item -k points to set k.
std::vector<int> SetItems(const CommonBlock& cb, int s) {
  std::vector<int> items;
  for (int j = 1; j <= cb.SetLength(s); ++j) items.push_back(cb.QuerySets(s, j));
  return items;
}

// Reads the seven columns of condition k. As the tests show them: the kind of the left side (1 for
// text, 2 for the numeric field 5), its field number and length, the operator code, then the right
// side. That is either kind 4 with a 1-based start and a length in LiteralPool, or a field's kind,
// number and length.
std::vector<int> Condition(const CommonBlock& cb, int k) {
  std::vector<int> row;
  for (int c = 1; c <= 7; ++c) row.push_back(cb.QueryConditions(k, c));
  return row;
}

// The encoded tables live in the common block of screen, so a second Encode within a test works on
// what the first one left there. The refusal text goes to message, which the assertions also print
// when a query fails unexpectedly.
class QueryLanguageTest : public ::testing::Test {
 protected:
  int Encode(const std::string& q) { return EncodeQuery(screen.cb(), q, &message); }
  CommonBlock& cb() { return screen.cb(); }
  QueryScreen screen;
  std::string message;
};

TEST_F(QueryLanguageTest, ConditionAndSetInParenthesesWithThreeLiterals) {
  ASSERT_EQ(Encode("#2=SMITH AND (#3<>'A B' OR #5>100)"), kQueryAccepted) << message;
  EXPECT_EQ(SetItems(cb(), 1), (std::vector<int>{1, 11, -2}));
  EXPECT_EQ(SetItems(cb(), 2), (std::vector<int>{2, 12, 3}));
  EXPECT_EQ(cb().LiteralPool, "SMITHA B100");
  // The pool joins the literals without separators, so a literal is found by start and length
  // alone: SMITH is 1 and 5, "A B" is 6 and 3, 100 is 9 and 3.
  EXPECT_EQ(Condition(cb(), 1), (std::vector<int>{1, 2, 6, 1, 4, 1, 5}));
  EXPECT_EQ(Condition(cb(), 2), (std::vector<int>{1, 3, 10, 6, 4, 6, 3}));
  EXPECT_EQ(Condition(cb(), 3), (std::vector<int>{2, 5, 8, 4, 4, 9, 3}));
  EXPECT_EQ(cb().QueryText, "#2=SMITH AND (#3<>'A B' OR #5>100)");
}

// Each condition in parentheses of its own: three sets for two conditions
// are accepted, encoded as set 1 = [-2, 11, -3].
TEST_F(QueryLanguageTest, EveryConditionInItsOwnParentheses) {
  ASSERT_EQ(Encode("(#2=A) AND (#3=B)"), kQueryAccepted) << message;
  EXPECT_EQ(SetItems(cb(), 1), (std::vector<int>{-2, 11, -3}));
  EXPECT_EQ(SetItems(cb(), 2), (std::vector<int>{1}));
  EXPECT_EQ(SetItems(cb(), 3), (std::vector<int>{2}));
  // A lone condition in parentheses still gets a set of its own, and set 1 holds just the pointer
  // to it.
  ASSERT_EQ(Encode("(#2=A)"), kQueryAccepted) << message;
  EXPECT_EQ(SetItems(cb(), 1), (std::vector<int>{-2}));
  EXPECT_EQ(SetItems(cb(), 2), (std::vector<int>{1}));
}

// Sets are numbered by their opening parenthesis, conditions from left to right. In the first
// query the outer group is set 2 and the inner one set 3, so set 1 reads "set 2 AND condition 3".
TEST_F(QueryLanguageTest, NestedSets) {
  ASSERT_EQ(Encode("((#2=A) OR #3=B) AND #4=C"), kQueryAccepted) << message;
  EXPECT_EQ(SetItems(cb(), 1), (std::vector<int>{-2, 11, 3}));
  EXPECT_EQ(SetItems(cb(), 2), (std::vector<int>{-3, 12, 2}));
  EXPECT_EQ(SetItems(cb(), 3), (std::vector<int>{1}));
  ASSERT_EQ(Encode("#2=A AND (#3=B) OR #4=C"), kQueryAccepted) << message;
  // AND opens no set of its own here: the items stay side by side in set 1 in the order written,
  // whatever mix of AND and OR joins them.
  EXPECT_EQ(SetItems(cb(), 1), (std::vector<int>{1, 11, -2, 12, 3}));
}

TEST_F(QueryLanguageTest, BlanksOutsideApostrophesAreDropped) {
  ASSERT_EQ(Encode("#2= A B"), kQueryAccepted) << message;
  EXPECT_EQ(cb().LiteralPool, "AB");
  // The length 2 is counted after the blank is dropped, not from the three characters typed.
  EXPECT_EQ(Condition(cb(), 1), (std::vector<int>{1, 2, 6, 1, 4, 1, 2}));
  ASSERT_EQ(Encode("( #2=ABC  OR  #3<>#4 ) AND #5<200"), kQueryAccepted) << message;
  // A field on the right side stores its kind, number and length (1, 4, 10) in the columns that
  // otherwise locate a literal.
  EXPECT_EQ(Condition(cb(), 2), (std::vector<int>{1, 3, 10, 6, 1, 4, 10}));
  EXPECT_EQ(SetItems(cb(), 1), (std::vector<int>{-2, 11, 3}));
  // "_" is a character of a literal (the entry hands no filler on), and
  // character 255 a blank.
  ASSERT_EQ(Encode("#2=LOS_ANGELES OR #3='A_\xFF'"), kQueryAccepted) << message;
  EXPECT_EQ(cb().LiteralPool, "LOS_ANGELESA_ ");
}

TEST_F(QueryLanguageTest, Operators) {
  struct Case {
    const char* op;
    int code;
  };
  // Two signs give the same code in either order, and a doubled sign counts once: =< is 3 like <=,
  // and << is 2 like <.
  for (Case c : {Case{"=", 1}, {"<", 2}, {"<=", 3}, {"=<", 3}, {">", 4}, {">=", 5},
                 {"=>", 5}, {"<>", 6}, {"><", 6}, {"<<", 2}, {"==", 1}}) {
    ASSERT_EQ(Encode(std::string("#3") + c.op + "X"), kQueryAccepted) << c.op << message;
    EXPECT_EQ(cb().QueryConditions(1, 4), c.code) << c.op;
    // Shows that both signs were consumed: "==X" must leave X in the pool, not "=X".
    EXPECT_EQ(cb().LiteralPool, "X") << c.op;
  }
}

TEST_F(QueryLanguageTest, ScanAndFieldTypes) {
  ASSERT_EQ(Encode("[SCAN]#3=MIT AND #5>#2"), kQueryAccepted) << message;
  // The prefix marks the condition it stands before and does not carry over to the next one.
  EXPECT_EQ(cb().ScanFlag(1), 1);
  EXPECT_EQ(cb().ScanFlag(2), 0);
  EXPECT_EQ(Condition(cb(), 2), (std::vector<int>{2, 5, 8, 4, 1, 2, 6}));
}

TEST_F(QueryLanguageTest, ParenthesesInsideLiteralsAreNotGrouping) {
  ASSERT_EQ(Encode("#3='(A)' OR #4='B)C(D'"), kQueryAccepted) << message;
  EXPECT_EQ(cb().LiteralPool, "(A)B)C(D");
  // No negative item appears, so the unbalanced parentheses in the second literal were neither
  // counted nor turned into sets.
  EXPECT_EQ(SetItems(cb(), 1), (std::vector<int>{1, 12, 2}));
}

TEST_F(QueryLanguageTest, DoubleQuotesBecomeBackQuotes) {
  ASSERT_EQ(Encode("#3=A\"B"), kQueryAccepted) << message;
  EXPECT_EQ(cb().LiteralPool, "A`B");
}

// Several cases lie just past a limit: six nested parentheses against 5 sets, eleven conditions
// against 10, 17 digits against 16. Field 1 exists but is a text item of length 0, so it is
// refused like 0, 8 and 9, which are outside the screen.
TEST_F(QueryLanguageTest, RefusedQueriesAndTheirMessages) {
  struct Case {
    const char* query;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"#3=''", 42, "42-QUERY CONSTRUCTION (QUOTES) ERROR"},
      {"#3='ABC", 42, "42-QUERY CONSTRUCTION (QUOTES) ERROR"},
      {"((((((#3=A))))))", 43, "43-PARENTHESIS INEQUALITY, OR MORE THAN  5  SETS"},
      {"(#3=A", 43, "43-PARENTHESIS INEQUALITY, OR MORE THAN  5  SETS"},
      {"#2=1 AND #2=2 AND #2=3 AND #2=4 AND #2=5 AND #2=6 AND #2=7 AND #2=8 AND "
       "#2=9 AND #2=10 AND #2=11",
       44, "44-AND/OR DEFINITION ERROR, OR MORE THAN  10  CONDITIONS"},
      {"((#3=A))", 44, "44-AND/OR DEFINITION ERROR, OR MORE THAN  10  CONDITIONS"},
      {"#2=A AND #3=B ()", 45, "45-INCORRECT GROUPING "},
      {"#3=A ()", 45, "45-INCORRECT GROUPING "},
      {")#3=A(", 45, "45-INCORRECT GROUPING "},
      {"#2=A=B", 46, "46-QUERY CONSTRUCTION ERROR"},
      {"#2 AND #3=B", 46, "46-QUERY CONSTRUCTION ERROR"},
      {"#0=A", 48, "48- # 0  IS AN INVALID FIELD NUMBER "},
      {"#8=A", 48, "48- # 8  IS AN INVALID FIELD NUMBER "},
      {"#1=A", 48, "48- # 1  IS AN INVALID FIELD NUMBER "},
      {"#3=#9", 48, "48- # 9  IS AN INVALID FIELD NUMBER "},
      {"#5=12A", 49, "49-ERROR- TYPE/LENGTH/MORE THAN 16 DIGITS IN CONDITION  1 "},
      {"#3=A AND #5>12345678901234567", 49,
       "49-ERROR- TYPE/LENGTH/MORE THAN 16 DIGITS IN CONDITION  2 "},
      {"'A'='B'", 49, "49-ERROR- TYPE/LENGTH/MORE THAN 16 DIGITS IN CONDITION  1 "},
      {"#3=", 49, "49-ERROR- TYPE/LENGTH/MORE THAN 16 DIGITS IN CONDITION  1 "},
      {"=A", 49, "49-ERROR- TYPE/LENGTH/MORE THAN 16 DIGITS IN CONDITION  1 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(c.query), c.code) << c.query;
    EXPECT_EQ(message, c.message) << c.query;
  }
}

// Sixteen digits pass although field 5 is 8 characters long, so the literal is not held to the
// field's length. Within apostrophes a blank may stand between sign and digits.
TEST_F(QueryLanguageTest, NumericFieldAcceptsSignedDecimals) {
  EXPECT_EQ(Encode("#5>=-12.50"), kQueryAccepted) << message;
  EXPECT_EQ(Encode("#5<'+ 3'"), kQueryAccepted) << message;
  EXPECT_EQ(Encode("#5=1234567890123456"), kQueryAccepted) << message;
}

// The same query is accepted first, so the refusal comes from the derived screen and not from the
// hidden field (video attribute 3) alone.
TEST_F(QueryLanguageTest, HiddenFieldOfADerivedScreenIsRefused) {
  EXPECT_EQ(Encode("#7=A"), kQueryAccepted) << message;
  cb().DerivedScreenFlag = 1;
  EXPECT_EQ(Encode("#7=A"), kQueryFieldNumber);
  EXPECT_EQ(message, "48- # 7  IS AN INVALID FIELD NUMBER ");
}

// A refused query leaves the query that was active before untouched, so
// that an entry left afterwards with F2 or F3 keeps a whole query.
TEST_F(QueryLanguageTest, RefusalKeepsThePreviousQuery) {
  ASSERT_EQ(Encode("#3=A OR #4=B"), kQueryAccepted);
  // The faulty field number comes after a valid condition, so an encoder that filled the tables
  // while still checking would be caught here.
  ASSERT_EQ(Encode("#3=A AND #0=B"), kQueryFieldNumber);
  EXPECT_EQ(cb().QueryText, "#3=A OR #4=B");
  EXPECT_EQ(SetItems(cb(), 1), (std::vector<int>{1, 12, 2}));
  EXPECT_EQ(cb().LiteralPool, "AB");
}

TEST_F(QueryLanguageTest, EmptyQueryClearsTheTables) {
  // Fills the tables first, so that the zeros below prove clearing and not just a fresh common
  // block.
  ASSERT_EQ(Encode("#3=A OR #4=B"), kQueryAccepted);
  EXPECT_EQ(Encode("   "), kQueryAccepted);
  EXPECT_TRUE(cb().QueryText.empty());
  EXPECT_EQ(cb().SetLength(1), 0);
  EXPECT_TRUE(cb().LiteralPool.empty());
  EXPECT_EQ(cb().QueryConditions(1, 1), 0);
}

}  // namespace
}  // namespace orbit::testing
