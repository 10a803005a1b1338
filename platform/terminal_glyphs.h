#pragma once
// How the 256 characters of the PC character set (code page 437) are written to the
// terminal, chosen once at start from the locale's character set:
//   - UTF-8: every character as the UTF-8 of its PC glyph (cp437.h);
//   - any other set: the PC glyph converted through iconv to that set where the set
//     has it; else frames, shadows and a few symbols from the terminal's line-drawing
//     set (DEC special graphics, selected with ESC ( 0 and left with ESC ( B); else,
//     or where the terminal has no line-drawing set, plain ASCII: + - | for frames,
//     # for blocks and shadows, < > ^ v for arrows, ? for the rest.
// Printable ASCII (0x20-0x7E) is always written as itself.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct TerminalGlyph {
  std::string bytes;          // what is written for the character
  bool line_drawing = false;  // bytes are in the line-drawing set
};

class TerminalGlyphs {
 public:
  // The glyphs for a terminal whose character set is charset (an iconv name such as
  // "UTF-8", "ISO-8859-1" or "ANSI_X3.4-1968"); line_drawing tells whether the
  // terminal has the line-drawing set. A set iconv does not know is taken as ASCII.
  static TerminalGlyphs for_charset(std::string_view charset, bool line_drawing);

  const TerminalGlyph& operator[](std::uint8_t ch) const { return table_[ch]; }
  bool utf8() const { return utf8_; }

 private:
  std::array<TerminalGlyph, 256> table_;
  bool utf8_ = false;
};

// Appends characters to a string of terminal output, switching into the line-drawing
// set before a character drawn from it and out of it before any other. end() leaves
// the terminal in its normal set; the escape sequences written in between (colours,
// cursor moves) do not depend on the set.
class GlyphWriter {
 public:
  GlyphWriter(const TerminalGlyphs& glyphs, std::string* out) : glyphs_(glyphs), out_(out) {}
  void put(std::uint8_t ch);
  void end();

 private:
  const TerminalGlyphs& glyphs_;
  std::string* out_;
  bool in_line_drawing_ = false;
};

// The input side of the same set: for a single-byte character set other than UTF-8,
// the Unicode character of each byte 0x80-0xFF (0 where the set has none), as
// KeyDecoderOptions::high_bytes takes it. Empty for UTF-8, for a set iconv does not know,
// and for one with no characters from 0x80 on (ASCII: a terminal that sends such bytes
// anyway sends UTF-8).
std::vector<char32_t> single_byte_input(std::string_view charset);

// Whether charset names UTF-8 ("UTF-8", "utf8", without regard to case).
bool is_utf8_charset(std::string_view charset);

// The character set of the user's locale (LC_ALL, else LC_CTYPE, else LANG), read
// without changing the program's own locale. A locale that is not installed still
// names its set ("en_US.UTF-8" gives "UTF-8"); no locale, or one without a set, is the
// C locale's "ANSI_X3.4-1968".
std::string locale_charset();

// The same from the three variables' values (nullptr for one that is not set).
std::string locale_charset(const char* lc_all, const char* lc_ctype, const char* lang);

// Whether a terminal of type term (TERM) has the line-drawing set: every one but an
// unset or empty TERM and "dumb".
bool term_has_line_drawing(const char* term);

}  // namespace tw
