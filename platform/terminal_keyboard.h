#pragma once
// The keyboard on a real terminal: bytes from the terminal go through the KeyDecoder;
// a Ctrl+C sets the break flag; a resize or a return from being stopped draws the
// screen again while a key is waited for. While the terminal is smaller than 80 x 25
// (the console shows its size notice, not the screen) keys are dropped with a beep:
// they would act on a screen nobody sees. Ctrl+C still sets the break flag. With the standard
// keyboard services (the default) keys are delivered as those services would (see
// to_standard_service); set_enhanced(true) selects the enhanced services.

#include <cstdint>
#include <deque>

#include "platform/break_flag.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/terminal_console.h"
#include "platform/terminal_session.h"

namespace tw {

class TerminalKeyboard final : public Keyboard {
 public:
  TerminalKeyboard(TerminalSession& session, TerminalConsole& console, BreakFlag& break_flag,
                   KeyDecoderOptions options);
  std::optional<KeyEvent> read(int timeout_ms) override;
  void flush_buffer() override;
  std::uint16_t shift_state() const override;
  void set_num_lock(bool on) override { num_lock_ = on; }
  void set_enhanced(bool on) override { enhanced_ = on; }

 private:
  // Reads what the terminal has sent, waiting at most wait_ms (-1: no limit).
  void pump(int wait_ms);
  std::optional<KeyEvent> take();
  // take(), dropping (with the bell) every key that comes while the terminal is too small.
  std::optional<KeyEvent> take_shown();

  TerminalSession& session_;
  TerminalConsole& console_;
  BreakFlag& break_flag_;
  KeyDecoder decoder_;
  bool enhanced_ = false;
  bool num_lock_ = false;
  std::uint16_t last_shift_ = 0;
  bool input_closed_ = false;
};

}  // namespace tw
