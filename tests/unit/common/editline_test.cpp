/*
 * Drives the one-column-to-many field editor and the keyword prompt with key scripts, comparing
 * exit codes, stored text and screen contents. The Edit helper builds an EditState, runs EditLine
 * and keeps the final state in last, which the checks after it read. A script has to end with a
 * key that leaves the field, because the editor goes on reading until then. PromptTest fills a
 * small keyword table first, since CommandPrompt lays out and CommandInput matches the rows marked
 * as in use there.
 */
#include <gtest/gtest.h>

#include "common/editline.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

using testing::TestEnv;

// The contexts, short for the tables of cases.
constexpr Context kPlain = Context::kPlain, kEntry = Context::kDataEntry,
                  kDesign = Context::kDesign, kReport = Context::kReport,
                  kPrompt = Context::kPrompt;

struct EditTest : ::testing::Test {
  TestEnv env;
  void SetUp() override {
    testing::SetStartupDefaults(env.rt.cb);
    env.rt.program = "LAYSUB";
  }
  // Edits a field of `width` at row 10, column 20 in the given context.
  int Edit(Context context, int width, const std::string& keys, std::string text = "",
           bool keyword = false) {
    EditState st;
    st.row = 10;
    st.col = 20;
    st.field_start = 20;
    // The end column is inclusive: width 3 from column 20 covers columns 20 to 22.
    st.field_end = 20 + width - 1;
    st.text = text;
    st.keyword_mode = keyword;
    EXPECT_TRUE(env.Keys(keys));
    int code = EditLine(env.rt, context, st);
    // An exit that comes too early leaves keys behind and fails here. This lets a script prove
    // that a key is ignored by adding one that leaves the field, as in "<Up><Enter>" with
    // kExitEnter.
    EXPECT_EQ(env.con.KeysLeft(), 0u) << "keys left after the exit";
    last = st;
    return code;
  }
  EditState last;
};

TEST_F(EditTest, FullFieldAndEnter) {
  EXPECT_EQ(Edit(kEntry, 2, "ab"), kExitFull);
  EXPECT_EQ(last.text, "AB");
  EXPECT_EQ(env.Text(10, 20, 2), "ab");  // shown as typed
  // Nothing before the cursor: nothing upper-cased.
  EXPECT_EQ(Edit(kDesign, 3, "ab<Left><Left><Enter>"), kExitEnter);
  EXPECT_EQ(last.text, "ab_");
  EXPECT_EQ(Edit(kDesign, 3, "ab<Enter>"), kExitEnter);
  EXPECT_EQ(last.text, "AB_");
}

TEST_F(EditTest, ExitCodesByContext) {
  // A row with a second, different key shows that the first does not leave the field in that
  // context. The three Rights start at column 20: two reach column 22, the field end, and the
  // third leaves with kExitRight.
  struct Case { Context ctx; const char* keys; int code; } cases[] = {
      {kEntry, "<Left>", kExitUp},      {kReport, "<Left>", kExitUp},
      {kPrompt, "<Left>", kExitBackOut}, {kPrompt, "<BS>", kExitBackOut},
      {kDesign, "<Left><Enter>", kExitEnter},
      {kEntry, "<Up>", kExitUp},        {kEntry, "<Down>", kExitDown},
      {kDesign, "<Up><Enter>", kExitEnter},
      {kEntry, "<End>", kExitEnd},      {kDesign, "<End>", kExitEnd}, {kReport, "<End>", kExitEnd},
      {kPrompt, "<End>", kExitEnd},     {kPlain, "<End><Enter>", kExitEnter},
      {kEntry, "<Home>", kExitHome},    {kDesign, "<Home><Enter>", kExitEnter},
      {kEntry, "<F6>", kExitF6},        {kDesign, "<F6><Enter>", kExitEnter},
      {kPrompt, "<PgUp>", kExitPgUp},   {kPrompt, "<PgDn>", kExitPgDn}, {kEntry, "<PgUp><F1>", kExitF1},
      {kDesign, "<F1>", kExitF1}, {kDesign, "<F2>", kExitF2}, {kDesign, "<F3>", kExitF3},
      {kDesign, "<F4>", kExitF4}, {kDesign, "<F5>", kExitF5}, {kDesign, "<A-F4>", kExitAltF4},
      {kDesign, "<Right><Right><Right>", kExitRight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " ctx " + std::to_string(static_cast<int>(c.ctx)));
    EXPECT_EQ(Edit(c.ctx, 3, c.keys), c.code);
  }
}

