#pragma once
// Values: the program's typed variables as views over bytes. A ValueRef names the
// bytes of one variable or record field and its type, so that a record buffer is
// exactly the bytes on disk and a record field is an ordinary variable.
//
// Storage: BYTE 1 byte unsigned; SHORT 2 and LONG 4 bytes signed little-endian; REAL
// an 8-byte IEEE double; DECIMAL(d, f) (d + f + 2) / 2 bytes of packed decimal, sign
// nibble first (bit 7 of byte 0 set = negative), then d integer and f decimal BCD
// digits; STRING(n) n bytes blank-padded; GROUP its members' bytes, used as a STRING.
//
// No conversion or operation fails: overflow drops high-order digits, division by
// zero gives 0, bad text converts to 0.

#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

enum class ValueType : std::uint8_t { kByte, kShort, kLong, kReal, kDecimal, kString, kGroup };

// A display or entry picture as the value conversions see it: a pictured value is
// formatted when assigned and deformatted into its canonical text when read. The
// screen engine's pictures implement it.
class PictureCodec {
 public:
  virtual ~PictureCodec() = default;
  // The display text of a value given as its canonical text (as to STRING).
  virtual std::string format_text(std::string_view canonical) const = 0;
  // The canonical text of a displayed text.
  virtual std::string deformat_text(std::string_view shown) const = 0;
};

struct ValueRef {
  ValueType type = ValueType::kLong;
  std::uint8_t* data = nullptr;
  std::uint16_t size = 0;        // bytes of storage
  std::uint8_t digits = 0;       // DECIMAL: integer digits
  std::uint8_t places = 0;       // DECIMAL: decimal places
  const PictureCodec* picture = nullptr;  // a pictured value, or none

  static ValueRef byte(std::uint8_t* p) { return {ValueType::kByte, p, 1}; }
  static ValueRef short_(std::uint8_t* p) { return {ValueType::kShort, p, 2}; }
  static ValueRef long_(std::uint8_t* p) { return {ValueType::kLong, p, 4}; }
  static ValueRef real(std::uint8_t* p) { return {ValueType::kReal, p, 8}; }
  static ValueRef decimal(std::uint8_t* p, int d, int f) {
    return {ValueType::kDecimal, p, static_cast<std::uint16_t>((d + f + 2) / 2),
            static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(f)};
  }
  static ValueRef string(std::uint8_t* p, int n) {
    return {ValueType::kString, p, static_cast<std::uint16_t>(n)};
  }
  static ValueRef group(std::uint8_t* p, int n) {
    return {ValueType::kGroup, p, static_cast<std::uint16_t>(n)};
  }
  bool is_integer() const {
    return type == ValueType::kByte || type == ValueType::kShort || type == ValueType::kLong;
  }
  bool is_text() const { return type == ValueType::kString || type == ValueType::kGroup; }
};

// Reading a value in another type (the assignment conversions).
std::int32_t value_to_long(const ValueRef& v);
double value_to_real(const ValueRef& v);
// STRING/GROUP: its bytes; numbers: their text (integers as decimal digits, REAL and
// DECIMAL in the shortest form with up to 14 significant digits); a pictured value:
// its canonical (deformatted) text.
std::string value_to_text(const ValueRef& v);

// Assignment: converts the source to the destination's type.
void assign_long(const ValueRef& dst, std::int32_t value);
void assign_real(const ValueRef& dst, double value);
void assign_text(const ValueRef& dst, std::string_view text);
void assign(const ValueRef& dst, const ValueRef& src);

// clear: numbers 0, strings blanks.
void clear_value(const ValueRef& dst);

// -1, 0 or 1 by the comparison rules (DECIMAL, strings with trailing blanks,
// integers, REAL).
int compare_values(const ValueRef& a, const ValueRef& b);

// Truth of a value: a number that is not zero, a string with a non-blank character.
bool value_true(const ValueRef& v);

}  // namespace tw
