#pragma once
// Test support for the screen engine: a fresh run time and engine over the in-memory
// platform, keys typed as key codes, and rows of text and attributes read back. The
// fields' variables are the typed variables of runtime/core/variables.h.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory_platform.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/runtime.h"
#include "runtime/core/variables.h"
#include "runtime/screen/screen_engine.h"

namespace tw::screen_test {

// Thrown by the keyboard when a test's keys are used up, so that a wrong path fails
// the test instead of waiting for ever.
struct OutOfKeys {};

// A fresh run time and screen engine over the in-memory platform.
class Rig {
 public:
  Rig() {
    platform.keyboard().set_exhausted_limit(2000);
    platform.keyboard().set_on_exhausted([] { throw OutOfKeys{}; });
  }

  // F1 becomes a probe: each F1 records `length` characters of display row `row` from
  // column `col` (what the field shows at that moment) and is then used up.
  void probe_with_f1(int row, int col, int length) {
    engine.set_help_hook(HelpHook{.key_filter =
                                      [this, row, col, length](std::uint16_t) {
                                        probes.push_back(text_at(row, col, length));
                                        return std::uint16_t{0};
                                      },
                                  .default_topic = "PROBE"});
  }

  void keys(std::initializer_list<std::uint16_t> codes) {
    for (std::uint16_t c : codes) platform.keyboard().push(bios_key_for(c));
  }
  // Types the keys, then runs accept_field; nullopt when the field waited for more keys
  // than were typed.
  template <class Keys>
  std::optional<int> accept_after(const Keys& codes) {
    for (std::uint16_t c : codes) platform.keyboard().push(bios_key_for(c));
    try {
      return engine.accept_field();
    } catch (const OutOfKeys&) {
      return std::nullopt;
    }
  }
  void type(std::string_view text) {
    for (char c : text) platform.keyboard().push(bios_key_for(static_cast<std::uint8_t>(c)));
  }
  // length characters of display row `row` from column `col` (both 1-based).
  std::string text_at(int row, int col, int length) {
    return platform.console().text(row - 1, col - 1, length);
  }
  std::uint8_t attr_at(int row, int col) { return platform.console().attribute(row - 1, col - 1); }
  int beeps() { return static_cast<int>(platform.sound().beeps().size()); }

  MemoryPlatform platform;
  Runtime runtime{platform};
  std::vector<std::string> probes;
  ScreenEngine engine{runtime};
};

class ScreenTest : public ::testing::Test, public Rig {};

}  // namespace tw::screen_test
