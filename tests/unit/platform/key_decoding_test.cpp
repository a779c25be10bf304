// Terminal bytes to keys: the sequences of the terminals in use, the
// prefixes for keys a terminal does not pass, and bad or unfinished input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace orbit {
namespace {

// Runs byte strings through DecodeKeys and checks both results: the keys found and how many bytes
// were used. The helpers and constants build the expected keys. One table holds input that decodes
// the same whether or not it is settled; the other holds input whose end is still open, so its
// rows give one result for waiting and one for settled. Two more tests cut sequences at each inner
// position and feed repeatable random bytes. Bytes not counted as used stay with the caller, who
// passes them in again ahead of the next ones.
Key F(int n) { return Key::Ext(static_cast<uint8_t>(scan::kF1 + n - 1)); }
// Counts from the code of Alt+1, so Alt(4) is scan::kAlt1 + 3, and the codes must follow one
// another without a gap.
Key Alt(int n) { return Key::Ext(static_cast<uint8_t>(scan::kAlt1 + n - 1)); }
const Key kAltF4 = Key::Ext(scan::kAltF4);
const Key kUp = Key::Ext(scan::kUp), kDown = Key::Ext(scan::kDown),
          kLeft = Key::Ext(scan::kLeft), kRight = Key::Ext(scan::kRight),
          kHome = Key::Ext(scan::kHome), kEnd = Key::Ext(scan::kEnd),
          kPgUp = Key::Ext(scan::kPgUp), kPgDn = Key::Ext(scan::kPgDn),
          kIns = Key::Ext(scan::kIns), kDel = Key::Ext(scan::kDel);
// The key constants stand before the tables because objects in one source file are initialized in
// order of definition, and the tables copy them.
const Key kEnter = Key::Char(chr::kEnter), kBackspace = Key::Char(chr::kBackspace),
          kEsc = Key::Char(chr::kEscape);
// The cast keeps codes above 127 positive where char is signed: C('\xCD') is 205, not -51.
Key C(char c) { return Key::Char(static_cast<uint8_t>(c)); }

struct Case {
  const char* what;
  // An octal escape ends after three digits, so "\0331" is Esc and then the digit 1. A hex escape
  // takes in every hex digit after it, which is why some rows split the literal before an a or b.
  // A plain literal would end at its first NUL, so the NUL row passes its length.
  std::string bytes;
  // Empty when the bytes must be swallowed without giving a key.
  std::vector<Key> keys;
};

// Sequences that arrive whole.
const Case kComplete[] = {
    // xterm (and terminals that follow it).
    {"xterm F1", "\033OP", {F(1)}},
    {"xterm F2", "\033OQ", {F(2)}},
    {"xterm F3", "\033OR", {F(3)}},
    {"xterm F4", "\033OS", {F(4)}},
    {"xterm F5", "\033[15~", {F(5)}},
    {"xterm F6", "\033[17~", {F(6)}},
    {"xterm F7", "\033[18~", {F(7)}},
    {"xterm F8", "\033[19~", {F(8)}},
    {"xterm F9", "\033[20~", {F(9)}},
    {"xterm F10", "\033[21~", {F(10)}},
    {"xterm Alt+F4", "\033[1;3S", {kAltF4}},
    {"xterm Alt+F4, meta", "\033[1;9S", {kAltF4}},
    {"old xterm Alt+F4", "\033O3S", {kAltF4}},
    {"xterm Alt+F4, old function keys", "\033[14;3~", {kAltF4}},
    {"xterm arrows", "\033[A\033[B\033[C\033[D", {kUp, kDown, kRight, kLeft}},
    {"xterm application arrows", "\033OA\033OB\033OC\033OD", {kUp, kDown, kRight, kLeft}},
    {"xterm Home, End", "\033[H\033[F", {kHome, kEnd}},
    {"xterm application Home, End", "\033OH\033OF", {kHome, kEnd}},
    {"xterm Home with an explicit 1", "\033[1H", {kHome}},
    {"Ins, Del, PgUp, PgDn", "\033[2~\033[3~\033[5~\033[6~", {kIns, kDel, kPgUp, kPgDn}},
    {"keypad Enter and digits", "\033OM\033Oq\033Oy\033Ok", {kEnter, C('1'), C('9'), C('+')}},
    {"Shift+F1 is no key", "\033[1;2P", {}},
    {"Ctrl+Up is no key", "\033[1;5A", {}},
    {"Alt+F3 is no key", "\033[1;3R", {}},
    {"Alt+Up is no key", "\033[1;3A", {}},
    {"Ctrl+F5 is no key", "\033[15;5~", {}},
    // tmux and screen.
    {"tmux Home, End", "\033[1~\033[4~", {kHome, kEnd}},
    {"tmux F1, F4, F10", "\033OP\033OS\033[21~", {F(1), F(4), F(10)}},
    {"tmux Alt+F4", "\033[1;3S", {kAltF4}},
    // The Linux console.
    {"console F1..F5", "\033[[A\033[[B\033[[C\033[[D\033[[E", {F(1), F(2), F(3), F(4), F(5)}},
    {"console F6..F10", "\033[17~\033[18~\033[19~\033[20~\033[21~",
     {F(6), F(7), F(8), F(9), F(10)}},
    {"console Home, End", "\033[1~\033[4~", {kHome, kEnd}},
    {"console arrows", "\033[A\033[D", {kUp, kLeft}},
    {"console keypad 5 is no key", "\033[G", {}},
    {"console unknown [[ letter", "\033[[Z", {}},
    // rxvt, where it differs.
    {"rxvt F1..F4", "\033[11~\033[12~\033[13~\033[14~", {F(1), F(2), F(3), F(4)}},
    {"rxvt Home, End", "\033[7~\033[8~", {kHome, kEnd}},
    {"rxvt Alt+F4", "\033\033[14~", {kAltF4}},
    {"rxvt Alt+Up is no key", "\033\033[A", {}},
    {"rxvt Shift+Up is no key", "\033[a", {}},
    {"rxvt Ctrl+Up is no key", "\033Oa", {}},
    {"rxvt Shift+Home is no key", "\033[7$", {}},
    {"rxvt Ctrl+Home is no key", "\033[7^", {}},
    {"rxvt Ctrl+Shift+Home is no key", "\033[7@", {}},
    // Alt with a digit, the key itself.
    {"Alt+1..Alt+8", "\0331\0334\0338", {Alt(1), Alt(4), Alt(8)}},
    {"Alt+9 and Alt+0 are no keys", "\0339\0330", {}},
    {"Alt+letter is no key", "\033x\033N", {}},
    {"Alt+e acute is no key", "\033\xC3\xA9", {}},
    // The prefixes.
    {"Ctrl+F digits", "\0061\0062\0063\0064\0065\0066\0067\0068\0069\0060",
     {F(1), F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(9), F(10)}},
    {"Ctrl+F N and n", "\006N\006n", {kAltF4, kAltF4}},
    {"Ctrl+N", "\016", {kAltF4}},
    {"Ctrl+A digits", "\0011\0015\0018", {Alt(1), Alt(5), Alt(8)}},
    {"Ctrl+A 9 is the 9", "\0019", {C('9')}},
    {"Ctrl+F then a letter: the letter", "\006x", {C('x')}},
    {"Ctrl+F then an arrow: the arrow", "\006\033[A", {kUp}},
    {"Ctrl+F twice: the second counts", "\006\0063", {F(3)}},
    {"Ctrl+A then Ctrl+F", "\001\0062", {F(2)}},
    // Plain keys.
    {"characters", "aZ9 ~", {C('a'), C('Z'), C('9'), C(' '), C('~')}},
    {"Enter as CR and as LF", "\r\n", {kEnter, kEnter}},
    {"Backspace as DEL and as BS", "\x7f\b", {kBackspace, kBackspace}},
    {"Tab and other control keys", "\t\x02", {C('\t'), C(2)}},
    {"NUL is no key", std::string("\0a", 2), {C('a')}},
    {"UTF-8 text takes the PC codes", "\xC3\xA9\xE2\x95\x90", {C('\x82'), C('\xCD')}},
    {"a character the PC lacks is dropped", "\xE2\x82\xAC" "a", {C('a')}},
    {"a stray byte is dropped", "\xFF" "a\x80", {C('a')}},
    {"mixed", "ab\033OPc\r", {C('a'), C('b'), F(1), C('c'), kEnter}},
    // Unknown or broken sequences are dropped; what follows is kept.
    {"unknown tilde key", "\033[99~a", {C('a')}},
    {"Shift+Tab", "\033[Z", {}},
    {"private sequence", "\033[?1;2c", {}},
    {"focus report", "\033[I", {}},
    {"a sequence cut by another", "\033[1\033[A", {kUp}},
    {"a sequence cut by Enter", "\033[1\r", {kEnter}},
    {"a sequence cut by a stray byte", "\033[2\xFF" "b", {C('b')}},
    {"Esc then Enter", "\033\r", {kEsc, kEnter}},
    {"Esc then Backspace", "\033\x7f", {kEsc, kBackspace}},
    {"rxvt Alt+F1 is no key", "\033\033OP", {}},
    {"Esc, then Alt+x", "\033\033x", {kEsc}},
    {"huge parameter", "\033[99999999999999999999~x", {C('x')}},
};

// Complete input must not depend on the escape delay, so each row is decoded with settled false
// and true and has to give the same result.
TEST(DecodeKeys, SequencesOfTheTerminals) {
  for (const Case& c : kComplete) {
    for (bool settled : {false, true}) {
      KeyDecoding d = DecodeKeys(c.bytes, settled);
      EXPECT_EQ(d.keys, c.keys) << c.what << (settled ? " (settled)" : "");
      // Dropped input counts as used too: Shift+F1 gives no key, yet its six bytes are taken. A
      // smaller count would put leftovers in front of the next input.
      EXPECT_EQ(d.used, c.bytes.size()) << c.what << (settled ? " (settled)" : "");
    }
  }
}

// Input that may still be coming: it waits while more bytes may come, and
// is settled once the escape delay has passed.
struct Unfinished {
  const char* what;
  std::string bytes;
  std::vector<Key> before;  // keys decoded while waiting
  // Stops before the unfinished part: "ab\033[1" uses 2 while waiting, so the Esc and what follows
  // it are decoded again once more bytes arrive.
  size_t used_waiting;
  std::vector<Key> settled;  // keys once settled
  // Normally the full length, as the unfinished part is then taken or dropped. A prefix at the end
  // is the exception: "x\006" uses 1 byte either way.
  size_t used_settled;
};

// Once settled, a lone Esc becomes a key, but Esc [ and Esc O count as broken sequences and
// vanish. After Ctrl+F an Esc also waits, since it may begin an arrow; settled, the Esc is the key
// and the prefix is used up with it.
const Unfinished kUnfinished[] = {
    {"lone Esc", "\033", {}, 0, {kEsc}, 1},
    {"Esc Esc", "\033\033", {}, 0, {kEsc, kEsc}, 2},
    {"Esc [", "\033[", {}, 0, {}, 2},
    {"Esc O", "\033O", {}, 0, {}, 2},
    {"half a sequence", "\033[1;", {}, 0, {}, 4},
    {"half a console F-key", "\033[[", {}, 0, {}, 3},
    {"half of rxvt Alt+F4", "\033\033[1", {}, 0, {}, 4},
    {"keys before a half sequence", "ab\033[1", {C('a'), C('b')}, 2, {C('a'), C('b')}, 5},
    {"half a UTF-8 character", "a\xC3", {C('a')}, 1, {C('a')}, 2},
    // A prefix waits for its key however long it takes.
    {"Ctrl+F alone", "\006", {}, 0, {}, 0},
    {"Ctrl+A alone", "\001", {}, 0, {}, 0},
    {"a key, then Ctrl+F", "x\006", {C('x')}, 1, {C('x')}, 1},
    {"Ctrl+F then Esc", "\006\033", {}, 0, {kEsc}, 2},
};

// Both calls get the row's full bytes, so the settled result includes the keys already listed for
// waiting.
TEST(DecodeKeys, UnfinishedInputWaitsThenSettles) {
  for (const Unfinished& c : kUnfinished) {
    KeyDecoding w = DecodeKeys(c.bytes, false);
    EXPECT_EQ(w.keys, c.before) << c.what;
    EXPECT_EQ(w.used, c.used_waiting) << c.what;
    KeyDecoding s = DecodeKeys(c.bytes, true);
    EXPECT_EQ(s.keys, c.settled) << c.what;
    EXPECT_EQ(s.used, c.used_settled) << c.what;
  }
}

// Each input stands for exactly one key, so a key given too early or given twice shows up at once.
TEST(DecodeKeys, ASequenceSplitAcrossReadsGivesOneKey) {
  // The caller keeps what was not used and adds the next bytes to it.
  for (const std::string whole : {"\033[1;3S", "\033\033[14~", "\033[[B", "\006" "7", "\xE2\x95\x90"}) {
    // Runs from 1 to size - 1, so neither part is empty; the six bytes of "\033[1;3S" are cut in
    // five places.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
      std::string buffer = whole.substr(0, cut);
      KeyDecoding first = DecodeKeys(buffer, false);
      // With the cut after the first byte this is a lone Esc. Taking it as the Esc key here would
      // leave the rest to be read as plain characters.
      EXPECT_TRUE(first.keys.empty()) << cut;
      buffer.erase(0, first.used);
      buffer += whole.substr(cut);
      KeyDecoding rest = DecodeKeys(buffer, false);
      EXPECT_EQ(rest.keys, DecodeKeys(whole, false).keys) << cut;
      // Comparing with the whole alone would also pass if both decodings gave nothing.
      EXPECT_EQ(rest.keys.size(), 1u) << cut;
      EXPECT_EQ(rest.used, buffer.size()) << cut;
    }
  }
}

