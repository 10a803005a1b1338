/*
 * Exercises the stop screen mainly through Runtime::program_stop and Runtime::check_break, on a
 * test platform that takes queued keys and keeps shots of the screen. Keys have to be queued
 * before the call that waits for them. The end of the program arrives as a ProgramExit exception,
 * which the tests turn into an exit code or check directly. What was shown is read from the shots,
 * because the live console has been restored by the time the call returns.
 */
#include "runtime/core/stop_screen.h"

#include <gtest/gtest.h>

#include <optional>

#include "runtime/core/command_line.h"
#include "runtime/core/core_test_support.h"
#include "runtime/core/runtime.h"

namespace tw {
namespace {

using testing::ShootingPlatform;

class StopScreenTest : public ::testing::Test {
 protected:
  // A background of 'x' in attribute 17h makes drawn, shadowed and restored cells easy to tell
  // apart.
  StopScreenTest() { platform.console().fill('x', 0x17); }

  // Runs program_stop; the exit code when it ended the program, nullopt when it returned.
  std::optional<int> stop(std::string_view message) {
    // ProgramExit is caught here so that quitting becomes a value that a test can compare; a
    // normal return means the user chose to continue.
    try {
      runtime.program_stop(message);
    } catch (const ProgramExit& exit) {
      return exit.exit_code;
    }
    return std::nullopt;
  }

