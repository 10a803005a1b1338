// The terminal back-end on a pseudo-terminal: what it writes and how it reads keys.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/atomic_break_flag.h"
#include "platform/bios_keys.h"
#include "platform/terminal_console.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_session.h"

namespace tw {
namespace {

// Runs a session on a pseudo-terminal pair: the session uses the slave side, while the test plays
// the terminal on the master side, typing with write() and reading the screen output with
// output().
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    // O_NOCTTY keeps the pair from becoming the test process's controlling terminal.
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ioctl(master_, TIOCSWINSZ, &ws);
    // The settings before any session, to compare with those left after restore().
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
  }
  void TearDown() override {
    // The session goes first, since its destructor still writes to the slave and resets its
    // settings.
    session_.reset();
    close(slave_);
    close(master_);
  }
  // Everything written to the terminal so far.
  std::string output() {
    std::string out;
    char buf[65536];
    pollfd fd{master_, POLLIN, 0};
    // Stops after 20 ms without new bytes. Reading consumes them, so each call returns only what
    // came since the last one, and a bare output() call discards what came before.
    while (poll(&fd, 1, 20) > 0) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  void start() {
    session_ = std::make_unique<TerminalSession>(slave_, slave_);
    ASSERT_TRUE(session_->start(&break_flag_));
  }

  int master_ = -1, slave_ = -1;
  termios before_{};
  AtomicBreakFlag break_flag_;
  std::unique_ptr<TerminalSession> session_;
};

TEST_F(TerminalTest, ModesAreTakenAndGivenBackInOrder) {
  start();
  std::string on = output();
  std::size_t alt = on.find("\x1b[?1049h");
  ASSERT_NE(alt, std::string::npos);
  EXPECT_GT(on.find("\x1b[>1u"), alt);  // kitty protocol after entering the alternate screen
  for (const char* mode : {"\x1b[>4;2m", "\x1b[?1036h", "\x1b="}) {
    EXPECT_NE(on.find(mode), std::string::npos) << mode;
  }
  termios raw{};
  tcgetattr(slave_, &raw);
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);