TEST(DecodeKeys, AnyBytesEndInKeysWithoutLoss) {
  // Random input never makes the decoder stall: settled, it takes all
  // bytes unless a prefix waits at the end, and a key after any bytes is
  // never lost.
  uint32_t seed = 12345;
  // Unsigned arithmetic wraps at 32 bits, so the fixed seed gives the same inputs on every run and
  // a round number is enough to find a failure again.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  // Bytes that start, continue, end or cut sequences, both prefixes, a two-byte UTF-8 character in
  // halves, and NUL. Being chars, their number is sizeof pieces.
  const char pieces[] = {'\033', '[', 'O', '1', ';', '3', '~', 'A', 'S', '\006', '\001', '\r',
                         '\x7f', '\xC3', '\xA9', 'z', '$', '^', '\0'};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    int n = static_cast<int>(next() % 12) + 1;
    // The low bits of such a generator repeat in short cycles, so the lowest eight are shifted out
    // before a piece is picked.
    for (int i = 0; i < n; ++i) bytes += pieces[(next() >> 8) % sizeof pieces];
    KeyDecoding d = DecodeKeys(bytes, true);
    // Has to hold before the next line, as substr throws when its start lies past the end.
    ASSERT_LE(d.used, bytes.size());
    std::string rest = bytes.substr(d.used);
    EXPECT_TRUE(rest.empty() || rest == "\006" || rest == "\001") << round;
    // Enter cuts off whatever is unfinished and also ends a waiting prefix, so it must come out as
    // the last key: "\033[1" and then Enter gives just Enter.
    KeyDecoding with_enter = DecodeKeys(bytes + "\r", true);
    // Stops the test here, because back() must not be called on an empty vector.
    ASSERT_FALSE(with_enter.keys.empty()) << round;
    EXPECT_EQ(with_enter.keys.back(), kEnter) << round;
  }
}

}  // namespace
}  // namespace orbit
