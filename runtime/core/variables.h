#pragma once
// Typed variables: program variables and record fields as classes that hold exactly
// their storage bytes (alignment 1, no padding), so that a record declared as a struct
// of them is byte for byte the record on disk, and each field is an ordinary variable:
//
//   struct RegRecord {           // 48 bytes
//     tw::Long NUMBER;           // offset 0
//     tw::Decimal<5, 2> AMOUNT;  // offset 4
//     tw::String<40> PAYEE;      // offset 8
//   };
//   RegRecord REG;
//   REG.AMOUNT = 12.345;                   // 12.35, rounded by the assignment rules
//   REG.PAYEE = REG.NUMBER;                // any value converts to the destination
//   tw::ValueRef whole = tw::group_ref(REG);  // the record as a GROUP
//
// Every variable converts to a ValueRef, so all operations (assign, compare_values,
// add, table_sort, ...) take them. Assigning a number, a text or another variable
// converts by the assignment rules. Arrays check their subscripts (from 1): out of
// range is fatal error 21 through the run time, or a caller's fault handler where no
// run time is at hand.

#include <concepts>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/core/value.h"

namespace tw {

class Runtime;

// Assigns any plain value or variable to dst by the assignment rules: integers as
// LONG, floating point as REAL, text as STRING, anything convertible to ValueRef by
// its own type.
template <class T>
void assign_any(const ValueRef& dst, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    assign_long(dst, v ? 1 : 0);
  } else if constexpr (std::integral<T>) {
    assign_long(dst, static_cast<std::int32_t>(v));
  } else if constexpr (std::floating_point<T>) {
    assign_real(dst, static_cast<double>(v));
  } else if constexpr (std::is_convertible_v<const T&, ValueRef>) {
    assign(dst, static_cast<ValueRef>(v));
  } else {
    static_assert(std::is_convertible_v<const T&, std::string_view>, "not a value");
    assign_text(dst, std::string_view(v));
  }
}

// The storage and the operations common to every typed variable. Derived classes add
// their type's ValueRef and reader.
template <class Derived, std::size_t N>
class Variable {
 public:
  static constexpr std::size_t kSize = N;

  std::uint8_t* data() { return bytes_; }
  const std::uint8_t* data() const { return bytes_; }
  std::span<std::uint8_t, N> bytes() { return std::span<std::uint8_t, N>(bytes_, N); }
  std::span<const std::uint8_t, N> bytes() const {
    return std::span<const std::uint8_t, N>(bytes_, N);
  }

  // The variable as a value. A ValueRef of a const variable must only be read.
  operator ValueRef() const { return static_cast<const Derived*>(this)->ref(); }

  template <class T>
  Derived& operator=(const T& v) {
    assign_any(self().ref(), v);
    return self();
  }
  void clear() { clear_value(self().ref()); }
  std::string text() const { return value_to_text(self().ref()); }
  std::int32_t as_long() const { return value_to_long(self().ref()); }
  double as_real() const { return value_to_real(self().ref()); }
  explicit operator bool() const { return value_true(self().ref()); }

 protected:
  Variable() = default;
  std::uint8_t* mutable_data() const { return const_cast<std::uint8_t*>(bytes_); }
  std::uint8_t bytes_[N] = {};

 private:
  Derived& self() { return *static_cast<Derived*>(this); }
  const Derived& self() const { return *static_cast<const Derived*>(this); }
};

// BYTE: 1 byte, 0 to 255.
class Byte : public Variable<Byte, 1> {
 public:
  using Variable::operator=;
  Byte() = default;
  Byte(std::int32_t v) { assign_long(ref(), v); }  // NOLINT: a constant converts
  ValueRef ref() const { return ValueRef::byte(mutable_data()); }
  std::uint8_t get() const { return bytes_[0]; }
};

// SHORT: 2 bytes, signed, little-endian.
class Short : public Variable<Short, 2> {
 public:
  using Variable::operator=;
  Short() = default;
  Short(std::int32_t v) { assign_long(ref(), v); }  // NOLINT
  ValueRef ref() const { return ValueRef::short_(mutable_data()); }
  std::int16_t get() const { return static_cast<std::int16_t>(value_to_long(ref())); }
};

// LONG: 4 bytes, signed, little-endian; also day numbers and times.
class Long : public Variable<Long, 4> {
 public:
  using Variable::operator=;
  Long() = default;
  Long(std::int32_t v) { assign_long(ref(), v); }  // NOLINT
  ValueRef ref() const { return ValueRef::long_(mutable_data()); }
  std::int32_t get() const { return value_to_long(ref()); }
};

// REAL: an 8-byte IEEE double.
class Real : public Variable<Real, 8> {
 public:
  using Variable::operator=;
  Real() = default;
  Real(double v) { assign_real(ref(), v); }  // NOLINT
  ValueRef ref() const { return ValueRef::real(mutable_data()); }
  double get() const { return value_to_real(ref()); }
};

// DECIMAL(d, f): packed decimal, (d + f + 2) / 2 bytes (see decimal.h).
template <int D, int F>
class Decimal : public Variable<Decimal<D, F>, (D + F + 2) / 2> {
  static_assert(D >= 0 && F >= 0 && D + F >= 1 && D + F <= 255, "DECIMAL shape");
  using Base = Variable<Decimal<D, F>, (D + F + 2) / 2>;

