#pragma once
// The start-up options filled from the command line's eight slots "XVBELSMC".

#include <array>
#include <cstdint>
#include <string>

namespace tw {

struct Options {
  // The raw slots in the order X V B E L S M C, each up to 78 characters.
  std::array<std::string, 8> slots;
  int argument_count = 0;    // slots up to the last non-empty one
  std::string command_tail;  // as typed (for COMMAND_LINE)

  std::uint32_t blank_ticks = 10920;  // V: screen blanking, 0 = off
  bool sound_on = true;               // B
  bool enhanced_keyboard = false;     // E
  bool num_lock_switching = true;     // L
  bool halt_pause = true;             // S
  bool math_errors_fatal = false;     // M
  bool stop_screen_shown = true;      // C
};

}  // namespace tw
