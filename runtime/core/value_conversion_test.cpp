// Conversions between the value types, packed decimal images, comparison and truth.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/decimal.h"
#include "runtime/core/value.h"
#include "runtime/core/variables.h"

namespace tw {
namespace {

// A copy of a variable's bytes and shape that can sit in a table of cases (a
// ValueRef of a temporary would dangle).
struct Held {
  // held() copies a variable's bytes in here with no length check, so a type in a case table must
  // have a kSize of at most 256.
  std::uint8_t bytes[256];
  ValueRef shape;
  // The data pointer is set anew on each call, because shape still points at the variable held()
  // was given and the Held itself may have been copied since. The const_cast lets const table
  // entries be viewed; the view is for reading, as writing through it to a const entry is
  // undefined behaviour.
  ValueRef ref() const {
    ValueRef r = shape;
    r.data = const_cast<std::uint8_t*>(bytes);
    return r;
  }
};

// Copies the bytes while v is alive, which for a temporary is until the end of the full
// expression. The pointer kept in h.shape is not usable afterwards; ref() replaces it.
template <class V>
Held held(const V& v) {
  Held h;
  std::memcpy(h.bytes, v.data(), V::kSize);
  h.shape = v.ref();
  return h;
}

// Packs v as DECIMAL(d, f) and returns the raw bytes. The buffer starts as 0xEE rather than 0, so
// a byte or spare nibble that decimal_from_real leaves unwritten shows up as a mismatch.
std::vector<std::uint8_t> image(int d, int f, double v) {
  std::vector<std::uint8_t> b(decimal_size(d, f), 0xEE);
  decimal_from_real(b.data(), d, f, v);
  return b;
}

TEST(DecimalImage, SizesAndExactBytes) {
  // The division in (d + f + 2) / 2 drops the remainder: DECIMAL(5, 2) gives 9 / 2 = 4 bytes,
  // DECIMAL(5, 0) gives 7 / 2 = 3.
  EXPECT_EQ(decimal_size(5, 2), 4);
  EXPECT_EQ(decimal_size(5, 0), 3);
  EXPECT_EQ(decimal_size(11, 0), 6);
  EXPECT_EQ(decimal_size(9, 2), 6);
  // Eight nibbles: the sign 0, the integer digits 0 0 0 1 2, then the decimals 3 4.
  EXPECT_EQ(image(5, 2, 12.34), (std::vector<std::uint8_t>{0x00, 0x00, 0x12, 0x34}));
  EXPECT_EQ(image(5, 2, -12.34), (std::vector<std::uint8_t>{0x80, 0x00, 0x12, 0x34}));
  // d + f odd: the last byte is full. d + f even: the low nibble of the last byte is 0.
  EXPECT_EQ(image(5, 0, -12345), (std::vector<std::uint8_t>{0x81, 0x23, 0x45}));
  EXPECT_EQ(image(7, 2, 1234567.89), (std::vector<std::uint8_t>{0x01, 0x23, 0x45, 0x67, 0x89}));
  EXPECT_EQ(image(6, 2, 123456.78), (std::vector<std::uint8_t>{0x01, 0x23, 0x45, 0x67, 0x80}));
}

// One conversion: `in` is packed as DECIMAL(d, f) and must read back as exactly `out`. The sign
// bit has its own field because -0.0 == 0.0, so comparing `out` alone would accept a zero stored
// with its sign set.
struct RoundCase {
  int d, f;
  double in;
  double out;
  bool negative_image;
};

TEST(DecimalImage, RealRoundsHalfAwayFromZeroModuloDigits) {
  // Rounding comes before the high digits are dropped: 99999.995 becomes 100000.00, whose sixth
  // integer digit does not fit, so 0 remains. 1.005 gives 1.00 because the nearest double lies
  // just below 1.005. -0.004 rounds to zero and must lose its sign, while -0.005 reaches -0.01 and
  // keeps it.
  const RoundCase cases[] = {
      {5, 2, 0.005, 0.01, false},
      {5, 2, 0.004, 0.0, false},
      {5, 2, -0.004, 0.0, false},
      {5, 2, -0.005, -0.01, true},
      {5, 2, 123456.78, 23456.78, false},
      {5, 2, -123456.78, -23456.78, true},
      {5, 2, 2.345, 2.35, false},
      {5, 2, -2.345, -2.35, true},
      {5, 2, 1.005, 1.00, false},
      {5, 2, 99999.994, 99999.99, false},
      {5, 2, 99999.995, 0.0, false},
      {5, 2, 100000.0, 0.0, false},
      {7, 0, 0.5, 1.0, false},
      {7, 0, -0.5, -1.0, true},
      {7, 0, 0.49, 0.0, false},
      {7, 0, 12345678.0, 2345678.0, false},
      {11, 0, 99999999999.4, 99999999999.0, false},
      {9, 2, -1234567.891, -1234567.89, true},
      {5, 2, -0.0, 0.0, false},
      {5, 2, NAN, 0.0, false},
      {5, 2, INFINITY, 0.0, false},
      {5, 2, -INFINITY, 0.0, false},
      {5, 2, 1e20, 0.0, false},
      {5, 2, 123456789012.5, 89012.5, false},
      {5, 2, 5e-324, 0.0, false},
  };
  for (const RoundCase& c : cases) {
    const auto b = image(c.d, c.f, c.in);
    EXPECT_EQ(decimal_to_real(b.data(), c.d, c.f), c.out) << c.in << " in " << c.d << "," << c.f;
    EXPECT_EQ((b[0] & 0x80) != 0, c.negative_image) << c.in;
    EXPECT_EQ(b[0] & 0x70, 0) << "only the sign bit in the sign nibble: " << c.in;
  }
}

// Every image of a shape survives image -> REAL -> image, and the REAL is the double
// nearest to the decimal digits (integer value / 10^f, exact for these sizes).
TEST(DecimalImage, RoundTripsThroughReal) {
  struct Shape {
    int d, f;
  };
  for (const Shape s : {Shape{5, 2}, Shape{7, 0}, Shape{7, 2}, Shape{9, 2}, Shape{11, 0}}) {
    const double scale = std::pow(10.0, s.f);
    // The largest count of last-place units the shape holds, 9999999 for DECIMAL(5, 2). With at
    // most 11 digits, each count is an exact double, so the division by scale below is the sole
    // rounding step.
    const std::int64_t max = static_cast<std::int64_t>(std::pow(10.0, s.d + s.f)) - 1;
    std::vector<std::int64_t> units = {0,   1,    5,      9,   10,      99,      100,
                                       101, 1234, 999999, max, max - 1, max / 2, max / 3};
    // Adds 7, 22, 67, 202 and so on, roughly tripling, so that numbers of each length up to the
    // full width are tried without walking the whole range.
    for (std::int64_t u = 7; u < max; u = u * 3 + 1) units.push_back(u);
    for (std::int64_t u : units) {
      for (const int sign : {1, -1}) {
        const double expected = sign * (static_cast<double>(u) / scale);
        const auto b = image(s.d, s.f, expected);
        const double back = decimal_to_real(b.data(), s.d, s.f);
        EXPECT_EQ(back, expected) << s.d << "," << s.f << " " << u;
        EXPECT_EQ(image(s.d, s.f, back), b) << s.d << "," << s.f << " " << u;
        // For u = 0 and sign -1 the input is -0.0, and its image must still have the sign bit
        // clear.
        EXPECT_EQ((b[0] & 0x80) != 0, sign < 0 && u != 0);
      }
    }
  }
}

// The image of the double's exact decimal expansion (plus half a unit of the last
// place, cut there, integer digits modulo 10^d), written out by printing the double
// with every digit it has: the slow, plainly right way, against which the images of
// money-sized values (made without text) are checked.
std::vector<std::uint8_t> image_by_text(int d, int f, double v) {
  std::vector<std::uint8_t> b(decimal_size(d, f), 0);
  // Adding half a last-place unit and cutting later rounds half away from zero: with f = 2, 2.345
  // + 0.005 is cut to 2.35. The sum is itself a double, so a near tie is decided by that rounded
  // sum. The sign is left out here and put back at the end.
  const double m = std::fabs(v) + 0.5 / std::pow(10.0, f);
  // The largest double has 309 integer digits; with the point, 1100 decimals and the terminator
  // that is 1411 characters. The smallest double needs 1074 decimals, so 1100 are enough to print
  // it in full.
  char text[1600];
  const int n = std::snprintf(text, sizeof text, "%.*f", 1100, m);
  const char* point = std::strchr(text, '.');
  const int int_len = static_cast<int>(point - text);
  std::string digits;
  for (int k = 0; k < d; ++k) {
    // Lines up the last d integer digits. With d = 5 and "12.35", int_len is 2 and pos runs from
    // -3 to 1, giving 00012; with six integer digits pos starts at 1 and the leading digit is
    // dropped.
    const int pos = int_len - d + k;
    digits += pos >= 0 ? text[pos] : '0';
  }
  // Cuts without rounding, as the half unit is already in m.
  digits.append(point + 1, static_cast<std::size_t>(f));
  bool any = false;
  for (int k = 0; k < d + f; ++k) {
    const int digit = digits[static_cast<std::size_t>(k)] - '0';
    any = any || digit != 0;
    // Nibble 0 is the sign, so digit k goes to nibble k + 1. Even nibbles are the high half of
    // their byte, odd ones the low half: the first digit shares byte 0 with the sign.
    const int nib = 1 + k;
    b[static_cast<std::size_t>(nib / 2)] |=
        static_cast<std::uint8_t>(nib % 2 == 0 ? digit << 4 : digit);
  }
  // The sign depends on the digits that were kept, not on v: -100000.0 in DECIMAL(5, 2) leaves
  // only zeros and must stay unsigned.
  if (std::signbit(v) && any) b[0] |= 0x80;
  (void)n;
  return b;
}

// Random doubles near cents, exact halves and ties, tiny and large values, in the
// shapes the program uses: the image and the value read back equal the text way's.
TEST(DecimalImage, ImagesEqualTheExactExpansionOfTheDouble) {
  // The fixed seed yields the same values on each run, so a failure can be reproduced.
  std::mt19937_64 rng(42);
  struct Shape {
    int d, f;
  };
  for (const Shape s :
       {Shape{5, 2}, Shape{7, 0}, Shape{7, 2}, Shape{9, 2}, Shape{2, 0}, Shape{11, 4}}) {
    for (int i = 0; i < 4000; ++i) {
      // Ranges from -10000000000 to 9999999999, which is up to 100 million either way once divided
      // by 100.
      const std::int64_t cents = static_cast<std::int64_t>(rng() % 20000000000ULL) - 10000000000LL;
      double v = 0;
      switch (i % 5) {
        case 0:
          v = static_cast<double>(cents) / 100;
          break;
        case 1:
          v = static_cast<double>(cents) / 100 + 0.005;
          break;  // ties
        case 2:
          // Three decimals, so a value ending in 5 falls on or beside a tie for the shapes with
          // two places.
          v = static_cast<double>(cents) / 1000;
          break;
        case 3:
          // The shift leaves 53 bits, which a double holds exactly, and the exponent runs from -60
          // to 19. The results are not negative and reach from tiny fractions to nearly 2^72.
          v = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 80) - 60);
          break;
        default:
          v = static_cast<double>(cents) * 12345.678;
          break;  // beyond the digits
      }
      // ASSERT ends the test at the first mismatch, instead of reporting up to 4000 values for
      // each of the six shapes.
      ASSERT_EQ(image(s.d, s.f, v), image_by_text(s.d, s.f, v)) << s.d << "," << s.f << " " << v;
      const auto b = image_by_text(s.d, s.f, v);
      std::string text;
      // Writes the digits of the image back out as text, with the point after d of them, so that
      // strtod supplies the nearest double as an independent expected value. With f = 0 the loop
      // ends before k reaches d, and the text has no point.
      for (int k = 0; k < s.d + s.f; ++k) {
        if (k == s.d) text += '.';
        const int nib = 1 + k;
        text += static_cast<char>('0' + (nib % 2 == 0 ? b[nib / 2] >> 4 : b[nib / 2] & 0x0F));
      }
      const double expected = (b[0] & 0x80 ? -1 : 1) * std::strtod(text.c_str(), nullptr);
      ASSERT_EQ(decimal_to_real(b.data(), s.d, s.f), expected) << text;
    }
  }
}

