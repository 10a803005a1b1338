#pragma once
// The words the PC BIOS keyboard services deliver (scan code and character) for the
// keys of the US 101/102-key keyboard, with the shift flags that go with them, and the
// conversion of an enhanced-service word to what the standard services deliver.
//
// `shift` holds the modifiers held with the key (Shift as left Shift); it matters for
// the keys whose word does not change with Shift or Ctrl (Esc, Backspace, Enter,
// Space, keypad minus, plus and Enter), which are told apart only by it.

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace tw {

namespace scan {
inline constexpr std::uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C,
                              kSpace = 0x39, kKeypadStar = 0x37, kF1 = 0x3B, kHome = 0x47,
                              kUp = 0x48, kPgUp = 0x49, kKeypadMinus = 0x4A, kLeft = 0x4B,
                              kKeypad5 = 0x4C, kRight = 0x4D, kKeypadPlus = 0x4E, kEnd = 0x4F,
                              kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53, kF11 = 0x85,
                              kF12 = 0x86, kKeypadEnter = 0xE0;
}  // namespace scan

// Modifier sets for the helpers below (kShiftLeft, kShiftCtrl, kShiftAlt from
// keyboard.h, or several or'ed together).
enum class Mod : std::uint8_t { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };
constexpr Mod operator|(Mod a, Mod b) {
  return static_cast<Mod>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool has(Mod set, Mod m) {
  return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(m)) != 0;
}
// The ShiftFlags of a modifier set (Shift as left Shift).
std::uint16_t shift_flags(Mod mods);

// Named keys as the PC keyboard names them.
enum class PcKey : std::uint8_t {
  kEsc,
  kBackspace,
  kTab,
  kEnter,
  kSpace,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kIns,
  kDel,
  kCenter,  // keypad 5
  kKeypadMinus,
  kKeypadPlus,
  kKeypadStar,
  kKeypadSlash,
  kKeypadEnter,
};

// The word for a named key with modifiers. The cursor and editing keys are the grey
// keys (character 0xE0) when grey is true, else the keypad ones (character 0).
// nullopt where the BIOS delivers nothing (for example Ctrl+Alt combinations).
std::optional<KeyEvent> pc_key(PcKey key, Mod mods = Mod::kNone, bool grey = true);
// F1-F12 with modifiers (Alt wins over Ctrl, Ctrl over Shift, as the BIOS does).
KeyEvent function_key(int n, Mod mods = Mod::kNone);
// The key that types the ASCII character c on a US keyboard, with c as its character
// and no shift flags (a terminal does not tell Shift from CapsLock); a character of the upper half
// (0x80-0xFF) comes as an Alt+keypad entry: scan code 0. REQUIRES: c >= 0x20, c != 0x7F.
KeyEvent char_key(std::uint8_t c);
// Ctrl with a letter or one of [ \ ] 2 6 - (what Ctrl gives on a US keyboard);
// nullopt for other characters.
std::optional<KeyEvent> bios_ctrl_key(char c);
// Alt with a letter, digit or one of - = [ ] ; ' ` \ , . / (the scan code, character 0).
std::optional<KeyEvent> bios_alt_key(char c);
// The keys that type characters on the US layout: unshifted, shifted, scan code.
struct CharScan {
  char lower, upper;
  std::uint8_t scan;
};

inline constexpr CharScan kUsLayout[] = {
    {'1', '!', 0x02}, {'2', '@', 0x03},  {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08},  {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D},  {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12},
    {'r', 'R', 0x13}, {'t', 'T', 0x14},  {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19},  {'[', '{', 0x1A}, {']', '}', 0x1B}, {'a', 'A', 0x1E},
    {'s', 'S', 0x1F}, {'d', 'D', 0x20},  {'f', 'F', 0x21}, {'g', 'G', 0x22}, {'h', 'H', 0x23},
    {'j', 'J', 0x24}, {'k', 'K', 0x25},  {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30},  {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34}, {'/', '?', 0x35},  {' ', ' ', 0x39},
};

// The scan code of the key that types c (US layout), 0 for none.
constexpr std::uint8_t scan_code_of(char c) {
  for (const CharScan& k : kUsLayout) {
    if (k.lower == c || k.upper == c) return k.scan;
  }
  return 0;
}

// What the standard keyboard services (not the enhanced ones) deliver for an enhanced
// word: grey keys lose their 0xE0 character, keypad Enter and / become Enter and /, and
// keys only the enhanced keyboard has (F11, F12, Ctrl+Up, Alt+Esc, ...) are not
// delivered at all (nullopt).
std::optional<KeyEvent> to_standard_service(KeyEvent key);

}  // namespace tw
