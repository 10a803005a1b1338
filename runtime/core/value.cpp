/*
 * Converts, assigns, clears and compares typed values held as raw bytes and reached through a
 * ValueRef. Values are read by type as a long, a double or text; the assign functions store one of
 * these forms by the destination's type, and assign() picks the form from the source. A picture
 * takes precedence over the type: such a value is read through its canonical text and written
 * through format_text(). storage_fits() guards the readers and the assign functions, so unusable
 * storage reads as 0 or empty text and is left alone by a write. Text that is no valid number
 * becomes 0 without an error.
 */
#include "runtime/core/value.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "runtime/core/decimal.h"

namespace tw {
namespace {

constexpr std::size_t kNumberTextLimit = 32;  // characters of a text read as a number

// Starts at the highest byte, so the lowest address ends up in the low bits. Two bytes come back
// without sign extension: FF FF gives 65535, and the caller narrows it to get -1.
std::int32_t read_le(const std::uint8_t* p, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<std::int32_t>(v);
}

// Bits above the given size are dropped, so narrowing rules must be applied before the call.
void write_le(std::uint8_t* p, int size, std::uint32_t v) {
  for (int i = 0; i < size; ++i) {
    p[i] = static_cast<std::uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

bool is_blank(char c) { return c == ' '; }

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// The view borrows the value's bytes and spans the whole storage, padding included; it is valid
// only as long as that storage.
std::string_view bytes_of(const ValueRef& v) {
  if (v.data == nullptr) return {};
  return {reinterpret_cast<const char*>(v.data), v.size};
}

// Copies text into a text value's bytes, cut or padded with blanks.
void store_text(const ValueRef& dst, std::string_view text) {
  if (dst.data == nullptr) return;
  const std::size_t n = text.size() < dst.size ? text.size() : dst.size;
  // The text may come from the same storage as the destination, hence a move that allows overlap;
  // the padding is written only after the text has been moved.
  std::memmove(dst.data, text.data(), n);
  std::memset(dst.data + n, ' ', dst.size - n);
}

double read_real(const std::uint8_t* p) {
  double x;
  // Copied byte by byte because a REAL inside a group may start at an address not aligned for a
  // double.
  std::memcpy(&x, p, sizeof x);
  return x;
}

void write_real(std::uint8_t* p, double x) { std::memcpy(p, &x, sizeof x); }

bool is_pictured(const ValueRef& v) { return v.picture != nullptr; }

// The canonical text of a pictured value.
std::string canonical_text(const ValueRef& v) { return v.picture->deformat_text(bytes_of(v)); }

// Stores an integer in an integer destination by the narrowing rules.
void store_integer(const ValueRef& dst, std::int32_t v) {
  // Does not check the storage; callers have already passed storage_fits(). A BYTE keeps the low 8
  // bits, so 300 is stored as 44 and -1 as 255.
  switch (dst.type) {
    case ValueType::kByte:
      dst.data[0] = static_cast<std::uint8_t>(v & 0xFF);
      break;
    case ValueType::kShort:
      write_le(dst.data, 2, static_cast<std::uint16_t>(long_to_short(v)));
      break;
    default:
      write_le(dst.data, 4, static_cast<std::uint32_t>(v));
      break;
  }
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // 99 is above any base used here, so the caller's single test against the base rejects foreign
  // characters and digits too large for the base alike.
  return 99;
}

// The precondition for touching the bytes: storage is present and at least as wide as the type
// reads or writes. Larger storage passes, and text and groups pass at any size, as their code
// works from the size itself.
bool storage_fits(const ValueRef& v) {
  if (v.data == nullptr) return false;
  switch (v.type) {
    case ValueType::kByte:
      return v.size >= 1;
    case ValueType::kShort:
      return v.size >= 2;
    case ValueType::kLong:
      return v.size >= 4;
    case ValueType::kReal:
      return v.size >= 8;
    case ValueType::kDecimal:
      return v.size >= decimal_size(v.digits, v.places);
    default:
      return true;
  }
}

}  // namespace

ValueRef field_view(const ValueRef& group, std::size_t offset, const ValueRef& shape) {
  // Comparing with group.size - offset avoids a sum that could wrap, and the offset test before it
  // keeps the subtraction from going below zero. In a group of 10 bytes, a field of 4 at offset 8
  // fails, as only 2 remain. The view returned then has no data, so reading it gives 0 or empty
  // text and assigning to it does nothing.
  if (group.data == nullptr || offset > group.size || shape.size > group.size - offset) {
    return ValueRef{shape.type, nullptr, 0, shape.digits, shape.places};
  }
  ValueRef v = shape;
  v.data = group.data + offset;
  return v;
}

void GroupLayout::clear(std::uint8_t* data, std::size_t size) const {
  // Blanks go in first so that bytes not covered by a member are defined; the members then
  // overwrite their own parts.
  std::memset(data, ' ', size);
  for (const MemberShape& m : members_) {
    for (std::size_t i = 0; i < m.count; ++i) {
      const std::size_t at = m.offset + i * m.size;
      // An element that would reach past the storage ends this member's array; its bytes keep the
      // blanks, and the next member is still tried.
      if (at + m.size > size) break;
      ValueRef member{m.type, data + at, m.size, m.digits, m.places};
      // Carries the nested layout along, so that clear_value() comes back here for a group inside
      // the group.
      member.members = m.members;
      clear_value(member);
    }
  }
}

// Drops the fraction towards zero and wraps values outside the long range modulo 2^32, because
// casting such a double directly is undefined in C++. 3000000000.0 becomes -1294967296 and
// 4294967297.0 becomes 1. Infinities and NaN give 0.
std::int32_t real_to_long(double x) {
  if (!std::isfinite(x)) return 0;
  double t = std::trunc(x);
  if (t >= -2147483648.0 && t <= 2147483647.0) return static_cast<std::int32_t>(t);
  t = std::fmod(t, 4294967296.0);  // exact; keeps the sign of t
  // Brings a negative remainder into the unsigned range; converting a negative double to unsigned
  // would be undefined.
  if (t < 0) t += 4294967296.0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(t));
}

// Keeps the low 15 bits and takes the sign from the long, which differs from plain truncation:
// 40000 (9C40 hex) becomes 7232, where cutting to 16 bits would give -25536. Likewise -40000
// becomes -7232.
std::int16_t long_to_short(std::int32_t v) {
  const std::uint32_t bits = static_cast<std::uint32_t>(v);
  const std::uint16_t low = static_cast<std::uint16_t>(bits & 0x7FFF);
  return static_cast<std::int16_t>(v < 0 ? (low | 0x8000) : low);
}

// Reads an optional sign, digits and an optional base suffix, ignoring everything from the first
// point on: "12.9" gives 12, "101B" gives 5 and "-1FH" gives -31. Any other character, including a
// blank between sign and digits, makes the whole result 0.
std::int32_t text_to_long(std::string_view text) {
  // The limit is applied before trimming, so leading blanks count towards the 32 characters.
  std::string_view s = trim_blanks(text.substr(0, kNumberTextLimit));
  if (const std::size_t point = s.find('.'); point != std::string_view::npos) {
    s = s.substr(0, point);
  }
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty()) {
    // Only the last character decides the base, so "1B" is binary 1 while "1BH" is hexadecimal 27.
    switch (s.back()) {
      case 'B':
      case 'b':
        base = 2;
        break;
      case 'H':
      case 'h':
        base = 16;
        break;
      case 'O':
      case 'o':
        base = 8;
        break;
      default:
        break;
    }
    if (base != 10) s.remove_suffix(1);
  }
  // Reached by blank text, a sign alone or a suffix alone.
  if (s.empty()) return 0;
  std::uint64_t magnitude = 0;  // wide enough that one more digit never wraps
  for (const char c : s) {
    const int d = digit_value(c);
    if (d >= base) return 0;
    magnitude = magnitude * base + d;
    // Checked after each digit, which keeps the product within 64 bits. The largest magnitude is
    // 2147483647 for both signs, so the negation below cannot overflow.
    if (magnitude > 0x7FFFFFFFu) return 0;
  }
  const std::int32_t value = static_cast<std::int32_t>(magnitude);
  return negative ? -value : value;
}

// Validates the form itself because from_chars would also accept words such as "inf" and would
// stop quietly before trailing characters. Text that does not fit the form as a whole gives 0.
double text_to_real(std::string_view text) {
  std::string_view s = trim_blanks(text.substr(0, kNumberTextLimit));
  // Check the whole text against: [sign] digits [. digits] [E [sign] digits], with at
  // least one mantissa digit; only then let from_chars read it.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t mantissa = i;
  std::size_t mantissa_digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++mantissa_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++mantissa_digits;
  }
  // Accepts ".5" and "5." but not a point or sign alone.
  if (mantissa_digits == 0) return 0.0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exponent_digits;
    if (exponent_digits == 0) return 0.0;
  }
  if (i != s.size()) return 0.0;
  double value = 0.0;
  // Starts behind the sign, since from_chars does not take a leading plus; the sign is applied at
  // the end.
  const auto [ptr, ec] = std::from_chars(s.data() + mantissa, s.data() + s.size(), value);
  // An exponent out of range, as in "1E999", ends here and gives 0.
  if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value)) return 0.0;
  return (mantissa > 0 && s[0] == '-') ? -value : value;
}

