#include "runtime/screen/picture/picture.h"

#include <algorithm>

#include "runtime/screen/picture/picture_rules.h"

namespace tw {
namespace {

std::string format_with(std::string_view value_text, const Picture& picture,
                        picture_rules::FormatMode mode) {
  using namespace picture_rules;
  switch (picture.picture_class()) {
    case PictureClass::kNumeric:
      return format_numeric(value_text, picture, mode);
    case PictureClass::kScientific:
      return format_scientific(value_text, picture, mode);
    case PictureClass::kDate:
      return format_date(value_text, picture, mode);
    case PictureClass::kTime:
      return format_time(value_text, picture, mode);
    case PictureClass::kPattern:
      return format_pattern(value_text, picture, mode);
    case PictureClass::kString:
      break;
  }
  // Strings, and the two unused class numbers 6 and 7: the value itself, cut or
  // padded to N.
  std::string text(value_text.substr(0, static_cast<std::size_t>(picture.length())));
  text.resize(static_cast<std::size_t>(picture.length()), ' ');
  return text;
}

}  // namespace

std::string Picture::format_text(std::string_view canonical) const {
  return picture_format(canonical, *this);
}

std::string Picture::deformat_text(std::string_view shown) const {
  // A string-pictured value is its own text; only the other classes read it back.
  if (is_string()) return std::string(shown);
  return picture_deformat(shown, this);
}

std::string picture_format(std::string_view value_text, const Picture& picture) {
  return format_with(value_text, picture, {});
}

std::string picture_format_fixed(std::string_view value_text, const Picture& picture) {
  return format_with(value_text, picture, {.apply_blank_when_zero = false, .fixed = true});
}

std::string picture_deformat(std::string_view shown, const Picture* picture) {
  using namespace picture_rules;
  shown = shown.substr(0, std::min(shown.size(), kDeformatTextLimit));
  if (picture == nullptr) return deformat_plain_number(shown);
  switch (picture->picture_class()) {
    case PictureClass::kNumeric:
    case PictureClass::kScientific:
      return deformat_numeric(shown, *picture);
    case PictureClass::kDate:
      return deformat_date(shown, *picture);
    case PictureClass::kTime:
      return deformat_time(shown, *picture);
    case PictureClass::kPattern:
      return deformat_pattern(shown, *picture);
    case PictureClass::kString:
      break;
  }
  return deformat_plain_number(shown);
}

namespace picture_rules {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Exponents beyond this only make a value too large for every picture (at most 255
// positions) or round it to zero; clamping keeps the digit strings small.
constexpr long kExponentClamp = 600;

}  // namespace

NumberDigits read_number(std::string_view text) {
  NumberDigits zero;
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skip_blanks();
  NumberDigits n;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) n.negative = text[i++] == '-';
  std::string integer;
  bool any_digit = false;
  while (i < text.size() && is_digit(text[i])) {
    integer += text[i++];
    any_digit = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) {
      n.fraction += text[i++];
      any_digit = true;
    }
  }
  if (!any_digit) return zero;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) exponent_negative = text[i++] == '-';
    if (i >= text.size() || !is_digit(text[i])) return zero;
    while (i < text.size() && is_digit(text[i])) {
      if (exponent < kExponentClamp) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (exponent > kExponentClamp) exponent = kExponentClamp;
    if (exponent_negative) exponent = -exponent;
  }
  skip_blanks();
  if (i != text.size()) return zero;

  if (exponent > 0) {
    std::size_t moved = std::min(n.fraction.size(), static_cast<std::size_t>(exponent));
    integer += n.fraction.substr(0, moved);
    n.fraction.erase(0, moved);
    integer.append(static_cast<std::size_t>(exponent) - moved, '0');
  } else if (exponent < 0) {
    std::size_t shift = static_cast<std::size_t>(-exponent);
    std::size_t moved = std::min(integer.size(), shift);
    n.fraction = integer.substr(integer.size() - moved) + n.fraction;
    integer.erase(integer.size() - moved);
    n.fraction.insert(0, shift - moved, '0');
  }
  std::size_t first = integer.find_first_not_of('0');
  n.integer = first == std::string::npos ? std::string() : integer.substr(first);
  return n;
}

