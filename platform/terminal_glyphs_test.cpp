/*
 * Checks the glyph tables, the set switching, the input table and the locale lookup against fixed
 * expectations. Locale names and terminal types are passed in as plain values, so the results do
 * not depend on the machine's environment variables. The conversions do run through the system's
 * iconv, which has to know ISO-8859-1 and KOI8-R.
 */
#include "platform/terminal_glyphs.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// The rows walk down the fallback: 0xC9 is a real corner in UTF-8, the letter l in the
// line-drawing set where ASCII has no corner, and a plus where line drawing is off. The unknown
// set must act as ASCII does.
TEST(TerminalGlyphs, EachCharacterSetGetsTheBestGlyphItCanShow) {
  struct Case {
    const char* charset;
    bool line_drawing;
    std::uint8_t pc;
    std::string bytes;
    bool in_line_drawing;
  };
  const Case cases[] = {
      {"UTF-8", true, 0xC9, "\u2554", false},  // double frame corner
      {"UTF-8", true, 0xB0, "\u2591", false},  // light shade
      {"UTF-8", true, 'A', "A", false},
      {"ANSI_X3.4-1968", true, 'A', "A", false},
      {"ANSI_X3.4-1968", true, 0xC9, "l", true},  // frames from the line-drawing set
      {"ANSI_X3.4-1968", true, 0xCD, "q", true},
      {"ANSI_X3.4-1968", true, 0xBA, "x", true},
      {"ANSI_X3.4-1968", true, 0xC5, "n", true},
      {"ANSI_X3.4-1968", true, 0xB0, "a", true},  // the shadow as the checkerboard
      {"ANSI_X3.4-1968", true, 0xDB, "#", false},
      {"ANSI_X3.4-1968", true, 0x1A, ">", false},  // arrows in ASCII
      {"ANSI_X3.4-1968", true, 0x19, "v", false},
      {"ANSI_X3.4-1968", true, 0x82, "?", false},  // e acute: not in ASCII
      {"ANSI_X3.4-1968", true, 0xFF, " ", false},
      {"ANSI_X3.4-1968", true, 0x00, " ", false},
      {"ANSI_X3.4-1968", false, 0xC9, "+", false},  // no line-drawing set: ASCII
      {"ANSI_X3.4-1968", false, 0xCD, "-", false},
      {"ANSI_X3.4-1968", false, 0xB3, "|", false},
      {"ANSI_X3.4-1968", false, 0xB0, "#", false},
      {"ISO-8859-1", true, 0x82, "\xE9", false},  // through iconv
      {"ISO-8859-1", true, 0x9C, "\xA3", false},
      {"ISO-8859-1", true, 0xC9, "l", true},
      {"KOI8-R", true, 0xC4, "\x80", false},  // a set with frames of its own uses them
      {"NO-SUCH-SET", true, 0x82, "?", false},
      {"NO-SUCH-SET", true, 0xC9, "l", true},
  };
  for (const Case& c : cases) {
    const TerminalGlyphs glyphs = TerminalGlyphs::for_charset(c.charset, c.line_drawing);
    // int{} prints the code as a number; a std::uint8_t would be streamed as a character.
    EXPECT_EQ(glyphs[c.pc].bytes, c.bytes) << c.charset << " " << int{c.pc};
    EXPECT_EQ(glyphs[c.pc].line_drawing, c.in_line_drawing) << c.charset << " " << int{c.pc};
  }
}

TEST(TerminalGlyphs, TheWriterSwitchesTheLineDrawingSetInAndOut) {
  const TerminalGlyphs ascii = TerminalGlyphs::for_charset("ANSI_X3.4-1968", true);
  std::string out;
  GlyphWriter writer(ascii, &out);
  // int{'q'} gives the list a single element type, which the loop needs. 0xC9 and 0xCD share one
  // switch in, q forces a switch out, 0xBB and 0xB0 share another switch in, and end() adds the
  // last switch out.
  for (std::uint8_t ch : {0xC9, 0xCD, int{'q'}, 0xBB, 0xB0}) writer.put(ch);
  writer.end();
  // The letter q between the frames is a q, not a line.
  EXPECT_EQ(out, "\x1b(0lq\x1b(Bq\x1b(0ka\x1b(B");

  const TerminalGlyphs utf8 = TerminalGlyphs::for_charset("UTF-8", true);
  out.clear();
  GlyphWriter plain(utf8, &out);
  for (std::uint8_t ch : {0xC9, int{'q'}}) plain.put(ch);
  plain.end();
  EXPECT_EQ(out, "\u2554q");
}

TEST(TerminalGlyphs, TheInputOfASingleByteSetIsItsCharacters) {
  const std::vector<char32_t> latin1 = single_byte_input("ISO-8859-1");
  // ASSERT stops the test here, since index 0x69 below would read outside a shorter table.
  ASSERT_EQ(latin1.size(), 128u);
  EXPECT_EQ(latin1[0xE9 - 0x80], U'\u00E9');
  // In KOI8-R the byte and the code point differ, so a table that just copied byte values would
  // fail here.
  const std::vector<char32_t> koi8 = single_byte_input("KOI8-R");
  ASSERT_EQ(koi8.size(), 128u);
  EXPECT_EQ(koi8[0xC1 - 0x80], U'\u0430');  // Cyrillic a
  EXPECT_TRUE(single_byte_input("UTF-8").empty());
  EXPECT_TRUE(single_byte_input("ANSI_X3.4-1968").empty());  // such bytes are UTF-8
  EXPECT_TRUE(single_byte_input("NO-SUCH-SET").empty());
}

TEST(TerminalGlyphs, TheLocaleNamesTheCharacterSet) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    const char* charset;
  };
  // For xx_YY neither an installed locale nor a dot in the name gives a set, so the default
  // remains; xx_YY.ISO-8859-15@euro is resolved from its name alone.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "ANSI_X3.4-1968"},
      {nullptr, nullptr, "C", "ANSI_X3.4-1968"},
      {nullptr, nullptr, "C.UTF-8", "UTF-8"},
      {"C", nullptr, "C.UTF-8", "ANSI_X3.4-1968"},                  // LC_ALL first
      {"", "C.UTF-8", "C", "UTF-8"},                                // then LC_CTYPE
      {nullptr, nullptr, "xx_YY.ISO-8859-15@euro", "ISO-8859-15"},  // not installed
      {nullptr, nullptr, "xx_YY", "ANSI_X3.4-1968"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(locale_charset(c.lc_all, c.lc_ctype, c.lang), c.charset)
        << (c.lang != nullptr ? c.lang : "(no LANG)");
  }
  EXPECT_TRUE(is_utf8_charset("UTF-8"));
  EXPECT_TRUE(is_utf8_charset("utf8"));
  EXPECT_FALSE(is_utf8_charset("ISO-8859-1"));
  EXPECT_TRUE(term_has_line_drawing("xterm-256color"));
  EXPECT_FALSE(term_has_line_drawing("dumb"));
  EXPECT_FALSE(term_has_line_drawing(""));
  EXPECT_FALSE(term_has_line_drawing(nullptr));
}

}  // namespace
}  // namespace tw
