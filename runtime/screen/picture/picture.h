#pragma once
// Pictures: stored display and entry formats. A picture turns a value (given as its
// canonical text) into exactly N display characters, and N displayed or typed
// characters back into canonical text. The record is ready for use: one token word per
// display position and the few numbers the rules need, so no picture text is parsed.
//
// Canonical value texts: numbers as decimal text ("-12.5", "1E+20"); dates as the
// decimal day number (0 = no date); times as the decimal time value (hundredths of a
// second since midnight plus 1, 1 to 8640000; 0 = no time); strings as themselves.
//
// Record layout (offsets from the item kind byte 0x13; a string picture is 25 bytes,
// every other class 25 + 2 x N):
//
//   OFFSET  SIZE  CONTENTS
//        1     1  N, the display length (1 to 255)
//        2     1  class byte: bits 0-2 class, 0x08 blank when zero, 0x10 editable
//        3     1  index of the units digit position (last digit of the integer part)
//        4     1  index of the first digit position
//        5     1  index of the last digit position
//        6     1  number of digit positions
//        7     1  numeric/scientific: integer digit positions; date: format 1-12;
//                 time: format 1-4
//        8     1  numeric/scientific: decimal digit positions; date: separator
//        9     1  index of the decimal point position (0 when none)
//       10     1  decimal point character, 0 when none
//       11     1  left sign character shown for negative values ('-' or '(')
//       12     1  index of the left sign position (fixed mode)
//       13     1  right sign character shown for negative values ('-' or ')')
//       14     1  index of the right sign position
//       15     1  fill character for leading digit positions (flag 0x80)
//       16     7  currency text, left-aligned; its length is flags bits 0-2
//       23     2  flags word, little-endian (kPictureFlag... below)
//       25   2xN  token words, little-endian: low byte the literal character shown at
//                 the position, high byte bits 0-3 the token type, 0x10 units digit,
//                 0x20 a leading zero here shows as a blank (a comma: dropped while no
//                 digit stands left of it)
//   header: 24 bytes (offsets 1-24) + 2 x N token bytes
//
// The scientific class (which no stored picture uses) is laid out like a numeric
// picture: mantissa digits are type-10 positions with the decimal point (type 6)
// among them, offsets 7 and 8 count the mantissa's integer and decimal digits, the
// exponent letter is a type-4 position, the exponent sign a type-5 position ('-' for
// negative exponents, '+' otherwise) and the exponent digits are the type-7 positions
// right of the exponent letter, always shown zero-filled. The mantissa is scaled so
// that its first integer digit is significant (a picture without integer mantissa
// digits puts the first significant digit in the first decimal position). An exponent
// that does not fit its digit positions shows N asterisks.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/value.h"

