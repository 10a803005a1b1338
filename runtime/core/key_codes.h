#pragma once
// The program's 16-bit key codes and the translation from what the BIOS keyboard
// delivers (scan code, character, shift state) into them. Used by the accept loop and
// by the run time's own prompts (stop screen, halt window, critical-error prompt).

#include <cstdint>

#include "platform/keyboard.h"

namespace tw {

// Printable characters 32-126 are their own codes.
enum KeyCode : std::uint16_t {
  kKeyNone = 0,
  kKeyEsc = 256,
  kKeyEnter = 257,
  kKeyBackspace = 258,
  kKeyTab = 259,
  kKeyPrtSc = 260,
  kKeyHome = 261,
  kKeyUp = 262,
  kKeyPgUp = 263,
  kKeyPadMinus = 264,
  kKeyLeft = 265,
  kKeyRight = 266,
  kKeyPadPlus = 267,
  kKeyEnd = 268,
  kKeyDown = 269,
  kKeyPgDn = 270,
  kKeyIns = 271,
  kKeyDel = 272,
  kKeyShiftEsc = 273,
  kKeyShiftEnter = 274,
  kKeyShiftBackspace = 275,
  kKeyShiftTab = 276,
  kKeyShiftPadMinus = 277,
  kKeyShiftPadPlus = 278,
  kKeyCtrlEsc = 279,
  kKeyCtrlEnter = 280,
  kKeyCtrlBackspace = 281,
  kKeyCtrlPrtSc = 282,
  kKeyCtrlHome = 283,
  kKeyCtrlPgUp = 284,
  kKeyCtrlLeft = 285,
  kKeyCtrlRight = 286,
  kKeyCtrlEnd = 287,
  kKeyCtrlPgDn = 288,
  kKeyShiftSpace = 289,
  kKeyCtrlSpace = 290,
  kKeyCtrlBase = 512,  // + character: Ctrl+A is 577
  kKeyAltBase = 1024,  // + character: Alt+A is 1089
  kKeyF1 = 2049,       // F1-F12: 2049-2060
  kKeyCtrlF1 = 2561,   // Ctrl+F1-F12: 2561-2572
  kKeyAltF1 = 3073,    // Alt+F1-F12: 3073-3084
  kKeyShiftF1 = 3585,  // Shift+F1-F12: 3585-3596
};

// The key codes of Ctrl and Alt with a key: ctrl_key('A') is 577, alt_key('P') 1104.
constexpr std::uint16_t ctrl_key(char letter) {
  return static_cast<std::uint16_t>(kKeyCtrlBase + letter);
}
constexpr std::uint16_t alt_key(char letter) {
  return static_cast<std::uint16_t>(kKeyAltBase + letter);
}

// Translates one BIOS key into the program's key code through the sorted table of
// (BIOS word, key code) pairs, with the shift-state special cases for the seven keys
// whose BIOS word does not change with Shift or Ctrl. Returns 0 for a key the table
// marks as ignored.
std::uint16_t translate_key(const KeyEvent& key);

// The BIOS key that produces a key code (the inverse, for tests and for feeding key
// codes to the in-memory keyboard). Returns a zero event for a code no key produces.
KeyEvent bios_key_for(std::uint16_t key_code);

}  // namespace tw
