// Translation of BIOS keys into key codes, and its inverse.

#include "runtime/core/key_codes.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/bios_keys.h"

namespace tw {

namespace {

// One row: the key as the BIOS delivers it, in the order scan code, character, shift state, and
// the code expected from translate_key(). The name serves only to identify a row that fails.
struct TranslateCase {
  const char* name;
  KeyEvent key;
  std::uint16_t code;
};

// Stands for the left Shift bit alone. translate_key() accepts either Shift bit, so the row for
// the right one names kShiftRight itself.
constexpr std::uint16_t kShift = kShiftLeft;
constexpr std::uint16_t kCtrl = kShiftCtrl;
constexpr std::uint16_t kAlt = kShiftAlt;

// The Ctrl and Alt rows mostly give their codes as plain numbers, which checks the constants
// instead of repeating them: Ctrl+A is 512 + 65 = 577 and Alt+1 is 1024 + 49 = 1073. Rows whose
// word is not in the table, such as 'a' or the unknown scan code, test the fallback that returns
// the character itself.
const TranslateCase kTranslateCases[] = {
    // Characters pass through as themselves, whatever their scan code.
    {"a", {0x1E, 'a', 0}, 'a'},
    {"A with Shift", {0x1E, 'A', kShift}, 'A'},
    {"keypad 7 with NumLock", {0x47, '7', 0}, '7'},
    {"main minus", {0x0C, '-', 0}, '-'},
    {"Alt+keypad 233", {0x00, 0xE9, 0}, 0xE9},
    {"plain space", {0x39, ' ', 0}, ' '},
    // The named keys.
    {"Esc", {0x01, 0x1B, 0}, kKeyEsc},
    {"Enter", {0x1C, 0x0D, 0}, kKeyEnter},
    {"keypad Enter", {0xE0, 0x0D, 0}, kKeyEnter},
    {"Ctrl+Enter", {0x1C, 0x0A, kCtrl}, kKeyCtrlEnter},
    {"Ctrl+keypad Enter", {0xE0, 0x0A, kCtrl}, kKeyCtrlEnter},
    {"Ctrl+J is not Ctrl+Enter", {0x24, 0x0A, kCtrl}, ctrl_key('J')},
    {"Backspace", {0x0E, 0x08, 0}, kKeyBackspace},
    {"Ctrl+H is not Backspace", {0x23, 0x08, kCtrl}, ctrl_key('H')},
    {"Ctrl+Backspace", {0x0E, 0x7F, kCtrl}, kKeyCtrlBackspace},
    {"Tab", {0x0F, 0x09, 0}, kKeyTab},
    {"Shift+Tab", {0x0F, 0x00, kShift}, kKeyShiftTab},
    {"keypad *", {0x37, '*', 0}, kKeyPrtSc},
    {"Ctrl+PrtSc", {0x72, 0x00, kCtrl}, kKeyCtrlPrtSc},
    {"Ctrl+keypad * (enhanced)", {0x96, 0x00, kCtrl}, kKeyCtrlPrtSc},
    {"Alt+comma (enhanced)", {0x33, 0x00, kAlt}, kKeyAltBase + ','},
    {"keypad minus", {0x4A, '-', 0}, kKeyPadMinus},
    {"keypad plus", {0x4E, '+', 0}, kKeyPadPlus},
    {"keypad slash", {0xE0, '/', 0}, '/'},
    {"Home", {0x47, 0x00, 0}, kKeyHome},
    {"grey Home", {0x47, 0xE0, 0}, kKeyHome},
    {"Up", {0x48, 0x00, 0}, kKeyUp},
    {"grey PgUp", {0x49, 0xE0, 0}, kKeyPgUp},
    {"Left", {0x4B, 0x00, 0}, kKeyLeft},
    {"Right", {0x4D, 0x00, 0}, kKeyRight},
    {"End", {0x4F, 0x00, 0}, kKeyEnd},
    {"grey Down", {0x50, 0xE0, 0}, kKeyDown},
    {"PgDn", {0x51, 0x00, 0}, kKeyPgDn},
    {"Ins", {0x52, 0x00, 0}, kKeyIns},
    {"grey Del", {0x53, 0xE0, 0}, kKeyDel},
    {"Ctrl+Home", {0x77, 0x00, kCtrl}, kKeyCtrlHome},
    {"Ctrl+PgUp", {0x84, 0x00, kCtrl}, kKeyCtrlPgUp},
    {"grey Ctrl+Left", {0x73, 0xE0, kCtrl}, kKeyCtrlLeft},
    {"Ctrl+Right", {0x74, 0x00, kCtrl}, kKeyCtrlRight},
    {"Ctrl+End", {0x75, 0x00, kCtrl}, kKeyCtrlEnd},
    {"Ctrl+PgDn", {0x76, 0x00, kCtrl}, kKeyCtrlPgDn},
    {"F1", {0x3B, 0x00, 0}, kKeyF1},
    {"F10", {0x44, 0x00, 0}, kKeyF1 + 9},
    {"F11", {0x85, 0x00, 0}, kKeyF1 + 10},
    {"F12", {0x86, 0x00, 0}, kKeyF1 + 11},
    {"Shift+F1", {0x54, 0x00, kShift}, kKeyShiftF1},
    {"Shift+F12", {0x88, 0x00, kShift}, kKeyShiftF1 + 11},
    {"Ctrl+F1", {0x5E, 0x00, kCtrl}, kKeyCtrlF1},
    {"Ctrl+F11", {0x89, 0x00, kCtrl}, kKeyCtrlF1 + 10},
    {"Alt+F1", {0x68, 0x00, kAlt}, kKeyAltF1},
    {"Alt+F12", {0x8C, 0x00, kAlt}, kKeyAltF1 + 11},
    {"Ctrl+A", {0x1E, 0x01, kCtrl}, 577},
    {"Ctrl+Z", {0x2C, 0x1A, kCtrl}, 602},
    {"Ctrl+[", {0x1A, 0x1B, kCtrl}, 603},
    {"Ctrl+\\", {0x2B, 0x1C, kCtrl}, 604},
    {"Ctrl+]", {0x1B, 0x1D, kCtrl}, 605},
    {"Ctrl+2", {0x03, 0x00, kCtrl}, 562},
    {"Ctrl+6", {0x07, 0x1E, kCtrl}, 566},
    {"Ctrl+minus", {0x0C, 0x1F, kCtrl}, 557},
    {"Alt+A", {0x1E, 0x00, kAlt}, 1089},
    {"Alt+Z", {0x2C, 0x00, kAlt}, 1114},
    {"Alt+1", {0x78, 0x00, kAlt}, 1073},
    {"Alt+9", {0x80, 0x00, kAlt}, 1081},
    {"Alt+0", {0x81, 0x00, kAlt}, 1072},
    {"Alt+minus", {0x82, 0x00, kAlt}, 1069},
    {"Alt+=", {0x83, 0x00, kAlt}, 1085},
    // Ignored keys.
    {"Alt+Esc", {0x01, 0x00, kAlt}, 0},
    {"Ctrl+Up", {0x8D, 0x00, kCtrl}, 0},
    {"grey Ctrl+Down", {0x91, 0xE0, kCtrl}, 0},
    {"Alt+grey Home", {0x97, 0x00, kAlt}, 0},
    {"Alt+Enter", {0x1C, 0x00, kAlt}, 0},
    {"unknown scan, character 0", {0xF0, 0x00, 0}, 0},
    // The seven keys told apart by the shift state (right Shift counts as Shift).
    {"Shift+Esc", {0x01, 0x1B, kShift}, kKeyShiftEsc},
    {"right Shift+Esc", {0x01, 0x1B, kShiftRight}, kKeyShiftEsc},
    {"Shift+Enter", {0x1C, 0x0D, kShift}, kKeyShiftEnter},
    {"Shift+keypad Enter", {0xE0, 0x0D, kShift}, kKeyShiftEnter},
    {"Shift+Backspace", {0x0E, 0x08, kShift}, kKeyShiftBackspace},
    {"Shift+Space", {0x39, ' ', kShift}, kKeyShiftSpace},
    {"Shift+keypad minus", {0x4A, '-', kShift}, kKeyShiftPadMinus},
    {"Shift+keypad plus", {0x4E, '+', kShift}, kKeyShiftPadPlus},
    {"Ctrl+Esc", {0x01, 0x1B, kCtrl}, kKeyCtrlEsc},
    {"Ctrl+Space", {0x39, ' ', kCtrl}, kKeyCtrlSpace},
    {"Ctrl with Backspace's word", {0x0E, 0x08, kCtrl}, 0},
    {"Ctrl with Enter's word", {0x1C, 0x0D, kCtrl}, 0},
    {"Ctrl+keypad minus word", {0x4A, '-', kCtrl}, 0},
    {"Shift+Ctrl+Esc is plain Esc", {0x01, 0x1B, kShift | kCtrl}, kKeyEsc},
    {"Alt held: Space is a character", {0x39, ' ', kAlt}, ' '},
    // Other keys ignore the shift state.
    {"Shift+Home (grey)", {0x47, 0xE0, kShift}, kKeyHome},
    {"CapsLock with a", {0x1E, 'A', kShiftCapsLock}, 'A'},
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row by its name.
TEST(KeyCodes, TranslatesBiosWords) {
  for (const TranslateCase& c : kTranslateCases) {
    EXPECT_EQ(translate_key(c.key), c.code) << c.name;
  }
}

// Every code a key can give comes back from its own BIOS key, through the standard
// keyboard services where they deliver it.
TEST(KeyCodes, InverseGivesAKeyForEveryCode) {
  std::vector<std::uint16_t> codes;
  // 127 stays out because bios_key_for() does not treat 0x7F as a character; that value occurs
  // only as the character of Ctrl+Backspace, whose code is 281.
  for (int c = 32; c <= 126; ++c) codes.push_back(static_cast<std::uint16_t>(c));
  // Relies on the named codes having no gap from 256 to 290. A number added to this range needs a
  // key in the pair table or in the shift specials, or the test fails.
  for (int c = kKeyEsc; c <= kKeyCtrlSpace; ++c) codes.push_back(static_cast<std::uint16_t>(c));
  // Capital letters only, since the codes are built on them: ctrl_key('a') would be 512 + 97 =
  // 609, which no pair holds.
  for (char l = 'A'; l <= 'Z'; ++l) {
    codes.push_back(ctrl_key(l));
    codes.push_back(alt_key(l));
  }
  for (char d : {'0', '1', '5', '9', '-', '='}) codes.push_back(alt_key(d));
  // These six are all the Ctrl pairs the table has besides the letters and the named keys.
  for (char d : {'[', '\\', ']', '2', '6', '-'}) codes.push_back(ctrl_key(d));
  for (int i = 0; i < 12; ++i) {
    // Steps 10 and 11 reach F11 and F12, whose scan codes come from a separate block (0x85 to
    // 0x8C) and not from the run that holds F1 to F10.
    for (int base : {kKeyF1, kKeyShiftF1, kKeyCtrlF1, kKeyAltF1}) {
      codes.push_back(static_cast<std::uint16_t>(base + i));
    }
  }
  for (std::uint16_t code : codes) {
    const KeyEvent key = bios_key_for(code);
    // A zero event means that no key was found. The next check would fail as well, but this one
    // shows that the search and not the translation went wrong.
    EXPECT_NE(key, KeyEvent{}) << code;
    // The round trip runs from code to key and back, because several keys can share a code: Enter
    // and keypad Enter both give 257. For 274 the inverse yields scan 0x1C, character 0x0D with
    // left Shift, which the shift specials turn into 274 again.
    EXPECT_EQ(translate_key(key), code) << code;
    // The four function-key blocks start 512 apart (2049, 2561, 3073, 3585), so the remainder is
    // the key's place in its block whatever the modifier. Ctrl+F12 is 2572: 2572 - 2049 = 523, and
    // 523 % 512 = 11, so it is left out of the standard-service check. Codes below 2049 all have
    // to pass it.
    const bool enhanced_only = code >= kKeyF1 && (code - kKeyF1) % 512 >= 10;
    if (!enhanced_only) {
      const std::optional<KeyEvent> standard = to_standard_service(key);
      // ASSERT and not EXPECT, since the next line dereferences the optional; a missing value ends
      // the test here.
      ASSERT_TRUE(standard.has_value()) << code;
      EXPECT_EQ(translate_key(*standard), code) << code;
    }
  }
  // Code 0 marks ignored keys in both tables, so bios_key_for() has to turn it away before
  // searching; otherwise it would match the Ctrl entry of Backspace.
  EXPECT_EQ(bios_key_for(0), KeyEvent{});
  // 3000 falls in the gap between Ctrl+F12 (2572) and Alt+F1 (3073), so the search runs through
  // the whole table and finds nothing.
  EXPECT_EQ(bios_key_for(3000), KeyEvent{});
}

}  // namespace
}  // namespace tw
