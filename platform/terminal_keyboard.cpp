/*
 * Turns the bytes a terminal sends into key events within a time limit. read() loops: it redraws
 * after a resize or a resume, asks take_shown() for a key, and otherwise waits in pump(), which
 * feeds the decoder. take() draws on that same decoder, so a break typed as a key reaches the
 * break flag only when a key is asked for.
 */
#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/bios_keys.h"
#include "platform/system_clock.h"

namespace tw {

TerminalKeyboard::TerminalKeyboard(TerminalSession& session, TerminalConsole& console,
                                   BreakFlag& break_flag, KeyDecoderOptions options)
    : session_(session), console_(console), break_flag_(break_flag), decoder_(options) {}

// Only the NumLock bit is current; the others are those of the last key take() let through.
std::uint16_t TerminalKeyboard::shift_state() const {
  return static_cast<std::uint16_t>(last_shift_ | (num_lock_ ? kShiftNumLock : 0));
}

std::optional<KeyEvent> TerminalKeyboard::take() {
  for (;;) {
    std::optional<KeyEvent> key = decoder_.next(SystemClock::monotonic_ms());
    while (decoder_.take_break()) break_flag_.set();
    if (!key) return std::nullopt;
    // The conversion may leave no key; the loop then tries the next one.
    if (!enhanced_) key = to_standard_service(*key);
    if (key) {
      last_shift_ = key->shift;
      return key;
    }
  }
}

std::optional<KeyEvent> TerminalKeyboard::take_shown() {
  for (;;) {
    std::optional<KeyEvent> key = take();
    if (!key) return key;
    int cols = 80, rows = 25;
    session_.size(&cols, &rows);
    if (cols >= Console::kCols && rows >= Console::kRows) return key;
    session_.write_all("\a");
  }
}

void TerminalKeyboard::pump(int wait_ms) {
  pollfd fds[2] = {{session_.in_fd(), POLLIN, 0}, {session_.wake_fd(), POLLIN, 0}};
  const nfds_t count = session_.wake_fd() >= 0 ? 2 : 1;
  // poll() skips a negative descriptor. A closed terminal would report ready at once each time,
  // and read() would spin until its deadline.
  if (input_closed_) fds[0].fd = -1;  // the terminal is gone: only wait
  int r = poll(fds, count, wait_ms);
  if (r <= 0) return;
  if (count == 2 && (fds[1].revents & POLLIN)) session_.drain_wake();
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buf[4096];
    ssize_t n = ::read(session_.in_fd(), buf, sizeof buf);
    if (n > 0) {
      decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)),
                    SystemClock::monotonic_ms());
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      input_closed_ = true;
    }
  }
}

std::optional<KeyEvent> TerminalKeyboard::read(int timeout_ms) {
  // A break already pending on entry does not cut the wait short; only a new one does.
  const bool break_before = break_flag_.pending();
  const std::int64_t deadline = SystemClock::monotonic_ms() + (timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    if (session_.resume_if_continued() || TerminalSession::take_resize()) {
      console_.invalidate();
      console_.flush();
    }
    if (std::optional<KeyEvent> key = take_shown()) return key;
    // A Ctrl-Break that came during the wait ends it, so it is acted on at once.
    if (!break_before && break_flag_.pending()) return std::nullopt;
    const std::int64_t now = SystemClock::monotonic_ms();
    if (now >= deadline) {
      // Collects bytes already waiting, so that read(0) still finds a typed key.
      pump(0);
      return take_shown();
    }
    std::int64_t wait = deadline - now;
    const int hint = decoder_.wait_hint_ms(now);
    if (hint >= 0 && hint < wait) wait = hint;
    pump(static_cast<int>(wait));
  }
}

void TerminalKeyboard::flush_buffer() {
  // The bound of 64 rounds ends the loop even if input keeps coming.
  for (int i = 0; i < 64; ++i) {
    pollfd fd{session_.in_fd(), POLLIN, 0};
    if (input_closed_ || poll(&fd, 1, 0) <= 0) break;
    pump(0);
  }
  decoder_.clear();
}

}  // namespace tw
