/*
 * Converts UTF-8 to fixed-width code page 437 text: pc_text walks the input by byte index,
 * next_char decodes a character and advances that index, and each result becomes one output byte.
 */
#include "tools/statements/register_entries.h"

#include "platform/cp437.h"

namespace tw::tallyutil {

namespace {

// Decodes one UTF-8 character at text[*i]; returns it, or U+FFFD for a byte that does
// not begin a valid sequence (then one byte is taken).
char32_t next_char(std::string_view text, std::size_t* i) {
  const auto c = static_cast<unsigned char>(text[*i]);
  std::size_t len = c < 0x80             ? 1
                    : (c & 0xE0) == 0xC0 ? 2
                    : (c & 0xF0) == 0xE0 ? 3
                    : (c & 0xF8) == 0xF0 ? 4
                                         : 0;
  if (len == 0 || *i + len > text.size()) {
    ++*i;
    return 0xFFFD;
  }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<unsigned char>(text[*i + k]);
    // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh: C3 41
    // gives U+FFFD, then 'A'.
    if ((cc & 0xC0) != 0x80) {
      ++*i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Smallest code point per sequence length, which rejects overlong forms: C0 80 decodes to 0,
  // below 0x80.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    ++*i;
    return 0xFFFD;
  }
  *i += len;
  return cp;
}

}  // namespace

std::string pc_text(std::string_view utf8, std::size_t width) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size() && out.size() < width;) {
    const char32_t cp = next_char(utf8, &i);
    if (cp < 0x20 || cp == 0x7F) {
      out += ' ';
    } else if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (auto b = cp437_from_unicode(cp)) {
      out += static_cast<char>(*b);
    } else {
      out += '?';
    }
  }
  // Only ever pads, since the loop stops at width.
  out.resize(width, ' ');
  return out;
}

}  // namespace tw::tallyutil
