/*
 * Tests the fake devices themselves, since other tests rely on their exact timing. The keyboard
 * tests run through a MemoryPlatform, so reads, clock and break flag work together as they do for
 * a program; the clock and console are also tested alone. Time is checked by exact sums of read
 * timeouts.
 */
#include "platform/memory_platform.h"

#include <gtest/gtest.h>

#include "platform/bios_keys.h"

namespace tw {
namespace {

TEST(FakeClockTest, AdvancesDateTimeAndTicksOnlyWhenTold) {
  FakeClock clock;
  clock.set_now({1999, 12, 31, 23, 59, 59, 50});
  clock.set_ticks(100);
  EXPECT_EQ(clock.ticks(), 100u);
  // 500 ms from the set time plus 600 is 1100: one second carries over midnight and 10 hundredths
  // remain.
  clock.sleep_ms(600);  // past midnight into a new year
  LocalDateTime t = clock.now();
  EXPECT_EQ(t.year, 2000);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.hundredths, 10);
  // 10 seconds times 18.2065 is 182.065, cut to 182.
  clock.advance_ms(10 * 1000 - 600);  // ten seconds after set_ticks: 182 ticks
  EXPECT_EQ(clock.ticks(), 100u + 182u);
  clock.set_now({2024, 2, 28, 12, 0, 0, 0});
  clock.advance_ms(24LL * 3600 * 1000);
  EXPECT_EQ(clock.now().month, 2);
  EXPECT_EQ(clock.now().day, 29);  // leap year
}

TEST(MemoryKeyboardTest, ScriptRunsKeysPausesAndBreaksInOrder) {
  MemoryPlatform platform;
  MemoryKeyboard& kb = platform.keyboard();
  FakeClock& clock = platform.clock();
  kb.push(char_key('a'));
  kb.push_pause(1000);
  kb.push_break();
  kb.push(function_key(1));

  EXPECT_EQ(kb.read(50), char_key('a'));
  std::int64_t start = clock.elapsed_ms();
  int empty = 0;
  while (!platform.break_flag().pending()) {
    ASSERT_FALSE(kb.read(100).has_value());
    ++empty;
  }
  EXPECT_EQ(empty, 11);  // ten reads wait out the pause, the eleventh meets the break
  // The read that meets the break returns at once and adds no time.
  EXPECT_EQ(clock.elapsed_ms() - start, 1000);
  EXPECT_EQ(kb.read(0), function_key(1));
  EXPECT_EQ(kb.keys_read(), 2);
  EXPECT_EQ(kb.pending(), 0u);
}

TEST(MemoryKeyboardTest, EmptyReadsAdvanceTheClockAndCallOnExhausted) {
  MemoryPlatform platform;
  MemoryKeyboard& kb = platform.keyboard();
  kb.set_exhausted_limit(3);
  int calls = 0;
  kb.set_on_exhausted([&] {
    ++calls;
    kb.push(pc_key(PcKey::kEsc).value());
  });
  EXPECT_FALSE(kb.read(20).has_value());
  EXPECT_FALSE(kb.read(20).has_value());
  // Two reads of 20 ms; both stay below the limit of 3.
  EXPECT_EQ(platform.clock().elapsed_ms(), 40);
  EXPECT_EQ(kb.read(20), pc_key(PcKey::kEsc));  // third empty read: the callback pushed Esc
  EXPECT_EQ(calls, 1);
  kb.flush_buffer();
  kb.push(char_key('x'));
  kb.flush_buffer();  // scripted keys are still to be typed: none dropped
  EXPECT_EQ(kb.read(0), char_key('x'));
  EXPECT_EQ(kb.buffer_flushes(), 2);
}

TEST(MemoryKeyboardDeathTest, RunningOutOfKeysWithoutCallbackAborts) {
  // The statement runs in a child process, so the abort does not end the test program.
  EXPECT_DEATH(
      {
        MemoryPlatform platform;
        platform.keyboard().set_exhausted_limit(5);
        for (;;) platform.keyboard().read(10);
      },
      "no keys left");
}

TEST(MemoryConsoleTest, RowsReadBackAsTextAndAttributes) {
  MemoryConsole console;
  console.at(0, 0) = Cell{0xC9, 0x4F};
  console.at(0, 1) = Cell{'A', 0x1E};
  // The literal is split because A is a hex digit and would extend \xC9.
  EXPECT_EQ(console.row_text(0).substr(0, 3),
            "\xC9"
            "A ");
  EXPECT_EQ(console.row_text(0).size(), 80u);
  EXPECT_EQ(console.row_utf8(0), "\u2554A");
  // The third cell was not written and still has the default attribute 07.
  EXPECT_EQ(console.row_attributes(0).substr(0, 3), "\x4F\x1E\x07");
  EXPECT_EQ(console.text(0, 1, 1), "A");
  console.flush();
  EXPECT_EQ(console.flush_count(), 1);
}

}  // namespace
}  // namespace tw