TEST_F(EditTest, UpperCasingOnlyOnTheMarkedExits) {
  // Enter, F6, Right off the end and a full field return upper case; the other exits listed keep
  // the text as typed. Backspace moves without erasing: after "ab" the cursor goes from column 22
  // to 20, and the third one leaves with "ab_" intact.
  struct Case { Context ctx; const char* keys; int code; const char* text; } cases[] = {
      {kEntry, "ab<F6>", kExitF6, "AB_"},          {kDesign, "ab<Right>", kExitRight, "AB_"},
      {kDesign, "ab<Enter>", kExitEnter, "AB_"},    {kDesign, "abc", kExitFull, "ABC"},
      {kDesign, "ab<End>", kExitEnd, "ab_"},        {kDesign, "ab<F1>", kExitF1, "ab_"},
      {kDesign, "ab<F4>", kExitF4, "ab_"},          {kDesign, "ab<A-F4>", kExitAltF4, "ab_"},
      {kEntry, "ab<Up>", kExitUp, "ab_"},          {kReport, "ab<Down>", kExitDown, "ab_"},
      {kEntry, "ab<Home>", kExitHome, "ab_"},      {kPrompt, "ab<PgDn>", kExitPgDn, "ab_"},
      {kPrompt, "ab<BS><BS><BS>", kExitBackOut, "ab_"},
      {kReport, "ab<Left><Left><Left>", kExitUp, "ab_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " ctx " + std::to_string(static_cast<int>(c.ctx)));
    EXPECT_EQ(Edit(c.ctx, 3, c.keys), c.code);
    EXPECT_EQ(last.text, c.text);
  }
}

TEST_F(EditTest, KeysIgnoredOutsideTheirContexts) {
  struct Case { Context ctx; const char* keys; } cases[] = {
      {kPrompt, "<Up><Down><Home><F6>"}, {kDesign, "<Down><PgDn><BS>"}, {kEntry, "<PgDn><BS>"},
      {kReport, "<Home><PgUp><F7><A-1>"}, {kPlain, "<End><Left><Up>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " ctx " + std::to_string(static_cast<int>(c.ctx)));
    // The x ends up in the first column, so the keys before it neither moved the cursor nor stored
    // anything.
    EXPECT_EQ(Edit(c.ctx, 3, std::string(c.keys) + "x<Enter>"), kExitEnter);
    EXPECT_EQ(last.text, "X__");
  }
}

TEST_F(EditTest, FieldEndBeforeItsStartIsOneColumn) {
  EditState st;
  st.row = 10; st.col = 20; st.field_start = 20; st.field_end = 18;
  env.Keys("q");
  EXPECT_EQ(EditLine(env.rt, kDesign, st), kExitFull);
  EXPECT_EQ(st.text, "Q");
}

TEST_F(EditTest, ReportContextOneCharacterKeys) {
  // In a one-column report field <A-3>, F7 and F10 leave at once, and <A-3> also becomes the text,
  // as the character with code 122.
  EXPECT_EQ(Edit(kReport, 1, "<A-3>"), kExitAltChar);
  EXPECT_EQ(last.text, std::string(1, static_cast<char>(122)));
  EXPECT_EQ(Edit(kReport, 1, "<F7>"), kExitF7);
  EXPECT_EQ(Edit(kReport, 1, "<F10>"), kExitF10);
  EXPECT_EQ(Edit(kReport, 2, "<F7><A-3>ab"), kExitFull);  // wider field: ignored
  EXPECT_EQ(last.text, "AB");
}

TEST_F(EditTest, DeleteAndInsert) {
  EXPECT_EQ(Edit(kDesign, 3, "<Del><Enter>", "AB_"), kExitEnter);
  EXPECT_EQ(last.text, "B__");
  EXPECT_EQ(env.Text(10, 20, 3), "B__");
  // Insert: the rest moves right, the last character drops off.
  EXPECT_EQ(Edit(kDesign, 4, "<Ins>x<Up><Right><Enter>", "ABC_"), kExitEnter);
  EXPECT_EQ(last.text, "XABC");
  // Insert mode ends when an insertion reaches the field end.
  EXPECT_EQ(Edit(kDesign, 3, "<Ins>xyz", "AB_"), kExitFull);
  EXPECT_EQ(last.text, "XYZ");
  // Del on the last position just empties it.
  EXPECT_EQ(Edit(kDesign, 3, "<Right><Right><Del><Enter>", "ABC"), kExitEnter);
  EXPECT_EQ(last.text, "AB_");
  // Backspace ends insert mode and is dropped: the cursor stays.
  EXPECT_EQ(Edit(kDesign, 3, "<Right><Ins><BS>x<Enter>", "AB_"), kExitEnter);
  EXPECT_EQ(last.text, "AX_");
  // A key typed on the field end in insert mode is dropped.
  EXPECT_EQ(Edit(kDesign, 3, "<Right><Right><Ins>xy", "AB_"), kExitFull);
  EXPECT_EQ(last.text, "ABY");
}

TEST_F(EditTest, OnlyTheFillerAfterTheLastCharacterIsFiller) {
  // The text member pads with "_" up to the field width, so it cannot tell a typed underscore from
  // filler. Value() can, because the state flags filler positions separately: it cuts trailing
  // filler and turns filler in the middle into blanks.
  struct Case {
    const char* keys;
    const char* given;  // the field's value at the start
    const char* value;  // EditState::Value() on exit
  } cases[] = {
      {"a_b<Enter>", "", "A_B"},            // "_" typed is a character
      {"ab_<Enter>", "", "AB_"},            // also the last one
      {"<Enter>", "LOS_", "LOS_"},          // and one of the value given
      {"<Right><Right>x<Enter>", "", "  X"},  // filler before a character is a blank
      {"<Del><Enter>", "A_B", "_B"},        // Del pulls the rest left, filler after it
      {"<Right><Ins>xy<Enter><Enter>", "A_", "AXY_"},  // insert shifts the flags too
      {"<Right><Del><Del><Enter>", "AB", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // In the row with two Enters the first does not leave the field while inserting; if it did,
    // Edit would report the second as unread.
    Edit(kDesign, 6, c.keys, c.given);
    EXPECT_EQ(last.Value(), c.value);
  }
  // A field edited again keeps what is filler.
  EditState st = EditState::Field(10, 20, 4, "A");
  // Both Enters are queued together: the first EditLine call stops at the first one and leaves the
  // other for the second call.
  ASSERT_TRUE(env.Keys("<Right>_<Enter><Enter>"));
  EditLine(env.rt, kDesign, st);
  EXPECT_EQ(st.text, "A___");
  EditLine(env.rt, kDesign, st);
  EXPECT_EQ(st.Value(), "A_");
}

TEST_F(EditTest, KeywordMode) {
  // In keyword mode a letter in the first column completes the entry, although the field has two.
  // A leading digit waits for a second character, so "7d" is read whole.
  EXPECT_EQ(Edit(kDesign, 2, "D", "", true), kExitFull);
  EXPECT_EQ(last.text, "D_");
  EXPECT_EQ(Edit(kDesign, 2, "7d", "", true), kExitFull);
  EXPECT_EQ(last.text, "7D");
  EXPECT_EQ(Edit(kDesign, 2, "<Right>", "", true), kExitRight);
}

TEST_F(EditTest, ProgramFilters) {
  env.rt.edit_filter = EditFilter::kNoSlash;  // ORBIT1
  // The slashes are dropped without using up a column, so a and b fill the field.
  EXPECT_EQ(Edit(kDesign, 2, "/a/b"), kExitFull);
  EXPECT_EQ(last.text, "AB");
  env.rt.edit_filter = EditFilter::kNone;  // LAYSUB
  EXPECT_EQ(Edit(kDesign, 2, "/a"), kExitFull);
  EXPECT_EQ(last.text, "/A");
  env.rt.edit_filter = EditFilter::kNamesOnly;  // LAYFORM
  EditState st;
  st.row = 10; st.col = 20; st.field_start = 20; st.field_end = 22;
  // The names-only filter also needs this flag on the field: here "-._" is dropped, while the Edit
  // call below leaves the flag unset and stores the same characters.
  st.name_only = true;
  env.Keys("-._a 1");
  EXPECT_EQ(EditLine(env.rt, kDesign, st), kExitFull);
  EXPECT_EQ(st.text, "A 1");
  EXPECT_EQ(Edit(kDesign, 3, "-._"), kExitFull);  // name-only clear
  EXPECT_EQ(last.text, "-._");
}

TEST_F(EditTest, HiddenModeDrawsBlackOnBlack) {
  env.con.Color(15, 4);
  EditState st;
  st.row = 10; st.col = 20; st.field_start = 20; st.field_end = 23;
  st.hidden = true;
  env.Keys("ab<Enter>");
  EXPECT_EQ(EditLine(env.rt, kEntry, st), kExitEnter);
  EXPECT_EQ(env.Attr(10, 20), 0x00);
  // The flag is cleared on exit, so a state that is edited again must have it set anew to stay
  // hidden. The colours in force before the call come back as well.
  EXPECT_FALSE(st.hidden);
  EXPECT_EQ(st.text, "AB__");
  EXPECT_EQ(env.con.foreground(), 15);
  EXPECT_EQ(env.con.background(), 4);
}

TEST_F(EditTest, CharactersOutsideTheRangeAreIgnored) {
  // The literal is split because "\x01b" would be read as the single escape 0x1B instead of
  // character 1 followed by b.
  EXPECT_EQ(Edit(kDesign, 2, "\x7f<Esc>a\x01" "b"), kExitFull);
  EXPECT_EQ(last.text, "AB");
}

struct PromptTest : ::testing::Test {
  TestEnv env;
  void SetUp() override {
    testing::SetStartupDefaults(env.rt.cb);
    env.rt.program = "PANMAIN";
    auto& cb = env.rt.cb;
    const char* syms = "ABCDEFGHIJKLMNOP";
    for (int r = 1; r <= 16; ++r) {
      cb.KeywordTable(r, 1) = std::string(1, syms[r - 1]);
      // Pads the name to 15 characters: seven letters, one or two digits, then blanks, so row 10
      // gets 15 - 7 - 2 = 6.
      cb.KeywordTable(r, 2) = "KEYWORD" + std::to_string(r) + std::string(15 - 7 - (r > 9 ? 2 : 1), ' ');
      cb.KeywordTable(r, 3) = "Y";
    }
    // Row 2, symbol B, is the one keyword not in use; the tests list it to see it skipped.
    cb.KeywordTable(2, 3) = "N";
  }
};

TEST_F(PromptTest, LaysOutKeywordsInSlots) {
  // Slots are 19 columns apart, at 5, 24, 43 and 62, and the prompt itself takes the first. A
  // skipped keyword leaves no gap, so C moves up to column 43.
  CommandPrompt(env.rt, 0, {1, 2, 3, 4});
  EXPECT_EQ(env.Text(22, 5, 10), "ENTER =>__");
  EXPECT_EQ(env.Attr(22, 5), 0x1F);
  EXPECT_EQ(env.Text(22, 24, 10), "A-KEYWORD1");
  EXPECT_EQ(env.Text(22, 43, 10), "C-KEYWORD3");  // not in use: skipped
  EXPECT_EQ(env.Text(22, 62, 10), "D-KEYWORD4");
  EXPECT_EQ(env.Attr(25, 2), 0x70);
}

TEST_F(PromptTest, ContinuationRowsAndFieldNumberSlot) {
  CommandPrompt(env.rt, 1, {1, 3, 4, 5});
  EXPECT_EQ(env.Text(22, 24, 12), "FIELD_NUMBER");
  EXPECT_EQ(env.Text(22, 43, 10), "A-KEYWORD1");
  EXPECT_EQ(env.Text(23, 24, 10), "D-KEYWORD4");  // continues one slot in
  // Ten slots no longer fit three rows of three, so the continuation rows use all four columns,
  // starting at 5.
  std::vector<int> many = {1, 3, 4, 5, 6, 7, 8, 9, 10};
  CommandPrompt(env.rt, 1, many);  // 1 + 9 slots: continuation at column 5
  EXPECT_EQ(env.Text(23, 5, 10), "D-KEYWORD4");
}

TEST_F(PromptTest, TwelveSlotsRunOntoTheKeyLine) {
  // Twelve keywords in use fill 3 + 4 + 4 slots on rows 22 to 24, which pushes the twelfth, M,
  // onto row 25.
  std::vector<int> rows = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  env.con.Locate(25, 1);
  env.con.Color(0, 7);
  env.con.Print("KEYS: F1");
  CommandPrompt(env.rt, 0, rows);
  EXPECT_EQ(env.Text(24, 62, 11), "L-KEYWORD12");
  EXPECT_EQ(env.Text(25, 1, 4), "    ");  // the key line was blanked first
  EXPECT_EQ(env.Text(25, 5, 11), "M-KEYWORD13");
  EXPECT_EQ(env.Attr(25, 2), 0x1F);  // and is not turned back to reverse video
  EXPECT_EQ(env.Attr(25, 40), 0x1F);
}

TEST_F(PromptTest, ElevenSlotsLeaveAReverseKeyLine) {
  env.con.Locate(25, 1);
  env.con.Color(15, 0);
  env.con.Print(std::string(80, 'k'));
  CommandPrompt(env.rt, 1, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11});  // slots 1-11
  EXPECT_EQ(env.Text(24, 62, 11), "K-KEYWORD11");
  // Columns 1 and 80 keep their old character: the key line is blanked and reversed from column 2
  // to 79, inside the frame.
  EXPECT_EQ(env.Text(25, 1, 1), "k");
  EXPECT_EQ(env.Text(25, 2, 78), std::string(78, ' '));
  EXPECT_EQ(env.Attr(25, 2), 0x70);
  EXPECT_EQ(env.Attr(25, 79), 0x70);
  EXPECT_EQ(env.Text(25, 80, 1), "k");
  EXPECT_EQ(env.con.foreground(), 7);
  EXPECT_EQ(env.con.background(), 0);
}

TEST_F(PromptTest, WindowModePromptsAtTheCursor) {
  env.con.Locate(22, 1);
  env.con.Print(std::string(80, 'x'));
  env.con.Locate(12, 30);
  // Six keywords in window mode: continuation rows start at LeftMargin + 3.
  CommandPrompt(env.rt, -1, {1, 3, 4, 5, 6, 7});
  EXPECT_EQ(env.Text(12, 30, 10), "ENTER =>__");
  EXPECT_EQ(env.Text(22, 2, 3), "xxx");  // message area not cleared
  EXPECT_EQ(env.Text(22, 24, 13), "WINDOW_NUMBER");
  EXPECT_EQ(env.Text(22, 43, 10), "A-KEYWORD1");
  EXPECT_EQ(env.Text(23, 5, 10), "D-KEYWORD4");
  // Five: one slot in.
  env.con.Locate(12, 30);
  CommandPrompt(env.rt, -1, {1, 3, 4, 5, 6});
  EXPECT_EQ(env.Text(23, 24, 10), "D-KEYWORD4");
  // The column just after the prompt: 30 plus the 8 characters of "ENTER =>".
  EXPECT_EQ(env.rt.command_column, 38);
}

TEST_F(PromptTest, CommandInputMatchesFirstSymbolInUse) {
  CommandPrompt(env.rt, 0, {1, 2, 3});
  env.Keys("c");
  auto a = CommandInput(env.rt, kEntry, 0, {1, 2, 3});
  EXPECT_EQ(a.exit_code, kExitFull);
  // The lower-case c matches symbol C; a match of 0 means that no keyword was chosen.
  EXPECT_EQ(a.match, 3);
  env.Keys("b");  // symbol of a keyword not in use
  EXPECT_EQ(CommandInput(env.rt, kEntry, 0, {1, 2, 3}).match, 0);
  env.Keys("<F3>");
  a = CommandInput(env.rt, kEntry, 0, {1, 2, 3});
  EXPECT_EQ(a.exit_code, kExitF3);
  // A function key ends the input with its own exit code and no match, so callers need to look at
  // both values.
  EXPECT_EQ(a.match, 0);
  // Field numbers in mode 1: two columns.
  CommandPrompt(env.rt, 1, {1, 3});
  env.Keys("12");
  a = CommandInput(env.rt, kEntry, 1, {1, 3});
  EXPECT_EQ(a.text, "12");
  EXPECT_EQ(a.match, 0);
}

}  // namespace
}  // namespace orbit
