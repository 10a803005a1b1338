// Numeric and scientific pictures: formatting a number into its digit positions with
// rounding, commas, fill, floating or fixed sign and currency; reading it back.

#include <algorithm>
#include <string>

#include "runtime/screen/picture/picture_rules.h"

namespace tw::picture_rules {
namespace {

std::string all_of(const Picture& picture, char c) {
  return std::string(static_cast<std::size_t>(picture.length()), c);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Rounds digits half up to keep `width` of them. Returns true when the carry added a
// new leading digit.
bool round_digits(std::string& digits, std::size_t width) {
  if (digits.size() <= width) {
    digits.append(width - digits.size(), '0');
    return false;
  }
  bool up = digits[width] >= '5';
  digits.resize(width);
  if (!up) return false;
  for (std::size_t k = width; k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return false;
    }
    digits[k] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

int currency_length(const Picture& picture) {
  return picture.record().flags & kPictureCurrencyLengthMask;
}

void put(std::string& text, int pos, char c) {
  if (pos >= 0 && pos < static_cast<int>(text.size())) text[static_cast<std::size_t>(pos)] = c;
}

// Blanks positions i down to 0; a decimal point there keeps its place and gets a '0'
// in front of it.
void blank_left_of(std::string& text, const Picture& picture, int i) {
  for (int pos = i; pos >= 0; --pos) {
    if (picture.token_type(pos) == TokenType::kPoint) {
      put(text, pos - 1, '0');
      --pos;
      continue;
    }
    put(text, pos, ' ');
  }
}

bool digit_left_of(const std::string& text, const Picture& picture, int pos) {
  for (int k = 0; k < pos; ++k) {
    if (picture.is_digit_position(k) && is_digit(text[static_cast<std::size_t>(k)])) return true;
  }
  return false;
}

// Fill, floating or fixed sign and currency, and the right sign: everything after the
// digits are in place. `i` is the position just left of the last digit placed.
// Returns false when the sign or currency text has no room.
bool finish_numeric(std::string& text, const Picture& picture, int i, bool negative, bool fixed) {
  const PictureRecord& r = picture.record();
  std::uint16_t flags = r.flags;
  if (fixed) flags |= kPictureFixed;
  int n = picture.length();

  // Commas flagged so are dropped while no digit stands left of them.
  for (int pos = 0; pos < n; ++pos) {
    if (picture.token_type(pos) == TokenType::kComma &&
        (picture.token(pos) & kTokenLeadingZeroBlank) != 0 && !digit_left_of(text, picture, pos)) {
      put(text, pos, ' ');
    }
  }

  if (flags & kPictureFill) {
    for (int pos = 0; pos < n; ++pos) {
      TokenType type = picture.token_type(pos);
      char c = text[static_cast<std::size_t>(pos)];
      if (picture.is_digit_position(pos)) {
        if (is_digit(c)) break;
        put(text, pos, static_cast<char>(r.fill));
      } else if (type == TokenType::kComma) {
        put(text, pos, static_cast<char>(r.fill));
      }
    }
  }

  char left_sign = negative ? static_cast<char>(r.left_sign) : ' ';
  int currency = (flags & kPictureHasCurrency) ? currency_length(picture) : 0;
  if (flags & kPictureFloating) {
    if (!(flags & kPictureFixed)) {
      if ((flags & kPictureHasLeftSign) && negative) {
        if (i < 0) return false;
        put(text, i--, left_sign);
      }
      if (currency > 0) {
        if (i - currency + 1 < 0) return false;
        for (int k = currency; k-- > 0;) put(text, i--, r.currency[static_cast<std::size_t>(k)]);
      }
    }
    blank_left_of(text, picture, i);
    if (flags & kPictureFixed) {
      if (flags & kPictureHasLeftSign) put(text, r.left_sign_index, left_sign);
      for (int k = 0; k < currency; ++k) put(text, k, r.currency[static_cast<std::size_t>(k)]);
    }
  } else if (flags & kPictureHasLeftSign) {
    put(text, r.left_sign_index, left_sign);
  }

  if (flags & kPictureHasRightSign) {
    put(text, r.right_sign_index, negative ? static_cast<char>(r.right_sign) : ' ');
  }
  return true;
}

}  // namespace

std::string format_numeric(std::string_view value_text, const Picture& picture, FormatMode mode) {
  const PictureRecord& r = picture.record();
  bool blank_when_zero = mode.apply_blank_when_zero && picture.blank_when_zero();
  NumberDigits number = read_number(value_text);
  bool all_zero =
      number.integer.empty() && number.fraction.find_first_not_of('0') == std::string::npos;
  if (blank_when_zero && all_zero) return all_of(picture, ' ');

  std::size_t integer_count = number.integer.size();
  std::string digits = number.integer + number.fraction;
  if (round_digits(digits, integer_count + r.decimal_digits)) ++integer_count;
  if (digits.empty()) {
    // Rounding left no digit: zero, without a sign. A value rounded to zero that
    // keeps its decimal digits (-0.001 as "(0.00)") keeps its sign.
    if (blank_when_zero) return all_of(picture, ' ');
    digits = "0";
    integer_count = 1;
    number.negative = false;
  }
  if (integer_count > r.integer_digits) return all_of(picture, '*');

  std::string text = template_text(picture);
  int i = place_digits(text, picture, digits, false);
  if (i == -2) return all_of(picture, '*');
  if (i >= 0 && picture.token_type(i) == TokenType::kPoint) {
    int room = ((r.flags & kPictureHasLeftSign) ? 1 : 0) +
               ((r.flags & kPictureHasCurrency) ? currency_length(picture) : 0);
    if (i > room) {
      put(text, i - 1, '0');
      --i;
    } else if (i < room) {
      return all_of(picture, '*');
    }
    --i;
  }
  if (!finish_numeric(text, picture, i, number.negative, mode.fixed)) return all_of(picture, '*');
  return text;
}

std::string format_scientific(std::string_view value_text, const Picture& picture,
                              FormatMode mode) {
  const PictureRecord& r = picture.record();
  int n = picture.length();
  NumberDigits number = read_number(value_text);
  std::string significant = number.integer + number.fraction;
  std::size_t first = significant.find_first_not_of('0');
  bool zero = first == std::string::npos;
  if (zero && mode.apply_blank_when_zero && picture.blank_when_zero()) return all_of(picture, ' ');

  // The value is 0.d1d2... * 10^point (d1 the first significant digit); with L
  // integer mantissa positions it shows as d1..dL.dL+1... E (point - L).
  std::size_t width = static_cast<std::size_t>(r.integer_digits) + r.decimal_digits;
  long exponent = 0;
  std::string mantissa;
  if (zero) {
    number.negative = false;
  } else {
    long point = static_cast<long>(number.integer.size()) - static_cast<long>(first);
    mantissa = significant.substr(first);
    exponent = point - static_cast<long>(r.integer_digits);
    if (round_digits(mantissa, width)) {
      mantissa.pop_back();
      ++exponent;
    }
  }
  mantissa.resize(width, '0');

  std::string text = template_text(picture);
  // Mantissa into the type-10 positions, left to right.
  std::size_t k = 0;
  int exponent_letter = -1;
  for (int pos = 0; pos < n; ++pos) {
    TokenType type = picture.token_type(pos);
    if (type == TokenType::kExponentLetter) exponent_letter = pos;
    if (type == TokenType::kMantissaDigit && k < mantissa.size()) put(text, pos, mantissa[k++]);
  }
  // Exponent sign and zero-filled exponent digits.
  std::string exponent_digits = std::to_string(exponent < 0 ? -exponent : exponent);
  int exponent_positions = 0;
  for (int pos = exponent_letter + 1; exponent_letter >= 0 && pos < n; ++pos) {
    TokenType type = picture.token_type(pos);
    if (type == TokenType::kDigit) {
      put(text, pos, '0');
      ++exponent_positions;
    } else if (type == TokenType::kExponentSign) {
      put(text, pos, exponent < 0 ? '-' : '+');
    }
  }
  if (exponent_letter >= 0 && static_cast<int>(exponent_digits.size()) > exponent_positions) {
    return all_of(picture, '*');
  }
  if (exponent_letter < 0 && exponent != 0) return all_of(picture, '*');
  for (int pos = n - 1, d = static_cast<int>(exponent_digits.size()) - 1;
       exponent_letter >= 0 && pos > exponent_letter && d >= 0; --pos) {
    if (picture.token_type(pos) == TokenType::kDigit)
      put(text, pos, exponent_digits[static_cast<std::size_t>(d--)]);
  }
  char left_sign = number.negative ? static_cast<char>(r.left_sign) : ' ';
  if (r.flags & kPictureHasLeftSign) put(text, r.left_sign_index, left_sign);
  if (r.flags & kPictureHasRightSign) {
    put(text, r.right_sign_index, number.negative ? static_cast<char>(r.right_sign) : ' ');
  }
  return text;
}

std::string deformat_numeric(std::string_view shown, const Picture& picture) {
  bool negative = false;
  bool significant = false;  // a digit other than a leading zero was copied
  bool point = false;
  bool exponent = false;
  bool exponent_negative = false;
  std::string mantissa, exponent_digits;
  auto at = [&](int pos) {
    return static_cast<std::size_t>(pos) < shown.size() ? shown[static_cast<std::size_t>(pos)]
                                                        : ' ';
  };
  for (int pos = 0; pos < picture.length(); ++pos) {
    char c = at(pos);
    switch (picture.token_type(pos)) {
      case TokenType::kComma:
      case TokenType::kLeftSign:
      case TokenType::kRightSign:
        if (c == '-' || c == '(') negative = true;
        break;
      case TokenType::kDigit:
      case TokenType::kMantissaDigit:
        if (c == '-' || c == '(') {
          negative = true;
          break;
        }
        if (c == ' ') c = '0';
        if (!is_digit(c)) break;
        if (exponent) {
          if (!(c == '0' && exponent_digits.empty())) exponent_digits += c;
        } else if (point || significant || c != '0') {
          mantissa += c;
          significant = true;
        }
        break;
      case TokenType::kPoint:
        if (!point && !exponent) {
          if (mantissa.empty()) mantissa = "0";
          mantissa += '.';
          point = true;
        }
        break;
      case TokenType::kExponentLetter:
        exponent = true;
        break;
      case TokenType::kExponentSign:
        if (c == '-') exponent_negative = true;
        break;
      default:
        break;
    }
  }
  if (mantissa.empty()) mantissa = "0";
  if (point) {
    // Trailing zeros of the decimals go, leaving at least one digit.
    std::size_t dot = mantissa.find('.');
    std::size_t end = mantissa.find_last_not_of('0');
    std::size_t keep = std::max(end + 1, dot + 2);
    if (keep < mantissa.size()) mantissa.erase(keep);
    if (mantissa.size() == dot + 1) mantissa += '0';
  }
  bool zero = mantissa.find_first_not_of("0.") == std::string::npos;
  std::string text = negative && !zero ? "-" + mantissa : mantissa;
  if (exponent && !zero) {
    text += exponent_negative ? "E-" : "E";
    text += exponent_digits.empty() ? "0" : exponent_digits;
  }
  return text;
}

}  // namespace tw::picture_rules
