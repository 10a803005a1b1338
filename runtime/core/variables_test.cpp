// Typed variables: record structs are their bytes, fields are ordinary variables,
// arrays check their subscripts.

#include "runtime/core/variables.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace tw {
namespace {

struct Payment {
  Long NUMBER;
  Short FLAGS;
  Byte KIND;
  Real RATE;
  Decimal<5, 2> AMOUNT;
  String<6> PAYEE;
  Array<Decimal<5, 0>, 2> SPLITS;
};

TEST(RecordStruct, IsExactlyItsBytes) {
  static_assert(sizeof(Payment) == 4 + 2 + 1 + 8 + 4 + 6 + 2 * 3);
  static_assert(RecordStruct<Payment>);
  EXPECT_EQ(offsetof(Payment, AMOUNT), 15u);
  EXPECT_EQ(offsetof(Payment, SPLITS), 25u);

  Payment p;
  p.NUMBER = 0x01020304;
  p.FLAGS = -2;
  p.KIND = 7;
  p.RATE = 1.5;
  p.AMOUNT = -12.34;
  p.PAYEE = "ACME";
  p.SPLITS.element_unchecked(1) = 12345;
  const auto bytes = record_bytes(p);
  const std::uint8_t head[] = {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0x07};
  EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
  double rate;
  std::memcpy(&rate, bytes.data() + 7, 8);
  EXPECT_EQ(rate, 1.5);
  const std::uint8_t amount[] = {0x80, 0x00, 0x12, 0x34};
  EXPECT_EQ(std::memcmp(bytes.data() + 15, amount, 4), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 19, "ACME  ", 6), 0);
  const std::uint8_t split[] = {0x00, 0x00, 0x00, 0x01, 0x23, 0x45};
  EXPECT_EQ(std::memcmp(bytes.data() + 25, split, 6), 0);

  // Bytes read from disk become the fields.
  Payment q;
  std::memcpy(&q, bytes.data(), sizeof q);
  EXPECT_EQ(q.AMOUNT.get(), -12.34);
  EXPECT_EQ(q.PAYEE.view(), "ACME  ");
  EXPECT_EQ(compare_values(group_ref(p), group_ref(q)), 0);
}

TEST(Variables, DefaultsConversionsAndTruth) {
  String<3> s;
  EXPECT_EQ(s.view(), "   ");
  Long l;
  EXPECT_EQ(l.get(), 0);
  EXPECT_FALSE(l);
  l = 5L;      // any integral type
  Real r = 2;  // an integer constant
  Decimal<7, 2> d;
  d = l;  // between variables
  EXPECT_EQ(d.get(), 5.0);
  d = r;
  EXPECT_EQ(d.text(), "2");
  s = 123456;  // a number into a string is its text, cut
  EXPECT_EQ(s.view(), "123");
  EXPECT_EQ(s.as_long(), 123);
  EXPECT_TRUE(s);
  Group<4> g;
  g = "AB";
  EXPECT_EQ(g.view(), "AB  ");
  Short sh;
  sh = g;  // a group reads as a string: "AB  " is no number
  EXPECT_EQ(sh.get(), 0);
}

TEST(Arrays, SubscriptsFromOneAndTheFaultHandler) {
  Array<Array<Long, 3>, 2> grid;  // grid(2, 3), first subscript slowest
  static_assert(sizeof grid == 24);
  int faults = 0;
  const auto on_fault = [&faults] { ++faults; };
  grid.at(on_fault, 2).at(on_fault, 3) = 99;
  grid.at(on_fault, 1).at(on_fault, 1) = 11;
  EXPECT_EQ(faults, 0);
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&grid);
  EXPECT_EQ(raw[0], 11);
  EXPECT_EQ(raw[20], 99);  // element (2, 3) is the sixth

  for (const std::int64_t bad : {0L, 3L, -1L, 1L << 40}) {
    Long& e = grid.at(on_fault, bad).at(on_fault, 1);
    EXPECT_EQ(&e, &grid.element_unchecked(0).element_unchecked(0));  // never outside
  }
  EXPECT_EQ(faults, 4);
  grid.at(on_fault, 1).at(on_fault, 4);
  EXPECT_EQ(faults, 5);

  grid.clear();
  EXPECT_EQ(grid.at(on_fault, 2).at(on_fault, 3).get(), 0);
}

}  // namespace
}  // namespace tw
