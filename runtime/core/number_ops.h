#pragma once
// Arithmetic into a destination, carried out in the destination's type:
// - LONG: both operands read as LONG (truncated toward zero), 32-bit arithmetic that
//   wraps on overflow;
// - BYTE and SHORT: operands narrowed to 16 bits (sign and low 15 bits), 16-bit
//   arithmetic, then stored by the assignment rules (a BYTE keeps the low 8 bits);
// - REAL, DECIMAL and everything else: operands read as REAL, double precision, then
//   assigned (a DECIMAL is rounded to its places after every step, so a running money
//   total never carries binary error from one step to the next).
// Division by zero gives 0 for every type; integer division truncates toward zero.
// Nothing here fails. The destination may be one of the operands.
//
// Plain numbers take part as variables: add(TOTAL, TOTAL, tw::Real(2.5)).

#include <cstdint>

#include "runtime/core/value.h"

namespace tw {

void add(const ValueRef& dst, const ValueRef& a, const ValueRef& b);       // a + b
void subtract(const ValueRef& dst, const ValueRef& a, const ValueRef& b);  // a - b
void multiply(const ValueRef& dst, const ValueRef& a, const ValueRef& b);  // a * b
void divide(const ValueRef& dst, const ValueRef& a, const ValueRef& b);    // a / b
void negate(const ValueRef& dst, const ValueRef& a);                       // -a
// dst += 1 and dst -= 1.
void increment(const ValueRef& dst);
void decrement(const ValueRef& dst);

// `int`(x): the integer part of x, truncated toward zero, as a REAL (NaN and
// infinities give 0).
double int_(double x);
// `band`(a, b): the 32-bit bitwise AND.
std::int32_t band(std::int32_t a, std::int32_t b);
// `bshift`(v, n): v shifted left by n bits, or right (unsigned) by -n bits when n is
// negative; a shift count of 32 or more gives 0.
std::int32_t bshift(std::int32_t v, std::int32_t n);

}  // namespace tw
