// Arithmetic in the destination's type, and the number functions.

#include "runtime/core/number_ops.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/core/variables.h"

namespace tw {
namespace {

TEST(Arithmetic, LongDestinationTruncatesOperandsAndWraps) {
  Long l;
  add(l, Real(2.9), Decimal<5, 2>(3.99));  // 2 + 3
  EXPECT_EQ(l.get(), 5);
  add(l, Long(2147483647), Long(1));
  EXPECT_EQ(l.get(), -2147483647 - 1);
  multiply(l, Long(65536), Long(65536));
  EXPECT_EQ(l.get(), 0);
  divide(l, Long(-7), Long(2));
  EXPECT_EQ(l.get(), -3);
  divide(l, Long(-2147483647 - 1), Long(-1));
  EXPECT_EQ(l.get(), -2147483647 - 1);
  divide(l, Long(5), Real(0.5));  // 0.5 reads as LONG 0: division by zero
  EXPECT_EQ(l.get(), 0);
  subtract(l, String<3>("10"), Long(3));
  EXPECT_EQ(l.get(), 7);
  negate(l, l);
  EXPECT_EQ(l.get(), -7);
}

TEST(Arithmetic, ShortAndByteUseSixteenBits) {
  Short s;
  add(s, Short(32767), Short(1));
  EXPECT_EQ(s.get(), -32768);
  add(s, Long(40000), Long(0));  // the operand narrows to 7232 first
  EXPECT_EQ(s.get(), 7232);
  multiply(s, Long(300), Long(300));  // 90000 in 16 bits
  EXPECT_EQ(s.get(), static_cast<std::int16_t>(90000));
  Byte b;
  add(b, Byte(250), Byte(10));
  EXPECT_EQ(b.get(), 4);
  subtract(b, Byte(0), Byte(1));
  EXPECT_EQ(b.get(), 255);
  divide(b, Byte(9), Byte(0));
  EXPECT_EQ(b.get(), 0);
}

TEST(Arithmetic, RealAndDecimalDestinations) {
  Real r;
  divide(r, Long(1), Long(4));
  EXPECT_EQ(r.get(), 0.25);
  divide(r, Real(1.0), Real(0.0));
  EXPECT_EQ(r.get(), 0.0);
  Decimal<9, 2> d;
  divide(d, Long(2), Long(3));
  EXPECT_EQ(d.get(), 0.67);
  multiply(d, Decimal<5, 2>(1.15), Long(3));  // 3.45 exactly after rounding
  EXPECT_EQ(d.get(), 3.45);
  divide(d, Decimal<5, 2>(10.0), Decimal<5, 2>(0.0));
  EXPECT_EQ(d.get(), 0.0);
  subtract(d, Long(0), Decimal<5, 2>(0.004));
  EXPECT_EQ(d.bytes()[0], 0x00);  // rounds to zero: sign clear
}

// A running money total is rounded after every step, so it never drifts: adding 0.10
// a thousand times gives exactly 100.00 (a REAL total does not).
TEST(Arithmetic, RunningDecimalTotalRoundsEveryStep) {
  Decimal<9, 2> balance;
  Real drift;
  for (int i = 0; i < 1000; ++i) {
    add(balance, balance, Decimal<5, 2>(0.10));
    add(drift, drift, Real(0.10));
  }
  EXPECT_EQ(balance.get(), 100.0);
  EXPECT_NE(drift.get(), 100.0);
  for (int i = 0; i < 1000; ++i) subtract(balance, balance, Decimal<5, 2>(0.10));
  EXPECT_EQ(balance.get(), 0.0);
  EXPECT_EQ(balance.bytes()[0], 0x00);
}

TEST(Arithmetic, IncrementDecrementAndStringDestination) {
  Long l(5);
  increment(l);
  increment(l);
  decrement(l);
  EXPECT_EQ(l.get(), 6);
  Decimal<5, 2> d(99999.99);
  increment(d);  // overflow drops the high digit
  EXPECT_EQ(d.get(), 0.99);
  String<6> s;
  add(s, Real(1.5), Long(1));
  EXPECT_EQ(s.view(), "2.5   ");
}

TEST(NumberFunctions, IntBandBshift) {
  EXPECT_EQ(int_(2.9), 2.0);
  EXPECT_EQ(int_(-2.9), -2.0);
  EXPECT_EQ(int_(1e300), 1e300);
  EXPECT_EQ(int_(NAN), 0.0);
  EXPECT_EQ(band(0x0F0F, 0x00FF), 0x000F);
  EXPECT_EQ(band(-1, 0x1234), 0x1234);
  const struct {
    std::int32_t v, n, expected;
  } shifts[] = {
      {1, 4, 16},   {1, 31, -2147483647 - 1}, {1, 32, 0}, {-1, -28, 15}, {-1, -31, 1},
      {-1, -32, 0}, {0x100, -8, 1},           {5, 0, 5},  {5, 1000, 0},  {5, -1000, 0},
  };
  for (const auto& c : shifts) EXPECT_EQ(bshift(c.v, c.n), c.expected) << c.v << " " << c.n;
}

}  // namespace
}  // namespace tw
