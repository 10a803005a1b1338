// The single factory of the real platform: the terminal on standard input and output
// (its character set from the locale),
// drives from the start directory and TALLYWICK_DRIVE_<letter>, the TALLYWICK_PRINTER
// sink in the TALLYWICK_PRINTER_ENCODING, the system clock and the terminal bell.

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/atomic_break_flag.h"
#include "platform/host_drives.h"
#include "platform/platform.h"
#include "platform/system_clock.h"
#include "platform/terminal_console.h"
#include "platform/terminal_glyphs.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_session.h"

namespace tw {
namespace {

// Writes straight to the session, past the console: the bell character prints nothing and moves no
// cursor, so the console's record of the screen stays true.
class TerminalSound final : public Sound {
 public:
  explicit TerminalSound(TerminalSession& session) : session_(session) {}
  // The bell cannot be tuned or timed: it rings once and the call returns.
  void beep(int, int) override { session_.write_all("\a"); }

 private:
  TerminalSession& session_;
};

// Text that is not wholly a number gives the fallback, while a number out of range is clamped:
// with limits 1 to 2000, "50x" gives the fallback and "5000" gives 2000. A value too large for
// long is clamped as well, since strtol then returns LONG_MAX.
int setting_int(const char* name, int fallback, int low, int high) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (end == v || *end != '\0') return fallback;
  return n < low ? low : n > high ? high : static_cast<int>(n);
}

std::string start_directory() {
  char buf[PATH_MAX];
  // getcwd fails for a path longer than the buffer or a removed directory; the relative "." then
  // stands in.
  return getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string(".");
}

KeyDecoderOptions decoder_options() {
  KeyDecoderOptions o;
  o.esc_timeout_ms = setting_int("TALLYWICK_ESC_TIMEOUT", 50, 1, 2000);
  // The same locale lookup picks the glyphs, so typed bytes and drawn ones belong to one character
  // set.
  o.high_bytes = single_byte_input(locale_charset());
  return o;
}

class TerminalPlatform final : public Platform {
 public:
  TerminalPlatform()
      : session_(STDIN_FILENO, STDOUT_FILENO),
        console_(session_, setting_int("TALLYWICK_TRUECOLOR", 0, 0, 1) == 1,
                 TerminalGlyphs::for_charset(locale_charset(),
                                             term_has_line_drawing(std::getenv("TERM")))),
        keyboard_(session_, console_, break_flag_, decoder_options()),
        drives_(HostDrivesSettings::from_environment(start_directory())),
        printer_(encode_printer(
            make_printer_device(std::getenv("TALLYWICK_PRINTER"), drives_,
                                printer_wait_ms(std::getenv("TALLYWICK_PRINTER_TIMEOUT"))),
            printer_encoding(std::getenv("TALLYWICK_PRINTER_ENCODING"))
                .value_or(PrinterEncoding::kCp437))),
        sound_(session_) {
    // The messages go out before start() switches to the alternate screen, so they stay on the
    // normal one.
    for (const std::string& problem : drives_.problems()) {
      std::fprintf(stderr, "tallywick: %s\n", problem.c_str());
    }
    if (!printer_encoding(std::getenv("TALLYWICK_PRINTER_ENCODING"))) {
      std::fputs(
          "tallywick: TALLYWICK_PRINTER_ENCODING is neither cp437 nor utf-8: cp437 is used\n",
          stderr);
    }
    session_.start(&break_flag_);
  }
  // Runs while console_ still exists, since a kept screen is rendered from its cells; the
  // session's own destructor would restore without that text.
  ~TerminalPlatform() override { restore(); }

  Console& console() override { return console_; }
  Keyboard& keyboard() override { return keyboard_; }
  Drives& drives() override { return drives_; }
  PrinterDevice& printer() override { return *printer_; }
  Clock& clock() override { return clock_; }
  Sound& sound() override { return sound_; }
  BreakFlag& break_flag() override { return break_flag_; }
  void set_keep_screen_on_exit(bool keep) override { keep_screen_ = keep; }
  void restore() override {
    // A second call, such as the destructor's after an explicit restore, ends here and does not
    // print the screen twice.
    if (!session_.active()) return;
    session_.restore(keep_screen_ ? console_.render_for_scrollback() : std::string());
  }

 private:
  // Members are built in this order and destroyed in reverse: break_flag_ outlives the session
  // whose signal handlers point to it, and drives_ exists before printer_ is made from it.
  AtomicBreakFlag break_flag_;
  TerminalSession session_;
  TerminalConsole console_;
  TerminalKeyboard keyboard_;
  HostDrives drives_;
  std::unique_ptr<PrinterDevice> printer_;
  SystemClock clock_;
  TerminalSound sound_;
  bool keep_screen_ = false;
};

}  // namespace

std::unique_ptr<Platform> make_terminal_platform() { return std::make_unique<TerminalPlatform>(); }

}  // namespace tw
