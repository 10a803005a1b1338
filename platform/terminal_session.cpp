#include "platform/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tw {
namespace {

// Everything the signal handlers need, set up before they are installed.
constexpr char kEnterModes[] =
    "\x1b[?1049h"  // alternate screen
    "\x1b[>1u"     // kitty keyboard protocol: disambiguate keys (after the screen switch)
    "\x1b[>4;2m"   // xterm modifyOtherKeys level 2
    "\x1b[?1036h"  // Alt (Meta) sends Esc
    "\x1b="        // application keypad
    "\x1b[?7l"     // no automatic wrap at the right margin
    "\x1b[?25l";   // cursor hidden until the first flush places it
constexpr char kLeaveModes[] =
    "\x1b[0m"
    "\x1b(B"  // the normal character set (a flush cut short may have left line drawing on)
    "\x1b[?7h"
    "\x1b>"
    "\x1b[?1036l"
    "\x1b[>4m"
    "\x1b[<u"   // kitty protocol off before the screen switch
    "\x1b[0 q"  // the user's cursor shape
    "\x1b[?25h"
    "\x1b[?1049l";

struct Global {
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  termios raw{};
  std::atomic<bool> active{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> continued{false};
  std::atomic<BreakFlag*> break_flag{nullptr};
  int wake[2] = {-1, -1};
  bool atexit_registered = false;
};
Global g;

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Signals that ask the program to end: it finishes (or rolls back) the change under
// way and ends through its exit list, which gives the terminal back. A second one
// ends it at once (the handler is reset).
constexpr int kEndRequestSignals[] = {SIGTERM, SIGHUP};

void write_raw(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Async-signal-safe: writes and tcsetattr only.
void give_back() {
  if (!g.active.exchange(false)) return;
  write_raw(g.out_fd, kLeaveModes, sizeof kLeaveModes - 1);
  tcsetattr(g.in_fd, TCSANOW, &g.saved);
}

void wake_reader() {
  if (g.wake[1] >= 0) {
    char b = 1;
    ssize_t r = ::write(g.wake[1], &b, 1);
    (void)r;
  }
}

void on_end_signal(int sig) {
  int saved_errno = errno;
  give_back();
  errno = saved_errno;
  // SA_RESETHAND put the default action back; raising again ends the process the way
  // the signal would have.
  raise(sig);
}

void on_end_request(int sig) {
  BreakFlag* f = g.break_flag.load();
  if (f == nullptr) {
    on_end_signal(sig);
    return;
  }
  f->request_end(sig);
  int saved_errno = errno;
  wake_reader();
  errno = saved_errno;
}

void on_interrupt(int) {
  if (BreakFlag* f = g.break_flag.load()) f->set();
  int saved_errno = errno;
  wake_reader();
  errno = saved_errno;
}

void on_resize(int) {
  g.resized.store(true);
  int saved_errno = errno;
  wake_reader();
  errno = saved_errno;
}

void on_stop(int) {
  int saved_errno = errno;
  bool was_active = g.active.load();
  give_back();
  if (was_active) g.continued.store(true);  // take the terminal again after SIGCONT
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  errno = saved_errno;
}

void on_continue(int) {
  struct sigaction sa {};
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  int saved_errno = errno;
  wake_reader();
  errno = saved_errno;
}

void at_exit() { give_back(); }

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

}  // namespace

TerminalSession::TerminalSession(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

TerminalSession::~TerminalSession() { restore(); }

bool TerminalSession::active() const { return started_ && g.active.load(); }

int TerminalSession::wake_fd() const { return g.wake[0]; }

void TerminalSession::drain_wake() const {
  char buf[64];
  while (g.wake[0] >= 0 && ::read(g.wake[0], buf, sizeof buf) > 0) {
  }
}

bool TerminalSession::take_resize() { return g.resized.exchange(false); }

void TerminalSession::write_all(std::string_view bytes) const {
  write_raw(out_fd_, bytes.data(), bytes.size());
}

void TerminalSession::size(int* cols, int* rows) const {
  winsize ws{};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    *cols = ws.ws_col;
    *rows = ws.ws_row;
  } else {
    *cols = 80;
    *rows = 25;
  }
}

void TerminalSession::enter_modes() const {
  tcsetattr(in_fd_, TCSANOW, &g.raw);
  write_all(kEnterModes);
}

bool TerminalSession::start(BreakFlag* break_flag) {
  if (started_) return true;
  termios saved{};
  if (!isatty(in_fd_) || tcgetattr(in_fd_, &saved) != 0) return false;
  g.in_fd = in_fd_;
  g.out_fd = out_fd_;
  g.saved = saved;
  g.raw = saved;
  // Raw input, as DOS raw console mode: no echo, no line editing, no signals from
  // Ctrl+C / Ctrl+\ / Ctrl+Z, no flow control from Ctrl+S / Ctrl+Q, no CR translation.
  g.raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  g.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  g.raw.c_cflag |= CS8;
  g.raw.c_cc[VMIN] = 0;
  g.raw.c_cc[VTIME] = 0;
  if (g.wake[0] < 0 && pipe2(g.wake, O_CLOEXEC | O_NONBLOCK) != 0) g.wake[0] = g.wake[1] = -1;
  g.break_flag.store(break_flag);

  for (int sig : kEndSignals) install(sig, on_end_signal, SA_RESETHAND | SA_NODEFER);
  for (int sig : kEndRequestSignals) install(sig, on_end_request, SA_RESETHAND | SA_RESTART);
  install(SIGINT, on_interrupt, SA_RESTART);
  install(SIGWINCH, on_resize, SA_RESTART);
  install(SIGTSTP, on_stop, 0);
  install(SIGCONT, on_continue, SA_RESTART);
  if (!g.atexit_registered) {
    std::atexit(at_exit);
    g.atexit_registered = true;
  }
  g.active.store(true);
  enter_modes();
  started_ = true;
  return true;
}

bool TerminalSession::resume_if_continued() {
  if (!started_ || !g.continued.exchange(false)) return false;
  g.active.store(true);
  enter_modes();
  g.resized.store(true);
  return true;
}

void TerminalSession::restore(std::string_view after_screen) {
  if (!started_) return;
  started_ = false;
  if (g.active.load()) {
    give_back();
    if (!after_screen.empty()) write_all(after_screen);
  }
  for (int sig : kEndSignals) signal(sig, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
  signal(SIGTSTP, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
  g.break_flag.store(nullptr);
}

}  // namespace tw