TEST(DecimalImage, OrderBySignThenBytes) {
  // Listed in ascending order and compared in both directions. Among the negatives the larger
  // digits are the smaller value: -12.35 comes before -12.34, so comparing digits without regard
  // to sign would fail.
  const double ordered[] = {-99999.99, -12.35, -12.34, -0.01, 0.0, 0.01, 12.34, 12.35, 99999.99};
  for (double a : ordered) {
    for (double b : ordered) {
      const auto ia = image(5, 2, a);
      const auto ib = image(5, 2, b);
      EXPECT_EQ(compare_decimal_images(ia.data(), ib.data(), 5, 2), a < b ? -1 : (a > b ? 1 : 0))
          << a << " vs " << b;
    }
  }
  // A damaged negative zero counts as zero.
  const std::uint8_t negative_zero[4] = {0x80, 0, 0, 0};
  const std::uint8_t zero[4] = {0, 0, 0, 0};
  EXPECT_EQ(compare_decimal_images(negative_zero, zero, 5, 2), 0);
}

TEST(TextToNumber, IntegerRules) {
  // The base comes from the last letter alone: in "1BH" the B is a hexadecimal digit, giving 16 +
  // 11 = 27, while "12B" gives 0 because 2 is not a binary digit. ".5" is cut at its point and
  // leaves nothing to read. "-2147483648" gives 0 although an int32 could hold it, since the limit
  // applies to the magnitude.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"12.9", 12},
      {"1FH", 31},
      {"1fh", 31},
      {"12X", 0},
      {"  -17  ", -17},
      {"+5", 5},
      {"101B", 5},
      {"101b", 5},
      {"777O", 511},
      {"8O", 0},
      {"12B", 0},
      {"1BH", 27},
      {"-1FH", -31},
      {"H", 0},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {".5", 0},
      {"- 5", 0},
      {"1 2", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483647", -2147483647},
      {"-2147483648", 0},
      {"7FFFFFFFH", 2147483647},
      {"FFFFFFFFH", 0},
      // Magnitudes beyond 32 bits must not wrap back into range.
      {"4294967297", 0},
      {"100000001H", 0},
      {"0000000000000000000000000000042", 42},
      // Only the first 32 characters count: the digits after them are never read.
      {"                                7", 0},
      {"0000000000000000000000000000000123", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(text_to_long(c.text), c.value) << '"' << c.text << '"';
  // The 32-character window: 31 zeros and a 9 read as 9, 32 zeros and a 9 as 0.
  EXPECT_EQ(text_to_long(std::string(31, '0') + "9"), 9);
  EXPECT_EQ(text_to_long(std::string(32, '0') + "9"), 0);
}

TEST(TextToNumber, RealRules) {
  // The whole text must be a decimal number, so "inf", "nan" and "0x10", which strtod would
  // accept, give 0. The base letters belong to integers: "1FH" is 31 as a LONG but 0 here. "1E999"
  // gives 0, not infinity.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1E3", 1000.0}, {"12X", 0.0},   {"  12.5 ", 12.5},
      {"-.5", -0.5},   {"2.", 2.0},    {"+1e-2", 0.01},
      {"1e", 0.0},     {"e5", 0.0},    {".", 0.0},
      {"1.2.3", 0.0},  {"inf", 0.0},   {"nan", 0.0},
      {"0x10", 0.0},   {"1E999", 0.0}, {"1FH", 0.0},
      {"12 5", 0.0},   {"-0", 0.0},    {"123456789.125", 123456789.125},
  };
  for (const auto& c : cases) EXPECT_EQ(text_to_real(c.text), c.value) << '"' << c.text << '"';
  // The 5 is the 32nd character and still counts; with one more blank it falls outside the window
  // and only blanks are left.
  EXPECT_EQ(text_to_real(std::string(31, ' ') + "5"), 5.0);
  EXPECT_EQ(text_to_real(std::string(32, ' ') + "5"), 0.0);
}

TEST(RealToText, ShortestUpToFourteenDigits) {
  // Limiting to 14 digits turns 0.30000000000000004, the sum of 0.1 and 0.2, into "0.3". A
  // 15-digit integer keeps its length but has its last digit replaced by 0. 1e-7 is still written
  // plainly, and 1.5e-8 takes an exponent of at least two digits.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {12.5, "12.5"},
      {-12.5, "-12.5"},
      {100.0, "100"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.33333333333333"},
      {2.0 / 3, "0.66666666666667"},
      {-0.001, "-0.001"},
      {1e-7, "0.0000001"},
      {1.5e-8, "1.5E-08"},
      {99999999999999.0, "99999999999999"},
      {123456789012345.0, "123456789012340"},
      {1e15, "1E+15"},
      {-2.5e300, "-2.5E+300"},
      {NAN, "0"},
      {INFINITY, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(real_to_text(c.value), c.text) << c.value;
}

TEST(RealToText, ReadsBackAsTheSameFourteenDigits) {
  const double values[] = {1.0 / 7,
                           -2.0 / 9,
                           1e-12,
                           6.02214076e23,
                           12345.678901234567,
                           -4.9e-324,
                           1.7976931348623157e308,
                           0.07,
                           123456.78};
  for (double v : values) {
    const std::string text = real_to_text(v);
    // The longest form is a negative number just above 1E-7 in size: sign, "0.", six zeros and 14
    // digits make 23. That stays inside the 32 characters text_to_real looks at.
    EXPECT_LE(text.size(), 23u) << text;
    const double back = text_to_real(text);
    EXPECT_EQ(real_to_text(back), text);
    // Cutting to 14 digits changes a value by at most 5 parts in 10^14, hence the 1e-13. The ratio
    // is skipped at the extremes, where -4.9e-324 has too few significant bits for it to mean
    // anything.
    if (std::fabs(v) > 1e-300 && std::fabs(v) < 1e300) {
      EXPECT_NEAR(back / v, 1.0, 1e-13) << text;
    }
  }
}

TEST(IntegerNarrowing, SignAndLowBits) {
  // A SHORT keeps the sign and 15 bits: 40000 - 32768 = 7232, and 65535 gives 32767 rather than
  // the -1 of a plain 16-bit cut. A BYTE keeps the low 8 bits without a sign: 300 - 256 = 44, and
  // -1 gives 255.
  const struct {
    std::int32_t in;
    std::int32_t as_short;
    std::int32_t as_byte;
  } cases[] = {
      {40000, 7232, 0x40}, {-40000, -7232, 0xC0}, {32767, 32767, 255},
      {-32768, -32768, 0}, {32768, 0, 0},         {-1, -1, 255},
      {65535, 32767, 255}, {300, 300, 44},        {-2147483647 - 1, -32768, 0},
  };
  for (const auto& c : cases) {
    Short s;
    Byte b;
    s = c.in;
    b = c.in;
    EXPECT_EQ(s.get(), c.as_short) << c.in;
    EXPECT_EQ(b.get(), c.as_byte) << c.in;
  }
  Byte high;
  high = 200;
  Long l;
  l = high;
  EXPECT_EQ(l.get(), 200);  // a BYTE reads as unsigned
}

TEST(Assignment, EveryPairOfTypes) {
  Long l;
  Short s;
  Byte b;
  Real r;
  Decimal<5, 2> d;
  String<8> str;

  r = -12.99;
  l = r;
  EXPECT_EQ(l.get(), -12);  // truncated toward zero
  r = 3e9;
  l = r;
  // 3000000000 - 2^32 = -1294967296.
  EXPECT_EQ(l.get(), static_cast<std::int32_t>(3000000000u));  // high bits dropped
  r = NAN;
  l = r;
  EXPECT_EQ(l.get(), 0);

  d = 12.345;
  EXPECT_EQ(d.get(), 12.35);
  l = d;
  EXPECT_EQ(l.get(), 12);
  d = -7.99;
  s = d;
  EXPECT_EQ(s.get(), -7);
  r = d;
  EXPECT_EQ(r.get(), -7.99);
  str = d;
  EXPECT_EQ(str.view(), "-7.99   ");
  d = 10.5;
  str = d;
  EXPECT_EQ(str.view(), "10.5    ");

  Decimal<7, 0> whole;
  whole = Decimal<5, 2>(2.5);  // re-rounded to the destination's places
  EXPECT_EQ(whole.get(), 3.0);
  Decimal<5, 2> cents;
  cents = Decimal<7, 3>(1.235);  // by its digits: no binary error in between
  EXPECT_EQ(cents.get(), 1.24);
  cents = Decimal<7, 3>(-1.235);
  EXPECT_EQ(cents.get(), -1.24);
  cents = Decimal<7, 3>(-0.004);
  EXPECT_EQ(cents.bytes()[0], 0x00);  // rounded to zero: sign clear
  Decimal<3, 2> short_amount;
  short_amount = Decimal<9, 2>(-1234.565);  // high digits dropped
  // The value is rounded when the DECIMAL(9, 2) is built, to -1234.57; the assignment then drops
  // the leading 1 and keeps the sign.
  EXPECT_EQ(short_amount.get(), -234.57);
  Decimal<5, 4> more_places;
  more_places = Decimal<5, 2>(-12.34);
  EXPECT_EQ(more_places.get(), -12.34);

  l = -42;
  str = l;
  EXPECT_EQ(str.view(), "-42     ");
  r = l;
  EXPECT_EQ(r.get(), -42.0);
  d = l;
  EXPECT_EQ(d.get(), -42.0);

  str = "  12.9";
  l = str;
  EXPECT_EQ(l.get(), 12);
  str = "1E3";
  r = str;
  EXPECT_EQ(r.get(), 1000.0);
  str = "2.345";
  d = str;
  EXPECT_EQ(d.get(), 2.35);
  str = "1FH";
  b = str;
  EXPECT_EQ(b.get(), 31);

  String<3> small;
  small = "ABCDEF";
  EXPECT_EQ(small.view(), "ABC");
  str = small;
  EXPECT_EQ(str.view(), "ABC     ");

  // A string assigned from an overlapping part of itself.
  String<6> overlap("ABCDEF");
  // The source is bytes 2 to 5 of the destination. Blank-padding bytes 4 and 5 before moving the
  // text would wipe out E and F.
  assign(overlap.ref(), ValueRef::string(overlap.data() + 2, 4));
  EXPECT_EQ(overlap.view(), "CDEF  ");
}

// A picture that shows numbers as [n] and reads them back.
class BracketPicture : public PictureCodec {
 public:
  // Returns the text without padding; the assignment fills the field up to its length with blanks.
  std::string format_text(std::string_view canonical) const override {
    return "[" + std::string(canonical) + "]";
  }
  // Cutting at the closing bracket also removes the blanks that pad the field, so "[12.5]  " gives
  // "12.5". Text without brackets comes back unchanged.
  std::string deformat_text(std::string_view shown) const override {
    std::string s(shown);
    if (!s.empty() && s.front() == '[') s.erase(0, 1);
    if (const auto end = s.find(']'); end != std::string::npos) s.erase(end);
    return s;
  }
};

TEST(Assignment, PicturedValuesFormatAndDeformatThroughTheirPicture) {
  const BracketPicture picture;
  std::uint8_t shown[8];
  ValueRef field = ValueRef::string(shown, 8);
  // From here on the bytes hold shown text, although the type is STRING. The view keeps a plain
  // pointer, so the picture must outlive it. BracketPicture does not override holds_text(), so the
  // field counts as a number when it is cleared or tested for truth.
  field.picture = &picture;

  Decimal<5, 2> amount(12.5);
  assign(field, amount);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(shown), 8), "[12.5]  ");

  Long number;
  number = field;  // deformatted to "12.5", then read as a LONG
  EXPECT_EQ(number.get(), 12);
  EXPECT_EQ(value_to_text(field), "12.5");
  EXPECT_TRUE(value_true(field));
  // A pictured value counts as text, but a REAL on the other side makes the comparison numeric,
  // 12.5 against 12.5.
  EXPECT_EQ(compare_values(field, Real(12.5)), 0);

  clear_value(field);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(shown), 8), "[0]     ");
  EXPECT_FALSE(value_true(field));
}

