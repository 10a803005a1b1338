/*
 * Checks time pictures in both directions against tables that pair a time value with its text on
 * screen. Formatting turns the value into the text, and deformatting starts from the text and
 * expects the value. The tables cover midnight, the noon and midnight hours of the 12-hour clock,
 * and values just outside the valid range. Stored pictures serve the formats with seconds and with
 * AM or PM, while the two plain hour and minute formats are built from templates.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/screen/picture/picture.h"
#include "runtime/screen/picture/picture_catalogue.h"
#include "runtime/screen/picture/picture_test_pictures.h"

namespace tw {
namespace {

// The final 1 keeps midnight distinct from 0, no time. at(0, 0) is "1" and at(23, 59, 59, 99) is
// "8640000", the largest value.
std::string at(int h, int m, int s = 0, int hundredths = 0) {
  return std::to_string(h * 360000 + m * 6000 + s * 100 + hundredths + 1);
}

// integer_digits holds the time format number here, which selects the branch in format_time and
// deformat_time.
Picture time_picture(std::string_view tmpl, int format) {
  return testing::picture_from_template(
      tmpl, {.class_byte = 0x13, .integer_digits = static_cast<std::uint8_t>(format)});
}

// Serves both tables: when formatting, value is the input and shown the expectation; when
// deformatting, the roles swap. The pictures are borrowed, so local ones must be declared before
// the table.
struct TimeCase {
  const Picture* picture;
  std::string value;
  const char* shown;
};

TEST(PictureTime, FormatsEveryFormat) {
  Picture f1 = time_picture("99:99", 1);
  Picture f2 = time_picture("9999", 2);
  const TimeCase cases[] = {
      {&pic_time, "0", "  :  :  "},  // no time: the bare template
      {&pic_time, at(14, 5, 9), "14:05:09"},
      {&pic_time, at(9, 30, 0), " 9:30:00"},
      {&pic_time, at(0, 5, 0), " 0:05:00"},
      {&pic_time, at(0, 0, 0), "24:00:00"},  // midnight
      {&pic_time, at(0, 0, 0, 99), "24:00:00"},
      {&pic_time, "8640000", "23:59:59"},  // the largest time
      {&pic_time, "8640001", "  :  :  "},  // one past it
      {&pic_time, "-1", "  :  :  "},
      {&pic_time_ampm, "0", "  :  XM"},
      {&pic_time_ampm, at(14, 5), " 2:05PM"},
      {&pic_time_ampm, at(0, 30), "12:30AM"},
      {&pic_time_ampm, at(12, 0), "12:00PM"},
      {&pic_time_ampm, at(9, 7), " 9:07AM"},
      {&pic_time_ampm, "8640000", "11:59PM"},
      {&pic_time_ampm, "8640001", "  :  XM"},
      {&f1, at(7, 5), " 7:05"},
      {&f1, at(0, 0, 30), "24:00"},
      {&f1, at(23, 59), "23:59"},
      {&f2, at(7, 5), "0705"},
      {&f2, at(0, 0), "2400"},
  };
  for (const TimeCase& c : cases) {
    EXPECT_EQ(picture_format(c.value, *c.picture), c.shown) << c.value;
  }
}

TEST(PictureTime, BlankWhenZero) {
  PictureRecord r = pic_time.record();
  // Adds the flag to a copy of the record, leaving the shared pic_time and its class bits as they
  // were.
  r.class_byte |= kPictureBlankWhenZero;
  Picture p(r);
  EXPECT_EQ(picture_format("0", p), "        ");
  // The fixed variant shows the template for zero even though the picture asks for blanks.
  EXPECT_EQ(picture_format_fixed("0", p), "  :  :  ");
  EXPECT_EQ(picture_format(at(1, 2, 3), p), " 1:02:03");
}

TEST(PictureTime, DeformatsByFormat) {
  Picture f1 = time_picture("99:99", 1);
  Picture f2 = time_picture("9999", 2);
  const TimeCase cases[] = {
      {&pic_time, "1", "24:00:00"},  // typing 24:00:00 stores midnight
      {&pic_time, "0", "00:00:00"},  // and 00:00:00 stores no time
      {&pic_time, at(14, 5, 9), "14:05:09"},
      {&pic_time, at(9, 30, 0), " 9:30:00"},
      {&pic_time, "0", "  :  :  "},
      {&pic_time, "0", "25:00:00"},
      {&pic_time, "0", "12:60:00"},
      {&pic_time, "0", "12:00:60"},
      {&pic_time, at(12, 30), "12:30"},  // missing seconds read as 0
      {&pic_time_ampm, at(14, 5), " 2:05PM"},
      {&pic_time_ampm, at(12, 15), "12:15PM"},
      {&pic_time_ampm, at(0, 30), "12:30AM"},
      {&pic_time_ampm, "1", "12:00AM"},
      {&pic_time_ampm, at(9, 7), " 9:07AM"},
      {&pic_time_ampm, at(9, 7), " 9:07"},
      {&f1, at(7, 5), " 7:05"},
      {&f1, "1", "24:00"},
      {&f2, at(7, 5), "0705"},
      {&f2, "0", "0760"},
  };
  for (const TimeCase& c : cases) {
    // An expected "0" covers both an empty time and a refused one: "0760" splits into 7 hours and
    // 60 minutes, which is out of range.
    EXPECT_EQ(picture_deformat(c.shown, c.picture), c.value) << '"' << c.shown << '"';
  }
}

}  // namespace
}  // namespace tw