std::int64_t read_integer(std::string_view text) {
  constexpr std::int64_t kSaturated = 1'000'000'000'000LL;
  NumberDigits n = read_number(text);
  if (n.integer.size() > 12) return n.negative ? -kSaturated : kSaturated;
  std::int64_t v = 0;
  for (char c : n.integer) v = v * 10 + (c - '0');
  return n.negative ? -v : v;
}

std::string template_text(const Picture& picture) {
  std::string text(static_cast<std::size_t>(picture.length()), ' ');
  for (int pos = 0; pos < picture.length(); ++pos) {
    TokenType type = picture.token_type(pos);
    if (type == TokenType::kNone || picture.is_digit_position(pos)) continue;
    char c = picture.token_char(pos);
    text[static_cast<std::size_t>(pos)] = c == '\0' ? ' ' : c;
  }
  return text;
}

int place_digits(std::string& text, const Picture& picture, std::string_view digits,
                 bool mantissa_too) {
  int pos = picture.length() - 1;
  int last = picture.length();
  for (std::size_t k = digits.size(); k-- > 0;) {
    while (pos >= 0 && !(picture.token_type(pos) == TokenType::kDigit ||
                         (mantissa_too && picture.token_type(pos) == TokenType::kMantissaDigit))) {
      --pos;
    }
    if (pos < 0) return -2;
    text[static_cast<std::size_t>(pos)] = digits[k];
    last = pos--;
  }
  return last - 1;
}

NumberScanner::NumberScanner(std::string_view text) : text_(text) {
  // Leading blanks and control characters are no part of any number or name.
  while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
}

std::int64_t NumberScanner::next_number() {
  while (pos_ < text_.size() && !is_digit(text_[pos_])) ++pos_;
  if (pos_ >= text_.size()) return -1;
  std::int64_t v = 0;
  while (pos_ < text_.size() && is_digit(text_[pos_])) {
    if (v < 1'000'000'000'000LL) v = v * 10 + (text_[pos_] - '0');
    ++pos_;
  }
  return v;
}

bool NumberScanner::next_word(char* first, std::string* word) {
  while (pos_ < text_.size() && !is_letter(text_[pos_]) && !is_digit(text_[pos_])) ++pos_;
  if (pos_ >= text_.size() || is_digit(text_[pos_])) return false;
  *first = text_[pos_];
  word->clear();
  while (pos_ < text_.size() && is_letter(text_[pos_])) {
    if (word->size() < 3) *word += upper(text_[pos_]);
    ++pos_;
  }
  return true;
}

std::string deformat_plain_number(std::string_view shown) {
  bool negative = false;
  bool seen_anything = false;  // a character was kept (the sign counts)
  bool seen_digit = false;     // any digit, skipped leading zeros included
  bool point = false;
  bool in_exponent = false;
  bool exponent_negative = false;
  std::string integer, fraction, exponent;
  for (char c : shown) {
    if (c == '-') {
      if (!seen_anything) {
        negative = true;
        seen_anything = true;
      } else if (in_exponent && exponent.empty() && !exponent_negative) {
        exponent_negative = true;
      }
    } else if (c == '.') {
      if (!point && !in_exponent) {
        point = true;
        seen_anything = true;
      }
    } else if ((c == 'E' || c == 'e') && seen_digit && !in_exponent) {
      in_exponent = true;
    } else if (is_digit(c)) {
      seen_anything = true;
      seen_digit = true;
      if (in_exponent) {
        if (!(c == '0' && exponent.empty())) exponent += c;
      } else if (point) {
        fraction += c;
      } else if (!(c == '0' && integer.empty())) {
        integer += c;
      }
    }
  }
  // The kept characters, spelled so that every reader of numbers takes them alike:
  // at least one integer digit, no empty fraction or exponent.
  bool nonzero = integer.find_first_not_of('0') != std::string::npos ||
                 fraction.find_first_not_of('0') != std::string::npos;
  if (!nonzero) return "0";
  std::string text = negative ? "-" : "";
  text += integer.empty() ? "0" : integer;
  if (!fraction.empty()) text += "." + fraction;
  if (in_exponent && !exponent.empty()) text += (exponent_negative ? "E-" : "E") + exponent;
  return text;
}

}  // namespace picture_rules
}  // namespace tw
