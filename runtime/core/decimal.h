#pragma once
// Packed decimal numbers, DECIMAL(d, f): the storage of money amounts.
//
// Layout of a DECIMAL(d, f) image, (d + f + 2) / 2 bytes, as 4-bit nibbles, most
// significant first, high nibble of each byte first:
//
//   NIBBLE      CONTENTS
//   0           sign: 8 (bit 7 of byte 0) when negative, else 0; no other bits
//   1 .. d      the integer digits, one BCD digit each, most significant first
//   d+1 .. d+f  the decimal digits
//   d+f+1       unused and 0 when d + f is even (the last byte's low nibble)
//
// Zero is always stored with the sign clear. These rules are part of every data
// file's records and must never change. Examples: DECIMAL(5,2) takes 4 bytes and
// 12.34 is 00 00 12 34, -12.34 is 80 00 12 34.

#include <cstdint>

namespace tw {

constexpr int decimal_size(int digits, int places) { return (digits + places + 2) / 2; }

// Stores v in the image at p: the magnitude plus half a unit of the last place, the
// integer part taken modulo 10^digits (high digits dropped without an error), the
// decimal part cut after `places` digits, the sign kept unless the result is zero.
// The rounding works on the double as it is (1.005 lies below the half-way point and
// gives 1.00). NaN and infinities store 0. REQUIRES: p holds decimal_size() bytes.
void decimal_from_real(std::uint8_t* p, int digits, int places, double v);

// The value of the image: the nearest double to its decimal digits (so 0.1 reads as
// the double 0.1, without binary error from summing digits). Nibbles above 9 in a
// damaged image read as 9; they never fault.
double decimal_to_real(const std::uint8_t* p, int digits, int places);

// Re-rounds one image into another shape by its digits (no binary step): half away
// from zero at the destination's last place, integer part modulo 10^to_digits, zero
// with the sign clear. REQUIRES: the images do not overlap.
void decimal_rescale(const std::uint8_t* from, int from_digits, int from_places, std::uint8_t* to,
                     int to_digits, int to_places);

// True when every digit nibble is 0 (whatever the sign nibble says).
bool decimal_is_zero(const std::uint8_t* p, int digits, int places);

// Orders two images of the same shape: a value with the sign clear is greater than one
// with it set, two positive values compare by their bytes from the first, two negative
// values by their bytes the other way round. A zero counts as positive whatever its
// sign nibble. Returns -1, 0 or 1.
int compare_decimal_images(const std::uint8_t* a, const std::uint8_t* b, int digits, int places);

}  // namespace tw