 public:
  using Base::operator=;
  static constexpr int kDigits = D;
  static constexpr int kPlaces = F;
  Decimal() = default;
  Decimal(double v) { assign_real(ref(), v); }  // NOLINT
  ValueRef ref() const { return ValueRef::decimal(this->mutable_data(), D, F); }
  double get() const { return value_to_real(ref()); }
};

// STRING(n): n bytes, blank-padded, no terminator; 1 to 255 characters.
template <int N>
class String : public Variable<String<N>, N> {
  static_assert(N >= 1 && N <= 255, "STRING length");
  using Base = Variable<String<N>, N>;

 public:
  using Base::operator=;
  String() { std::memset(this->bytes_, ' ', N); }
  String(std::string_view text) { assign_text(ref(), text); }   // NOLINT
  String(const char* text) : String(std::string_view(text)) {}  // NOLINT
  ValueRef ref() const { return ValueRef::string(this->mutable_data(), N); }
  // The bytes as they stand, trailing blanks included.
  std::string_view view() const { return {reinterpret_cast<const char*>(this->bytes_), N}; }
};

// GROUP of n bytes whose members are not declared as a struct: a STRING of its bytes
// for assignment and comparison; field views give its members.
template <int N>
class Group : public Variable<Group<N>, N> {
  using Base = Variable<Group<N>, N>;

 public:
  using Base::operator=;
  Group() { std::memset(this->bytes_, ' ', N); }
  ValueRef ref() const { return ValueRef::group(this->mutable_data(), N); }
  std::string_view view() const { return {reinterpret_cast<const char*>(this->bytes_), N}; }
};

// --- Records: structs of typed variables ---------------------------------------------

template <class R>
concept RecordStruct = std::is_standard_layout_v<R> && std::is_trivially_copyable_v<R> &&
                       alignof(R) == 1;

template <RecordStruct R>
std::span<std::uint8_t> record_bytes(R& r) {
  return {reinterpret_cast<std::uint8_t*>(&r), sizeof(R)};
}
template <RecordStruct R>
std::span<const std::uint8_t> record_bytes(const R& r) {
  return {reinterpret_cast<const std::uint8_t*>(&r), sizeof(R)};
}

// The record as a GROUP value; with a layout, clear_value clears it member by member.
template <RecordStruct R>
ValueRef group_ref(R& r, const GroupLayout* layout = nullptr) {
  ValueRef v = ValueRef::group(reinterpret_cast<std::uint8_t*>(&r), sizeof(R));
  v.members = layout;
  return v;
}

template <class T, int N>
class Array;

namespace detail {
template <class T>
struct ArrayTraits {
  static constexpr bool kIsArray = false;
};
template <class T, int N>
struct ArrayTraits<Array<T, N>> {
  static constexpr bool kIsArray = true;
};

template <class M>
MemberShape shape_of(const std::uint8_t* base, const M& member) {
  if constexpr (ArrayTraits<M>::kIsArray) {
    MemberShape s = shape_of(base, member.element_unchecked(0));
    s.count = static_cast<std::uint16_t>(M::kCount * s.count);
    return s;
  } else {
    const ValueRef v = static_cast<ValueRef>(member);
    return MemberShape{static_cast<std::uint16_t>(v.data - base),
                       v.type,
                       v.size,
                       v.digits,
                       v.places,
                       1,
                       v.members};
  }
}
}  // namespace detail

// The members of a record struct, for clearing it member by member:
//   const tw::GroupLayout kRegLayout = tw::layout_of(REG, REG.NUMBER, REG.AMOUNT, ...);
// Members may be variables or arrays of variables.
template <RecordStruct R, class... M>
GroupLayout layout_of(const R& record, const M&... members) {
  const auto* base = reinterpret_cast<const std::uint8_t*>(&record);
  return GroupLayout(std::vector<MemberShape>{detail::shape_of(base, members)...});
}

// --- Arrays ---------------------------------------------------------------------------

// Reports a subscript outside its dimension: fatal error 21 "SUBSCRIPT OUT OF RANGE".
// Does not return.
[[noreturn]] void subscript_fault(Runtime& rt);

// N elements of T one after another; subscripts from 1. An array of arrays is a
// two-dimensional array with the first subscript varying slowest.
template <class T, int N>
class Array {
  static_assert(N >= 1, "array dimension");

 public:
  static constexpr int kCount = N;
  using Element = T;

  // Element i (from 1). Out of range: fatal error 21, does not return.
  T& at(Runtime& rt, std::int64_t i) {
    if (i < 1 || i > N) subscript_fault(rt);
    return elements_[i - 1];
  }
  const T& at(Runtime& rt, std::int64_t i) const { return const_cast<Array*>(this)->at(rt, i); }

  // Element i (from 1). Out of range: calls on_fault(), which should end the program
  // or unwind; if it returns, element 1 is given so that nothing outside the array is
  // ever touched.
  template <class OnFault>
  requires std::invocable<OnFault&> T& at(OnFault&& on_fault, std::int64_t i) {
    if (i < 1 || i > N) {
      on_fault();
      return elements_[0];
    }
    return elements_[i - 1];
  }

  // clear: element by element.
  void clear() {
    for (T& e : elements_) e.clear();
  }
  static constexpr int size() { return N; }

  // Element from 0 without a check, for the run time's own loops.
  T& element_unchecked(int index) { return elements_[index]; }
  const T& element_unchecked(int index) const { return elements_[index]; }
  T* begin() { return elements_; }
  T* end() { return elements_ + N; }
  const T* begin() const { return elements_; }
  const T* end() const { return elements_ + N; }

 private:
  T elements_[N];
};

}  // namespace tw
