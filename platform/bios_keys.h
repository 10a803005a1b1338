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
// The scan code of the key that types c (either case), 0 when no key does.
std::uint8_t scan_code_of(char c);

// What the standard keyboard services (not the enhanced ones) deliver for an enhanced
// word: grey keys lose their 0xE0 character, keypad Enter and / become Enter and /, and
// keys only the enhanced keyboard has (F11, F12, Ctrl+Up, Alt+Esc, ...) are not
// delivered at all (nullopt).
std::optional<KeyEvent> to_standard_service(KeyEvent key);

}  // namespace tw