namespace tw {

inline constexpr int kPictureMaxLength = 255;
// picture_deformat reads at most this many characters of its text.
inline constexpr std::size_t kDeformatTextLimit = 300;

enum class PictureClass : std::uint8_t {
  kNumeric = 0,
  kScientific = 1,
  kDate = 2,
  kTime = 3,
  kPattern = 4,
  kString = 5,
};

// Class byte (offset 2).
inline constexpr std::uint8_t kPictureClassMask = 0x07;
inline constexpr std::uint8_t kPictureBlankWhenZero = 0x08;
inline constexpr std::uint8_t kPictureEditable = 0x10;

// Flags word (offset 23).
inline constexpr std::uint16_t kPictureCurrencyLengthMask = 0x0007;
inline constexpr std::uint16_t kPictureFloating = 0x0008;  // sign and currency float left
inline constexpr std::uint16_t kPictureHasCurrency = 0x0010;
inline constexpr std::uint16_t kPictureHasLeftSign = 0x0020;
inline constexpr std::uint16_t kPictureHasRightSign = 0x0040;
inline constexpr std::uint16_t kPictureFill = 0x0080;   // fill leading digit positions
inline constexpr std::uint16_t kPictureFixed = 0x0100;  // sign and currency at fixed places

// Token types (high byte bits 0-3 of a token word).
enum class TokenType : std::uint8_t {
  kNone = 0,
  kComma = 1,
  kLiteral = 2,
  kRightSign = 3,
  kExponentLetter = 4,
  kExponentSign = 5,
  kPoint = 6,
  kDigit = 7,
  kLeftSign = 8,
  kCurrency = 9,
  kMantissaDigit = 10,
  kAmPm = 11,  // 'X' in the template; formatting writes "AM"/"PM" here and at the next
};

// Token flags as bits of the whole token word.
inline constexpr std::uint16_t kTokenUnitsDigit = 0x1000;
inline constexpr std::uint16_t kTokenLeadingZeroBlank = 0x2000;

// The stored record, offsets 1 onward. Declarations spell the bytes in hex.
struct PictureRecord {
  std::uint8_t length = 0;                                // 1
  std::uint8_t class_byte = 0;                            // 2
  std::uint8_t units_index = 0;                           // 3
  std::uint8_t first_digit = 0;                           // 4
  std::uint8_t last_digit = 0;                            // 5
  std::uint8_t digit_count = 0;                           // 6
  std::uint8_t integer_digits = 0;                        // 7 (date and time: the format number)
  std::uint8_t decimal_digits = 0;                        // 8 (date: the separator character)
  std::uint8_t point_index = 0;                           // 9
  std::uint8_t point_char = 0;                            // 10
  std::uint8_t left_sign = 0;                             // 11
  std::uint8_t left_sign_index = 0;                       // 12
  std::uint8_t right_sign = 0;                            // 13
  std::uint8_t right_sign_index = 0;                      // 14
  std::uint8_t fill = 0;                                  // 15
  std::array<char, 7> currency{};                         // 16-22
  std::uint16_t flags = 0;                                // 23-24
  std::array<std::uint16_t, kPictureMaxLength> tokens{};  // 25 onward, N used
};

// A picture as the rest of the run time uses it. A pictured value (ValueRef::picture)
// points at one, so conversions into and out of it go through picture_format and
// picture_deformat.
class Picture final : public PictureCodec {
 public:
  constexpr explicit Picture(const PictureRecord& record) : record_(record) {}
  constexpr Picture(const Picture&) = default;
  Picture& operator=(const Picture&) = default;
  // Spelled out so that constant initialization never waits for an implicit definition.
  constexpr ~Picture() override {}

  const PictureRecord& record() const { return record_; }
  int length() const { return record_.length; }
  PictureClass picture_class() const {
    return static_cast<PictureClass>(record_.class_byte & kPictureClassMask);
  }
  bool blank_when_zero() const { return (record_.class_byte & kPictureBlankWhenZero) != 0; }
  bool editable() const { return (record_.class_byte & kPictureEditable) != 0; }
  bool is_string() const { return picture_class() == PictureClass::kString; }
  // Token of display position pos (REQUIRES: 0 <= pos < length()).
  std::uint16_t token(int pos) const { return record_.tokens[static_cast<std::size_t>(pos)]; }
  TokenType token_type(int pos) const { return static_cast<TokenType>((token(pos) >> 8) & 0x0F); }
  char token_char(int pos) const { return static_cast<char>(token(pos) & 0xFF); }
  bool is_digit_position(int pos) const {
    TokenType t = token_type(pos);
    return t == TokenType::kDigit || t == TokenType::kMantissaDigit;
  }

  // PictureCodec: picture_format / picture_deformat through this picture, except that
  // a string-pictured value reads back as its own text.
  std::string format_text(std::string_view canonical) const override;
  std::string deformat_text(std::string_view shown) const override;
  bool holds_text() const override { return is_string(); }

 private:
  PictureRecord record_;
};

// A string picture of n characters (1 to 255): class byte 0x15, no tokens.
constexpr Picture string_picture(int n) {
  return Picture(PictureRecord{.length = static_cast<std::uint8_t>(n), .class_byte = 0x15});
}

// The display text of a value given as its canonical text: always exactly N
// characters. Never fails: a value too large shows as N asterisks, zero in a
// blank-when-zero picture as N blanks, an invalid date or time as the bare template,
// text that is not a number as zero.
std::string picture_format(std::string_view value_text, const Picture& picture);

// As picture_format, the way the template editor shows a field while it is edited:
// the blank-when-zero rule is not applied, and a numeric picture is formatted in fixed
// mode (flag 0x100 added), so that its left sign and currency text keep fixed places.
std::string picture_format_fixed(std::string_view value_text, const Picture& picture);

// The canonical text of a displayed or typed text (only its first 300 characters are
// read). With no picture, or a string picture, the text is read as a plain number.
// Dates: a two-digit year 50-99 is 1950-1999, 00-49 is 2000-2049. Never fails:
// unreadable text gives "0" for numbers and pattern pictures and "0" (no date, no
// time) for date and time pictures.
std::string picture_deformat(std::string_view shown, const Picture* picture);

}  // namespace tw
