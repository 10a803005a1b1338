// Random texts and doubles through every conversion and operation: nothing may crash,
// throw or leave an image that breaks its type's storage rules.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/day_number.h"
#include "runtime/core/decimal.h"
#include "runtime/core/number_ops.h"
#include "runtime/core/string_ops.h"
#include "runtime/core/value.h"

namespace tw {
namespace {

// Keeps a value's type and size apart from its storage. shape carries a null data pointer, and
// ref() fills in the address of bytes at each call, so a Slot stays usable after the vector that
// holds it has moved or copied it.
struct Slot {
  ValueRef shape;
  std::vector<std::uint8_t> bytes;
  ValueRef ref() {
    ValueRef r = shape;
    r.data = bytes.data();
    return r;
  }
};

// The null pointers are never read: a shape serves just to tell how many bytes its slot needs. The
// decimals cover both odd and even digit totals, for example 5 + 2 = 7 and 30 + 10 = 40, because
// these fill the last byte differently.
std::vector<Slot> make_slots() {
  std::vector<ValueRef> shapes = {
      ValueRef::byte(nullptr),
      ValueRef::short_(nullptr),
      ValueRef::long_(nullptr),
      ValueRef::real(nullptr),
      ValueRef::decimal(nullptr, 5, 2),
      ValueRef::decimal(nullptr, 9, 2),
      ValueRef::decimal(nullptr, 11, 0),
      ValueRef::decimal(nullptr, 0, 4),
      ValueRef::decimal(nullptr, 30, 10),
      ValueRef::decimal(nullptr, 255, 255),
      ValueRef::string(nullptr, 1),
      ValueRef::string(nullptr, 40),
      ValueRef::string(nullptr, 255),
      ValueRef::group(nullptr, 7),
  };
  std::vector<Slot> slots;
  // The buffers start as zeros, which for a decimal is already a well-formed zero, so an operation
  // that leaves its destination alone still passes the check.
  for (const ValueRef& s : shapes) slots.push_back({s, std::vector<std::uint8_t>(s.size)});
  return slots;
}

// The storage rules every image must keep after any operation.
void expect_well_formed(Slot& slot) {
  const ValueRef v = slot.ref();
  if (v.type != ValueType::kDecimal) return;
  const std::uint8_t* p = v.data;
  // The top nibble of the first byte holds the sign: 0x80 for negative, 0 otherwise. Digit 1 sits
  // in the low nibble beside it, so digit 2 is the high nibble of p[1] and digit 3 its low one.
  ASSERT_EQ(p[0] & 0x70, 0);
  for (int k = 1; k <= v.digits + v.places; ++k) {
    const int n = (k % 2 == 0) ? (p[k / 2] >> 4) : (p[k / 2] & 0x0F);
    ASSERT_LE(n, 9);
  }
  // With an even number of digits one nibble is left over at the end, which must be zero.
  // DECIMAL(0, 4) takes 3 bytes: sign, four digits, one spare nibble.
  if ((v.digits + v.places) % 2 == 0) {
    ASSERT_EQ(p[v.size - 1] & 0x0F, 0);
  }
  // Zero has one image, without the sign bit.
  if (decimal_is_zero(p, v.digits, v.places)) {
    ASSERT_EQ(p[0], 0) << "zero with sign";
  }
}

// One draw in six is a raw bit pattern, one in six a listed extreme, and the other four are
// ordinary numbers.
double random_double(std::mt19937_64& rng) {
  switch (rng() % 6) {
    case 0:
      return std::bit_cast<double>(rng());  // any bit pattern: NaNs, infinities, subnormals
    case 1: {
      // 0.005 lies near a rounding boundary for two decimal places, and 2147483648 is one more
      // than the largest LONG.
      const double extremes[] = {0.0,
                                 -0.0,
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::denorm_min(),
                                 0.005,
                                 2147483648.0};
      return extremes[rng() % std::size(extremes)];
    }
    default: {
      std::uniform_real_distribution<double> d(-1e6, 1e6);
      // Gives either a number of up to three decimals within a million of zero, or a whole number
      // of up to a thousand million.
      return std::round(d(rng) * 1000) / (rng() % 2 ? 1000 : 1);
    }
  }
}

std::string random_text(std::mt19937_64& rng) {
  // The literal has a zero byte inside it, so its length comes from sizeof. Taking off 1 drops
  // just the terminator and keeps the inner zero among the candidates.
  static const char kNumberish[] = "0123456789+-.eEbBhHoOfF \x00\xFF";
  // One text in five may reach 599 characters, well past the 255 of the longest STRING.
  const std::size_t length = rng() % 5 == 0 ? rng() % 600 : rng() % 40;
  std::string s;
  for (std::size_t i = 0; i < length; ++i) {
    s.push_back(rng() % 3 == 0 ? static_cast<char>(rng())
                               : kNumberish[rng() % (sizeof kNumberish - 1)]);
  }
  return s;
}

TEST(RandomValues, ConversionsAndOperationsNeverFault) {
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937_64 rng(20261222);
  // The slots live through all rounds, so each operation starts from images that earlier ones left
  // behind.
  std::vector<Slot> slots = make_slots();
  for (int round = 0; round < 20000; ++round) {
    Slot& dst = slots[rng() % slots.size()];
    // May pick the same slot as dst, so operations also meet operands that share storage with
    // their result.
    Slot& src = slots[rng() % slots.size()];
    const double x = random_double(rng);
    const std::string text = random_text(rng);

    const std::string shown = real_to_text(x);
    ASSERT_LE(shown.size(), 23u) << x;
    // Compares texts rather than doubles: a NaN is unequal to itself, and the text may hold fewer
    // digits than x.
    ASSERT_EQ(real_to_text(text_to_real(shown)), shown) << x;
    (void)text_to_long(text);
    (void)text_to_real(text);

    switch (rng() % 10) {
      case 0:
        assign_real(dst.ref(), x);
        break;
      case 1:
        assign_text(dst.ref(), text);
        break;
      case 2:
        assign_long(dst.ref(), static_cast<std::int32_t>(rng()));
        break;
      case 3:
        assign(dst.ref(), src.ref());
        break;
      case 4:
        add(dst.ref(), dst.ref(), src.ref());
        break;
      case 5:
        // Here dst is the right-hand operand as well as the result, whereas add has it on the
        // left, so both positions are tried for overlap.
        multiply(dst.ref(), src.ref(), dst.ref());
        break;
      case 6:
        divide(dst.ref(), src.ref(), dst.ref());
        break;
      case 7:
        subtract(dst.ref(), src.ref(), dst.ref());
        negate(dst.ref(), dst.ref());
        break;
      case 8:
        // Arbitrary bytes, as a damaged record would bring.
        for (auto& b : src.bytes) b = static_cast<std::uint8_t>(rng());
        // src keeps its random bytes, so later rounds can also read digits above 9 and stray sign
        // bits from it.
        assign(dst.ref(), src.ref());
        break;
      default:
        clear_value(dst.ref());
        break;
    }
    expect_well_formed(dst);
    const int order = compare_values(dst.ref(), src.ref());
    ASSERT_TRUE(order >= -1 && order <= 1);
    (void)value_true(dst.ref());
    (void)value_to_text(src.ref());
    (void)value_to_long(src.ref());
    (void)value_to_real(src.ref());

    // Ranges from -100 to 599: negative, zero and overlong lengths all occur.
    const int n = static_cast<int>(rng() % 700) - 100;
    ASSERT_LE(center(text, n).size(), kMaxStringValue);
    ASSERT_LE(upper(text, n).size(), kMaxStringValue);
    ASSERT_LE(all(text, n).size(), kMaxStringValue);
    ASSERT_LE(concat(text, text).size(), kMaxStringValue);
    ASSERT_LE(clip(text).size(), kMaxStringValue);
    // The first two arguments are any 32-bit values and the third is 0 to 3999; whatever they are,
    // the answer must be 0 or a day number in range.
    const std::int32_t day =
        date(static_cast<std::int32_t>(rng()), static_cast<std::int32_t>(rng()),
             static_cast<std::int32_t>(rng() % 4000));
    ASSERT_TRUE(day == 0 || (day >= kFirstDayNumber && day <= kLastDayNumber));
    (void)civil_date(static_cast<std::int32_t>(rng()));
    (void)bshift(static_cast<std::int32_t>(rng()), static_cast<std::int32_t>(rng()));
    (void)int_(x);
  }
}

}  // namespace
}  // namespace tw