  // The platform has to be declared before the runtime: members are built in this order and
  // destroyed in reverse, and the runtime is constructed on the platform.
  ShootingPlatform platform;
  Runtime runtime{platform};
};

TEST_F(StopScreenTest, DrawsTheWindowAndRestoresTheScreen) {
  const Console::Cells before = platform.console().cells();
  platform.keys().push(testing::enter_key());
  EXPECT_EQ(stop("DISK FULL"), std::nullopt);

  ASSERT_EQ(platform.shots().size(), 1u);
  const testing::ScreenShot& shot = platform.shots()[0];
  const std::string outside(15, 'x');
  const std::string inner(48, ' ');
  auto framed = [&](const std::string& middle) { return outside + middle + outside; };
  EXPECT_EQ(shot.row(9), std::string(80, 'x'));
  EXPECT_EQ(shot.row(10), framed("\xC9" + std::string(48, '\xCD') + "\xBB"));
  std::string title = "\xBA" + inner + "\xBA";
  // Strings count from 0 and the frame starts in column 16, so column 35 is index 19. The title's
  // 12 characters in the 48 inner columns 17-64 leave 36 blanks, 18 on each side, and 17 + 18 =
  // 35.
  title.replace(35 - 16, 12, "Program Stop");
  EXPECT_EQ(shot.row(11), framed(title));
  EXPECT_EQ(shot.row(12), framed("\xBA" + inner + "\xBA"));
  std::string message = "\xBA" + inner + "\xBA";
  message.replace(35 - 16, 11, "'DISK FULL'");  // centred in columns 18-63
  EXPECT_EQ(shot.row(13), framed(message));
  std::string prompt = "\xBA" + inner + "\xBA";
  // 44 characters in the 46 columns 18-63 leave one blank on each side, so the prompt starts in
  // column 19.
  prompt.replace(19 - 16, 44, "Press Esc to quit program, Enter to continue");
  EXPECT_EQ(shot.row(15), framed(prompt));
  EXPECT_EQ(shot.row(16), framed("\xC8" + std::string(48, '\xCD') + "\xBC"));
  EXPECT_EQ(shot.row(17), std::string(80, 'x'));  // the shadow keeps the characters

  // Attributes: the window in 4Fh, the shadow one column right and one row below.
  for (int row = 10; row <= 16; ++row) {
    for (int col = 16; col <= 65; ++col) ASSERT_EQ(shot.attr(row, col), 0x4F) << row << "," << col;
    EXPECT_EQ(shot.attr(row, 15), 0x17);
    // The shadow is offset by one row, so beside the top row of the frame column 66 keeps the
    // background attribute.
    EXPECT_EQ(shot.attr(row, 66), row == 10 ? 0x17 : 0x08) << row;
    EXPECT_EQ(shot.attr(row, 67), 0x17);
  }
  for (int col = 1; col <= 80; ++col) {
    // Below the window the shadow is as wide as the window, 50 columns, but shifted right by one:
    // 17-66 instead of 16-65.
    EXPECT_EQ(shot.attr(17, col), col >= 17 && col <= 66 ? 0x08 : 0x17) << col;
    EXPECT_EQ(shot.attr(9, col), 0x17);
  }
  EXPECT_EQ(platform.console().cells(), before);
}

// One run of the stop screen: the keys queued, the command line applied first, the expected exit
// code (nullopt for going on) and the expected number of beeps.
struct KeyCase {
  const char* name;
  std::vector<KeyEvent> keys;
  std::string tail;
  std::optional<int> exit_code;
  std::size_t beeps;
};

TEST_F(StopScreenTest, KeysQuitContinueOrBeep) {
  const KeyEvent a = testing::letter_key('a');
  const KeyCase cases[] = {
      {"Enter", {testing::enter_key()}, "", std::nullopt, 0},
      {"Ctrl+Enter", {testing::ctrl_enter_key()}, "", std::nullopt, 0},
      {"Esc", {testing::esc_key()}, "", 0, 0},
      {"Ctrl+Esc", {testing::ctrl_esc_key()}, "", 0, 0},
      {"Ctrl+Q", {*bios_ctrl_key('Q')}, "", 0, 0},
      {"other keys beep", {a, testing::letter_key('q'), testing::enter_key()}, "", std::nullopt, 2},
      {"beep off with /B", {a, testing::enter_key()}, "/B", std::nullopt, 0},
  };
  for (const KeyCase& c : cases) {
    // Each case gets its own platform and runtime, so that left-over keys, beeps and options can't
    // leak into the next one.
    ShootingPlatform fresh;
    Runtime rt(fresh);
    ASSERT_TRUE(read_command_line(c.tail, &rt.mutable_options()));
    for (const KeyEvent& key : c.keys) fresh.keys().push(key);
    std::optional<int> exit_code;
    try {
      rt.program_stop("x");
    } catch (const ProgramExit& exit) {
      exit_code = exit.exit_code;
    }
    EXPECT_EQ(exit_code, c.exit_code) << c.name;
    // An empty queue shows that the screen went on reading until the deciding key: 'a' and 'q' are
    // consumed with a beep before Enter ends the wait.
    EXPECT_EQ(fresh.keys().pending(), 0u) << c.name;
    ASSERT_EQ(fresh.sound().beeps().size(), c.beeps) << c.name;
    for (const auto& beep : fresh.sound().beeps()) {
      EXPECT_EQ(beep, (MemorySound::Beep{150, 16})) << c.name;
    }
  }
}

TEST_F(StopScreenTest, CtrlBreakWhileShownEndsTheProgram) {
  platform.keys().push_break();
  EXPECT_EQ(stop("x"), 0);
  // The flag has to be down afterwards, or the same Ctrl-Break would be seen a second time.
  EXPECT_FALSE(platform.break_flag().pending());
}

TEST_F(StopScreenTest, ShowsTheMessageCutAndTrimmed) {
  // Apostrophes are added before the cut to 46 characters. 47 m's become 49 characters, so the
  // opening apostrophe and 45 m's remain and the closing one is lost. In the 252-character case no
  // apostrophes are added: the cut leaves 3 blanks and 43 n's, and trimming then removes the
  // blanks.
  const std::pair<std::string, std::string> cases[] = {
      {"", "''"},
      {std::string(47, 'm'), "'" + std::string(45, 'm')},
      {"  lead", "'  lead'"},  // the apostrophe comes first
      {std::string(3, ' ') + std::string(249, 'n'), std::string(43, 'n')},  // 252: no apostrophes
      {std::string(251, 'n'), "'" + std::string(45, 'n')},
  };
  for (const auto& [message, shown] : cases) {
    ShootingPlatform fresh;
    Runtime rt(fresh);
    fresh.keys().push(testing::enter_key());
    rt.program_stop(message);
    ASSERT_EQ(fresh.shots().size(), 1u);
    // The left margin is half the spare space, rounded down. For 43 characters the spare is 3, so
    // the text starts in column 19, with 1 blank before it and 2 after it.
    const int col = 18 + (46 - static_cast<int>(shown.size())) / 2;
    EXPECT_EQ(fresh.shots()[0].text(13, 18, 46),
              std::string(col - 18, ' ') + shown + std::string(64 - col - shown.size(), ' '))
        << message;
  }
  EXPECT_EQ(stop_screen_text("  x  \x01\t"), "x");
  EXPECT_EQ(stop_screen_text(std::string(50, ' ') + "late"), "");
}

TEST_F(StopScreenTest, NoReasonGiven) {
  platform.keys().push(testing::enter_key());
  runtime.program_stop();
  ASSERT_EQ(platform.shots().size(), 1u);
  // The default text appears without apostrophes. Its 15 characters leave 31 blanks in the field,
  // 15 on the left and the odd one on the right.
  EXPECT_EQ(platform.shots()[0].text(13, 18, 46),
            std::string(15, ' ') + "NO REASON GIVEN" + std::string(16, ' '));
}

TEST_F(StopScreenTest, OptionCContinuesAtOnce) {
  ASSERT_TRUE(read_command_line("/C", &runtime.mutable_options()));
  const Console::Cells before = platform.console().cells();
  EXPECT_EQ(stop("x"), std::nullopt);
  // With option C a pending break is still reported as handled, but no window is drawn and no key
  // is needed.
  platform.break_flag().set();
  EXPECT_TRUE(runtime.check_break());
  EXPECT_TRUE(platform.shots().empty());
  EXPECT_EQ(platform.console().cells(), before);
}

TEST_F(StopScreenTest, CtrlBreakShowsTheStopScreen) {
  EXPECT_FALSE(runtime.check_break());
  EXPECT_TRUE(platform.shots().empty());

  platform.break_flag().set();
  runtime.suspend_hooks(true);
  // While the hooks are suspended the break is held back, not lost: the flag isn't set again
  // before the later check that returns true.
  EXPECT_FALSE(runtime.check_break());
  runtime.suspend_hooks(false);

  platform.keys().push(testing::enter_key());
  EXPECT_TRUE(runtime.check_break());
  EXPECT_FALSE(platform.break_flag().pending());
  EXPECT_EQ(platform.keys().buffer_flushes(), 1);
  ASSERT_EQ(platform.shots().size(), 1u);
  EXPECT_EQ(platform.shots()[0].text(13, 18, 46),
            std::string(18, ' ') + "Ctrl-Break" + std::string(18, ' '));

  platform.break_flag().set();
  platform.keys().push(testing::esc_key());
  try {
    runtime.check_break();
    // Reached only when check_break returns, since Esc is expected to leave it by the exception.
    ADD_FAILURE() << "Esc should end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.exit_code, 0);
  }
}

}  // namespace
}  // namespace tw
