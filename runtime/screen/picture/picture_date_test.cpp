/*
 * Checks date pictures in both directions: a day number given as text is formatted into month, day
 * and year, and shown text is read back into a day number. Local pictures cover formats 2 to 12,
 * while pic_date and a blank-when-zero variant cover the default look and the range limits. Both
 * tests walk a table of cases that point at pictures, so each picture is declared before its table
 * and outlives it.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/day_number.h"
#include "runtime/screen/picture/picture.h"
#include "runtime/screen/picture/picture_catalogue.h"
#include "runtime/screen/picture/picture_test_pictures.h"

namespace tw {
namespace {

using testing::picture_from_template;

// Formatting takes its value as text and deformatting returns text, so the day number is converted
// once here for both tables.
std::string day(int y, int m, int d) { return std::to_string(day_number(y, m, d)); }

// A date picture has no integer or decimal digit counts of its own here: those two record fields
// carry the format number and the separator character instead. Formats 11 and 12 pass 0 because
// their digits run together.
Picture date_picture(std::string_view tmpl, int format, char separator = '/') {
  return picture_from_template(tmpl, {.class_byte = 0x12,
                                      .integer_digits = static_cast<std::uint8_t>(format),
                                      .decimal_digits = static_cast<std::uint8_t>(separator)});
}

// Serves both directions: value is the input when formatting and the expected result when
// deformatting, with shown as the other side.
struct DateCase {
  const Picture* picture;
  std::string value;
  const char* shown;
};

TEST(PictureDate, FormatsEveryFormat) {
  Picture f2 = date_picture("99/99/9999", 2);
  Picture f3 = date_picture("XXX 99, 9999", 3);
  // The ten blanks leave room for the longest month name: "September 15, 1990" fills all 18
  // positions, and shorter dates are padded on the right.
  Picture f4 = date_picture("          99, 9999", 4, ',');
  Picture f5 = date_picture("99.99.99", 5, '.');
  Picture f6 = date_picture("99.99.9999", 6, '.');
  Picture f7 = date_picture("99-XXX-99", 7, '-');
  Picture f8 = date_picture("99-XXX-9999", 8, '-');
  Picture f9 = date_picture("99/99/99", 9);
  Picture f10 = date_picture("9999/99/99", 10);
  Picture f11 = date_picture("999999", 11, 0);
  Picture f12 = date_picture("99999999", 12, 0);
  Picture blank = date_picture("99/99/99", 1);
  // The flag is set on a copy of the record, from which a second picture is built, so blank itself
  // stays unflagged.
  PictureRecord blank_record = blank.record();
  blank_record.class_byte |= kPictureBlankWhenZero;
  Picture pic_date_b(blank_record);

  // Zero and numbers outside the date range show the bare template; with blank-when-zero only a
  // true zero turns to blanks, so 109212 still shows the slashes. A fraction is dropped, not
  // rounded: 36528.9 shows the first of January, as 36528 would.
  const DateCase cases[] = {
      {&pic_date, "0", "  /  /  "},  // no date: the bare template
      {&pic_date, day(1990, 1, 5), " 1/05/90"},
      {&pic_date, day(2000, 1, 1), " 1/01/00"},
      {&pic_date, day(1999, 12, 31), "12/31/99"},
      {&pic_date, day(2099, 12, 31), "12/31/99"},  // the largest date
      {&pic_date, "109212", "  /  /  "},           // one past it
      {&pic_date, "3", "  /  /  "},
      {&pic_date, "-5", "  /  /  "},
      {&pic_date, "36528.9", " 1/01/01"},
      {&pic_date_b, "0", "        "},
      {&pic_date_b, "109212", "  /  /  "},
      {&f2, day(1990, 1, 5), " 1/05/1990"},
      {&f3, day(1990, 1, 5), "JAN  5, 1990"},
      {&f3, "0", "XXX   ,     "},
      {&f4, day(1990, 1, 5), "January 5, 1990   "},
      {&f4, day(1990, 9, 15), "September 15, 1990"},
      {&f4, day(1990, 5, 31), "May 31, 1990      "},
      {&f5, day(1990, 1, 5), " 5.01.90"},
      {&f6, day(1990, 11, 25), "25.11.1990"},
      {&f7, day(1990, 1, 5), " 5-JAN-90"},
      {&f8, day(1990, 12, 5), " 5-DEC-1990"},
      {&f9, day(1990, 1, 5), "90/01/05"},
      {&f9, day(2005, 1, 31), " 5/01/31"},  // digits placed without leading zeros
      {&f10, day(1801, 1, 1), "1801/01/01"},
      {&f11, day(2000, 3, 4), "   304"},
      {&f12, day(2099, 12, 31), "20991231"},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(picture_format(c.value, *c.picture), c.shown) << c.value;
  }
  // Fixed formatting ignores blank-when-zero, so the template shows again.
  EXPECT_EQ(picture_format_fixed("0", pic_date_b), "  /  /  ");
}

TEST(PictureDate, DeformatsByFormat) {
  Picture f3 = date_picture("XXX 99, 9999", 3);
  Picture f5 = date_picture("99.99.99", 5, '.');
  Picture f7 = date_picture("99-XXX-99", 7, '-');
  Picture f9 = date_picture("99/99/99", 9);
  Picture f11 = date_picture("999999", 11, 0);
  Picture f12 = date_picture("99999999", 12, 0);
  // Text that is no valid date reads as "0", including 29 February 1900, which was not a leap
  // year, and 2100, which is past the largest date. Separators need not match the picture, and a
  // four-digit year is accepted where the template has two. Without separators the digits are
  // split by position, so "   304" gives year 0, month 3, day 4, which is 4 March 2000.
  const DateCase cases[] = {
      {&pic_date, day(1999, 12, 31), "12/31/99"},
      {&pic_date, "0", "13/01/90"},  // no month 13
      {&pic_date, "0", " 2/29/1900"},
      {&pic_date, day(1990, 1, 5), " 1/05/90"},
      {&pic_date, day(1990, 1, 5), "\t 1-5-1990"},  // leading control characters
      {&pic_date, day(2026, 3, 1), " 3/01/26"},     // two-digit years below 50: 2000s
      {&pic_date, day(1950, 3, 1), " 3/01/50"},
      {&pic_date, "0", "  /  /  "},
      {&pic_date, "0", "12/31/  "},  // a missing year
      {&pic_date, "0", "99999999999999/1/1"},
      {&f3, day(1990, 1, 5), "JAN  5, 1990"},
      {&f3, day(1990, 4, 5), "Apr 5 1990"},
      {&f3, day(1990, 8, 5), "Aug 5 1990"},
      {&f3, day(1990, 6, 5), "JUNE 5 1990"},
      {&f3, day(1990, 7, 5), "July 5 1990"},
      {&f3, day(1990, 3, 5), "Mar 5 1990"},
      {&f3, day(1990, 5, 5), "May 5 1990"},
      {&f3, day(1990, 2, 5), "Feb 5 1990"},
      {&f3, day(1990, 12, 5), "Dec 5 1990"},
      {&f3, day(1990, 11, 5), "Nov 5 1990"},
      {&f3, day(1990, 10, 5), "Oct 5 1990"},
      {&f3, day(1990, 9, 5), "Sep 5 1990"},
      {&f3, "0", "jan 5 1990"},  // the first letter must be a capital
      {&f3, "0", "Xyz 5 1990"},
      {&f5, day(1990, 1, 5), " 5.01.90"},
      {&f7, day(1990, 1, 5), " 5-JAN-90"},
      {&f9, day(1990, 1, 5), "90/01/05"},
      {&f11, day(1990, 1, 5), "900105"},
      {&f9, day(2005, 1, 31), " 5/01/31"},  // as shown: year 5 of the 2000s
      {&f11, day(2000, 3, 4), "   304"},
      {&f12, day(2099, 12, 31), "20991231"},
      {&f12, "0", "21000101"},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(picture_deformat(c.shown, c.picture), c.value) << '"' << c.shown << '"';
  }
}

}  // namespace
}  // namespace tw
