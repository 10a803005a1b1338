#pragma once
// Internal to the pictures: the formatting and deformatting rules of each picture
// class, and the readers of value texts they share. picture.cpp dispatches to them.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/screen/picture/picture.h"

namespace tw::picture_rules {

// A number read from a value text: sign, integer digits without leading zeros and
// every fraction digit, with any exponent already applied to the decimal point.
struct NumberDigits {
  bool negative = false;
  std::string integer;   // no leading zeros; "" for values below 1
  std::string fraction;  // as given (trailing zeros kept)
};

// Reads a value text: blanks, an optional sign, digits with an optional point and
// fraction, an optional exponent (E or e, optional sign, digits), blanks. Text that is
// not such a number reads as zero.
NumberDigits read_number(std::string_view text);

// The integer value of a value text (its integer part), saturated far above every
// day number and time value; text that is not a number gives 0.
std::int64_t read_integer(std::string_view text);

// The display template: digit positions blank, every other typed position its literal.
std::string template_text(const Picture& picture);

// Formatting options for the template editor's variant.
struct FormatMode {
  bool apply_blank_when_zero = true;
  bool fixed = false;  // numeric pictures: flag 0x100 added
};

std::string format_numeric(std::string_view value_text, const Picture& picture, FormatMode mode);
std::string format_scientific(std::string_view value_text, const Picture& picture, FormatMode mode);
std::string format_date(std::string_view value_text, const Picture& picture, FormatMode mode);
std::string format_time(std::string_view value_text, const Picture& picture, FormatMode mode);
std::string format_pattern(std::string_view value_text, const Picture& picture, FormatMode mode);

// Deformatters: `shown` is already cut to the deformat limit.
std::string deformat_numeric(std::string_view shown, const Picture& picture);
std::string deformat_date(std::string_view shown, const Picture& picture);
std::string deformat_time(std::string_view shown, const Picture& picture);
std::string deformat_pattern(std::string_view shown, const Picture& picture);
// A text read as a plain number (no picture, or a string picture).
std::string deformat_plain_number(std::string_view shown);

// Places `digits` right to left into the positions of type 7 (and 10 when
// `mantissa_too`), starting at position N-1. Returns the position just left of the
// last digit placed (-1 when the first position took one), or -2 when the digits did
// not all fit.
int place_digits(std::string& text, const Picture& picture, std::string_view digits,
                 bool mantissa_too);

// Scans a text for the numbers of a date or time: each number ends at the first
// non-digit, the next starts at the next digit.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text);
  // The next number, or -1 when no digit is left. Saturates at a large value.
  std::int64_t next_number();
  // The next letter at or after the scan position (skipping everything that is not a
  // letter or digit), consuming that letter and the letters that follow it into
  // `word` (upper-cased, at most three kept). Returns false when a digit or the end
  // comes first.
  bool next_word(char* first, std::string* word);

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace tw::picture_rules
