#include <gtest/gtest.h>

#include <string>

#include "runtime/screen/picture/picture.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw {
namespace {

struct FormatCase {
  const Picture* picture;
  const char* value;
  const char* shown;
};

// Every numeric stored picture with its zero, a typical value, its largest value and
// one too large, then the rules that need a particular value.
const FormatCase kNumericFormat[] = {
    {&pic_dollars_11, "0", "      $0.00"},
    {&pic_dollars_11, "1234.5", "  $1,234.50"},
    {&pic_dollars_11, "999999.99", "$999,999.99"},
    {&pic_dollars_11, "1000000", "***********"},
    {&pic_dollars_11, "12.345", "     $12.35"},      // comma dropped, currency floats
    {&pic_dollars_11, "999999.995", "***********"},  // the carry makes a seventh digit
    {&pic_dollars_11, "-5", "      $5.00"},          // no sign position: no sign
    {&pic_dollars_11, "1E3", "  $1,000.00"},
    {&pic_dollars_11, "1.5E-1", "      $0.15"},
    {&pic_dollars_11, "12X", "      $0.00"},  // not a number: zero
    {&pic_dollars_10, "0", "     $0.00"},
    {&pic_dollars_10, "54321.09", "$54,321.09"},
    {&pic_dollars_10, "99999.99", "$99,999.99"},
    {&pic_dollars_10, "1234567", "**********"},
    {&pic_paren_11, "0", "      0.00 "},
    {&pic_paren_11, "-12.345", "    (12.35)"},
    {&pic_paren_11, "-99999.99", "(99,999.99)"},
    {&pic_paren_11, "99999.99", " 99,999.99 "},
    {&pic_paren_11, "-100000", "***********"},
    {&pic_paren_11, "-0.004", "     (0.00)"},  // rounds to zero, digits left: signed
    {&pic_paren_11, "-0.5", "     (0.50)"},
    {&pic_amount_9, "0", "     0.00"},
    {&pic_amount_9, "1234.5", " 1,234.50"},
    {&pic_amount_9, "99999.99", "99,999.99"},
    {&pic_amount_9, "100000", "*********"},
    {&pic_amount_9, "0.5", "     0.50"},
    {&pic_amount_9, "-5", "     5.00"},
    {&pic_amount_9, "999.995", " 1,000.00"},  // the carry still fits
    {&pic_amount_9b, "0", "         "},
    {&pic_amount_9b, "-0.000", "         "},
    {&pic_amount_9b, "12.5", "    12.50"},
    {&pic_amount_9b, "99999.99", "99,999.99"},
    {&pic_amount_9b, "123456", "*********"},
    {&pic_amount_7, "0", "   0.00"},
    {&pic_amount_7, "12.5", "  12.50"},
    {&pic_amount_7, "9999.99", "9999.99"},
    {&pic_amount_7, "10000", "*******"},
    {&pic_amount_7, "9999.995", "*******"},  // rounding carries into a fifth digit
    {&pic_num8, "0", "       0"},
    {&pic_num8, "1234567", " 1234567"},
    {&pic_num8, "99999999", "99999999"},
    {&pic_num8, "100000000", "********"},
    {&pic_num5, "0", "    0"},
    {&pic_num5, "42", "   42"},
    {&pic_num5, "99999", "99999"},
    {&pic_num5, "100000", "*****"},
    {&pic_num5, "12.7", "   13"},
    {&pic_num5, "0.4", "    0"},
    {&pic_num5, "0.5", "    1"},
    {&pic_num5, "99999.5", "*****"},
    {&pic_num5b, "0", "     "},
    {&pic_num5b, "42", "   42"},
    {&pic_num5b, "99999", "99999"},
    {&pic_num5b, "100000", "*****"},
    {&pic_num5z, "0", "00000"},
    {&pic_num5z, "42", "00042"},
    {&pic_num5z, "99999", "99999"},
    {&pic_num5z, "100000", "*****"},
    {&pic_num5zb, "0", "     "},
    {&pic_num5zb, "42", "00042"},
    {&pic_num5zb, "99999", "99999"},
    {&pic_num5zb, "100000", "*****"},
    {&pic_num3, "0", "  0"},
    {&pic_num3, "7", "  7"},
    {&pic_num3, "999", "999"},
    {&pic_num3, "1000", "***"},
    {&pic_num2, "0", " 0"},
    {&pic_num2, "5", " 5"},
    {&pic_num2, "99", "99"},
    {&pic_num2, "100", "**"},
    {&pic_num2b, "0", "  "},
    {&pic_num2b, "12", "12"},
    {&pic_num2b, "99", "99"},
    {&pic_num2b, "100", "**"},
    {&pic_num2z, "0", "00"},
    {&pic_num2z, "5", "05"},
    {&pic_num2z, "99", "99"},
    {&pic_num2z, "100", "**"},
};

TEST(PictureNumeric, FormatsThroughEveryStoredPicture) {
  for (const FormatCase& c : kNumericFormat) {
    EXPECT_EQ(picture_format(c.value, *c.picture), c.shown) << c.value;
  }
}

// The template editor's view: fixed places for sign and currency, no blank-when-zero.
const FormatCase kNumericFixed[] = {
    {&pic_dollars_11, "1234.5", "$  1,234.50"},
    {&pic_dollars_11, "0", "$      0.00"},
    {&pic_dollars_10, "99999.99", "$99,999.99"},
    {&pic_paren_11, "-12.345", "(    12.35)"},
    {&pic_paren_11, "12.345", "     12.35 "},
    {&pic_amount_9b, "0", "     0.00"},
    {&pic_num5zb, "0", "00000"},
    {&pic_num5b, "0", "    0"},
    {&pic_num5, "42", "   42"},
    {&pic_amount_9, "100000", "*********"},
};

TEST(PictureNumeric, FixedModeKeepsSignAndCurrencyInPlace) {
  for (const FormatCase& c : kNumericFixed) {
    EXPECT_EQ(picture_format_fixed(c.value, *c.picture), c.shown) << c.value;
  }
}

// The sign goes only when rounding leaves no digit at all; a value rounded to zero
// that keeps its decimal digits keeps its sign too.
TEST(PictureNumeric, SignOfAValueThatRoundsToZero) {
  EXPECT_EQ(picture_format("-0.001", pic_paren_11), "     (0.00)");
  EXPECT_EQ(picture_format("-0.001", pic_num5), "    0");  // no sign position

  // "(999)" without decimals: -0.3 rounds to no digit, -0.7 to 1.
  PictureRecord whole{.length = 5,
                      .class_byte = 0x10,
                      .units_index = 3,
                      .first_digit = 1,
                      .last_digit = 3,
                      .digit_count = 3,
                      .integer_digits = 3,
                      .left_sign = '(',
                      .left_sign_index = 0,
                      .right_sign = ')',
                      .right_sign_index = 4,
                      .flags = 0x60,
                      .tokens = {0x0828, 0x2700, 0x2700, 0x1700, 0x0329}};
  Picture p(whole);
  EXPECT_EQ(picture_format("-0.3", p), "   0 ");
  EXPECT_EQ(picture_format("-0.7", p), "(  1)");
}

// Numeric pictures that are not stored but that the rules must handle: a fixed left
// sign and a right minus, a non-floating currency, a comma without digits left of it.
TEST(PictureNumeric, FixedSignsAndNonFloatingLiterals) {
  // "-9,999.99-": left sign at 0, right sign at 9, not floating.
  PictureRecord signs{
      .length = 10,
      .class_byte = 0x10,
      .units_index = 4,
      .first_digit = 1,
      .last_digit = 8,
      .digit_count = 6,
      .integer_digits = 4,
      .decimal_digits = 2,
      .point_index = 6,
      .point_char = '.',
      .left_sign = '-',
      .left_sign_index = 0,
      .right_sign = '-',
      .right_sign_index = 9,
      .flags = 0x60,
      .tokens = {0x082D, 0x0700, 0x212C, 0x0700, 0x1700, 0x0700, 0x062E, 0x0700, 0x0700, 0x032D}};
  Picture p(signs);
  EXPECT_EQ(picture_format("-1234.5", p), "-1,234.50-");
  EXPECT_EQ(picture_format("12", p), "    12.00 ");
  EXPECT_EQ(picture_format("-0.25", p), "-    0.25-");
  EXPECT_EQ(picture_deformat("-1,234.50-", &p), "-1234.5");

  // "$99.99" with the currency as a plain literal (not floating): it stays at 0.
  PictureRecord literal{.length = 6,
                        .class_byte = 0x10,
                        .units_index = 2,
                        .first_digit = 1,
                        .last_digit = 5,
                        .digit_count = 4,
                        .integer_digits = 2,
                        .decimal_digits = 2,
                        .point_index = 3,
                        .point_char = '.',
                        .tokens = {0x0924, 0x0700, 0x1700, 0x062E, 0x0700, 0x0700}};
  EXPECT_EQ(picture_format("5", Picture(literal)), "$ 5.00");
  EXPECT_EQ(picture_format("0.5", Picture(literal)), "$ 0.50");

  // "$.99" floating: no room for a zero before the point, but room for the "$".
  PictureRecord tight{.length = 4,
                      .class_byte = 0x10,
                      .units_index = 0,
                      .first_digit = 2,
                      .last_digit = 3,
                      .digit_count = 2,
                      .integer_digits = 0,
                      .decimal_digits = 2,
                      .point_index = 1,
                      .point_char = '.',
                      .currency = {'$'},
                      .flags = 0x19,
                      .tokens = {0x0924, 0x062E, 0x0700, 0x0700}};
  EXPECT_EQ(picture_format("0.5", Picture(tight)), "$.50");
  EXPECT_EQ(picture_format("1", Picture(tight)), "****");
}

struct DeformatCase {
  const Picture* picture;  // nullptr: no picture
  const char* shown;
  const char* value;
};

const DeformatCase kNumericDeformat[] = {
    {&pic_dollars_11, "  $1,234.50", "1234.5"},
    {&pic_dollars_11, "$999,999.99", "999999.99"},
    {&pic_dollars_11, "      $0.00", "0.0"},
    {&pic_paren_11, "    (12.35)", "-12.35"},
    {&pic_paren_11, "(    12.35)", "-12.35"},
    {&pic_paren_11, "      0.00 ", "0.0"},
    {&pic_amount_9, "12,345.00", "12345.0"},
    {&pic_amount_9, "         ", "0.0"},   // blanks count as zeros
    {&pic_amount_9, "    -5.00", "-5.0"},  // a '-' in a digit position
    {&pic_amount_9, "ab,12.3x5", "12.5"},  // other characters are skipped
    {&pic_amount_7, "   0.05", "0.05"},
    {&pic_num5, "   42", "42"},
    {&pic_num5, "  4 2", "402"},
    {&pic_num5, "     ", "0"},
    {&pic_num5z, "00042", "42"},
    {&pic_num5, "-  42", "-42"},
    {&pic_num2, "**", "0"},
    {nullptr, "  -12.50 ", "-12.50"},
    {nullptr, "1,234", "1234"},
    {nullptr, "007", "7"},
    {nullptr, "0.5", "0.5"},
    {nullptr, ".5", "0.5"},
    {nullptr, "1e5", "1E5"},
    {nullptr, "1E-05", "1E-5"},
    {nullptr, "E5", "5"},  // an exponent letter needs a digit before it
    {nullptr, "12-3", "123"},
    {nullptr, "--5", "-5"},
    {nullptr, "1.2.3", "1.23"},
    {nullptr, "-0", "0"},
    {nullptr, "abc", "0"},
    {nullptr, "", "0"},
    {&pic_str25, "$12.50", "12.50"},  // a string picture reads a plain number
};

TEST(PictureNumeric, DeformatsToCanonicalText) {
  for (const DeformatCase& c : kNumericDeformat) {
    EXPECT_EQ(picture_deformat(c.shown, c.picture), c.value) << '"' << c.shown << '"';
  }
}

TEST(PictureNumeric, DeformatReadsAtMost300Characters) {
  std::string text(299, '0');
  text += "7";  // the 300th character
  text += "8";  // the 301st, never read
  EXPECT_EQ(picture_deformat(text, nullptr), "7");
}

// The scientific class: "-9.999E+99", mantissa with one integer and three decimal
// digits, a fixed left sign, a signed two-digit exponent.
TEST(PictureScientific, FormatsMantissaAndExponent) {
  PictureRecord r{
      .length = 10,
      .class_byte = 0x11,
      .units_index = 1,
      .first_digit = 1,
      .last_digit = 9,
      .digit_count = 6,
      .integer_digits = 1,
      .decimal_digits = 3,
      .point_index = 2,
      .point_char = '.',
      .left_sign = '-',
      .left_sign_index = 0,
      .flags = 0x20,
      .tokens = {0x082D, 0x1A00, 0x062E, 0x0A00, 0x0A00, 0x0A00, 0x0445, 0x052B, 0x0700, 0x0700}};
  Picture p(r);
  const FormatCase cases[] = {
      {&p, "0", " 0.000E+00"},      {&p, "1234.5", " 1.235E+03"}, {&p, "-0.00012345", "-1.235E-04"},
      {&p, "9.9996", " 1.000E+01"}, {&p, "1E99", " 1.000E+99"},   {&p, "1E100", "**********"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(picture_format(c.value, p), c.shown) << c.value;
  EXPECT_EQ(picture_deformat(" 1.235E+03", &p), "1.235E3");
  EXPECT_EQ(picture_deformat("-1.235E-04", &p), "-1.235E-4");
  EXPECT_EQ(picture_deformat(" 1.000E+01", &p), "1.0E1");
  EXPECT_EQ(picture_deformat(" 0.000E+00", &p), "0.0");
}

}  // namespace
}  // namespace tw
