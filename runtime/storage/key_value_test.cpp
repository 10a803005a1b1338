/*
 * Checks the encoding of key values and the null rule built on it. Small helpers turn a number
 * into its stored bytes and run them through encode_component(), so a test can compare the result
 * with literal bytes or compare two encodings with compare_key_values(). The null tests go through
 * make_key_value() with a hand-built key declaration instead, because nullness is judged on the
 * encoded value of a whole key.
 */
#include "runtime/storage/key_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace tw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The component lies at offset 0, so a test can pass the stored bytes themselves as the record.
// With the default attributes the key neither upper-cases nor stores nulls.
KeyDeclaration one_component(FieldType type, std::uint8_t length, std::uint8_t attributes = 0) {
  return KeyDeclaration{"TST:KEY", attributes, {{type, 1, 0, length}}};
}

// The output has the size of the input, since encoding keeps the length of a component.
Bytes encode(FieldType type, const Bytes& stored, bool upper = false) {
  Bytes out(stored.size());
  encode_component(type, stored.data(), stored.size(), upper, out.data());
  return out;
}

// memcpy keeps the machine's own byte order, so the expected encodings hold only while
// encode_component() reads stored numbers in that order.
Bytes short_bytes(std::int16_t v) {
  Bytes b(2);
  std::memcpy(b.data(), &v, 2);
  return b;
}
Bytes long_bytes(std::int32_t v) {
  Bytes b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}
Bytes real_bytes(double v) {
  Bytes b(8);
  std::memcpy(b.data(), &v, 8);
  return b;
}

TEST(KeyValueTest, IntegersEncodeMostSignificantFirstWithTheTopBitInverted) {
  struct Case {
    FieldType type;
    Bytes stored;
    Bytes encoded;
  } cases[] = {
      {FieldType::kShort, short_bytes(-1), {0x7F, 0xFF}},
      {FieldType::kShort, short_bytes(0), {0x80, 0x00}},
      {FieldType::kShort, short_bytes(1), {0x80, 0x01}},
      {FieldType::kShort, short_bytes(-32768), {0x00, 0x00}},
      {FieldType::kShort, short_bytes(258), {0x81, 0x02}},
      {FieldType::kLong, long_bytes(0), {0x80, 0, 0, 0}},
      {FieldType::kLong, long_bytes(-2), {0x7F, 0xFF, 0xFF, 0xFE}},
      {FieldType::kLong, long_bytes(0x01020304), {0x81, 0x02, 0x03, 0x04}},
      {FieldType::kByte, {0xC8}, {0xC8}},
      {FieldType::kGroup, {'a', 0x01, 0xFF}, {'a', 0x01, 0xFF}},
  };
  // For example, 258 is 01 02 with the most significant byte first, and inverting the top bit
  // gives 81 02.
  for (const Case& c : cases) {
    EXPECT_EQ(encode(c.type, c.stored), c.encoded);
  }
}

