// Time pictures: a time value shown as hours and minutes (formats 1 and 2), hours and
// minutes with AM or PM (format 3) or hours, minutes and seconds (format 4), and a
// typed time read back into a time value.

#include <algorithm>
#include <string>

#include "runtime/core/day_number.h"
#include "runtime/screen/picture/picture_rules.h"

namespace tw::picture_rules {

// Splits the value into clock parts, packs them into one integer and lays its decimal digits over
// the digit positions from the right. In format 4, 14:05:09 becomes 140509. A value outside 1 to
// kLastTime, or an unknown format, leaves the bare template.
std::string format_time(std::string_view value_text, const Picture& picture, FormatMode mode) {
  std::int64_t value = read_integer(value_text);
  // read_integer gives 0 for text that is no number, so such text is blanked here too.
  if (value == 0 && mode.apply_blank_when_zero && picture.blank_when_zero()) {
    return std::string(static_cast<std::size_t>(picture.length()), ' ');
  }
  std::string text = template_text(picture);
  if (value < 1 || value > kLastTime) return text;

  // Removes the offset that reserves 0 for no time. For 5070901, t is 5070900, which gives 14
  // hours, 5 minutes and 9 seconds.
  std::int64_t t = value - 1;
  std::int64_t hours = t / 360000, minutes = t / 6000 % 60, seconds = t / 100 % 60;
  int format = picture.record().integer_digits;
  std::int64_t composed = 0;
  switch (format) {
    case 1:
    case 2:
      // Midnight is shown as 24 because all zeros would read back as no time. Seconds are not
      // shown here, so 0:00:30 also appears as 24:00.
      if (hours == 0 && minutes == 0) hours = 24;
      composed = hours * 100 + minutes;
      break;
    case 3:
      // Must run before the hour is reduced to the 12-hour clock, since the letter depends on the
      // 24-hour value.
      for (int pos = 0; pos < picture.length(); ++pos) {
        if (picture.token_type(pos) != TokenType::kAmPm) continue;
        text[static_cast<std::size_t>(pos)] = hours < 12 ? 'A' : 'P';
        if (pos + 1 < picture.length()) text[static_cast<std::size_t>(pos) + 1] = 'M';
        break;
      }
      if (hours >= 12) hours -= 12;
      if (hours == 0) hours = 12;
      composed = hours * 100 + minutes;
      break;
    case 4:
      if (hours == 0 && minutes == 0 && seconds == 0) hours = 24;
      composed = hours * 10000 + minutes * 100 + seconds;
      break;
    default:
      return text;
  }
  place_digits(text, picture, std::to_string(composed), false);
  // Only the first hour digit may stay blank (format 2: none).
  for (int pos = format == 2 ? 0 : 1; pos < picture.length(); ++pos) {
    TokenType type = picture.token_type(pos);
    char& c = text[static_cast<std::size_t>(pos)];
    if (picture.is_digit_position(pos)) {
      if (c != ' ') break;
      c = '0';
    } else if (type == TokenType::kComma) {
      c = '0';
    }
  }
  return text;
}

std::string deformat_time(std::string_view shown, const Picture& picture) {
  NumberScanner scan(shown);
  std::int64_t hours = 0, minutes = 0, seconds = 0;
  switch (picture.record().integer_digits) {
    case 1:
      hours = scan.next_number();
      minutes = scan.next_number();
      break;
    case 2: {
      // The digits form one number: "0705" reads as 705, hence 7 hours and 5 minutes.
      std::int64_t v = scan.next_number();
      if (v >= 0) {
        hours = v / 100;
        minutes = v % 100;
      }
      break;
    }
    case 3: {
      hours = scan.next_number();
      minutes = scan.next_number();
      char first = 0;
      std::string word;
      // Without a letter the hour is taken as typed. 12 PM stays 12 and 2 PM becomes 14, while 12
      // with any other word becomes 24, the midnight spelling resolved below.
      if (scan.next_word(&first, &word)) {
        if (first == 'P') {
          if (hours != 12) hours += 12;
        } else if (hours == 12) {
          hours = 24;
        }
      }
      break;
    }
    case 4:
      hours = scan.next_number();
      minutes = scan.next_number();
      seconds = scan.next_number();
      break;
    default:
      return "0";
  }
  // A missing number reads as 0.
  hours = std::max<std::int64_t>(hours, 0);
  minutes = std::max<std::int64_t>(minutes, 0);
  seconds = std::max<std::int64_t>(seconds, 0);
  // This test must precede the change of 24 to 0; otherwise a typed 24:00:00 would be taken for no
  // time instead of giving 1.
  if (hours == 0 && minutes == 0 && seconds == 0) return "0";
  if (hours == 24) hours = 0;
  if (hours > 23 || minutes > 59 || seconds > 59) return "0";
  return std::to_string(hours * 360000 + minutes * 6000 + seconds * 100 + 1);
}

}  // namespace tw::picture_rules
