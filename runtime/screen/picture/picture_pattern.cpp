// Pattern pictures: the integer digits of a value spread over the digit positions of
// a template with literal punctuation, such as a telephone number.

#include <string>

#include "runtime/screen/picture/picture_rules.h"

namespace tw::picture_rules {

std::string format_pattern(std::string_view value_text, const Picture& picture, FormatMode mode) {
  NumberDigits number = read_number(value_text);
  const std::string& digits = number.integer;  // leading zeros already dropped
  std::size_t n = static_cast<std::size_t>(picture.length());
  if (digits.size() > picture.record().digit_count) return std::string(n, '*');
  if (digits.empty() && mode.apply_blank_when_zero && picture.blank_when_zero()) {
    return std::string(n, ' ');
  }
  std::string text = template_text(picture);
  if (place_digits(text, picture, digits, false) == -2) return std::string(n, '*');
  // Each group of digit positions shows its leading zeros (and the empty positions
  // before its first digit) as blanks where flagged, as '0' elsewhere.
  bool leading = true;
  for (int pos = 0; pos < picture.length(); ++pos) {
    char& c = text[static_cast<std::size_t>(pos)];
    if (!picture.is_digit_position(pos)) {
      leading = true;
      continue;
    }
    if (leading && (c == ' ' || c == '0')) {
      c = (picture.token(pos) & kTokenLeadingZeroBlank) ? ' ' : '0';
    } else {
      leading = false;
      if (c == ' ') c = '0';
    }
  }
  return text;
}

std::string deformat_pattern(std::string_view shown, const Picture& picture) {
  std::string collected;
  bool leading = true;
  for (int pos = 0; pos < picture.length(); ++pos) {
    if (!picture.is_digit_position(pos)) continue;
    char c =
        static_cast<std::size_t>(pos) < shown.size() ? shown[static_cast<std::size_t>(pos)] : ' ';
    if (c < '0' || c > '9') c = '0';
    if (leading && c == '0' && (picture.token(pos) & kTokenLeadingZeroBlank)) {
      c = ' ';
    } else if (c != '0') {
      leading = false;
    }
    collected += c;
  }
  std::size_t first = collected.find_first_not_of(' ');
  if (first == std::string::npos) return "0";
  std::size_t last = collected.find_last_not_of(' ');
  return collected.substr(first, last - first + 1);
}

}  // namespace tw::picture_rules
