#pragma once
// The platform: everything that stands in for DOS, the BIOS and the PC. The run time
// sees only these interfaces; the back-ends are chosen in the two factories below.

#include <memory>

#include "platform/break_flag.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "platform/printer_device.h"
#include "platform/sound.h"

namespace tw {

struct Platform {
  virtual ~Platform() = default;
  virtual Console& console() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual Drives& drives() = 0;
  virtual PrinterDevice& printer() = 0;
  virtual Clock& clock() = 0;
  virtual Sound& sound() = 0;
  virtual BreakFlag& break_flag() = 0;
  // Puts the terminal back as it was (idempotent); called by the exit list last.
  virtual void restore() = 0;
  // With keep on, restore() leaves the program's last screen visible on the terminal's
  // normal screen, as the screen of a DOS program stays after it ends.
  virtual void set_keep_screen_on_exit(bool keep) { (void)keep; }
};

// The real terminal: raw termios input, alternate screen, host drives rooted at the
// start directory, the TALLYWICK_PRINTER sink, the real clock and the bell.
std::unique_ptr<Platform> make_terminal_platform();

}  // namespace tw
