#pragma once
// The PC character set (code page 437) and Unicode: the glyph the PC shows for each of
// the 256 character codes (the control range 0x01-0x1F and 0x7F have their smiley,
// arrow and house glyphs), and back for keyboard input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// The Unicode code point of the glyph for ch (0x00 is a blank, 0xFF no-break space).
char32_t cp437_to_unicode(std::uint8_t ch);
// As cp437_to_unicode, except that 0x00 and 0xFF give a plain blank (what a screen shows).
char32_t cp437_to_unicode_display(std::uint8_t ch);
// The glyph of ch in UTF-8, as written to a terminal (0xFF as a plain blank).
std::string cp437_to_utf8(std::uint8_t ch);
// A whole CP437 string shown as UTF-8 (for screens and test messages).
std::string cp437_string_to_utf8(std::string_view cp437);
// The PC character for a typed Unicode character: printable ASCII as itself, the
// characters of the upper half and a few look-alikes; nullopt when there is none.
// Control characters are not characters here (they are keys).
std::optional<std::uint8_t> cp437_from_unicode(char32_t c);
// The text of a blank-padded record field for files and tools: trailing blanks
// dropped, bytes below 0x80 as themselves, the upper half as its glyph in UTF-8.
std::string cp437_field_to_utf8(std::string_view field);
// Appends c to out as UTF-8.
void append_utf8(char32_t c, std::string* out);

}  // namespace tw
