#pragma once
// Owns the terminal while the program runs: raw input (termios), the alternate screen,
// the keyboard modes that let keys arrive unambiguously (kitty keyboard protocol level
// 1, xterm modifyOtherKeys level 1, Alt sends Esc, application keypad), no line wrap;
// and it puts every one of them back on each way out: restore(), exit() (atexit),
// SIGTERM, SIGHUP, SIGQUIT and the crash signals SIGSEGV, SIGBUS, SIGFPE, SIGILL and
// SIGABRT (restored with async-signal-safe calls, then the signal is raised again so the
// process ends as it would have). SIGTSTP gives the terminal back while stopped and
// SIGCONT takes it again. SIGINT only sets the break flag; SIGWINCH is reported by
// take_resize(). Signals wake a waiting reader through wake_fd().
//
// One session at a time per process.

#include <string>
#include <string_view>

#include "platform/break_flag.h"

namespace tw {

class TerminalSession {
 public:
  TerminalSession(int in_fd, int out_fd);
  ~TerminalSession();  // restore()
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Takes the terminal. Returns false (and changes nothing) when in_fd is not a terminal.
  bool start(BreakFlag* break_flag);
  // Gives the terminal back as it was (idempotent). after_screen is written once the
  // alternate screen has been left (the program's last screen, to stay visible).
  void restore(std::string_view after_screen = {});
  bool active() const;

  int in_fd() const { return in_fd_; }
  int out_fd() const { return out_fd_; }
  // Readable when a signal wants the reader's attention; drain() empties it.
  int wake_fd() const;
  void drain_wake() const;
  // True once after each SIGWINCH, and after SIGCONT (the screen must be drawn again).
  static bool take_resize();
  // Re-takes the terminal after the process was stopped and continued; true when it did.
  bool resume_if_continued();
  // Writes all bytes (retrying short writes); errors are ignored (the terminal is gone).
  void write_all(std::string_view bytes) const;
  // The terminal's size in columns and rows (80 x 25 when it cannot be asked).
  void size(int* cols, int* rows) const;

 private:
  void enter_modes() const;
  int in_fd_;
  int out_fd_;
  bool started_ = false;
};

}  // namespace tw
