/*
 * Checks key_name() with sample codes from each of its ranges, including the last function key and
 * two codes without a name.
 */
#include "runtime/core/key_names.h"

#include <gtest/gtest.h>

#include "runtime/core/key_codes.h"

namespace tw {
namespace {

TEST(KeyNames, NamesEveryKindOfKey) {
  struct Case {
    std::uint16_t code;
    const char* name;
  };
  const Case cases[] = {
      {'a', "a"},
      {kKeyEsc, "Esc"},
      {kKeyEnter, "Enter"},
      {kKeyDel, "Del"},
      {kKeyShiftTab, "Shift+Tab"},
      {kKeyCtrlEsc, "Ctrl+Esc"},
      {kKeyCtrlEnter, "Ctrl+Enter"},
      {kKeyCtrlSpace, "Ctrl+Space"},
      {kKeyF1, "F1"},
      {kKeyF1 + 11, "F12"},
      {kKeyShiftF1, "Shift+F1"},
      {kKeyCtrlF1 + 1, "Ctrl+F2"},
      {kKeyAltF1 + 9, "Alt+F10"},
      {ctrl_key('Q'), "Ctrl+Q"},
      {alt_key('C'), "Alt+C"},
      {alt_key('-'), "Alt+-"},
      {0, "key 0"},
      {300, "key 300"},
  };
  // The name is compared as a std::string, so the text counts and not the pointer; a failure
  // prints the numeric code.
  for (const Case& c : cases) EXPECT_EQ(key_name(c.code), c.name) << c.code;
}

}  // namespace
}  // namespace tw
