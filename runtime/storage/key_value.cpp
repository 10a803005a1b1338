// Key value encoding and the null rule; see key_value.h.
#include "runtime/storage/key_value.h"

#include <cstring>

namespace tw {
namespace {

// Stored little-endian integer of n bytes, written most significant first with the top
// bit inverted.
void encode_signed(const std::uint8_t* stored, std::size_t n, std::uint8_t* out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = stored[n - 1 - i];
  // Inverting the sign bit puts negatives below positives in an unsigned byte comparison: as
  // SHORTs, -1 gives 7F FF, 0 gives 80 00 and 500 gives 81 F4.
  out[0] ^= 0x80;
}

void encode_real(const std::uint8_t* stored, std::size_t n, std::uint8_t* out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = stored[n - 1 - i];
  if (n == 0) return;
  // Among negatives the larger magnitude is the lower number, so all their bits are inverted, not
  // just the sign. In four-byte IEEE form -2.0 (C0 00 00 00) gives 3F FF FF FF, below -1.0 at 40
  // 7F FF FF; 1.0 gives BF 80 00 00.
  if (out[0] & 0x80) {
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(~out[i]);
  } else {
    out[0] ^= 0x80;
  }
}

bool text_is_null(const std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // A zero byte ends the text, so blanks followed by a zero are null whatever comes after it.
    if (p[i] == 0) return true;
    if (p[i] != ' ') return false;
  }
  return true;
}

// Encoded SHORT/LONG zero: 80 00 ...
bool signed_is_null(const std::uint8_t* p, std::size_t n) {
  if (n == 0) return true;
  if (p[0] != 0x80) return false;
  for (std::size_t i = 1; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

// Encoded REAL zero: +0 gives 80 00 ..., -0 gives 7F FF ...
bool real_is_null(const std::uint8_t* p, std::size_t n) {
  if (signed_is_null(p, n)) return true;
  if (n == 0 || p[0] != 0x7F) return false;
  for (std::size_t i = 1; i < n; ++i)
    if (p[i] != 0xFF) return false;
  return true;
}

bool all_zero(const std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

}  // namespace

// Writes exactly length bytes. out must not overlap stored, since the byte reversal and memcpy
// both need the source intact.
void encode_component(FieldType type, const std::uint8_t* stored, std::size_t length,
                      bool upper_case, std::uint8_t* out) {
  switch (type) {
    case FieldType::kShort:
    case FieldType::kLong:
      encode_signed(stored, length, out);
      return;
    case FieldType::kReal:
      encode_real(stored, length, out);
      return;
    case FieldType::kDecimal:
      std::memcpy(out, stored, length);
      if (length > 0) out[0] ^= 0x80;
      return;
    case FieldType::kString:
      for (std::size_t i = 0; i < length; ++i) {
        std::uint8_t c = stored[i];
        if (upper_case && c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
        out[i] = c;
      }
      return;
    case FieldType::kByte:
    // Groups are copied unfolded even in an upper-case key.
    case FieldType::kGroup:
    default:
      std::memcpy(out, stored, length);
      return;
  }
}

// Components are packed in declaration order, which sets their weight in a comparison: a key of
// date then check number sorts by date first. out must have room for the lengths of all
// components.
void make_key_value(const KeyDeclaration& key, const std::uint8_t* record, std::uint8_t* out) {
  const bool upper = key.upper_case();
  for (const KeyComponent& c : key.components) {
    encode_component(c.type, record + c.offset, c.length, upper, out);
    out += c.length;
  }
}

std::vector<std::uint8_t> make_key_value(const KeyDeclaration& key, const std::uint8_t* record) {
  std::vector<std::uint8_t> out(key.key_length());
  make_key_value(key, record, out.data());
  return out;
}

// Expects the encoded form, not record bytes. One component that is not null settles the answer,
// so check 0 with date 80000 is not null in a key of both.
bool is_null_key_value(const KeyDeclaration& key, const std::uint8_t* value) {
  for (const KeyComponent& c : key.components) {
    bool null = false;
    switch (c.type) {
      case FieldType::kByte:
        null = c.length == 0 || all_zero(value, c.length);
        break;
      case FieldType::kShort:
      case FieldType::kLong:
        null = signed_is_null(value, c.length);
        break;
      case FieldType::kReal:
        null = real_is_null(value, c.length);
        break;
      case FieldType::kDecimal:
        null = all_zero(value, c.length);
        break;
      case FieldType::kString:
      case FieldType::kGroup:
      default:
        null = text_is_null(value, c.length);
        break;
    }
    if (!null) return false;
    value += c.length;
  }
  return true;
}

bool key_takes_value(const KeyDeclaration& key, const std::uint8_t* value) {
  return key.stores_nulls() || !is_null_key_value(key, value);
}

int compare_key_values(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  // An empty span may have a null data pointer, which memcmp must not be given.
  const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c < 0 ? -1 : 1;
  // When one value is a prefix of the other, the shorter sorts first.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

}  // namespace tw
