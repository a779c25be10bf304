/*
 * Checks the console side without a terminal. Key scripts are parsed into keys and written back,
 * text printed to a headless console is read back from its screen as a dump or a stretch of a row,
 * and characters are converted between code page 437 and UTF-8. The protected form of passwords is
 * checked here too. No test depends on state left by another.
 */
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/password.h"

namespace orbit {
namespace {

TEST(KeyScript, NamesAndCharacters) {
  // The line break after <A-F4> gives no key, and a literal "<" has to be written as <lt>.
  auto r = ParseKeyScript("ab<F1><A-F4>\n<lt><Enter><A-8><BS><Esc>");
  ASSERT_EQ(r.error, "");
  std::vector<Key> want = {Key::Char('a'), Key::Char('b'), Key::Ext(59),  Key::Ext(107),
                           Key::Char('<'), Key::Char(13),  Key::Ext(127), Key::Char(8),
                           Key::Char(27)};
  EXPECT_EQ(r.keys, want);
  EXPECT_EQ(ParseKeyScript("x<F11>").error, "unknown key name <F11>");
  EXPECT_NE(ParseKeyScript("x<F1").error, "");
  // The text of an extended key is a NUL and then its scan code as a character (63 is "?"). The
  // length 2 is needed because the literal would otherwise end at the NUL.
  EXPECT_EQ(Key::Ext(63).Text(), std::string("\0?", 2));
}

TEST(KeyScript, NamesOfKeysReadBackAsTheKeys) {
  // Every character and extended key with a name; PC characters above the
  // ASCII range are named in UTF-8, as a script holds them.
  std::vector<Key> keys;
  // The range includes "<", which must be named in brackets: left bare, it would be read as the
  // start of a key name.
  for (int c = 32; c < 256; ++c) keys.push_back(Key::Char(static_cast<uint8_t>(c)));
  for (uint8_t s : {scan::kF1, scan::kF10, scan::kAltF4, scan::kUp, scan::kDel})
    keys.push_back(Key::Ext(s));
  std::string script;
  for (const Key& k : keys) script += KeyScriptName(k);
  auto r = ParseKeyScript(script);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.keys, keys);
  EXPECT_EQ(KeyScriptName(Key::Char(0x88)), "\xC3\xAA");  // e circumflex
}

TEST(Screen, DumpFormat) {
  HeadlessConsole con;
  con.Color(15, 1);
  con.Locate(2, 79);
  con.Print("AB\xC9");  // wraps after column 80
  con.ShowCursor(0, 10);
  std::string d = con.screen().Dump();
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < d.size()) {
    size_t e = d.find('\n', p);
    lines.push_back(d.substr(p, e - p));
    p = e + 1;
  }
  // 25 rows of text, the "--" line, 25 rows of attributes and the cursor line.
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[1].substr(lines[1].size() - 2), "AB");
  EXPECT_EQ(lines[2].substr(0, 3), "╔");
  EXPECT_EQ(lines[25], "--");
  // Attributes take two hex digits per column, so column 79 starts at (79 - 1) * 2 = 156. 1F is
  // background 1, foreground 15.
  EXPECT_EQ(lines[26 + 1].substr(156, 4), "1F1F");
  EXPECT_EQ(lines[26 + 1].size(), 160u);
  EXPECT_EQ(lines[51], "cursor 3 2 on");
}

TEST(Screen, BlinkingForegroundAndCodePage) {
  // 31 is 16 + 15: the 16 becomes the blink bit 0x80 and 15 stays as the foreground.
  EXPECT_EQ(MakeAttribute(31, 0), 0x8F);
  EXPECT_EQ(MakeAttribute(0, 7), 0x70);
  EXPECT_EQ(Cp437ToUtf8(std::string("\x00\x10\xC4\xDB", 4)), " ►─█");
  EXPECT_EQ(Utf8ToCp437("╔é?"), "\xC9\x82?");
  // Only shortest forms are characters: an overlong line feed, a surrogate
  // and a code past U+10FFFF are not.
  EXPECT_EQ(Utf8ToCp437("\xC0\x8A"), "??");
  EXPECT_EQ(Utf8ToCp437("\xE0\x80\xA0"), "???");
  EXPECT_EQ(Utf8ToCp437("\xED\xA0\x80"), "???");
  EXPECT_EQ(Utf8ToCp437("\xF4\x90\x80\x80"), "????");
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
}

TEST(Headless, KeysRunOut) {
  HeadlessConsole con({Key::Char('x')});
  EXPECT_EQ(con.WaitKey(), Key::Char('x'));
  // Waiting with no key left throws, so a script that is too short ends a test instead of hanging
  // it.
  EXPECT_THROW(con.WaitKey(), KeysExhausted);
}

TEST(Password, ProtectedFormIsSaltedAndOneWay) {
  std::string a = ProtectPassword("QMZV");
  std::string b = ProtectPassword("QMZV");
  EXPECT_TRUE(IsProtectedForm(a));
  // The same password gives a different form each time, so forms can't be compared with each
  // other; PasswordMatches has to do it.
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find("QMZV"), std::string::npos);
  EXPECT_TRUE(PasswordMatches("QMZV", a));
  EXPECT_FALSE(PasswordMatches("QMZX", a));
  EXPECT_FALSE(PasswordMatches("QMZV", "QMZV"));
  EXPECT_FALSE(IsProtectedForm("ABCD"));
}

}  // namespace
}  // namespace orbit

namespace orbit {
namespace {

TEST(Screen, OutputStopsAtTheLastCell) {
  HeadlessConsole con;
  con.Locate(25, 79);
  con.Print("abcd");
  // "a" and "b" fill columns 79 and 80; "c" and "d" are dropped and the row does not scroll away.
  EXPECT_EQ(con.screen().RowText(25, 79, 80), "ab");
  con.Locate(25, 1);
  con.Print("z");
  EXPECT_EQ(con.screen().RowText(25, 1, 1), "z");
}

}  // namespace
}  // namespace orbit