// Takes the rounded digits and the decimal exponent apart, then lays them out as plain or exponent
// notation. Rounding to 14 digits hides binary noise: 0.1 + 0.2 comes out as "0.3". Negative zero
// gives "0" without a sign.
std::string real_to_text(double x) {
  if (!std::isfinite(x) || x == 0.0) return "0";
  // 14 significant digits, correctly rounded: d.ddddddddddddde[+-]x.
  char buf[40];
  // A precision of 13 counts the digits after the point, which makes 14 with the one before it.
  // The sign is left out here and added below.
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 13);
  if (ec != std::errc()) return "0";
  std::string digits;
  const char* c = buf;
  for (; c < end && *c != 'e'; ++c) {
    if (*c != '.') digits.push_back(*c);
  }
  int exponent = 0;
  if (c < end) {
    const char* e = c + 1;
    // from_chars reads a minus but not a plus, so the plus is skipped by hand.
    if (*e == '+') ++e;
    std::from_chars(e, end, exponent);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = x < 0 ? "-" : "";
  const int n = static_cast<int>(digits.size());
  // Plain notation covers exponents from -7 to 14. Outside that, 1.5e20 gives "1.5E+20" and 1e-8
  // gives "1E-08", the exponent having at least two digits.
  if (exponent >= 15 || exponent < -7) {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int e = exponent < 0 ? -exponent : exponent;
    if (e < 10) out += '0';
    out += std::to_string(e);
  } else if (exponent < 0) {
    // For 0.05 the digits are "5" and the exponent is -2, so one zero goes between the point and
    // the digits.
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else if (n <= exponent + 1) {
    // A whole number whose trailing zeros were stripped gets them back: 1500 has digits "15" and
    // exponent 3, so two zeros follow.
    out += digits;
    out.append(static_cast<std::size_t>(exponent + 1 - n), '0');
  } else {
    // The point falls inside the digits: 1234.5 has digits "12345" and exponent 3, so four digits
    // stand before it.
    out.append(digits, 0, exponent + 1);
    out += '.';
    out.append(digits, exponent + 1, std::string::npos);
  }
  return out;
}

std::int32_t value_to_long(const ValueRef& v) {
  if (!storage_fits(v)) return 0;
  // The picture is tested before the type, since a pictured value's bytes are formatted text
  // whatever its type says.
  if (is_pictured(v)) return text_to_long(canonical_text(v));
  switch (v.type) {
    case ValueType::kByte:
      return v.data[0];
    case ValueType::kShort:
      // The cast restores the sign that read_le() leaves out for two bytes.
      return static_cast<std::int16_t>(read_le(v.data, 2));
    case ValueType::kLong:
      return read_le(v.data, 4);
    case ValueType::kReal:
      return real_to_long(read_real(v.data));
    case ValueType::kDecimal:
      return real_to_long(decimal_to_real(v.data, v.digits, v.places));
    case ValueType::kString:
    case ValueType::kGroup:
      return text_to_long(bytes_of(v));
  }
  return 0;
}

double value_to_real(const ValueRef& v) {
  if (!storage_fits(v)) return 0.0;
  if (is_pictured(v)) return text_to_real(canonical_text(v));
  switch (v.type) {
    case ValueType::kByte:
    case ValueType::kShort:
    case ValueType::kLong:
      // A long converts to a double exactly, so integers share the one reading path.
      return value_to_long(v);
    case ValueType::kReal:
      return read_real(v.data);
    case ValueType::kDecimal:
      return decimal_to_real(v.data, v.digits, v.places);
    case ValueType::kString:
    case ValueType::kGroup:
      return text_to_real(bytes_of(v));
  }
  return 0.0;
}

std::string value_to_text(const ValueRef& v) {
  if (!storage_fits(v)) return {};
  if (is_pictured(v)) return canonical_text(v);
  switch (v.type) {
    case ValueType::kByte:
    case ValueType::kShort:
    case ValueType::kLong:
      return std::to_string(value_to_long(v));
    case ValueType::kReal:
    case ValueType::kDecimal:
      return real_to_text(value_to_real(v));
    case ValueType::kString:
    case ValueType::kGroup:
      // Text comes back at its full storage length, with trailing blanks.
      return std::string(bytes_of(v));
  }
  return {};
}

namespace {

// Stores a number by the destination's type: integer types take `integer`, REAL and
// DECIMAL `real`, texts and pictured values the text that text_of() gives (made only
// when needed).
template <class TextOf>
void assign_number(const ValueRef& dst, std::int32_t integer, double real, TextOf text_of) {
  if (!storage_fits(dst)) return;
  if (is_pictured(dst)) {
    store_text(dst, dst.picture->format_text(text_of()));
    return;
  }
  switch (dst.type) {
    case ValueType::kByte:
    case ValueType::kShort:
    case ValueType::kLong:
      // The integer was derived by the caller, so a REAL source has already been cut and wrapped
      // by real_to_long() before it is narrowed further.
      store_integer(dst, integer);
      break;
    case ValueType::kReal:
      write_real(dst.data, real);
      break;
    case ValueType::kDecimal:
      decimal_from_real(dst.data, dst.digits, dst.places, real);
      break;
    case ValueType::kString:
    case ValueType::kGroup:
      // Numbers stored in text are left-aligned: 42 in a STRING of 5 becomes "42" and three
      // blanks.
      store_text(dst, text_of());
      break;
  }
}

}  // namespace

void assign_long(const ValueRef& dst, std::int32_t value) {
  assign_number(dst, value, value, [value] { return std::to_string(value); });
}

void assign_real(const ValueRef& dst, double value) {
  // A plain DECIMAL, the destination of every money sum, takes the double at once.
  if (dst.type == ValueType::kDecimal && !is_pictured(dst) && storage_fits(dst)) {
    decimal_from_real(dst.data, dst.digits, dst.places, value);
    return;
  }
  assign_number(dst, real_to_long(value), value, [value] { return real_to_text(value); });
}

void assign_text(const ValueRef& dst, std::string_view text) {
  if (!storage_fits(dst)) return;
  if (is_pictured(dst)) {
    store_text(dst, dst.picture->format_text(text));
    return;
  }
  switch (dst.type) {
    case ValueType::kByte:
    case ValueType::kShort:
    case ValueType::kLong:
      // Goes through the integer reader, so "12.9" stores 12 and text that is not a number stores
      // 0.
      store_integer(dst, text_to_long(text));
      break;
    case ValueType::kReal:
      write_real(dst.data, text_to_real(text));
      break;
    case ValueType::kDecimal:
      decimal_from_real(dst.data, dst.digits, dst.places, text_to_real(text));
      break;
    case ValueType::kString:
    case ValueType::kGroup: {
      const std::string copy(text);  // the source may overlap the destination
      store_text(dst, copy);
      break;
    }
  }
}

void assign(const ValueRef& dst, const ValueRef& src) {
  if (!storage_fits(dst)) return;
  if (!storage_fits(src)) {
    // A source without usable storage clears the destination, so no old value stays behind looking
    // like the result.
    clear_value(dst);
    return;
  }
  if (is_pictured(src)) {
    // A pictured source travels as its canonical text, which the destination then reads by its own
    // type.
    assign_text(dst, canonical_text(src));
    return;
  }
  if (src.type == ValueType::kDecimal && dst.type == ValueType::kDecimal && !is_pictured(dst)) {
    // Re-rounded by its digits; through a copy, since the two may share bytes.
    std::uint8_t copy[256];
    // Staying with the decimal digits avoids a detour through a double, which could lose digits of
    // a long DECIMAL.
    std::memcpy(copy, src.data, decimal_size(src.digits, src.places));
    decimal_rescale(copy, src.digits, src.places, dst.data, dst.digits, dst.places);
    return;
  }
  switch (src.type) {
    case ValueType::kByte:
    case ValueType::kShort:
    case ValueType::kLong:
      assign_long(dst, value_to_long(src));
      break;
    case ValueType::kReal:
    case ValueType::kDecimal:
      assign_real(dst, value_to_real(src));
      break;
    case ValueType::kString:
    case ValueType::kGroup:
      assign_text(dst, bytes_of(src));
      break;
  }
}

void clear_value(const ValueRef& dst) {
  if (!storage_fits(dst)) return;
  if (is_pictured(dst)) {
    // The cleared state is formatted too, so that the storage holds what the picture makes of
    // empty text or of zero instead of raw blanks or zero bytes.
    store_text(dst, dst.picture->format_text(dst.picture->holds_text() ? "" : "0"));
    return;
  }
  switch (dst.type) {
    case ValueType::kString:
      std::memset(dst.data, ' ', dst.size);
      break;
    case ValueType::kGroup:
      if (dst.members != nullptr) {
        dst.members->clear(dst.data, dst.size);
      } else {
        std::memset(dst.data, ' ', dst.size);
      }
      break;
    default:
      // Zero bytes in the full storage stand for 0 in the numeric types.
      std::memset(dst.data, 0, dst.size);
      break;
  }
}

namespace {

// These three sort operands for comparison. A picture makes a value text even when its type is
// numeric, so it never counts as a DECIMAL or an integer.
bool acts_as_text(const ValueRef& v) { return is_pictured(v) || v.is_text(); }
bool acts_as_decimal(const ValueRef& v) { return !is_pictured(v) && v.type == ValueType::kDecimal; }
bool acts_as_integer(const ValueRef& v) { return !is_pictured(v) && v.is_integer(); }

// Compares as if the shorter text were padded with blanks, so "AB" equals "AB  ". Bytes are taken
// as unsigned, which puts characters from 80 hex up after the ASCII letters.
int compare_text(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // The rest of the longer text against blanks.
  const std::string_view rest = a.size() > n ? a.substr(n) : b.substr(n);
  const int longer_is_a = a.size() > n ? 1 : -1;
  for (const char ch : rest) {
    const auto c = static_cast<unsigned char>(ch);
    // The first non-blank character decides. One below the blank, such as a control character,
    // makes the longer text the smaller one.
    if (c != ' ') return c > ' ' ? longer_is_a : -longer_is_a;
  }
  return 0;
}

}  // namespace

// Chooses one common form, in this order: DECIMAL if either side is one, text if both are text,
// long if both are integers, otherwise double. A text against a number is therefore compared by
// its numeric value, and "ABC" equals 0.
int compare_values(const ValueRef& a, const ValueRef& b) {
  if (acts_as_decimal(a) || acts_as_decimal(b)) {
    // Both sides are brought to one shape before their images are compared, the left one's when
    // both are DECIMAL. Places beyond that shape do not take part as such.
    const ValueRef& shape = acts_as_decimal(a) ? a : b;
    std::uint8_t image_a[256];
    std::uint8_t image_b[256];
    const ValueRef da = ValueRef::decimal(image_a, shape.digits, shape.places);
    const ValueRef db = ValueRef::decimal(image_b, shape.digits, shape.places);
    // Must come before the assignments, which write da.size bytes into the fixed buffers; a larger
    // shape reports equality.
    if (da.size > sizeof image_a) return 0;
    assign(da, a);
    assign(db, b);
    return compare_decimal_images(image_a, image_b, shape.digits, shape.places);
  }
  if (acts_as_text(a) && acts_as_text(b)) {
    const std::string ta = is_pictured(a) ? canonical_text(a) : std::string(bytes_of(a));
    const std::string tb = is_pictured(b) ? canonical_text(b) : std::string(bytes_of(b));
    return compare_text(ta, tb);
  }
  if (acts_as_integer(a) && acts_as_integer(b)) {
    const std::int32_t x = value_to_long(a);
    const std::int32_t y = value_to_long(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const double x = value_to_real(a);
  const double y = value_to_real(b);
  // Neither test holds for a NaN, so it compares as equal to anything.
  return x < y ? -1 : (x > y ? 1 : 0);
}

bool value_true(const ValueRef& v) {
  if (!storage_fits(v)) return false;
  // Has to precede the text test, since a pictured value also acts as text and a formatted zero
  // would count as true for its non-blank digit.
  if (is_pictured(v) && !v.picture->holds_text()) return value_to_real(v) != 0.0;
  if (acts_as_text(v)) {
    const std::string text = is_pictured(v) ? canonical_text(v) : std::string(bytes_of(v));
    for (const char c : text) {
      // Text is true when it holds any non-blank character, so a STRING with "0" is true.
      if (c != ' ') return true;
    }
    return false;
  }
  switch (v.type) {
    case ValueType::kReal:
      return read_real(v.data) != 0.0;
    case ValueType::kDecimal:
      // Looks at the stored digits directly, without converting to a double.
      return !decimal_is_zero(v.data, v.digits, v.places);
    default:
      return value_to_long(v) != 0;
  }
}

}  // namespace tw
