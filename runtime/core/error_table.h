#pragma once
// The run time's error table: one fixed message per error code. Codes 1-18 are the
// DOS error numbers, 19-60 the run time's own; 999 carries its own text; 1000 and
// above are internal consistency errors without a table text.

#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

// Code that carries its own message text instead of a table entry.
inline constexpr std::uint16_t kErrorWithText = 999;
// The first internal consistency error code (a bad operand, an empty stack).
inline constexpr std::uint16_t kFirstInternalError = 1000;
// The highest code with a table text.
inline constexpr std::uint16_t kLastTableError = 60;

// Named codes the run time raises itself.
inline constexpr std::uint16_t kErrorInsufficientMemory = 8;
inline constexpr std::uint16_t kErrorProcedureNotFound = 20;
inline constexpr std::uint16_t kErrorParameterCount = 22;
inline constexpr std::uint16_t kErrorParameterNotPassed = 25;
inline constexpr std::uint16_t kErrorFloatingPoint = 26;
inline constexpr std::uint16_t kErrorParameterType = 57;
inline constexpr std::uint16_t kErrorNoneOperand = 1011;

// The table text of codes 0-60 ("" for 0 and 28); "" for every other code.
std::string_view error_table_text(std::uint16_t code);

// The message of an error code as error_message reports it: "" for 0, the table text
// for 1-60, carried_text for 999, "UNKNOWN ERROR" for any other code.
std::string error_message_for(std::uint16_t code, std::string_view carried_text);

}  // namespace tw
