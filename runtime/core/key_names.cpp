/*
 * Turns a 16-bit key code into readable text by finding the numeric range it falls in. Codes 256
 * to 290 index a fixed list of names, while the other ranges build the text from a prefix and a
 * number or character. The ranges do not overlap, so the order of the tests does not affect the
 * result. Nothing is stored between calls.
 */
#include "runtime/core/key_names.h"

#include <array>

#include "runtime/core/key_codes.h"

namespace tw {
namespace {

// The named keys from Esc (256) to Ctrl+Space (290), in code order.
constexpr std::array<const char*, 35> kNamedKeys = {"Esc",
                                                    "Enter",
                                                    "Backspace",
                                                    "Tab",
                                                    "PrtSc",
                                                    "Home",
                                                    "Up",
                                                    "PgUp",
                                                    "Keypad -",
                                                    "Left",
                                                    "Right",
                                                    "Keypad +",
                                                    "End",
                                                    "Down",
                                                    "PgDn",
                                                    "Ins",
                                                    "Del",
                                                    "Shift+Esc",
                                                    "Shift+Enter",
                                                    "Shift+Backspace",
                                                    "Shift+Tab",
                                                    "Shift+Keypad -",
                                                    "Shift+Keypad +",
                                                    "Ctrl+Esc",
                                                    "Ctrl+Enter",
                                                    "Ctrl+Backspace",
                                                    "Ctrl+PrtSc",
                                                    "Ctrl+Home",
                                                    "Ctrl+PgUp",
                                                    "Ctrl+Left",
                                                    "Ctrl+Right",
                                                    "Ctrl+End",
                                                    "Ctrl+PgDn",
                                                    "Shift+Space",
                                                    "Ctrl+Space"};

std::string function_key(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

// Accepts any value: a code outside the known ranges still gets a text with its number.
std::string key_name(std::uint16_t code) {
  if (code >= 32 && code <= 126) return std::string(1, static_cast<char>(code));
  // The index is the distance from Esc: Ctrl+Space gives 290 - 256 = 34, the last of the 35 names.
  // A code added to this range needs its name at the same place in the list, or later keys get the
  // wrong names.
  if (code >= kKeyEsc && code <= kKeyCtrlSpace) return kNamedKeys[code - kKeyEsc];
  // The offset counts from 0 and the key names from 1, so 2060 gives 11 + 1, "F12".
  if (code >= kKeyF1 && code < kKeyF1 + 12) return function_key("F", code - kKeyF1 + 1);
  if (code >= kKeyCtrlF1 && code < kKeyCtrlF1 + 12)
    return function_key("Ctrl+F", code - kKeyCtrlF1 + 1);
  if (code >= kKeyAltF1 && code < kKeyAltF1 + 12)
    return function_key("Alt+F", code - kKeyAltF1 + 1);
  if (code >= kKeyShiftF1 && code < kKeyShiftF1 + 12) {
    return function_key("Shift+F", code - kKeyShiftF1 + 1);
  }
  // Both bounds are exclusive, which leaves characters 33 to 126. Space stays out, as Ctrl+Space
  // has its own code, 290. The prefix must be a std::string: adding a char to a bare literal would
  // move the pointer instead of appending.
  if (code > kKeyCtrlBase + 32 && code < kKeyCtrlBase + 127) {
    return std::string("Ctrl+") + static_cast<char>(code - kKeyCtrlBase);
  }
  if (code > kKeyAltBase + 32 && code < kKeyAltBase + 127) {
    return std::string("Alt+") + static_cast<char>(code - kKeyAltBase);
  }
  // Reached by 0, by 127 to 255 and by the gaps between the ranges; character 233 becomes "key
  // 233".
  return "key " + std::to_string(code);
}

}  // namespace tw