// Sorting the encodings as bytes must give the numeric order.
TEST(KeyValueTest, ByteOrderOfEncodingsIsNumericOrder) {
  // The step from 255 to 256 is the telling one: the low byte falls from FF to 00, so the order
  // holds only if the high byte comes first (80 FF, then 81 00).
  const std::vector<std::int16_t> shorts = {-32768, -300, -1, 0, 1, 255, 256, 32767};
  for (std::size_t i = 1; i < shorts.size(); ++i) {
    EXPECT_LT(compare_key_values(encode(FieldType::kShort, short_bytes(shorts[i - 1])),
                                 encode(FieldType::kShort, short_bytes(shorts[i]))),
              0)
        << shorts[i];
  }
  const std::vector<double> reals = {-1e300, -2.5, -1.0, -1e-300, 0.0, 1e-300, 1.0, 2.5, 1e300};
  for (std::size_t i = 1; i < reals.size(); ++i) {
    EXPECT_LT(compare_key_values(encode(FieldType::kReal, real_bytes(reals[i - 1])),
                                 encode(FieldType::kReal, real_bytes(reals[i]))),
              0)
        << reals[i];
  }
  // 1.0 is 3F F0 00 ... and changes only its sign bit; -1.0 is BF F0 00 ... and has every bit
  // inverted, which makes larger magnitudes sort first among negatives.
  EXPECT_EQ(encode(FieldType::kReal, real_bytes(1.0)), (Bytes{0xBF, 0xF0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(encode(FieldType::kReal, real_bytes(-1.0)),
            (Bytes{0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// DECIMAL keeps its packed digits and only flips the sign bit: negatives first, and
// among them smaller magnitudes first.
TEST(KeyValueTest, DecimalFlipsOnlyTheSignBit) {
  const Bytes plus_12_34 = {0x00, 0x00, 0x12, 0x34};  // DECIMAL(5,2)
  const Bytes minus_12_34 = {0x80, 0x00, 0x12, 0x34};
  const Bytes minus_99_00 = {0x80, 0x00, 0x99, 0x00};
  EXPECT_EQ(encode(FieldType::kDecimal, plus_12_34), (Bytes{0x80, 0x00, 0x12, 0x34}));
  EXPECT_EQ(encode(FieldType::kDecimal, minus_12_34), (Bytes{0x00, 0x00, 0x12, 0x34}));
  EXPECT_LT(compare_key_values(encode(FieldType::kDecimal, minus_12_34),
                               encode(FieldType::kDecimal, minus_99_00)),
            0);
  EXPECT_LT(compare_key_values(encode(FieldType::kDecimal, minus_99_00),
                               encode(FieldType::kDecimal, plus_12_34)),
            0);
}

TEST(KeyValueTest, StringsUpperCaseOnlyAToZAndOnlyWithTheAttribute) {
  // '{' directly follows 'z' in the character set, so it catches a range test that goes one too
  // far; 0x84 catches one that treats high characters as letters.
  const Bytes stored = {'j', 'O', 'n', 'e', 's', 0x84, '{', ' '};
  EXPECT_EQ(encode(FieldType::kString, stored, true),
            (Bytes{'J', 'O', 'N', 'E', 'S', 0x84, '{', ' '}));
  EXPECT_EQ(encode(FieldType::kString, stored, false), stored);

  const KeyDeclaration key = one_component(FieldType::kString, 8, kKeyUpperCase);
  const Bytes upper = {'J', 'O', 'N', 'E', 'S', 0x84, '{', ' '};
  EXPECT_EQ(make_key_value(key, stored.data()), upper);
}

TEST(KeyValueTest, NullRulePerComponentType) {
  struct Case {
    FieldType type;
    Bytes stored;
    bool null;
  } cases[] = {
      {FieldType::kString, {' ', ' ', ' '}, true},
      {FieldType::kString, {0, 'x', 'y'}, true},  // empty up to a zero byte
      {FieldType::kString, {' ', 0, 'y'}, true},
      {FieldType::kString, {' ', 'a', ' '}, false},
      {FieldType::kGroup, {' ', ' '}, true},
      {FieldType::kByte, {0}, true},
      {FieldType::kByte, {1}, false},
      {FieldType::kShort, short_bytes(0), true},
      {FieldType::kShort, short_bytes(-1), false},
      {FieldType::kLong, long_bytes(0), true},
      {FieldType::kLong, long_bytes(5), false},
      {FieldType::kReal, real_bytes(0.0), true},
      {FieldType::kReal, real_bytes(-0.0), true},
      {FieldType::kReal, real_bytes(0.5), false},
      // DECIMAL: an ordinary zero is not null, only the stored negative zero is.
      {FieldType::kDecimal, {0x00, 0x00, 0x00, 0x00}, false},
      {FieldType::kDecimal, {0x80, 0x00, 0x00, 0x00}, true},
      {FieldType::kDecimal, {0x80, 0x00, 0x00, 0x10}, false},
  };
  for (const Case& c : cases) {
    const KeyDeclaration key = one_component(c.type, static_cast<std::uint8_t>(c.stored.size()));
    // The null test sees the encoded bytes, so a SHORT 0 arrives as 80 00 and not as zeros. For
    // DECIMAL the flipped sign bit turns the stored 80 00 00 00 into all zeros, which counts as
    // null, while an ordinary zero becomes 80 00 00 00 and does not.
    const Bytes value = make_key_value(key, c.stored.data());
    EXPECT_EQ(is_null_key_value(key, value.data()), c.null)
        << "type " << static_cast<int>(c.type) << " first byte " << int(c.stored[0]);
    EXPECT_EQ(key_takes_value(key, value.data()), !c.null);
    // The same value must be taken once the key stores nulls, whatever the null rule says about
    // it.
    KeyDeclaration storing = key;
    storing.attributes = kKeyStoreNulls;
    EXPECT_TRUE(key_takes_value(storing, value.data()));
  }
}

// A value is null only when every component is: the date key of a register entry with
// check number 0 and a date is not null.
TEST(KeyValueTest, NullNeedsEveryComponentNull) {
  // The LONG at offset 2 is the first component and the SHORT at offset 0 the second, so the value
  // follows the order of the components and not that of the record.
  const KeyDeclaration date_key{
      "REG:DATE_KEY", 0x50, {{FieldType::kLong, 3, 2, 4}, {FieldType::kShort, 2, 0, 2}}};
  Bytes record(6, 0);
  EXPECT_TRUE(is_null_key_value(date_key, make_key_value(date_key, record.data()).data()));
  // Byte 2 is the low byte of the LONG on a little-endian machine, so the date becomes 80 00 00 07
  // and the check number 80 00.
  record[2] = 7;  // a date, check number 0
  const Bytes value = make_key_value(date_key, record.data());
  EXPECT_EQ(value, (Bytes{0x80, 0, 0, 7, 0x80, 0}));
  EXPECT_FALSE(is_null_key_value(date_key, value.data()));
}

}  // namespace
}  // namespace tw
