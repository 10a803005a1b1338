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
// zero gives 0, bad text converts to 0. A ValueRef without data (or with fewer bytes
// than its type needs) is a null view: assigning to it does nothing, reading it gives
// 0 or "". Typed variable classes are in variables.h, arithmetic in number_ops.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  // True for a string picture: its value is text, so clearing gives blanks and truth
  // is "holds a non-blank character". Otherwise the value is a number (or a date or
  // time) read from the canonical text.
  virtual bool holds_text() const { return false; }
};

class GroupLayout;

// A pictured value (picture set) holds its shown text in its bytes (size = the
// picture's length), whatever its type field says: reading it deformats that text and
// converts from the canonical text; assigning to it converts to text and formats.

struct ValueRef {
  ValueType type = ValueType::kLong;
  std::uint8_t* data = nullptr;
  std::uint16_t size = 0;                 // bytes of storage
  std::uint8_t digits = 0;                // DECIMAL: integer digits
  std::uint8_t places = 0;                // DECIMAL: decimal places
  const PictureCodec* picture = nullptr;  // a pictured value, or none
  const GroupLayout* members = nullptr;   // GROUP: its members for clear, or none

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

// One member of a group: where it lies and its shape; count > 1 for an array member
// (elements one after another, `size` bytes each).
struct MemberShape {
  std::uint16_t offset = 0;
  ValueType type = ValueType::kString;
  std::uint16_t size = 0;
  std::uint8_t digits = 0;
  std::uint8_t places = 0;
  std::uint16_t count = 1;
  const GroupLayout* members = nullptr;  // a member that is itself a group
};

// The members of a group, so that clearing the group clears each member by its type
// (numbers 0, strings blanks). Bytes that no member covers are cleared to blanks.
class GroupLayout {
 public:
  GroupLayout() = default;
  explicit GroupLayout(std::vector<MemberShape> members) : members_(std::move(members)) {}
  const std::vector<MemberShape>& members() const { return members_; }
  // Clears the group of `size` bytes at data; members reaching beyond size are skipped.
  void clear(std::uint8_t* data, std::size_t size) const;

 private:
  std::vector<MemberShape> members_;
};

// A view of a field at offset bytes into a group or record buffer, shaped like
// `shape` (only its type, size, digits and places are used). Gives a null view (every
// operation on it does nothing, reads give 0 or "") when it would reach past the
// group.
ValueRef field_view(const ValueRef& group, std::size_t offset, const ValueRef& shape);

// The conversions of single values, used by everything below.
// REAL to integer: truncated toward zero; beyond 32 bits the high bits are dropped
// (taken modulo 2^32); NaN and infinities give 0.
std::int32_t real_to_long(double x);
// LONG to SHORT: the sign and the low 15 bits (40000 gives 7232, -40000 gives -7232).
std::int16_t long_to_short(std::int32_t v);
// Text to integer: the first 32 characters, leading and trailing blanks dropped, cut at
// the first ".", an optional sign, digits; a last letter B, H or O (either case) makes
// them binary, hexadecimal or octal ("1FH" gives 31). Anything else, or a magnitude
// beyond 31 bits, gives 0.
std::int32_t text_to_long(std::string_view text);
// Text to REAL: the first 32 characters, leading and trailing blanks dropped, must be a
// decimal number with optional sign, fraction and exponent ("1E3", "-.5", "2.");
// anything else, or a number beyond the range of a double, gives 0.
double text_to_real(std::string_view text);
// REAL to text: the shortest form with up to 14 significant digits ("12.5", "-0.001",
// "100"); below 1E-7 or from 1E15 on in exponent form ("1.5E+20"). Never longer than
// 23 characters, so the text always reads back. Zero, negative zero, NaN and infinities give "0".
std::string real_to_text(double x);

// Reading a value in another type (the assignment conversions).
std::int32_t value_to_long(const ValueRef& v);
double value_to_real(const ValueRef& v);
// STRING/GROUP: its bytes; numbers: their text (integers as decimal digits, REAL and
// DECIMAL in the shortest form with up to 14 significant digits); a pictured value:
// its canonical (deformatted) text.
std::string value_to_text(const ValueRef& v);

// Assignment: converts the source to the destination's type (integers narrow by sign
// and low bits, REAL and text to DECIMAL round half away from zero on the double,
// DECIMAL to DECIMAL re-rounds by its digits, numbers to text in their shortest form,
// text is cut or blank-padded). Source and destination may share bytes.
void assign_long(const ValueRef& dst, std::int32_t value);
void assign_real(const ValueRef& dst, double value);
void assign_text(const ValueRef& dst, std::string_view text);
void assign(const ValueRef& dst, const ValueRef& src);

// clear: numbers 0, strings blanks; a group with members member by member (else all
// blanks); a pictured value shows the picture's format of "0" (of "" for a string
// picture).
void clear_value(const ValueRef& dst);

// -1, 0 or 1 (a less than, equal to, greater than b), by the first rule that applies:
// 1. either is a DECIMAL: both converted to that DECIMAL's shape (a's when both are),
//    then ordered by sign and digits;
// 2. both are text (STRING, GROUP, pictured): by unsigned character code over the
//    shorter length, the rest of the longer one against blanks;
// 3. both are integers: as integers;
// 4. otherwise both as REAL (NaN compares equal to everything).
int compare_values(const ValueRef& a, const ValueRef& b);

// Truth of a value: a number that is not zero, a string with a non-blank character (a
// pictured value by its picture: see holds_text()).
bool value_true(const ValueRef& v);

}  // namespace tw