TEST(Clear, NumbersZeroStringsBlanksGroupsByMember) {
  // The members take 4 + 4 + 4 + 4 = 16 bytes and must lie without gaps, because the test compares
  // the struct's raw bytes.
  struct Rec {
    Long n;
    Decimal<5, 2> amount;
    String<4> name;
    Array<Short, 2> codes;
  } rec;
  rec.n = 7;
  rec.amount = -1.5;
  rec.name = "WXYZ";
  rec.codes.element_unchecked(0) = 3;
  rec.codes.element_unchecked(1) = 4;
  const GroupLayout layout = layout_of(rec, rec.n, rec.amount, rec.name, rec.codes);
  ASSERT_EQ(layout.members().size(), 4u);
  // The array is one member with a count, not one member per element.
  EXPECT_EQ(layout.members()[3].count, 2);
  clear_value(group_ref(rec, &layout));
  const std::uint8_t expected[] = {0, 0, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', 0, 0, 0, 0};
  // Stops here if the sizes differ, since the memcmp below would otherwise read past the end of
  // `expected`.
  ASSERT_EQ(sizeof rec, sizeof expected);
  EXPECT_EQ(std::memcmp(&rec, expected, sizeof rec), 0);

  // Without a layout a group is a string: all blanks.
  rec.n = 7;
  clear_value(group_ref(rec));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&rec), sizeof rec), std::string(16, ' '));
}

