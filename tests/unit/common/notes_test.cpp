/*
 * Drives the three-line notes editor with scripted keys and checks the stored notes, the chain
 * code and the screen. SetUp fills the common block and draws the caller's key line; Run queues
 * the keys, runs the editor and requires that it returns with every key used. One test queues no
 * keys, so the editor stops while it waits and the screen can be examined in the middle of
 * editing.
 */
#include <gtest/gtest.h>

#include "common/help.h"
#include "platform/screen.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

using testing::TestEnv;

// Fills a note to its 76 characters with underscores. Typing replaces characters in place, so "ab"
// over FIRST gives ABRST and the length stays 76.
std::string Note(const std::string& text) {
  std::string n = text;
  n.resize(76, '_');
  return n;
}

struct NotesTest : ::testing::Test {
  TestEnv env;
  void SetUp() override {
    CommonBlock& cb = env.rt.cb;
    testing::SetStartupDefaults(cb);
    cb.FrameHorizontal = "\xCD";
    // The editor changes the chain code while it works, so the tests look for this 2 again
    // afterwards.
    cb.ChainCode = 2;
    cb.UserNotes(1) = Note("FIRST");
    cb.UserNotes(2) = Note("SECOND");
    cb.UserNotes(3) = Note("THIRD");
    // The caller's key line.
    env.con.Color(0, 7);
    env.con.Locate(cb.KeyLineRow, 1);
    env.con.Print("KEYS: F1 - RESTART");
    env.con.Color(7, 0);
  }
  void Run(const std::string& keys) {
    ASSERT_TRUE(env.Keys(keys));
    EXPECT_NO_THROW(EditUserNotes(env.rt)) << keys;
    EXPECT_EQ(env.con.KeysLeft(), 0u) << keys;
  }
};

TEST_F(NotesTest, EndOnTheSecondLineKeepsTheFirstTwo) {
  Run("ab<Enter>xy<End>");
  EXPECT_EQ(env.rt.cb.UserNotes(1), Note("ABRST"));
  EXPECT_EQ(env.rt.cb.UserNotes(2), Note("xyCOND"));  // End upper-cases nothing
  EXPECT_EQ(env.rt.cb.UserNotes(3), Note("THIRD"));
  EXPECT_EQ(env.rt.cb.ChainCode, 2);
}

TEST_F(NotesTest, WhereEditingGoesOn) {
  struct Case { const char* keys; const char* n1; const char* n2; const char* n3; } cases[] = {
      // Backspace before the first column starts again at note 1, from any note.
      {"<Enter><Enter><BS>z<End>", "zIRST", "SECOND", "THIRD"},
      {"<Enter><Left>z<F1>", "zIRST", "SECOND", "THIRD"},
      // After note 3, note 1 again.
      {"<Enter><Enter><Enter>q<F2>", "qIRST", "SECOND", "THIRD"},
      // PgUp and PgDn leave a note: the notes are edited in the prompt context.
      {"a<PgUp>b<PgDn>c<F3>", "aIRST", "bECOND", "cHIRD"},
  };
  for (const Case& c : cases) {
    // The framework has already run SetUp once; running it again gives each case the three
    // original notes, which the case before has changed.
    SetUp();
    Run(c.keys);
    EXPECT_EQ(env.rt.cb.UserNotes(1), Note(c.n1)) << c.keys;
    EXPECT_EQ(env.rt.cb.UserNotes(2), Note(c.n2)) << c.keys;
    EXPECT_EQ(env.rt.cb.UserNotes(3), Note(c.n3)) << c.keys;
  }
}

TEST_F(NotesTest, ScreenWhileTakingNotes) {
  EXPECT_THROW(EditUserNotes(env.rt), KeysExhausted);
  EXPECT_EQ(env.Text(21, 2, 11), "TAKE NOTES!");
  EXPECT_EQ(env.Text(21, 15, 25), "PRESS  End Key  WHEN DONE");
  EXPECT_EQ(env.Attr(21, 2), MakeAttribute(0, 7));
  EXPECT_EQ(env.Text(25, 2, 78), std::string(78, ' '));
  EXPECT_EQ(env.Attr(25, 2), MakeAttribute(0, 7));
  EXPECT_EQ(env.Text(22, 2, 8), " FIRST__");
  EXPECT_EQ(env.Text(23, 2, 8), " SECOND_");
  // After a blank in column 2 the 76 characters take columns 3 to 78, so column 78 shows the last
  // underscore and column 79 is blank.
  EXPECT_EQ(env.Text(24, 78, 2), "_ ");
  EXPECT_EQ(env.Attr(24, 2), MakeAttribute(15, 0));
  EXPECT_EQ(env.rt.cb.ChainCode, 2);  // given back although the notes were cut short
}

TEST_F(NotesTest, SeparatorAndKeyLineRestoredAfterwards) {
  Run("<End>");
  std::string bar;
  for (int i = 0; i < 78; ++i) bar += '\xCD';
  EXPECT_EQ(env.Text(21, 2, 78), bar);
  EXPECT_EQ(env.Attr(21, 2), MakeAttribute(0, 7));
  EXPECT_EQ(env.Text(25, 1, 18), "KEYS: F1 - RESTART");
  EXPECT_EQ(env.Attr(25, 1), MakeAttribute(0, 7));
  // Column 30 lies past the 18 characters printed in reverse video, so it shows that attributes
  // are restored cell by cell and not as one colour for the row.
  EXPECT_EQ(env.Attr(25, 30), MakeAttribute(7, 0));
  for (int row = 22; row <= 24; ++row) EXPECT_EQ(env.Text(row, 2, 76), std::string(76, ' '));
}

}  // namespace
}  // namespace orbit
