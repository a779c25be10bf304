#include <gtest/gtest.h>

#include "common/help.h"
#include "platform/screen.h"
#include "tests/unit/common/help_fixture.h"

namespace orbit {
namespace {

using testing::HelpPage;
using testing::TestEnv;

const std::vector<HelpPage> kPages = {
    {"0.00.1", "CONTENTS", "TOPICS AND IDENTIFIERS"},
    {"0.04", "MAIN MENU", "OPTIONS OF THE MENU"},
    {"0.04.3", "DATA DRIVE", "THE DRIVE OF THE DATA"},
    {"0.04.5", "SHORT MENU", "FOUR OPTIONS"},
    {"1.02", "SCREEN DESIGN", "CURSOR MOVEMENT MODE"},
};

struct HelpTest : ::testing::Test {
  TestEnv env;
  void SetUp() override {
    testing::SetStartupDefaults(env.rt.cb);
    testing::InstallHelp(env, kPages);
  }
  // The identifier of the page on the screen (row 1, column 73).
  std::string Shown() const {
    std::string id = env.Text(1, 73, 6);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    return id;
  }
  // Runs help on `id` with the keys, which must leave it.
  std::string Run(const std::string& id, const std::string& keys) {
    EXPECT_TRUE(env.Keys(keys));
    EXPECT_NO_THROW(ShowHelp(env.rt, id)) << keys;
    EXPECT_EQ(env.con.KeysLeft(), 0u) << keys;
    return Shown();
  }
};

TEST_F(HelpTest, ShowsTheFirstPageOfTheTopicWithItsFields) {
  env.rt.cb.ChainCode = 2;
  EXPECT_EQ(Run("0.04", "E"), "0.04");
  EXPECT_EQ(env.Text(1, 3, 20), "MAIN MENU           ");
  EXPECT_EQ(env.Text(3, 3, 19), "OPTIONS OF THE MENU");
  // Labels are not painted, only the values at column + label width.
  EXPECT_EQ(env.Text(1, 68, 5), "     ");
  EXPECT_EQ(env.rt.cb.ChainCode, 2);
  EXPECT_FALSE(env.rt.files.IsOpen(14));
  // The help prompt offers the four keywords.
  EXPECT_NE(env.RowText(22).find("ENTER =>"), std::string::npos);
  EXPECT_NE(env.RowText(22).find("N-NEXT"), std::string::npos);
  EXPECT_NE(env.RowText(23).find("E-END"), std::string::npos);  // the fourth slot wraps
}

TEST_F(HelpTest, PagingAndLeaving) {
  struct Case { const char* id; const char* keys; const char* shown; } cases[] = {
      {"0.04", "NE", "0.04.3"},
      {"0.04", "NNNE", "1.02"},           // paging runs on across topics
      {"0.04", "NNNNE", "0.04"},          // past the last entry: first page of the topic
      {"0.04", "NNPE", "0.04.3"},
      {"0.04", "NN<F1>E", "0.04"},
      {"0.04", "PE", "0.00.1"},
      {"0.00.1", "PE", "0.00.1"},         // previous on the first entry stays
      {"0.00.1", "PPNE", "0.04"},         // ... and the position stays at 1
      {"0.04", "N<F2>", "0.04.3"},
      {"0.04", "N<F3>", "0.04.3"},
      {"0.04", "XN<Enter>E", "0.04.3"},   // answers without a keyword are asked again
      {"0.0", "E", "0.00.1"},             // an identifier finds the first key it begins
      {"0.04.5", "NE", "1.02"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.id, c.keys), c.shown) << c.id << " " << c.keys;
}

TEST_F(HelpTest, SelectingATopic) {
  struct Case { const char* keys; const char* shown; } cases[] = {
      {"S1.02<Enter>E", "1.02"},
      {"S1.02<Enter>P<F1>E", "1.02"},   // the topic chosen is the topic of F1
      {"S0.00.1E", "0.00.1"},           // a full field needs no Enter
      {"S9.99<Enter>E", "0.04"},        // unknown: nothing shown, no message
      {"S<Enter>E", "0.04"},
      {"S1.0<F1>E", "0.04"},
      {"S<F3>", "0.04"},
      {"S1.02<Enter><F2>", "1.02"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run("0.04", c.keys), c.shown) << c.keys;
}

TEST_F(HelpTest, SelectionPrompt) {
  env.Keys("S");
  EXPECT_THROW(ShowHelp(env.rt, "0.04"), KeysExhausted);
  EXPECT_EQ(env.Text(22, 2, 18), "ENTER SELECTION =>");
  EXPECT_EQ(env.Text(22, 20, 6), "______");
  const std::string note = " NOTE: ENTER  0.00.1  TO DISPLAY TABLE OF CONTENTS";
  EXPECT_EQ(env.Text(24, 2, static_cast<int>(note.size())), note);
  EXPECT_EQ(env.Attr(22, 2), MakeAttribute(15, 1));
  EXPECT_EQ(env.rt.cb.ChainCode, 0);  // given back although help was cut short
}

TEST_F(HelpTest, NothingIsShownWithoutAPage) {
  CommonBlock& cb = env.rt.cb;
  cb.HelpIndexRecord(5) = 9;  // record number outside the index: no page
  struct Case { const char* id; } cases[] = {{""}, {"0.04.55"}, {"9.99"}, {"0.05"}, {"1.02"}};
  for (const Case& c : cases) {
    env.con.screen().Clear(0x07);
    EXPECT_NO_THROW(ShowHelp(env.rt, c.id)) << c.id;  // no key is read
    EXPECT_EQ(env.RowText(1), std::string(80, ' ')) << c.id;
  }
}

TEST_F(HelpTest, PagingOntoAnEntryWithoutAPageShowsTheFirstPageOfTheTopic) {
  // Record numbers are checked against the number of index entries (5).
  for (int bad : {0, 6}) {
    env.rt.cb.HelpIndexRecord(5) = static_cast<int16_t>(bad);
    EXPECT_EQ(Run("0.04.3", "NE"), "0.04.5") << bad;
    EXPECT_EQ(Run("0.04.3", "NNE"), "0.04.3") << bad;
    EXPECT_EQ(Run("0.04.3", "NNPE"), "0.04") << bad;  // the position is the topic's again
  }
}

TEST_F(HelpTest, MissingDataFileOrNoTutorialEndsHelpAtOnce) {
  std::filesystem::remove(env.Host("B/HELPUSER.DAT"));
  EXPECT_NO_THROW(ShowHelp(env.rt, "0.04"));
  EXPECT_FALSE(std::filesystem::exists(env.Host("B/HELPUSER.DAT")));  // not created
  testing::InstallHelp(env, kPages);
  env.rt.cb.HelpFieldCount = -1;
  EXPECT_NO_THROW(ShowHelp(env.rt, "0.04"));
  EXPECT_EQ(env.RowText(1), std::string(80, ' '));
}

TEST_F(HelpTest, HelpKeywordsNotInUse) {
  testing::SetHelpKeywords(env.rt.cb, "N");
  ShowHelp(env.rt, "0.04");  // no key is read
  EXPECT_EQ(Shown(), "0.04");
  // One keyword in use is enough.
  env.rt.cb.KeywordTable(78, 3) = "Y";
  EXPECT_EQ(Run("0.04", "NE"), "0.04");
  EXPECT_EQ(env.RowText(22).find("N-NEXT"), std::string::npos);
}

TEST_F(HelpTest, UserNotesFromTheHelpPrompt) {
  EXPECT_EQ(Run("0.04", "<A-F4>abc<End>NE"), "0.04.3");
  EXPECT_EQ(env.rt.cb.UserNotes(1).substr(0, 3), "abc");
}

// ---- ShowHelpPage -----------------------------------------------------------

struct HelpPageTest : HelpTest {
  // Paints a record whose text line is `line`.
  void Paint(const std::string& line) {
    std::string record = "0.04  " + std::string(20, ' ') + line;
    ShowHelpPage(env.rt, record);
  }
  std::string Colours(int from, int to) const {
    // p for page colours, h for highlight colours, . otherwise.
    const bool mono = env.rt.cb.ParmString.compare(45, 4, "MONO") == 0;
    const uint8_t page = MakeAttribute(15, mono ? 0 : 1);
    const uint8_t mark = mono ? MakeAttribute(0, 7) : MakeAttribute(15, 4);
    std::string s;
    for (int c = from; c <= to; ++c) {
      uint8_t a = env.Attr(testing::kLineRow, c);
      s += a == page ? 'p' : a == mark ? 'h' : '.';
    }
    return s;
  }
};

TEST_F(HelpPageTest, HighlightedWords) {
  struct Case { const char* line; const char* text; const char* colours; } cases[] = {
      {"ab {cd} ef", "ab  cd  ef  ", "ppphhhhppppp"},
      {"{x} y", " x  y       ", "hhhppppppppp"},
      {"{ab}{cd}", " ab  cd     ", "hhhhhhhhpppp"},
      {"ab {} cd", "ab  } cd    ", "pppppppppppp"},  // "{}": the rest in page colours
      {"ab {cd ef", "ab  cd ef   ", "pppppppppppp"},  // no "}"
      {"a {b} {c", "a  b   c    ", "pphhhppppppp"},  // a lone "{" ends the highlighting
  };
  for (const Case& c : cases) {
    Paint(c.line);
    EXPECT_EQ(env.Text(testing::kLineRow, testing::kLineCol, 12), c.text) << c.line;
    EXPECT_EQ(Colours(testing::kLineCol, testing::kLineCol + 11), c.colours) << c.line;
    // The field is painted over its whole length and no further.
    EXPECT_EQ(Colours(testing::kLineCol + testing::kLineLength - 1,
                      testing::kLineCol + testing::kLineLength), "p.") << c.line;
  }
}

TEST_F(HelpPageTest, MonochromeColours) {
  env.rt.cb.ParmString.replace(45, 5, "MONO ");
  Paint("ab {cd} ef");
  EXPECT_EQ(Colours(testing::kLineCol, testing::kLineCol + 11), "ppphhhhppppp");
  EXPECT_EQ(env.Attr(testing::kLineRow, 5), MakeAttribute(15, 0));
  EXPECT_EQ(env.Attr(testing::kLineRow, 6), MakeAttribute(0, 7));
}

TEST_F(HelpPageTest, FramelessScreenAndSkippedFields) {
  CommonBlock& cb = env.rt.cb;
  cb.FrameMode = 0;
  cb.HelpFieldLayout(5, 2) = 0;  // a field without an offset is not painted
  ShowHelpPage(env.rt, "1.02  TITLE");  // shorter than the record: blanks
  EXPECT_EQ(env.Text(1, 73, 6), "1.02  ");
  EXPECT_EQ(env.Text(1, 1, 30), std::string(30, ' '));
  EXPECT_EQ(env.Attr(1, 3), MakeAttribute(7, 0));
  EXPECT_EQ(env.Text(testing::kLineRow, testing::kLineCol, 5), "     ");
  EXPECT_EQ(env.Attr(testing::kLineRow, testing::kLineCol), MakeAttribute(15, 1));
  EXPECT_EQ(env.Attr(2, 1), MakeAttribute(7, 0));  // no frame on the page
}

}  // namespace
}  // namespace orbit