TEST(Compare, FourRules) {
  // Pairs of DECIMALs in this table share one shape. The result may depend on which side is left
  // when the shapes differ, and that would break the swapped check in the loop, so the mixed pair
  // is tested separately.
  const struct {
    Held a, b;
    int expected;
    const char* what;
  } cases[] = {
      {held(String<3>("ABC")), held(String<6>("ABC   ")), 0, "trailing blanks never matter"},
      {held(String<3>("ABC")), held(String<3>("ABD")), -1, "by character code"},
      {held(String<3>("ABC")), held(String<3>("abc")), -1, "case differs"},
      {held(String<4>("AB\x01 ")), held(String<2>("AB")), -1,
       "a longer text below blank is smaller"},
      {held(String<4>("ABC~")), held(String<3>("ABC")), 1, "a longer text above blank is greater"},
      {held(String<1>("\xE9")), held(String<1>("z")), 1, "characters are unsigned"},
      {held(Decimal<5, 2>(12.5)), held(String<4>("12.5")), 0, "a DECIMAL against text is numeric"},
      {held(String<5>("12.50")), held(Decimal<5, 2>(12.5)), 0, "on either side"},
      {held(Decimal<5, 2>(12.5)), held(String<5>("9")), 1, "numerically, not by text"},
      {held(Decimal<5, 2>(-0.004)), held(Long(0)), 0, "rounded to nothing equals zero"},
      {held(Decimal<5, 2>(1.0)), held(Real(1.004)), 0, "the other side takes the DECIMAL's places"},
      {held(Decimal<5, 2>(1.0)), held(Real(1.005)), 0, "1.005 as a double rounds down"},
      {held(Decimal<5, 2>(1.0)), held(Real(1.006)), -1, "and 1.006 up"},
      {held(Decimal<5, 2>(0.0)), held(Decimal<5, 2>(-0.01)), 1, "sign first"},
      {held(Decimal<5, 2>(-2.0)), held(Decimal<5, 2>(-10.0)), 1, "negatives the other way round"},
      {held(Long(-1)), held(Byte(255)), -1, "integers as integers"},
      {held(Short(-5)), held(Long(-5)), 0, "integers of different sizes"},
      {held(Long(3)), held(Real(2.5)), 1, "a REAL with anything is numeric"},
      {held(String<4>("10")), held(Long(9)), 1, "text and number compare as REAL"},
      {held(String<3>("abc")), held(Long(0)), 0, "text that is no number reads as 0"},
      {held(Real(NAN)), held(Real(1.0)), 0, "NaN is unordered: equal"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_values(c.a.ref(), c.b.ref()), c.expected) << c.what;
    EXPECT_EQ(compare_values(c.b.ref(), c.a.ref()), -c.expected) << c.what << " (swapped)";
  }
  // Two DECIMALs take the left one's shape: 1005 in DECIMAL(3,0) keeps 005.
  EXPECT_EQ(compare_values(Decimal<3, 0>(5.0), Decimal<5, 2>(1005.0)), 0);
  // With DECIMAL(5, 2) on the left, 1005.00 keeps all its digits and 5 becomes 5.00, so the same
  // two values are no longer equal.
  EXPECT_EQ(compare_values(Decimal<5, 2>(1005.0), Decimal<3, 0>(5.0)), 1);
}

