/*
 * Recounts each stored picture's digit positions and units mark from its token words and compares
 * them with the header bytes. String pictures stop after their class byte and zero header checks,
 * and date and time pictures after the digit checks. Numeric pictures go on to the point,
 * currency, sign and fill rules.
 */
#include "runtime/screen/picture/picture_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tw {
namespace {

// The header numbers of every stored picture agree with its token words: a typing
// slip in either shows here.
TEST(PictureCatalogue, HeadersAgreeWithTokens) {
  std::set<std::string_view> names;
  for (const CataloguedPicture& entry : picture_catalogue()) {
    SCOPED_TRACE(std::string(entry.name));
    EXPECT_TRUE(names.insert(entry.name).second);
    const Picture& p = *entry.picture;
    const PictureRecord& r = p.record();
    ASSERT_GE(p.length(), 1);
    EXPECT_EQ(p.editable(), entry.name != "pic_time_ampm");
    if (p.is_string()) {
      EXPECT_EQ(r.class_byte, 0x15);
      // The OR is zero only when all three fields are zero.
      EXPECT_EQ(r.units_index | r.digit_count | r.flags, 0);
      continue;
    }
    int digits = 0, first = -1, last = -1, units = -1, units_marks = 0;
    int before_point = 0, after_point = 0;
    for (int pos = 0; pos < p.length(); ++pos) {
      // ASSERT ends the whole test, so the pictures after a failing one go unchecked.
      ASSERT_NE(p.token_type(pos), TokenType::kNone) << pos;
      if (p.token(pos) & kTokenUnitsDigit) {
        units = pos;
        ++units_marks;
      }
      if (!p.is_digit_position(pos)) continue;
      ++digits;
      if (first < 0) first = pos;
      last = pos;
      // A point_index of 0 also means no point, so point_char decides; otherwise pic_num5 would
      // count positions 1 to 4 as decimals.
      bool after = r.point_char != 0 && pos > r.point_index;
      (after ? after_point : before_point) += 1;
    }
    // Catches a length smaller than the number of token words spelled.
    for (int pos = p.length(); pos < kPictureMaxLength; ++pos) EXPECT_EQ(p.token(pos), 0);
    EXPECT_EQ(r.digit_count, digits);
    EXPECT_EQ(r.first_digit, first);
    EXPECT_EQ(r.last_digit, last);
    EXPECT_EQ(units_marks, 1);
    EXPECT_EQ(r.units_index, units);
    EXPECT_TRUE(p.is_digit_position(units));
    if (p.picture_class() != PictureClass::kNumeric) continue;
    EXPECT_EQ(r.integer_digits, before_point);
    EXPECT_EQ(r.decimal_digits, after_point);
    if (r.point_char != 0) {
      EXPECT_EQ(p.token_type(r.point_index), TokenType::kPoint);
      EXPECT_EQ(p.token_char(r.point_index), static_cast<char>(r.point_char));
      // In pic_dollars_11 the units digit is at 7 and the point at 8.
      EXPECT_EQ(units, r.point_index - 1);
    } else {
      EXPECT_EQ(units, last);
    }
    int currency = r.flags & kPictureCurrencyLengthMask;
    EXPECT_EQ((r.flags & kPictureHasCurrency) != 0, currency > 0);
    // Currency text must start at position 0, so k indexes both tokens and text.
    for (int k = 0; k < currency; ++k) {
      EXPECT_EQ(p.token_type(k), TokenType::kCurrency);
      EXPECT_EQ(p.token_char(k), r.currency[static_cast<std::size_t>(k)]);
    }
    if (r.flags & kPictureHasLeftSign) {
      EXPECT_EQ(p.token_type(r.left_sign_index), TokenType::kLeftSign);
    }
    if (r.flags & kPictureHasRightSign) {
      EXPECT_EQ(p.token_type(r.right_sign_index), TokenType::kRightSign);
    }
    if (r.flags & kPictureFill) {
      EXPECT_NE(r.fill, 0);
    }
  }
  // Adding or removing a stored picture means changing this count.
  EXPECT_EQ(names.size(), 23u);
}

}  // namespace
}  // namespace tw
