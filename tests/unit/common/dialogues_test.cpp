/*
 * Runs the message, question, prompt and framed-screen functions against a scripted keyboard, then
 * reads the resulting text and colour attributes back from the test screen. Keys are queued before
 * the call that consumes them, so no dialogue has to wait for a person. The fixture gives every
 * test a new TestEnv with the startup defaults, but within one test the screen carries over from
 * one call to the next.
 */
#include <gtest/gtest.h>

#include "common/dialogues.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

using testing::TestEnv;

struct DialoguesTest : ::testing::Test {
  TestEnv env;
  void SetUp() override { testing::SetStartupDefaults(env.rt.cb); }
};

TEST_F(DialoguesTest, MessageNumbersHaveAtLeastTwoDigits) {
  EXPECT_EQ(MessageNumber(7), "07-");
  EXPECT_EQ(MessageNumber(89), "89-");
  EXPECT_EQ(MessageNumber(102), "102-");
}

TEST_F(DialoguesTest, NumberedMessageWaitsForAKey) {
  env.Keys("x");
  ShowMessage(env.rt, 5, "CANNOT STORE SYMBOLW IN DRIVE A:");
  const std::string text = "05-CANNOT STORE SYMBOLW IN DRIVE A:, PRESS ANY KEY TO PROCEED";
  EXPECT_EQ(env.Text(22, 2, static_cast<int>(text.size())), text);
  EXPECT_EQ(env.Attr(22, 2), 0x0F);
  EXPECT_EQ(env.con.KeysLeft(), 0u);
  EXPECT_EQ(env.con.foreground(), 7);
  // Elsewhere, without clearing first, and clearing the area afterwards.
  PrintAt(env.rt, 24, 2, "KEEP");
  env.Keys("x");
  ShowMessage(env.rt, 20, "ABCD IS INVALID", {.row = 23, .fg = 15, .bg = 4, .clear_before = false});
  EXPECT_EQ(env.Text(23, 2, 18), "20-ABCD IS INVALID");
  // 0x4F is background 4 times 16 plus foreground 15, the colours given in the options.
  EXPECT_EQ(env.Attr(23, 2), 0x4F);
  EXPECT_EQ(env.Text(24, 2, 4), "KEEP");
  env.Keys("x");
  ShowMessage(env.rt, 89, "WARNING", {.clear_after = true});
  EXPECT_EQ(env.Text(22, 2, 10), std::string(10, ' '));
}

TEST_F(DialoguesTest, YesNoQuestionTakesOnlyYAsYes) {
  // Enter and Alt-F4 give kNo just as N does, so a caller cannot tell a typed N from a dismissed
  // question.
  struct Case { const char* keys; YesNo answer; } cases[] = {
      {"Y", YesNo::kYes}, {"y", YesNo::kYes}, {"N", YesNo::kNo},     {"<Enter>", YesNo::kNo},
      {"<F1>", YesNo::kF1}, {"<F2>", YesNo::kF2}, {"<F3>", YesNo::kF3}, {"<A-F4>", YesNo::kNo},
      {"<F4>", YesNo::kNo}};  // no help available
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    env.Keys(c.keys);
    EXPECT_EQ(AskYesNo(env.rt, {.text = "IS IT O.K. ? (Y/N) ", .help_id = "1.02.4"}), c.answer);
    EXPECT_EQ(env.Text(22, 2, 19), "IS IT O.K. ? (Y/N) ");
    EXPECT_EQ(env.Attr(22, 2), 0x0F);
  }
}

TEST_F(DialoguesTest, HelpThenRedrawAsksAgain) {
  env.rt.cb.HelpFieldCount = 1;  // help offered; its page cannot be read
  int redraws = 0;
  YesNoQuestion q{.text = "DO YOU WANT TO ABORT CURRENT DESIGN ? (Y/N)",
                  .help_id = "0.03.9",
                  .redraw = [&] { ++redraws; }};
  env.Keys("<F4><F4>Y");
  // Each F4 goes through help, calls redraw and asks again, so two of them give two redraws before
  // Y answers.
  EXPECT_EQ(AskYesNo(env.rt, q), YesNo::kYes);
  EXPECT_EQ(redraws, 2);
  q.redraw = nullptr;
  env.Keys("<F4>");
  // With no redraw callback the question is not asked again; kHelpShown leaves repainting and
  // repeating it to the caller.
  EXPECT_EQ(AskYesNo(env.rt, q), YesNo::kHelpShown);
}

TEST_F(DialoguesTest, PromptFieldEditsTheFieldAfterThePrompt) {
  env.Keys("ab<Enter>");
  FieldAnswer a = PromptField(env.rt, Context::kDataEntry, {.text = "ENTER SELECTION =>", .width = 6});
  EXPECT_EQ(a.exit_code, kExitEnter);
  EXPECT_EQ(a.text, "AB____");
  // The prompt has 18 characters and starts at column 2, so the field begins at 2 + 18 = 20.
  EXPECT_EQ(a.field_col, 20);
  EXPECT_EQ(env.Text(22, 2, 24), "ENTER SELECTION =>ab____");
  // An initial text, and hidden typing.
  env.Keys("<Enter>");
  a = PromptField(env.rt, Context::kDataEntry,
                  {.text = "ENTER PRINTER ID.(1-3) =>", .width = 1, .initial = "2"});
  EXPECT_EQ(a.text, "2");
  EXPECT_EQ(env.Text(22, 27, 1), "2");
  env.Keys("wx<Enter>");
  a = PromptField(env.rt, Context::kDataEntry, {.text = "PASSWORD =>", .width = 4, .hidden = true});
  EXPECT_EQ(a.text, "WX__");
  // Column 13 is 2 plus the 11 characters of the prompt. Black on black hides the typing, while
  // the answer still carries it.
  EXPECT_EQ(env.Attr(22, 13), 0x00);
}

TEST_F(DialoguesTest, FramedScreenWithATitle) {
  FramedScreen(env.rt, Context::kDataEntry, "MAIN MENU", 3, 35);
  EXPECT_EQ(env.Text(3, 35, 9), "MAIN MENU");
  EXPECT_EQ(env.Attr(3, 35), 0x09);
  EXPECT_EQ(env.Attr(25, 1), 0x70);  // the key line of the frame
  FramedScreen(env.rt, Context::kDataEntry, " LIST OF FILES ");  // centred on row 3
  // (80 - 15) / 2 gives 32 whole columns on the left, so the 15-character title starts at column
  // 33.
  EXPECT_EQ(env.Text(3, 33, 15), " LIST OF FILES ");
  EXPECT_EQ(env.con.foreground(), 7);
}

}  // namespace
}  // namespace orbit
