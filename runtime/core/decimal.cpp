#include "runtime/core/decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tw {
namespace {

// Nibble i of an image (0 is the sign nibble).
int nibble(const std::uint8_t* p, int i) {
  const std::uint8_t b = p[i / 2];
  return (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
}

void set_nibble(std::uint8_t* p, int i, int value) {
  std::uint8_t& b = p[i / 2];
  if (i % 2 == 0) {
    b = static_cast<std::uint8_t>((b & 0x0F) | (value << 4));
  } else {
    b = static_cast<std::uint8_t>((b & 0xF0) | value);
  }
}

// 10^n as a double, exact for n <= 22 (from a table there).
double power_of_ten(int n) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (n >= 0 && n <= 22) return kExact[n];
  double r = 1.0;
  for (int i = 0; i < n; ++i) r *= 10.0;
  return r;
}

// Half a unit of the last of `places` decimals: 0.5 / 10^places, from a table where
// 10^places is exact (the same double the division gives).
double half_unit(int places) {
  static constexpr auto kHalves = [] {
    std::array<double, 23> t{};
    double p = 1.0;
    for (int n = 0; n <= 22; ++n, p *= 10.0) t[static_cast<std::size_t>(n)] = 0.5 / p;
    return t;
  }();
  if (places >= 0 && places <= 22) return kHalves[static_cast<std::size_t>(places)];
  return 0.5 / power_of_ten(places);
}

// Below 2^53 every integer is a double, so the fast paths below are exact.
constexpr double kExactIntegers = 9007199254740992.0;

// floor(m * 10^places) computed exactly, when it is below 2^53: the rounded product,
// corrected by the sign of the exact remainder (a fused multiply-add rounds once, and
// rounding keeps the sign). False when the result is too large (or places too many)
// for that.
bool scaled_floor(double m, int places, std::uint64_t* out) {
  if (places > 22) return false;  // 10^places is exact as a double up to 10^22
  const double scale = power_of_ten(places);
  const double t = m * scale;
  if (!(t >= 0 && t < kExactIntegers)) return false;
  double n = static_cast<double>(static_cast<std::uint64_t>(t));  // floor: t is not negative
  const double rest = std::fma(m, scale, -n);
  if (rest < 0) {
    n -= 1;
  } else if (rest >= 1) {
    n += 1;
  }
  if (n < 0 || !(n < kExactIntegers)) return false;
  *out = static_cast<std::uint64_t>(n);
  return true;
}

// The byte of two BCD digits for 0 to 99.
constexpr auto kTwoDigits = [] {
  std::array<std::uint8_t, 100> t{};
  for (int v = 0; v < 100; ++v) t[v] = static_cast<std::uint8_t>((v / 10) << 4 | v % 10);
  return t;
}();

// The digits of an integer into the image: the last `places` as the decimal part, the
// `digits` before them as the integer part (higher ones dropped). True when any is
// not 0.
bool store_scaled(std::uint8_t* p, int digits, int places, std::uint64_t n) {
  const int count = digits + places;
  if (count % 2 == 1) {
    // An odd count of digits fills whole bytes after the sign's: two digits a byte
    // from the last, the first digit beside the sign (its byte is 0 here).
    std::uint8_t seen = 0;
    for (int b = count / 2; b >= 1; --b) {
      p[b] = kTwoDigits[n % 100];
      n /= 100;
      seen |= p[b];
    }
    p[0] = static_cast<std::uint8_t>(n % 10);
    return (seen | p[0]) != 0;
  }
  bool any = false;
  for (int k = digits + places; k >= 1; --k) {
    const int digit = static_cast<int>(n % 10);
    n /= 10;
    if (digit != 0) any = true;
    set_nibble(p, k, digit);
  }
  return any;
}

}  // namespace

void decimal_from_real(std::uint8_t* p, int digits, int places, double v) {
  const int size = decimal_size(digits, places);
  std::memset(p, 0, size);
  if (!std::isfinite(v)) return;
  const bool negative = std::signbit(v);
  const double magnitude = std::fabs(v) + half_unit(places);
  if (!std::isfinite(magnitude)) return;

  // Money-sized values: the cut expansion is floor(magnitude * 10^places), exactly.
  if (std::uint64_t scaled = 0; scaled_floor(magnitude, places, &scaled)) {
    if (store_scaled(p, digits, places, scaled) && negative) p[0] |= 0x80;
    return;
  }

  // The exact decimal expansion of the double: a double m = F * 2^e has at most
  // max(0, 53 - e) fraction digits, so that many fraction digits print it without
  // any rounding; the kept digits are then cut, never rounded again.
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  int precision = 53 - exponent;
  if (precision < places) precision = places;
  if (precision < 0) precision = 0;
  char text[1600];
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, precision);
  if (ec != std::errc()) return;
  const char* point = static_cast<const char*>(std::memchr(text, '.', end - text));
  const char* int_end = point ? point : end;
  const int int_len = static_cast<int>(int_end - text);

  bool any = false;
  for (int k = 0; k < digits; ++k) {
    // Integer digit k counts 10^(digits - 1 - k); the text's last integer digit is 10^0.
    const int from_end = digits - 1 - k;
    const int pos = int_len - 1 - from_end;
    const int digit = pos >= 0 ? text[pos] - '0' : 0;
    if (digit != 0) any = true;
    set_nibble(p, 1 + k, digit);
  }
  for (int k = 0; k < places; ++k) {
    const char* c = point ? point + 1 + k : end;
    const int digit = c < end ? *c - '0' : 0;
    if (digit != 0) any = true;
    set_nibble(p, 1 + digits + k, digit);
  }
  if (negative && any) p[0] |= 0x80;
}

