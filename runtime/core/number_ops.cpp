/*
 * Performs arithmetic in a type picked from the destination, never from the operands. The public
 * operations all go through arithmetic(), which reads both operands into plain numbers, combines
 * them and only then assigns, so the destination may also be an operand. The integer helpers wrap
 * on overflow, and every division by zero yields 0.
 */
#include "runtime/core/number_ops.h"

#include <cmath>

namespace tw {
namespace {

enum class Op { kAdd, kSubtract, kMultiply, kDivide };

// 32-bit arithmetic with wrap-around, computed unsigned so that overflow is defined.
std::int32_t combine32(Op op, std::int32_t a, std::int32_t b) {
  const auto ua = static_cast<std::uint32_t>(a);
  const auto ub = static_cast<std::uint32_t>(b);
  switch (op) {
    case Op::kAdd:
      return static_cast<std::int32_t>(ua + ub);
    case Op::kSubtract:
      return static_cast<std::int32_t>(ua - ub);
    case Op::kMultiply:
      return static_cast<std::int32_t>(ua * ub);
    case Op::kDivide:
      if (b == 0) return 0;
      // Signed division of the smallest value by -1 is undefined in C++, so this case is done as
      // an unsigned negation.
      if (b == -1) return static_cast<std::int32_t>(0u - ua);  // INT32_MIN / -1 wraps
      return a / b;
  }
  return 0;
}

// Division can leave the 16-bit range too: -32768 / -1 is 32768 in 32 bits and narrows back to
// -32768.
std::int16_t combine16(Op op, std::int16_t a, std::int16_t b) {
  if (op == Op::kDivide && b == 0) return 0;
  // Promoted to 32 bits the result is exact; the 16-bit wrap is the narrowing cast.
  return static_cast<std::int16_t>(combine32(op, a, b));
}

double combine_real(Op op, double a, double b) {
  switch (op) {
    case Op::kAdd:
      return a + b;
    case Op::kSubtract:
      return a - b;
    case Op::kMultiply:
      return a * b;
    case Op::kDivide:
      // Negative zero also compares equal to 0.0, so neither zero produces an infinity or NaN.
      return b == 0.0 ? 0.0 : a / b;
  }
  return 0.0;
}

void arithmetic(Op op, const ValueRef& dst, const ValueRef& a, const ValueRef& b) {
  // A destination with a picture takes the REAL path below even when its type is an integer one.
  if (dst.picture == nullptr && dst.type == ValueType::kLong) {
    assign_long(dst, combine32(op, value_to_long(a), value_to_long(b)));
  } else if (dst.picture == nullptr &&
             (dst.type == ValueType::kShort || dst.type == ValueType::kByte)) {
    // A BYTE is calculated in 16 bits and cut only when stored: 0 - 1 gives -1 here and ends as
    // 255.
    assign_long(dst,
                combine16(op, long_to_short(value_to_long(a)), long_to_short(value_to_long(b))));
  } else {
    assign_real(dst, combine_real(op, value_to_real(a), value_to_real(b)));
  }
}

}  // namespace

void add(const ValueRef& dst, const ValueRef& a, const ValueRef& b) {
  arithmetic(Op::kAdd, dst, a, b);
}
void subtract(const ValueRef& dst, const ValueRef& a, const ValueRef& b) {
  arithmetic(Op::kSubtract, dst, a, b);
}
void multiply(const ValueRef& dst, const ValueRef& a, const ValueRef& b) {
  arithmetic(Op::kMultiply, dst, a, b);
}
void divide(const ValueRef& dst, const ValueRef& a, const ValueRef& b) {
  arithmetic(Op::kDivide, dst, a, b);
}

void negate(const ValueRef& dst, const ValueRef& a) {
  // Subtracting from a LONG zero lets the destination's rules apply: the smallest LONG negates to
  // itself, and a REAL zero stays positive.
  std::uint8_t zero[4] = {};
  arithmetic(Op::kSubtract, dst, ValueRef::long_(zero), a);
}

void increment(const ValueRef& dst) {
  // The LONG value 1, low byte first.
  std::uint8_t one[4] = {1, 0, 0, 0};
  arithmetic(Op::kAdd, dst, dst, ValueRef::long_(one));
}

void decrement(const ValueRef& dst) {
  std::uint8_t one[4] = {1, 0, 0, 0};
  arithmetic(Op::kSubtract, dst, dst, ValueRef::long_(one));
}

double int_(double x) { return std::isfinite(x) ? std::trunc(x) : 0.0; }

std::int32_t band(std::int32_t a, std::int32_t b) { return a & b; }

std::int32_t bshift(std::int32_t v, std::int32_t n) {
  const auto u = static_cast<std::uint32_t>(v);
  // Checked before n is negated or used, because shifting 32 bits by 32 or more is undefined and
  // the smallest n has no positive counterpart.
  if (n >= 32 || n <= -32) return 0;
  if (n >= 0) return static_cast<std::int32_t>(u << n);
  // The unsigned value fills with zeros from the left: -1 shifted by -28 gives 15.
  return static_cast<std::int32_t>(u >> -n);
}

}  // namespace tw
