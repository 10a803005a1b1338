/*
 * Checks key words in two tables: one of events from the key builders, packed by bios_word(), and
 * one of enhanced words fed to to_standard_service. A failure message shows the row's key name or
 * hex word, so a new case needs just a new row.
 */
#include "platform/bios_keys.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(BiosKeysTest, WordsOfNamedKeys) {
  struct Case {
    const char* name;
    // Evaluated while the table is built, so the builders for all rows run before the first check.
    std::optional<KeyEvent> key;
    std::uint16_t word;
  } cases[] = {
      {"Esc", pc_key(PcKey::kEsc), 0x011B},
      {"Ctrl+Esc", pc_key(PcKey::kEsc, Mod::kCtrl), 0x011B},
      {"Alt+Esc", pc_key(PcKey::kEsc, Mod::kAlt), 0x0100},
      {"Ctrl+Enter", pc_key(PcKey::kEnter, Mod::kCtrl), 0x1C0A},
      {"Ctrl+Backspace", pc_key(PcKey::kBackspace, Mod::kCtrl), 0x0E7F},
      {"Shift+Tab", pc_key(PcKey::kTab, Mod::kShift), 0x0F00},
      {"grey Home", pc_key(PcKey::kHome), 0x47E0},
      {"keypad Home", pc_key(PcKey::kHome, Mod::kNone, false), 0x4700},
      {"Shift+keypad Home", pc_key(PcKey::kHome, Mod::kShift, false), 0x4737},
      {"Ctrl+PgUp", pc_key(PcKey::kPgUp, Mod::kCtrl), 0x84E0},
      {"Alt+Del", pc_key(PcKey::kDel, Mod::kAlt), 0xA300},
      {"Ctrl+keypad minus", pc_key(PcKey::kKeypadMinus, Mod::kCtrl), 0x8E00},
      {"keypad Enter", pc_key(PcKey::kKeypadEnter), 0xE00D},
      {"F10", function_key(10), 0x4400},
      {"Shift+F10", function_key(10, Mod::kShift), 0x5D00},
      {"Ctrl+F12", function_key(12, Mod::kCtrl), 0x8A00},
      {"Alt+F11", function_key(11, Mod::kAlt), 0x8B00},
      {"Ctrl+Z", bios_ctrl_key('z'), 0x2C1A},
      {"Ctrl+6", bios_ctrl_key('6'), 0x071E},
      {"Alt+0", bios_alt_key('0'), 0x8100},
      {"Alt+=", bios_alt_key('='), 0x8300},
      {"Alt+X", bios_alt_key('x'), 0x2D00},
      {"char ~", char_key('~'), 0x297E},
      {"char 0x82", char_key(0x82), 0x0082},
  };
  for (const Case& c : cases) {
    // ASSERT rather than EXPECT: the next line dereferences the optional, which must not be empty.
    ASSERT_TRUE(c.key.has_value()) << c.name;
    EXPECT_EQ(c.key->bios_word(), c.word) << c.name;
  }
  // Refused keys have no word to compare and so stay outside the table.
  EXPECT_FALSE(pc_key(PcKey::kHome, Mod::kCtrl | Mod::kAlt).has_value());
  EXPECT_FALSE(bios_ctrl_key('1').has_value());
}

TEST(BiosKeysTest, StandardServicesDropEnhancedOnlyKeys) {
  struct Case {
    std::uint16_t enhanced;
    // An int, so that -1 lies outside the 16-bit range of real words.
    int standard;  // -1: not delivered
  } cases[] = {
      {0x47E0, 0x4700}, {0x77E0, 0x7700}, {0xE00D, 0x1C0D}, {0xE00A, 0x1C0A},
      {0xE02F, 0x352F}, {0x8500, -1},     {0x8DE0, -1},     {0x0100, -1},
      {0x1C00, -1},     {0x4A2D, 0x4A2D}, {0x1E00, 0x1E00}, {0x3B00, 0x3B00},
  };
  for (const Case& c : cases) {
    // 0x47E0 splits into scan code 0x47 and, by the narrowing cast, character 0xE0. The shift
    // flags stay 0, as the conversion does not look at them.
    KeyEvent k{static_cast<std::uint8_t>(c.enhanced >> 8), static_cast<std::uint8_t>(c.enhanced),
               0};
    std::optional<KeyEvent> s = to_standard_service(k);
    EXPECT_EQ(s ? s->bios_word() : -1, c.standard) << std::hex << c.enhanced;
  }
}

}  // namespace
}  // namespace tw