double decimal_to_real(const std::uint8_t* p, int digits, int places) {
  // Up to 15 digits and 22 places: the digits as an integer, divided by 10^places.
  // Both are exact doubles and the division rounds correctly, so this is the same
  // nearest double as the text below gives. A damaged nibble (10..15) reads as 9,
  // here and in decimal_rescale().
  if (digits + places <= 15 && places <= 22) {
    std::uint64_t n = 0;
    int k = 1;
    if ((digits + places) % 2 == 1) {
      // The first digit beside the sign, then whole bytes of two digits.
      const int first = p[0] & 0x0F;
      n = static_cast<std::uint64_t>(first > 9 ? 9 : first);
      for (int b = 1; b <= (digits + places) / 2; ++b) {
        const int high = p[b] >> 4, low = p[b] & 0x0F;
        n = n * 100 + static_cast<std::uint64_t>((high > 9 ? 9 : high) * 10 + (low > 9 ? 9 : low));
      }
      k = digits + places + 1;
    }
    for (; k <= digits + places; ++k) {
      const int d = nibble(p, k);
      n = n * 10 + static_cast<std::uint64_t>(d > 9 ? 9 : d);
    }
    const double value = static_cast<double>(n) / power_of_ten(places);
    return (p[0] & 0x80) ? -value : value;
  }
  // Otherwise the digits as text, then the correctly rounded double of that text.
  char text[600];
  std::size_t n = 0;
  for (int k = 0; k < digits + places; ++k) {
    if (k == digits) text[n++] = '.';
    const int d = nibble(p, 1 + k);
    text[n++] = static_cast<char>('0' + (d > 9 ? 9 : d));
  }
  double value = 0.0;
  if (n > 0) std::from_chars(text, text + n, value);
  return (p[0] & 0x80) ? -value : value;
}

void decimal_rescale(const std::uint8_t* from, int from_digits, int from_places, std::uint8_t* to,
                     int to_digits, int to_places) {
  // The magnitude as digits aligned at the destination's places, one extra digit in
  // front for a carry: digit j counts 10^(to_digits - j).
  const int total = to_digits + to_places + 1;
  std::uint8_t digits[600] = {};
  for (int k = 0; k < from_digits + from_places; ++k) {
    const int power = from_digits - 1 - k;  // 10^power
    const int j = to_digits - power;        // its slot in `digits`
    int d = nibble(from, 1 + k);
    if (d > 9) d = 9;
    if (j >= 0 && j < total) digits[j] = static_cast<std::uint8_t>(d);
  }
  // The first dropped place decides the rounding.
  const int dropped_power = -(to_places + 1);
  const int dropped_k = from_digits - 1 - dropped_power;
  if (dropped_k >= 0 && dropped_k < from_digits + from_places && nibble(from, 1 + dropped_k) >= 5) {
    for (int j = total - 1; j >= 0; --j) {
      if (++digits[j] < 10) break;
      digits[j] = 0;
    }
  }
  // (Sizes are never negative for a declared DECIMAL; the guard keeps the compiler's
  // object-size analysis from assuming they could be.)
  const int size = decimal_size(to_digits, to_places);
  if (size > 0) std::memset(to, 0, static_cast<std::size_t>(size));
  bool any = false;
  for (int k = 0; k < to_digits + to_places; ++k) {
    set_nibble(to, 1 + k, digits[k + 1]);  // digits[0] is the carry, beyond 10^to_digits
    if (digits[k + 1] != 0) any = true;
  }
  if (any && (from[0] & 0x80)) to[0] |= 0x80;
}

bool decimal_is_zero(const std::uint8_t* p, int digits, int places) {
  for (int k = 0; k < digits + places; ++k) {
    if (nibble(p, 1 + k) != 0) return false;
  }
  return true;
}

int compare_decimal_images(const std::uint8_t* a, const std::uint8_t* b, int digits, int places) {
  const bool neg_a = (a[0] & 0x80) && !decimal_is_zero(a, digits, places);
  const bool neg_b = (b[0] & 0x80) && !decimal_is_zero(b, digits, places);
  if (neg_a != neg_b) return neg_a ? -1 : 1;
  // Same sign: compare the digit nibbles (the sign nibble is equal in meaning).
  int order = 0;
  for (int k = 1; k <= digits + places && order == 0; ++k) {
    const int da = nibble(a, k);
    const int db = nibble(b, k);
    if (da != db) order = da < db ? -1 : 1;
  }
  return neg_a ? -order : order;
}

}  // namespace tw
