/*
 * Checks the decoder by feeding it byte strings and comparing the scan code, character and shift
 * flags that come out. The table tests go through run() and decode_all(), which feed everything at
 * time 0 and read at 10000, far past the default timeout, so unfinished input is settled too. The
 * last two tests drive a decoder by hand, because they depend on the clock, or on breaks and
 * cursor reports that are not returned as keys.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw {
namespace {

// Shift is expected as the left Shift flag, since a modifier parameter does not tell which of the
// two keys was held.
constexpr std::uint16_t S = kShiftLeft, C = kShiftCtrl, A = kShiftAlt;

KeyEvent K(std::uint8_t scan, std::uint8_t ch, std::uint16_t shift = 0) {
  return KeyEvent{scan, ch, shift};
}

// Turns keys into text so that a failed comparison shows readable codes: Ctrl+Enter is "1C0A/4 ".
// An empty list becomes "(none)", which keeps it visible in the message.
std::string describe(const std::vector<KeyEvent>& keys) {
  std::string out;
  char buf[32];
  for (const KeyEvent& k : keys) {
    std::snprintf(buf, sizeof buf, "%02X%02X/%X ", k.scan, k.ch, k.shift);
    out += buf;
  }
  return out.empty() ? "(none)" : out;
}

// Feeds all bytes at time 0 and reads keys once every timeout has passed.
std::vector<KeyEvent> decode_all(std::string_view bytes, KeyDecoderOptions options = {}) {
  // A fresh decoder for each call, so no bytes or counts carry over from one case to the next.
  KeyDecoder d(options);
  d.feed(bytes, 0);
  std::vector<KeyEvent> keys;
  while (std::optional<KeyEvent> k = d.next(10000)) keys.push_back(*k);
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<KeyEvent> keys;
};

void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::vector<KeyEvent> got = decode_all(c.bytes);
    // The case name is added to the failure message because all cases share this one line.
    EXPECT_EQ(describe(got), describe(c.keys)) << c.name;
  }
}

TEST(KeyDecoderTest, PlainBytesAndText) {
  // The NUL byte needs the std::string(1, '\0') form, as a plain literal would end before it. The
  // last two cases end in a letter to show that decoding goes on after a dropped character.
  run({
      {"letters", "aZ", {K(0x1E, 'a'), K(0x2C, 'Z')}},
      {"digit and symbol", "5$", {K(0x06, '5'), K(0x05, '$')}},
      {"Enter", "\r", {K(0x1C, 0x0D)}},
      {"Ctrl+Enter as 0x0A", "\n", {K(0x1C, 0x0A, C)}},
      {"Tab", "\t", {K(0x0F, 0x09)}},
      {"Backspace", "\x7f", {K(0x0E, 0x08)}},
      {"Ctrl+Backspace", "\x08", {K(0x0E, 0x7F, C)}},
      {"Space", " ", {K(0x39, ' ')}},
      {"Ctrl+Space", std::string(1, '\0'), {K(0x39, ' ', C)}},
      {"Ctrl+A", "\x01", {K(0x1E, 0x01, C)}},
      {"Ctrl+Q", "\x11", {K(0x10, 0x11, C)}},
      {"Ctrl+\\", "\x1c", {K(0x2B, 0x1C, C)}},
      {"Ctrl+]", "\x1d", {K(0x1B, 0x1D, C)}},
      {"UTF-8 to CP437", "\xc3\xa9\xc2\xbd", {K(0, 0x82), K(0, 0xAB)}},
      {"UTF-8 without a PC character",
       "\xe2\x82\xac"
       "a",
       {K(0x1E, 'a')}},
      {"stray continuation byte",
       "\x80"
       "a",
       {K(0x1E, 'a')}},
  });
}

// A terminal in a single-byte character set sends one byte per character: Latin-1 e
// acute and one half; a byte the set lacks is dropped.
TEST(KeyDecoderTest, SingleByteCharacterSetText) {
  KeyDecoderOptions latin1;
  latin1.high_bytes.assign(128, 0);
  // Latin-1 bytes equal their Unicode values from 0xA0 up. Entries for 0x80 to 0x9F stay 0, so the
  // byte 0x81 below yields no key.
  for (int b = 0xA0; b < 0x100; ++b) latin1.high_bytes[b - 0x80] = static_cast<char32_t>(b);
  EXPECT_EQ(describe(decode_all("\xe9\xbd\x81"
                                "a",
                                latin1)),
            describe({K(0, 0x82), K(0, 0xAB), K(0x1E, 'a')}));
}

TEST(KeyDecoderTest, CursorEditingAndFunctionKeysWithModifiers) {
  // Covers the different spellings of the same key, such as CSI H and CSI 1~ for Home. The
  // function key cases sit on both sides of the gaps in the numbering: 15~ is F5 and 17~ is F6.
  run({
      {"Up", "\x1b[A", {K(0x48, 0xE0)}},
      {"Up in cursor mode", "\x1bOA", {K(0x48, 0xE0)}},
      {"Home CSI H", "\x1b[H", {K(0x47, 0xE0)}},
      {"Home CSI 1~", "\x1b[1~", {K(0x47, 0xE0)}},
      {"End CSI F", "\x1b[F", {K(0x4F, 0xE0)}},
      {"End CSI 4~", "\x1b[4~", {K(0x4F, 0xE0)}},
      {"Ins", "\x1b[2~", {K(0x52, 0xE0)}},
      {"Del", "\x1b[3~", {K(0x53, 0xE0)}},
      {"PgUp", "\x1b[5~", {K(0x49, 0xE0)}},
      {"PgDn", "\x1b[6~", {K(0x51, 0xE0)}},
      {"Ctrl+Home", "\x1b[1;5H", {K(0x77, 0xE0, C)}},
      {"Ctrl+End", "\x1b[1;5F", {K(0x75, 0xE0, C)}},
      {"Ctrl+Left", "\x1b[1;5D", {K(0x73, 0xE0, C)}},
      {"Ctrl+Right", "\x1b[1;5C", {K(0x74, 0xE0, C)}},
      {"Ctrl+PgUp", "\x1b[5;5~", {K(0x84, 0xE0, C)}},
      {"Ctrl+PgDn", "\x1b[6;5~", {K(0x76, 0xE0, C)}},
      {"Shift+Up", "\x1b[1;2A", {K(0x48, 0xE0, S)}},
      {"Alt+Up", "\x1b[1;3A", {K(0x98, 0x00, A)}},
      {"Shift+Tab", "\x1b[Z", {K(0x0F, 0x00, S)}},
      {"F1 SS3", "\x1bOP", {K(0x3B, 0)}},
      {"F4 SS3", "\x1bOS", {K(0x3E, 0)}},
      {"F1 CSI 11~", "\x1b[11~", {K(0x3B, 0)}},
      {"F3 CSI 13~", "\x1b[13~", {K(0x3D, 0)}},
      {"F5", "\x1b[15~", {K(0x3F, 0)}},
      {"F6", "\x1b[17~", {K(0x40, 0)}},
      {"F10", "\x1b[21~", {K(0x44, 0)}},
      {"Shift+F1", "\x1b[1;2P", {K(0x54, 0, S)}},
      {"Ctrl+F1", "\x1b[1;5P", {K(0x5E, 0, C)}},
      {"Alt+F1", "\x1b[1;3P", {K(0x68, 0, A)}},
      {"Shift+F3 is never a cursor report", "\x1b[1;2R", {K(0x56, 0, S)}},
      {"Shift+F5", "\x1b[15;2~", {K(0x58, 0, S)}},
      {"Ctrl+F10", "\x1b[21;5~", {K(0x67, 0, C)}},
      {"Shift+F11", "\x1b[23;2~", {K(0x87, 0, S)}},
      {"Alt+F12", "\x1b[24;3~", {K(0x8C, 0, A)}},
      {"Linux console F1", "\x1b[[A", {K(0x3B, 0)}},
      {"Linux console F5", "\x1b[[E", {K(0x3F, 0)}},
  });
}

TEST(KeyDecoderTest, KeypadInApplicationMode) {
  // The modifier is a lone number here, so "O2m" is Shift with minus. 'w' is seven letters after
  // 'p' and gives the digit 7.
  run({
      {"keypad minus", "\x1bOm", {K(0x4A, '-')}},
      {"keypad plus", "\x1bOk", {K(0x4E, '+')}},
      {"keypad Enter", "\x1bOM", {K(0xE0, 0x0D)}},
      {"keypad star", "\x1bOj", {K(0x37, '*')}},
      {"keypad slash", "\x1bOo", {K(0xE0, '/')}},
      {"keypad 7 digit", "\x1bOw", {K(0x47, '7')}},
      {"keypad point", "\x1bOn", {K(0x53, '.')}},
      {"Shift+keypad minus", "\x1bO2m", {K(0x4A, '-', S)}},
      {"Ctrl+keypad Enter", "\x1bO5M", {K(0xE0, 0x0A, C)}},
  });
}

TEST(KeyDecoderTest, KittyProtocolAndModifyOtherKeys) {
  // Keypad codes index a table that starts at 57410: 57412 is entry 2, minus, and 57417 is entry
  // 7, Left. Its character is 0x00 here, where the cursor key sequences give 0xE0. In 97:65 the
  // second sub-field is ignored, and event 3 in 5:3 is a release.
  run({
      {"kitty Esc", "\x1b[27u", {K(0x01, 0x1B)}},
      {"kitty Ctrl+Esc", "\x1b[27;5u", {K(0x01, 0x1B, C)}},
      {"kitty Shift+Esc", "\x1b[27;2u", {K(0x01, 0x1B, S)}},
      {"kitty Ctrl+Enter", "\x1b[13;5u", {K(0x1C, 0x0A, C)}},
      {"kitty Shift+Enter", "\x1b[13;2u", {K(0x1C, 0x0D, S)}},
      {"kitty Ctrl+Backspace", "\x1b[127;5u", {K(0x0E, 0x7F, C)}},
      {"kitty Shift+Tab", "\x1b[9;2u", {K(0x0F, 0x00, S)}},
      {"kitty Ctrl+a", "\x1b[97;5u", {K(0x1E, 0x01, C)}},
      {"kitty Alt+r", "\x1b[114;3u", {K(0x13, 0x00, A)}},
      {"kitty Shift+Space", "\x1b[32;2u", {K(0x39, ' ', S)}},
      {"kitty Ctrl+Space", "\x1b[32;5u", {K(0x39, ' ', C)}},
      {"kitty keypad minus", "\x1b[57412u", {K(0x4A, '-')}},
      {"kitty keypad Enter", "\x1b[57414u", {K(0xE0, 0x0D)}},
      {"kitty keypad Left", "\x1b[57417u", {K(0x4B, 0x00)}},
      {"kitty release ignored", "\x1b[97;5:3u", {}},
      {"kitty modifier key ignored", "\x1b[57441;2u", {}},
      {"kitty alternate keys", "\x1b[97:65;5u", {K(0x1E, 0x01, C)}},
      {"modifyOtherKeys Ctrl+Enter", "\x1b[27;5;13~", {K(0x1C, 0x0A, C)}},
      {"modifyOtherKeys Ctrl+Esc", "\x1b[27;5;27~", {K(0x01, 0x1B, C)}},
      {"modifyOtherKeys Shift+Enter", "\x1b[27;2;13~", {K(0x1C, 0x0D, S)}},
      {"modifyOtherKeys Ctrl+Tab", "\x1b[27;5;9~", {K(0x94, 0x00, C)}},
      {"modifyOtherKeys Alt+x", "\x1b[27;3;120~", {K(0x2D, 0x00, A)}},
      {"modifyOtherKeys Ctrl+Alt+x gives nothing", "\x1b[27;7;120~", {}},
  });
}

TEST(KeyDecoderTest, EscAsAltPrefixAndAlternatives) {
  // Literals are split after \x1b where the next character is a hex digit, since "\x1bc" would be
  // read as one escape. In the unfinished case Esc [ becomes Alt+[ and the remaining "1;" is read
  // as two typed characters.
  run({
      {"Alt+c",
       "\x1b"
       "c",
       {K(0x2E, 0x00, A)}},
      {"Alt+C",
       "\x1b"
       "C",
       {K(0x2E, 0x00, A)}},
      {"Alt+1",
       "\x1b"
       "1",
       {K(0x78, 0x00, A)}},
      {"Alt+=", "\x1b=", {K(0x83, 0x00, A)}},
      {"Alt+Backspace", "\x1b\x7f", {K(0x0E, 0x00, A)}},
      {"Alt+Enter", "\x1b\r", {K(0x1C, 0x00, A)}},
      {"Alt+Up as Esc Esc [ A", "\x1b\x1b[A", {K(0x98, 0x00, A)}},
      {"Esc Esc is two Esc", "\x1b\x1b", {K(0x01, 0x1B), K(0x01, 0x1B)}},
      {"lone Esc", "\x1b", {K(0x01, 0x1B)}},
      {"F12 gives Ctrl+Esc", "\x1b[24~", {K(0x01, 0x1B, C)}},
      {"F11 gives Ctrl+Enter", "\x1b[23~", {K(0x1C, 0x0A, C)}},
      {"unfinished CSI after the timeout",
       "\x1b[1;",
       {K(0x1A, 0x00, A), K(0x02, '1'), K(0x27, ';')}},
  });
  // Without the alternatives F11 and F12 are themselves.
  KeyDecoderOptions plain;
  // The same bytes gave Ctrl+Esc and Ctrl+Enter in the table above, where the option was on by
  // default.
  plain.alternatives = false;
  EXPECT_EQ(decode_all("\x1b[24~", plain), std::vector<KeyEvent>{K(0x86, 0)});
  EXPECT_EQ(decode_all("\x1b[23~", plain), std::vector<KeyEvent>{K(0x85, 0)});
}

TEST(KeyDecoderTest, LoneEscWaitsForTheTimeoutAndSplitSequencesJoin) {
  KeyDecoderOptions options;
  // Set here although it equals the default, so that the times below hold if the default changes.
  options.esc_timeout_ms = 50;
  KeyDecoder d(options);
  d.feed("\x1b", 1000);
  // Ten of the 50 milliseconds have passed, so the Esc may still begin a sequence.
  EXPECT_FALSE(d.next(1010).has_value());
  // 1000 + 50 - 1010 leaves 40.
  EXPECT_EQ(d.wait_hint_ms(1010), 40);
  // Exactly 50 milliseconds is already enough to settle the Esc.
  EXPECT_EQ(d.next(1050), K(0x01, 0x1B));
  EXPECT_EQ(d.wait_hint_ms(1050), -1);

  // A sequence split over two reads within the timeout is one key.
  d.feed("\x1b[1;", 2000);
  // The parameters have no final byte yet, and the failed attempt must leave them in the queue.
  EXPECT_FALSE(d.next(2001).has_value());
  d.feed("5H", 2002);
  // The gap that matters is between Esc and '[', both from 2000, so the later bytes complete CSI
  // 1;5H, Ctrl+Home.
  EXPECT_EQ(d.next(2002), K(0x77, 0xE0, C));

  // An Esc whose next byte came later than the timeout is the Esc key, then the byte.
  d.feed("\x1b", 3000);
  // 200 milliseconds after the Esc, so this must not turn into Alt+x.
  d.feed("x", 3200);
  // The Esc is returned alone; the x stays queued for the next call.
  EXPECT_EQ(d.next(3200), K(0x01, 0x1B));
  EXPECT_EQ(d.next(3200), K(0x2D, 'x'));
}

TEST(KeyDecoderTest, CtrlCIsBreakAndCursorReportsAreNotKeys) {
  KeyDecoder d;
  // Holds Ctrl+C in two forms, the byte 0x03 and the kitty sequence, then a cursor report and two
  // other terminal replies. The literal is split after \x03 because the b would be taken as part
  // of the escape.
  d.feed(
      "a\x03"
      "b\x1b[99;5u\x1b[?12;40R\x1b[?1u\x1b[?62;c",
      0);
  EXPECT_EQ(d.next(100), K(0x1E, 'a'));
  // This call passes over the 0x03 on its way to the b.
  EXPECT_EQ(d.next(100), K(0x30, 'b'));
  // Finding no key, this call still works through the rest of the input, so the second break and
  // the report are recorded here and can be tested afterwards.
  EXPECT_FALSE(d.next(100).has_value());
  EXPECT_TRUE(d.take_break());
  EXPECT_TRUE(d.take_break());
  // Two were counted and two taken, so none is left.
  EXPECT_FALSE(d.take_break());
  EXPECT_EQ(d.take_cursor_report(), std::make_pair(12, 40));
  // Taking the report cleared it.
  EXPECT_FALSE(d.take_cursor_report().has_value());
}

}  // namespace
}  // namespace tw
