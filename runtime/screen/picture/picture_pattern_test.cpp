/*
 * Checks pattern pictures, which spread digits over a telephone template, and string pictures,
 * which cut or pad text to a set length. The pattern cases run both ways and vary two settings:
 * blank-when-zero through the class byte, and blanked leading zeros in the area code. The string
 * cases use catalogue pictures and end with the difference between reading a value through the
 * codec and through picture_deformat.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/screen/picture/picture.h"
#include "runtime/screen/picture/picture_catalogue.h"
#include "runtime/screen/picture/picture_test_pictures.h"

namespace tw {
namespace {

// "(999)999-9999": ten digit positions among the literals '(' ')' '-'.
Picture phone(std::uint8_t class_byte = 0x14, bool blank_area_code = false) {
  Picture p = testing::picture_from_template("(999)999-9999", {.class_byte = class_byte});
  if (!blank_area_code) return p;
  PictureRecord r = p.record();
  // Positions 1 to 3 are the area code, between '(' at 0 and ')' at 4; the other seven digit
  // positions stay unflagged and keep their zeros.
  for (int pos = 1; pos <= 3; ++pos)
    r.tokens[static_cast<std::size_t>(pos)] |= kTokenLeadingZeroBlank;
  return Picture(r);
}

// The picture is held by value because phone() returns a temporary, to which a pointer would
// dangle.
struct PatternCase {
  Picture picture;
  const char* value;
  const char* shown;
};

TEST(PicturePattern, FormatsDigitsIntoGroups) {
  // Digits fill from the right, so "5551234" leaves the area code empty, to be shown as zeros or,
  // where flagged, blanks. Eleven digits exceed the ten positions and give 13 asterisks, one for
  // each template character. Class byte 0x1C blanks a zero value but leaves 1 with all its zeros.
  const PatternCase cases[] = {
      {phone(), "0", "(000)000-0000"},
      {phone(), "3055551234", "(305)555-1234"},
      {phone(), "5551234", "(000)555-1234"},
      {phone(), "3050051234", "(305)005-1234"},
      {phone(), "9999999999", "(999)999-9999"},
      {phone(), "10000000000", "*************"},
      {phone(), "0005551234.9", "(000)555-1234"},  // integer digits only
      {phone(0x1C), "0", "             "},
      {phone(0x1C), "1", "(000)000-0001"},
      {phone(0x14, true), "5551234", "(   )555-1234"},
      {phone(0x14, true), "3055551234", "(305)555-1234"},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(picture_format(c.value, c.picture), c.shown) << c.value;
  }
}

TEST(PicturePattern, DeformatsCollectedDigits) {
  // The result is a string of digits, not a number, so unflagged leading zeros survive. Flagged
  // ones become blanks and are trimmed: an empty display gives ten zeros from the plain picture
  // but seven from the flagged one.
  const PatternCase cases[] = {
      {phone(), "3055551234", "(305)555-1234"},
      {phone(), "0005551234", "(000)555-1234"},
      {phone(), "0000000000", "             "},  // unflagged zeros stay
      {phone(0x14, true), "0000000", "             "},
      {phone(), "3050000000", "(305)xyz-    "},  // non-digits count as zeros
      {phone(0x14, true), "5551234", "(   )555-1234"},
      {phone(0x14, true), "5551234", "(000)555-1234"},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(picture_deformat(c.shown, &c.picture), c.value) << c.shown;
  }
}

// Here a pointer is enough, since the catalogue pictures outlive the table.
struct StringCase {
  const Picture* picture;
  std::string value;
  std::string shown;
};

TEST(PictureString, CutsOrPadsToLength) {
  // Text that is too long loses its end instead of turning into asterisks as an oversized number
  // does: "Fourteen chars" has 14 characters and drops its last.
  const StringCase cases[] = {
      {&pic_str13, "", std::string(13, ' ')},
      {&pic_str13, "Hello", "Hello        "},
      {&pic_str13, "Exactly13char", "Exactly13char"},
      {&pic_str13, "Fourteen chars", "Fourteen char"},
      {&pic_str25, "", std::string(25, ' ')},
      {&pic_str25, "First National Bank", "First National Bank      "},
      {&pic_str25, std::string(25, 'x'), std::string(25, 'x')},
      {&pic_str25, std::string(26, 'y'), std::string(25, 'y')},
      {&pic_str40, "", std::string(40, ' ')},
      {&pic_str40, "C:\\CHECKS", "C:\\CHECKS" + std::string(31, ' ')},
      {&pic_str40, std::string(40, 'a'), std::string(40, 'a')},
      {&pic_str40, std::string(41, 'b'), std::string(40, 'b')},
      {&pic_str46, "", std::string(46, ' ')},
      {&pic_str46, "Rent", "Rent" + std::string(42, ' ')},
      {&pic_str46, std::string(46, 'c'), std::string(46, 'c')},
      {&pic_str46, std::string(300, 'd'), std::string(46, 'd')},
      {&pic_str78, "", std::string(78, ' ')},
      {&pic_str78, "ONE HUNDRED", "ONE HUNDRED" + std::string(67, ' ')},
      {&pic_str78, std::string(78, 'e'), std::string(78, 'e')},
      {&pic_str78, std::string(79, 'f'), std::string(78, 'f')},
  };
  for (const StringCase& c : cases) {
    EXPECT_EQ(picture_format(c.value, *c.picture), c.shown) << c.value;
  }
}

// A string-pictured value is its own text when read as a value; only the deformat
// statement reads a plain number from it.
TEST(PictureString, CodecKeepsTheText) {
  // Going through the codec interface keeps inner and trailing blanks, whereas picture_deformat
  // skips the letters and returns just "12".
  const PictureCodec& codec = pic_str13;
  EXPECT_EQ(codec.deformat_text("Acme  Co.   "), "Acme  Co.   ");
  EXPECT_EQ(picture_deformat("Acme 12 Co.", &pic_str13), "12");
  EXPECT_TRUE(codec.holds_text());
  EXPECT_FALSE(static_cast<const PictureCodec&>(pic_date).holds_text());
}

}  // namespace
}  // namespace tw
