/*
 * Works out once, for a given character set, which bytes stand for each of the 256 PC characters,
 * and later strings those bytes together. The table is filled in order of preference: the
 * character itself, converted by iconv where needed, then a line-drawing letter, then ASCII.
 * GlyphWriter reads the table and tracks which set the terminal is in, so end() has to follow the
 * last put(). The locale functions supply the character set's name, and single_byte_input builds
 * the opposite table, from incoming bytes to Unicode.
 */
#include "platform/terminal_glyphs.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "platform/cp437.h"

namespace tw {
namespace {

// The PC characters that stand in for something of the line-drawing set or of ASCII
// where the terminal's character set lacks them: the character in the line-drawing set
// (0 for none) and the ASCII one. Double and mixed frames become single ones.
struct Substitute {
  std::uint8_t pc;
  char line_drawing;
  char ascii;
};
constexpr Substitute kSubstitutes[] = {
    // Frames: DEC j k l m are the corners, n the cross, q x the lines, t u v w the tees.
    {0xB3, 'x', '|'},
    {0xB4, 'u', '+'},
    {0xB5, 'u', '+'},
    {0xB6, 'u', '+'},
    {0xB7, 'k', '+'},
    {0xB8, 'k', '+'},
    {0xB9, 'u', '+'},
    {0xBA, 'x', '|'},
    {0xBB, 'k', '+'},
    {0xBC, 'j', '+'},
    {0xBD, 'j', '+'},
    {0xBE, 'j', '+'},
    {0xBF, 'k', '+'},
    {0xC0, 'm', '+'},
    {0xC1, 'v', '+'},
    {0xC2, 'w', '+'},
    {0xC3, 't', '+'},
    {0xC4, 'q', '-'},
    {0xC5, 'n', '+'},
    {0xC6, 't', '+'},
    {0xC7, 't', '+'},
    {0xC8, 'm', '+'},
    {0xC9, 'l', '+'},
    {0xCA, 'v', '+'},
    {0xCB, 'w', '+'},
    {0xCC, 't', '+'},
    {0xCD, 'q', '-'},
    {0xCE, 'n', '+'},
    {0xCF, 'v', '+'},
    {0xD0, 'v', '+'},
    {0xD1, 'w', '+'},
    {0xD2, 'w', '+'},
    {0xD3, 'm', '+'},
    {0xD4, 'm', '+'},
    {0xD5, 'l', '+'},
    {0xD6, 'l', '+'},
    {0xD7, 'n', '+'},
    {0xD8, 'n', '+'},
    {0xD9, 'j', '+'},
    {0xDA, 'l', '+'},
    // Shades (the shadows) as the checkerboard; blocks have no line-drawing form.
    {0xB0, 'a', '#'},
    {0xB1, 'a', '#'},
    {0xB2, 'a', '#'},
    {0xDB, 0, '#'},
    {0xDC, 0, '#'},
    {0xDD, 0, '#'},
    {0xDE, 0, '#'},
    {0xDF, 0, '#'},
    {0xFE, 0, '#'},
    // Arrows and triangles.
    {0x18, 0, '^'},
    {0x19, 0, 'v'},
    {0x1A, 0, '>'},
    {0x1B, 0, '<'},
    {0x1E, 0, '^'},
    {0x1F, 0, 'v'},
    {0x10, 0, '>'},
    {0x11, 0, '<'},
    {0x12, 0, '|'},
    {0x1D, 0, '-'},
    {0x17, 0, '|'},
    // Symbols the line-drawing set has.
    {0x04, '`', '*'},
    {0x07, '~', '*'},
    {0xF9, '~', '.'},
    {0xFA, '~', '.'},
    {0xF8, 'f', 'o'},
    {0xF1, 'g', '?'},
    {0xF3, 'y', '<'},
    {0xF2, 'z', '>'},
    {0xE3, '{', '?'},
    {0x9C, '}', '?'},
};

// The entries are grouped by kind, not sorted by code, hence the plain search. It runs while a
// table is built, not for each character written.
const Substitute* substitute_for(std::uint8_t ch) {
  for (const Substitute& s : kSubstitutes) {
    if (s.pc == ch) return &s;
  }
  return nullptr;
}

// The glyph's UTF-8 converted to the set; "" when the set lacks it.
std::string convert(iconv_t cd, const std::string& utf8) {
  // The input must fit these eight bytes: copy() stops there, while in_left takes the full length.
  // One character in UTF-8 needs at most four.
  char in_buf[8], out_buf[16];
  utf8.copy(in_buf, sizeof in_buf);
  char* in = in_buf;
  char* out = out_buf;
  std::size_t in_left = utf8.size(), out_left = sizeof out_buf;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
  if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) || in_left != 0) {
    return {};
  }
  // A stateful set ends its character in the initial shift state.
  if (iconv(cd, nullptr, nullptr, &out, &out_left) == static_cast<std::size_t>(-1)) return {};
  return std::string(out_buf, static_cast<std::size_t>(out - out_buf));
}

