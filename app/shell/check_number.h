#pragma once
// The highest check number a register holds. REG:CHECK_NUMBER is a SHORT: a higher
// number typed into a 5-digit field would be stored as another number (99999 as 1695),
// so every field that takes a check number refuses it, and no number past it is
// proposed.

#include <cstdint>
#include <string_view>

#include "runtime/core/value.h"
#include "runtime/screen/screen_engine.h"

namespace tw::app {

inline constexpr std::int32_t kHighestCheckNumber = 32767;
inline constexpr std::string_view kCheckNumberTooHigh = "Check number cannot exceed 32767";

// True when the number in `field` of the current screen, as typed there, lies above
// kHighestCheckNumber. It reads the field's screen text, since the variable behind it
// may have wrapped already; without such a field, the variable `value` decides.
bool check_number_too_high(const ScreenEngine& s, int field, const ValueRef& value);

// The check number proposed after `last`: last + 1, or 0 (none: the user types one)
// when that lies above kHighestCheckNumber.
std::int32_t next_check_number(std::int32_t last);

}  // namespace tw::app
