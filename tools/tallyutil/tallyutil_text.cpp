/*
 * Makes text fit for messages and words counts. shown() walks the bytes once: ASCII is handled
 * directly, and anything higher goes to utf8_length, which decides whether a whole sequence is
 * copied, escaped or reduced to one escaped byte.
 */
#include "tools/tallyutil/tallyutil_text.h"

#include <cstdio>

namespace tw::tallyutil {
namespace {

std::string escaped(const char* format, unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// The length of the valid UTF-8 sequence at text[i] (1 to 4), or 0 when the bytes
// there are not one; *code_point is its value.
std::size_t utf8_length(std::string_view text, std::size_t i, unsigned* code_point) {
  const auto b = static_cast<unsigned char>(text[i]);
  std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (b >= 0xF5 || n == 0 || i + n > text.size()) return 0;
  // Keeps the payload bits of the lead byte: for n = 2 the mask is 0x1F, so C3 A9 gives 3 << 6 |
  // 0x29 = 0xE9.
  unsigned cp = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (c & 0x3F);
  }
  const unsigned lowest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < lowest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *code_point = cp;
  return n;
}

}  // namespace

std::string shown(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) {
      out += escaped("\\x%02X", b);
      ++i;
      continue;
    }
    if (b < 0x80) {
      out += text[i++];
      continue;
    }
    unsigned cp = 0;
    const std::size_t n = utf8_length(text, i, &cp);
    if (n == 0) {
      out += escaped("\\x%02X", b);
      // Moves on by one byte only, so a valid character right after a stray byte is still
      // recognized.
      ++i;
    } else if (cp <= 0x9F) {
      out += escaped("\\u%04X", cp);
      i += n;
    } else {
      out += text.substr(i, n);
      i += n;
    }
  }
  return out;
}

std::string counted(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace tw::tallyutil