TEST(Truth, NonZeroNumbersAndNonBlankStrings) {
  // The string "0" is true because strings are tested for a non-blank character and not read as
  // numbers. 1e-300 is true as well: a REAL is not rounded before the test.
  const struct {
    Held v;
    bool expected;
  } cases[] = {
      {held(Long(0)), false},
      {held(Long(-1)), true},
      {held(Byte(0)), false},
      {held(Short(2)), true},
      {held(Real(0.0)), false},
      {held(Real(-0.0)), false},
      {held(Real(1e-300)), true},
      {held(Decimal<5, 2>(0.0)), false},
      {held(Decimal<5, 2>(-0.01)), true},
      {held(String<3>("   ")), false},
      {held(String<3>("  x")), true},
      {held(String<1>("0")), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(value_true(c.v.ref()), c.expected) << value_to_text(c.v.ref());
}

TEST(FieldView, InsideTheGroupOrNull) {
  std::uint8_t record[10] = {};
  const ValueRef group = ValueRef::group(record, 10);
  // The shape needs no data of its own. DECIMAL(5, 2) takes 4 bytes, so at offset 6 it ends
  // exactly at the group's 10 bytes and is still valid; at offset 7 it would need 11.
  const ValueRef amount = field_view(group, 6, ValueRef::decimal(nullptr, 5, 2));
  assign_real(amount, 12.34);
  EXPECT_EQ(record[8], 0x12);
  EXPECT_EQ(record[9], 0x34);
  const ValueRef outside = field_view(group, 7, ValueRef::decimal(nullptr, 5, 2));
  EXPECT_EQ(outside.data, nullptr);
  assign_real(outside, 1.0);  // does nothing
  EXPECT_EQ(value_to_real(outside), 0.0);
  // The last byte still holds the 0x34 of the first assignment, so the null view wrote nothing
  // there.
  EXPECT_EQ(record[9], 0x34);
}

}  // namespace
}  // namespace tw
