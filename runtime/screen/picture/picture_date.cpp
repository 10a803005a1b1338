// Date pictures: a day number shown by one of twelve formats (numbers, three-letter
// or full month names), and a typed date read back into a day number.

#include <algorithm>
#include <string>

#include "runtime/core/day_number.h"
#include "runtime/screen/picture/picture_rules.h"

namespace tw::picture_rules {
namespace {

constexpr const char* kShortMonthNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};

void write_at(std::string& text, std::size_t pos, std::string_view word) {
  for (std::size_t k = 0; k < word.size() && pos + k < text.size(); ++k) text[pos + k] = word[k];
}

// Removes the blanks that start at pos, shifting the rest of the text left and
// padding it at the end, so that the text keeps its length.
void squeeze_blanks_at(std::string& text, std::size_t pos) {
  if (pos >= text.size()) return;
  std::size_t end = text.find_first_not_of(' ', pos);
  if (end == std::string::npos) return;
  std::size_t count = end - pos;
  text.erase(pos, count);
  text.append(count, ' ');
}

// The month of a name, from its first letter (which must be a capital) and, for the
// letters shared by several months, its first three letters.
int month_of_name(char first, const std::string& word) {
  switch (first) {
    case 'A':
      return word == "APR" ? 4 : 8;
    case 'D':
      return 12;
    case 'F':
      return 2;
    case 'J':
      return word == "JAN" ? 1 : word == "JUN" ? 6 : 7;
    case 'M':
      return word == "MAR" ? 3 : 5;
    case 'N':
      return 11;
    case 'O':
      return 10;
    case 'S':
      return 9;
    default:
      return 0;
  }
}

// The first two-digit year read as a year of the 1900s.
constexpr std::int64_t kTwoDigitYearPivot = 50;

}  // namespace

std::string format_date(std::string_view value_text, const Picture& picture, FormatMode mode) {
  const PictureRecord& r = picture.record();
  std::int64_t day_number = read_integer(value_text);
  if (day_number == 0 && mode.apply_blank_when_zero && picture.blank_when_zero()) {
    return std::string(static_cast<std::size_t>(picture.length()), ' ');
  }
  std::string text = template_text(picture);
  if (day_number < kFirstDayNumber || day_number > kLastDayNumber) return text;

  CivilDate d = civil_date(static_cast<std::int32_t>(day_number));
  std::int64_t y = d.year, m = d.month, day = d.day, yy = d.year % 100;
  std::int64_t composed = 0;
  const char* name = nullptr;
  std::size_t name_pos = 0;
  switch (r.integer_digits) {
    case 1:
      composed = m * 10000 + day * 100 + yy;
      break;
    case 2:
      composed = m * 1000000 + day * 10000 + y;
      break;
    case 3:
      composed = day * 10000 + y;
      name = kShortMonthNames[m - 1];
      break;
    case 4:
      composed = day * 10000 + y;
      name = kMonthNames[m - 1];
      break;
    case 5:
      composed = day * 10000 + m * 100 + yy;
      break;
    case 6:
      composed = day * 1000000 + m * 10000 + y;
      break;
    case 7:
      composed = day * 100 + yy;
      name = kShortMonthNames[m - 1];
      name_pos = 3;
      break;
    case 8:
      composed = day * 10000 + y;
      name = kShortMonthNames[m - 1];
      name_pos = 3;
      break;
    case 9:
    case 11:
      composed = yy * 10000 + m * 100 + day;
      break;
    case 10:
    case 12:
      composed = y * 10000 + m * 100 + day;
      break;
    default:
      return text;
  }
  // Digits that do not fit a badly declared picture are dropped from the left.
  std::string digits = std::to_string(composed);
  // Placed without leading zeros, also where a two-digit year leads (" 5/01/31").
  place_digits(text, picture, digits, false);
  if (name != nullptr) write_at(text, name_pos, name);
  if (r.integer_digits == 4) {
    // The full name is right-justified in the first nine positions, then the blanks
    // before the year, the day and the name are squeezed out.
    std::size_t width = std::min<std::size_t>(9, text.size());
    std::string head = text.substr(0, width);
    std::size_t end = head.find_last_not_of(' ');
    std::size_t used = end == std::string::npos ? 0 : end + 1;
    text.replace(0, width, std::string(width - used, ' ') + head.substr(0, used));
    if (r.decimal_digits == ' ') squeeze_blanks_at(text, 13);
    squeeze_blanks_at(text, 10);
    squeeze_blanks_at(text, 0);
  }
  return text;
}

std::string deformat_date(std::string_view shown, const Picture& picture) {
  NumberScanner scan(shown);
  std::int64_t year = -1, month = -1, day = -1;
  auto name = [&scan]() -> std::int64_t {
    char first = 0;
    std::string word;
    if (!scan.next_word(&first, &word)) return 0;
    return month_of_name(first, word);
  };
  switch (picture.record().integer_digits) {
    case 1:
    case 2:
      month = scan.next_number();
      day = scan.next_number();
      year = scan.next_number();
      break;
    case 3:
    case 4:
      month = name();
      day = scan.next_number();
      year = scan.next_number();
      break;
    case 5:
    case 6:
      day = scan.next_number();
      month = scan.next_number();
      year = scan.next_number();
      break;
    case 7:
    case 8:
      day = scan.next_number();
      month = name();
      year = scan.next_number();
      break;
    case 9:
    case 10:
      year = scan.next_number();
      month = scan.next_number();
      day = scan.next_number();
      break;
    case 11:
    case 12: {
      std::int64_t v = scan.next_number();
      if (v >= 0) {
        year = v / 10000;
        month = v / 100 % 100;
        day = v % 100;
      }
      break;
    }
    default:
      return "0";
  }
  // A missing number (-1) leaves the date invalid.
  if (year < 0 || month < 0 || day < 0 || year > 9999) return "0";
  // Two-digit years: 50 to 99 are 1950 to 1999, 00 to 49 are 2000 to 2049.
  if (year < 100) year += year < kTwoDigitYearPivot ? 2000 : 1900;
  return std::to_string(
      day_number(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)));
}

}  // namespace tw::picture_rules