  session_->restore("LAST SCREEN");
  std::string off = output();
  std::size_t leave = off.find("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_LT(off.find("\x1b[<u"), leave);  // kitty protocol off before leaving it
  for (const char* mode : {"\x1b[>4m", "\x1b[?1036l", "\x1b>", "\x1b[?25h"}) {
    EXPECT_NE(off.find(mode), std::string::npos) << mode;
  }
  // The text must follow the switch back, or it would vanish with the alternate screen.
  EXPECT_GT(off.find("LAST SCREEN"), leave);
  termios after{};
  tcgetattr(slave_, &after);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  // The session has already ended, so even new text is not written.
  session_->restore("AGAIN");
  EXPECT_EQ(output(), "");
}

TEST_F(TerminalTest, FlushWritesOnlyChangedCellsAndRedrawsAfterResize) {
  start();
  output();
  TerminalConsole console(*session_, false);
  console.set_cursor_shape(0x20, 7);  // hidden
  console.flush();
  std::string first = output();
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);

  // Row 5, column 10 count from 0, but the terminal counts from 1, hence 6;11 below. In the
  // attribute 0x1E the low digit E gives the foreground 93 and the high digit 1 the background 44.
  console.at(5, 10) = Cell{0xC9, 0x1E};
  console.flush();
  std::string change = output();
  // One position, one colour (yellow on blue), one glyph.
  EXPECT_EQ(change, "\x1b[6;11H\x1b[0;93;44m\u2554");

  // Nothing changed since the last flush, so not even a cursor move is written.
  console.flush();
  EXPECT_EQ(output(), "");

  // The handler runs before raise() returns, so the resize is already recorded when flush() is
  // called.
  raise(SIGWINCH);
  console.flush();
  EXPECT_NE(output().find("\x1b[2J"), std::string::npos);

  console.set_display_enabled(false);
  console.flush();
  std::string blank = output();
  EXPECT_NE(blank.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(blank.find("\u2554"), std::string::npos);
}

// On a terminal that is not UTF-8 a frame is drawn from the line-drawing set, and the
// terminal is back in its normal set at the end of every flush.
TEST_F(TerminalTest, FramesOnATerminalThatIsNotUtf8UseTheLineDrawingSet) {
  start();
  output();
  TerminalConsole console(*session_, false, TerminalGlyphs::for_charset("ANSI_X3.4-1968", true));
  console.set_cursor_shape(0x20, 7);  // hidden
  console.flush();
  output();
  console.at(5, 10) = Cell{0xC9, 0x1E};
  console.at(5, 11) = Cell{'q', 0x1E};
  console.flush();
  EXPECT_EQ(output(), "\x1b[6;11H\x1b[0;93;44m\x1b(0l\x1b(Bq");
}

TEST_F(TerminalTest, KeyboardDecodesInputAndCtrlCSetsTheBreakFlag) {
  start();
  output();
  TerminalConsole console(*session_, false);
  TerminalKeyboard keyboard(*session_, console, break_flag_, KeyDecoderOptions{});
  // Ctrl+Home (six bytes) and a letter are sent in one write; the two reads must still return them
  // as separate keys, in order.
  ASSERT_EQ(write(master_,
                  "\x1b[1;5H"
                  "a",
                  7),
            7);
  EXPECT_EQ(keyboard.read(500), (KeyEvent{0x77, 0x00, kShiftCtrl}));  // standard services
  EXPECT_EQ(keyboard.read(500), char_key('a'));
  // The same key now keeps 0xE0 as its character code, which the standard services deliver as 0.
  keyboard.set_enhanced(true);
  ASSERT_EQ(write(master_, "\x1b[1;5H", 6), 6);
  EXPECT_EQ(keyboard.read(500), (KeyEvent{0x77, 0xE0, kShiftCtrl}));
  // Raw mode turns off ISIG, so this byte arrives as input and raises no SIGINT; the decoder has
  // to report the break.
  ASSERT_EQ(write(master_, "\x03", 1), 1);
  EXPECT_FALSE(keyboard.read(5000).has_value());  // returns on the break, not after 5 s
  EXPECT_TRUE(break_flag_.pending());
  // The break is still pending, but Ctrl+C itself must not show up as a key.
  EXPECT_FALSE(keyboard.read(0).has_value());
}

// While the size notice shows, keys would act on a screen nobody sees: they are
// dropped with the bell, and come through again once the terminal is large enough.
TEST_F(TerminalTest, KeysWhileTheTerminalIsTooSmallAreDroppedWithABeep) {
  start();
  TerminalConsole console(*session_, false);
  TerminalKeyboard keyboard(*session_, console, break_flag_, KeyDecoderOptions{});
  winsize small{};
  // One column short of the 80 needed, with enough rows: one short dimension is enough to drop
  // keys.
  small.ws_col = 79;
  small.ws_row = 25;
  ioctl(master_, TIOCSWINSZ, &small);
  console.flush();
  // Discards what was drawn so far, so that the next output() holds only the bells.
  output();
  // Seven bytes but three keys, so three bells are expected: one for each key, not for each byte.
  ASSERT_EQ(write(master_, "\x1b[B\x1b[B\r", 7), 7);  // Down Down Enter
  EXPECT_FALSE(keyboard.read(200).has_value());
  EXPECT_EQ(output(), "\a\a\a");
  ASSERT_EQ(write(master_, "\x03", 1), 1);  // Ctrl-Break still counts
  EXPECT_FALSE(keyboard.read(200).has_value());
  EXPECT_TRUE(break_flag_.pending());

  winsize full{};
  full.ws_col = 80;
  full.ws_row = 25;
  ioctl(master_, TIOCSWINSZ, &full);
  ASSERT_EQ(write(master_, "a", 1), 1);
  // The break from before is still pending; because read() saw it on entry, it goes on waiting and
  // delivers the key.
  EXPECT_EQ(keyboard.read(500), char_key('a'));
}

}  // namespace
}  // namespace tw