// xx_YY.ISO-8859-15@euro gives ISO-8859-15. Without an @, find returns npos and substr keeps the
// rest; without a dot the result is empty.
std::string charset_of_name(std::string_view name) {
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  std::string_view set = name.substr(dot + 1);
  set = set.substr(0, set.find('@'));
  return std::string(set);
}

}  // namespace

bool is_utf8_charset(std::string_view charset) {
  std::string folded;
  for (char c : charset) {
    if (c == '-' || c == '_') continue;
    folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return folded == "utf8";
}

TerminalGlyphs TerminalGlyphs::for_charset(std::string_view charset, bool line_drawing) {
  TerminalGlyphs g;
  g.utf8_ = is_utf8_charset(charset);
  // This is iconv_open's own failure value, so an unknown set and UTF-8 both read as "no
  // converter" below.
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  if (!g.utf8_) cd = iconv_open(std::string(charset).c_str(), "UTF-8");
  for (int i = 0; i < 256; ++i) {
    const auto ch = static_cast<std::uint8_t>(i);
    TerminalGlyph& glyph = g.table_[ch];
    std::string utf8;
    append_utf8(cp437_to_unicode_display(ch), &utf8);
    // ASCII skips iconv, so letters still come out as themselves for a set iconv does not know.
    if (g.utf8_ || utf8.size() == 1) {  // UTF-8, or printable ASCII (0x00 and 0xFF: blank)
      glyph.bytes = utf8;
      continue;
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) glyph.bytes = convert(cd, utf8);
    // The set's own glyph wins over a substitute: KOI8-R has 0xC4 as byte 0x80, so the
    // line-drawing q is not used.
    if (!glyph.bytes.empty()) continue;
    const Substitute* s = substitute_for(ch);
    if (s != nullptr && line_drawing && s->line_drawing != 0) {
      glyph.bytes = std::string(1, s->line_drawing);
      glyph.line_drawing = true;
    } else {
      glyph.bytes = std::string(1, s != nullptr ? s->ascii : '?');
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return g;
}

std::vector<char32_t> single_byte_input(std::string_view charset) {
  if (is_utf8_charset(charset)) return {};
  // UTF-32LE has a fixed width and writes no byte order mark, so one character is exactly four
  // bytes.
  iconv_t cd = iconv_open("UTF-32LE", std::string(charset).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::vector<char32_t> table(128, 0);
  bool any = false;
  for (int b = 0x80; b < 0x100; ++b) {
    char in_buf[1] = {static_cast<char>(b)};
    unsigned char out_buf[8];
    char* in = in_buf;
    char* out = reinterpret_cast<char*>(out_buf);
    std::size_t in_left = 1, out_left = sizeof out_buf;
    // A byte that failed or began a longer sequence must not affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
        sizeof out_buf - out_left != 4) {
      continue;
    }
    // In ISO-8859-1 byte 0xE9 gives E9 00 00 00, stored as U+00E9 at index 0x69. The top byte is
    // widened to unsigned so that its shift cannot reach an int's sign bit.
    table[b - 0x80] = static_cast<char32_t>(out_buf[0] | out_buf[1] << 8 | out_buf[2] << 16 |
                                            static_cast<std::uint32_t>(out_buf[3]) << 24);
    any = true;
  }
  iconv_close(cd);
  if (!any) return {};
  return table;
}

void GlyphWriter::put(std::uint8_t ch) {
  const TerminalGlyph& glyph = glyphs_[ch];
  // A switch is written just where the set changes, so a run of frame characters costs one
  // sequence.
  if (glyph.line_drawing != in_line_drawing_) {
    *out_ += glyph.line_drawing ? "\x1b(0" : "\x1b(B";
    in_line_drawing_ = glyph.line_drawing;
  }
  *out_ += glyph.bytes;
}

void GlyphWriter::end() {
  if (in_line_drawing_) *out_ += "\x1b(B";
  in_line_drawing_ = false;
}

std::string locale_charset(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* name = "C";
  for (const char* v : {lc_all, lc_ctype, lang}) {
    // An empty variable counts as unset, and the next one is tried.
    if (v != nullptr && *v != '\0') {
      name = v;
      break;
    }
  }
  if (locale_t loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0))) {
    // The name may go away with loc, so it is copied before freelocale.
    std::string set = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    if (!set.empty()) return set;
  }
  std::string set = charset_of_name(name);
  return set.empty() ? std::string("ANSI_X3.4-1968") : set;
}

std::string locale_charset() {
  return locale_charset(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

bool term_has_line_drawing(const char* term) {
  // The null test comes first because a string_view must not be built from a null pointer.
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace tw
