// Values shown through a picture read back as the same value, and no text, however
// malformed or long, upsets formatting or deformatting.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/day_number.h"
#include "runtime/screen/picture/picture.h"
#include "runtime/screen/picture/picture_catalogue.h"
#include "runtime/screen/picture/picture_test_pictures.h"

namespace tw {
namespace {

// Comparing as doubles ignores spelling, so "12.50" equals "12.5". Text that holds no number
// converts to 0.
double number_of(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// A canonical number: -?D+(.D+)?(E-?D+)? with D a decimal digit.
bool is_number_text(std::string_view t) {
  // The scan position is shared with the digits lambda below, which advances it and reports
  // whether it moved. A sign, point or E with no digit after it therefore fails.
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > start;
  };
  if (i < t.size() && t[i] == '-') ++i;
  if (!digits()) return false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < t.size() && t[i] == 'E') {
    ++i;
    if (i < t.size() && t[i] == '-') ++i;
    if (!digits()) return false;
  }
  // The whole text must be consumed, so a trailing blank or a second point makes it no number.
  return i == t.size();
}

// Pattern values: digits, possibly with blanks inside, never at either end.
bool is_pattern_text(std::string_view t) {
  // The empty test has to come first, because front() and back() are undefined on an empty view.
  if (t.empty() || t.front() == ' ' || t.back() == ' ') return false;
  return t.find_first_not_of("0123456789 ") == std::string_view::npos;
}

// Holds only a pointer to the picture, which must outlive the case table.
struct NumericRoundTrip {
  const Picture* picture;
  std::vector<const char*> values;
};

TEST(PictureRoundTrip, NumericValuesReadBack) {
  const NumericRoundTrip cases[] = {
      {&pic_dollars_11, {"0", "0.01", "0.5", "12.34", "1234.5", "100000", "999999.99"}},
      {&pic_dollars_10, {"0", "0.07", "99.9", "54321.09", "99999.99"}},
      {&pic_paren_11, {"0", "-0.01", "-12.35", "1234.56", "-99999.99", "99999.99"}},
      {&pic_amount_9, {"0", "0.5", "10", "1234.5", "99999.99"}},
      {&pic_amount_9b, {"0", "0.5", "10", "1234.5", "99999.99"}},
      {&pic_amount_7, {"0", "0.05", "12.5", "9999.99"}},
      {&pic_num8, {"0", "7", "1234567", "99999999"}},
      {&pic_num5, {"0", "42", "10000", "99999"}},
      {&pic_num5b, {"0", "42", "99999"}},
      {&pic_num5z, {"0", "42", "99999"}},
      {&pic_num5zb, {"0", "42", "99999"}},
      {&pic_num3, {"0", "7", "100", "999"}},
      {&pic_num2, {"0", "5", "99"}},
      {&pic_num2b, {"0", "5", "99"}},
      {&pic_num2z, {"0", "5", "99"}},
  };
  for (const NumericRoundTrip& c : cases) {
    for (const char* value : c.values) {
      // The shown text and the fixed edit are checked separately, since both have to lead back to
      // the value. The comparison is numeric, so deformatting may spell the number differently
      // from the table.
      std::string shown = picture_format(value, *c.picture);
      EXPECT_EQ(number_of(picture_deformat(shown, c.picture)), number_of(value))
          << value << " shown as \"" << shown << '"';
      std::string fixed = picture_format_fixed(value, *c.picture);
      EXPECT_EQ(number_of(picture_deformat(fixed, c.picture)), number_of(value))
          << value << " edited as \"" << fixed << '"';
    }
  }
}

// For these pictures integer_digits carries the date format number instead of a count of digits.
// The length, tokens and digit count are filled in from the template.
Picture date_picture(std::string_view tmpl, int format) {
  return testing::picture_from_template(
      tmpl, {.class_byte = 0x12, .integer_digits = static_cast<std::uint8_t>(format)});
}

TEST(PictureRoundTrip, DatesReadBack) {
  // Two-digit years name 1950 to 2049; every day of that window reads back.
  for (std::int32_t n = day_number(1950, 1, 1); n <= day_number(2049, 12, 31); ++n) {
    // Day numbers are compared as text, so the deformatted value must be plain decimal without
    // blanks or leading zeros. ASSERT ends the test at the first bad day instead of reporting
    // thousands.
    std::string value = std::to_string(n);
    ASSERT_EQ(picture_deformat(picture_format(value, pic_date), &pic_date), value);
  }
  // Four-digit years and month names: every valid day, in every such format.
  const Picture four_digit[] = {
      date_picture("99/99/9999", 2),         date_picture("XXX 99, 9999", 3),
      date_picture("          99, 9999", 4), date_picture("99.99.9999", 6),
      date_picture("99-XXX-9999", 8),        date_picture("9999/99/99", 10),
      date_picture("99999999", 12),
  };
  for (const Picture& p : four_digit) {
    // Samples one day in seven to keep seven pictures affordable. With the bounds 4 and 109211
    // given in picture_calendar.h the span is 109207 = 7 * 15601, so the loop lands on the last
    // day as well as the first.
    for (std::int32_t n = kFirstDayNumber; n <= kLastDayNumber; n += 7) {
      std::string value = std::to_string(n);
      std::string shown = picture_format(value, p);
      ASSERT_EQ(picture_deformat(shown, &p), value) << '"' << shown << '"';
    }
  }
}

TEST(PictureRoundTrip, TimesReadBack) {
  const Picture f1 =
      testing::picture_from_template("99:99", {.class_byte = 0x13, .integer_digits = 1});
  const Picture f2 =
      testing::picture_from_template("9999", {.class_byte = 0x13, .integer_digits = 2});
  for (std::int32_t second = 0; second < 86400; ++second) {
    // A whole second with no hundredths; the added 1 keeps midnight apart from 0, which means no
    // time. Second 0 gives 1 and second 86399 gives 8639901.
    std::string value = std::to_string(second * 100 + 1);
    ASSERT_EQ(picture_deformat(picture_format(value, pic_time), &pic_time), value);
    // The remaining pictures show no seconds, so only whole minutes can survive the trip through
    // them.
    if (second % 60 != 0) continue;
    for (const Picture* p : {&pic_time_ampm, &f1, &f2}) {
      ASSERT_EQ(picture_deformat(picture_format(value, *p), p), value) << second;
    }
  }
}

// Random texts, from plausible numbers to long garbage, through every stored picture,
// pictures of every class and pictures with nonsense in their records.
TEST(PictureRoundTrip, AnyTextIsSafeToFormatAndDeformat) {
  // The fixed seed gives the same pictures and texts on each run, so a failure can be repeated.
  // Adding or reordering draws changes everything drawn after them.
  std::mt19937 rng(20261222);
  // Yields 0 to n - 1; n must be positive, as it is the divisor.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string alphabet = "0123456789-+.,E e()$/:*APM\t";
  auto random_text = [&]() {
    // About one text in eight may reach 699 characters, far beyond the 255 positions a picture can
    // have; the others stay under 24. Both kinds can be empty.
    int length = pick(8) == 0 ? pick(700) : pick(24);
    std::string text;
    for (int k = 0; k < length; ++k) {
      // A quarter of the characters are arbitrary bytes, including NUL and values above 127. The
      // rest come from the alphabet, which makes numbers, dates and times likely enough to reach
      // the parsing paths.
      text += pick(4) == 0
                  ? static_cast<char>(pick(256))
                  : alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size())))];
    }
    return text;
  };
  auto random_picture = [&]() {
    PictureRecord r;
    r.length = static_cast<std::uint8_t>(pick(256));
    r.class_byte = static_cast<std::uint8_t>(pick(256));
    std::uint8_t* header = &r.units_index;
    // Fills the bytes from units_index through fill by address, so what gets randomised depends on
    // the member order of PictureRecord. A member moved outside that span needs its own assignment
    // here.
    for (std::uint8_t* b = header; b <= &r.fill; ++b) *b = static_cast<std::uint8_t>(pick(256));
    for (char& c : r.currency) c = static_cast<char>(pick(256));
    r.flags = static_cast<std::uint16_t>(rng());
    for (std::uint16_t& t : r.tokens) t = static_cast<std::uint16_t>(rng());
    return Picture(r);
  };

  std::vector<Picture> pictures;
  for (const CataloguedPicture& entry : picture_catalogue()) pictures.push_back(*entry.picture);
  // 255 is the longest template that fits: picture_from_template narrows the size to eight bits,
  // so 256 positions would become length 0.
  pictures.push_back(testing::picture_from_template(std::string(255, '9'),
                                                    {.class_byte = 0x10, .integer_digits = 255}));
  pictures.push_back(testing::picture_from_template("(999)999-9999", {.class_byte = 0x14}));
  pictures.push_back(testing::picture_from_template(
      "          99, 9999", {.class_byte = 0x12, .integer_digits = 4, .decimal_digits = ' '}));
  pictures.push_back(testing::picture_from_template(
      "9.999E+99", {.class_byte = 0x11, .integer_digits = 1, .decimal_digits = 3}));
  for (int k = 0; k < 200; ++k) pictures.push_back(random_picture());

  for (int round = 0; round < 20000; ++round) {
    // The reference stays valid because the vector no longer grows once the rounds start.
    const Picture& p = pictures[static_cast<std::size_t>(pick(static_cast<int>(pictures.size())))];
    std::string text = random_text();
    // The result has exactly one character per position whatever the input: a 699-character text
    // through an 8-position picture still gives 8, and a random picture of length 0 gives an empty
    // string.
    ASSERT_EQ(picture_format(text, p).size(), static_cast<std::size_t>(p.length())) << text;
    ASSERT_EQ(picture_format_fixed(text, p).size(), static_cast<std::size_t>(p.length())) << text;
    std::string value = picture_deformat(text, &p);
    switch (p.picture_class()) {
      case PictureClass::kDate: {
        // 0 stands for text that is no valid date; anything else must be a day number that
        // picture_format can show again.
        long n = std::strtol(value.c_str(), nullptr, 10);
        ASSERT_TRUE(n == 0 || (n >= kFirstDayNumber && n <= kLastDayNumber)) << value;
        break;
      }
      case PictureClass::kTime: {
        long n = std::strtol(value.c_str(), nullptr, 10);
        // 0 means no time, so it is allowed alongside the real time values.
        ASSERT_TRUE(n >= 0 && n <= kLastTime) << value;
        break;
      }
      case PictureClass::kPattern:
        // The check rejects an empty string, so even text without a usable digit has to deformat
        // to something.
        ASSERT_TRUE(is_pattern_text(value)) << value;
        break;
      default:  // numbers, and strings read as plain numbers
        ASSERT_TRUE(is_number_text(value)) << value;
    }
    // Without a picture the same text is read as a plain number, and garbage must still give
    // canonical number text.
    ASSERT_TRUE(is_number_text(picture_deformat(text, nullptr))) << text;
  }
}

}  // namespace
}  // namespace tw
