/*
 * Walks codes 1 to 255 to check that glyphs are distinct and that typed ones map back, then
 * compares UTF-8 samples and tries two code points that must have no PC character.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace tw {
namespace {

TEST(Cp437Test, EveryCharacterHasItsOwnGlyphAndTypedGlyphsComeBack) {
  std::set<char32_t> seen;
  for (int i = 1; i < 256; ++i) {
    char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(i));
    // insert().second is false when the glyph is already in the set.
    EXPECT_TRUE(seen.insert(u).second) << "glyph of " << i << " used twice";
    // The glyphs of 0x01-0x1F and 0x7F are checked for uniqueness alone, not for the way back.
    if (i >= 0x20 && i != 0x7F) {
      EXPECT_EQ(cp437_from_unicode(u), static_cast<std::uint8_t>(i)) << i;
    }
  }
  struct Case {
    std::uint8_t ch;
    const char* utf8;
  } cases[] = {{0x01, "\u263A"}, {0x07, "\u2022"}, {0x1B, "\u2190"}, {0x7F, "\u2302"},
               {0x9E, "\u20A7"}, {0xB0, "\u2591"}, {0xC9, "\u2554"}, {0xE1, "\u00DF"},
               {0xFA, "\u00B7"}, {0xFF, " "},      {0x00, " "},      {'A', "A"}};
  for (const Case& c : cases) EXPECT_EQ(cp437_to_utf8(c.ch), c.utf8) << int{c.ch};
  EXPECT_FALSE(cp437_from_unicode(0x0A).has_value());
  EXPECT_FALSE(cp437_from_unicode(0x20AC).has_value());
}

}  // namespace
}  // namespace tw
