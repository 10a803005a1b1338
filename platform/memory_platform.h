#pragma once
// The in-memory platform for tests: a headless console whose cells a test reads back,
// a scripted keyboard, a fake clock that moves only when told (or when the program
// waits), a speaker and a printer that record what they get, and host drives rooted at
// a directory of the test's (a fresh temporary directory by default), reached through
// a FaultyDrives so a test can make disk calls fail.
//
// Running out of keys: a program that waits for a key the test never pushed would wait
// forever. MemoryKeyboard counts consecutive reads that found no key; when the count
// reaches exhausted_limit() (default 100000) it calls the on_exhausted callback the
// test installed (which may push keys, fail the test or end the program, e.g. by
// throwing the run time's ProgramExit), then resets the count. Without a callback it
// writes "MemoryKeyboard: no keys left" to stderr and aborts, so the test fails
// instead of hanging.

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_break_flag.h"
#include "platform/faulty_drives.h"
#include "platform/host_drives.h"
#include "platform/platform.h"

namespace tw {

class MemoryConsole final : public Console {
 public:
  void flush() override { ++flush_count_; }
  int flush_count() const { return flush_count_; }
  bool monochrome() const override { return monochrome_; }
  void set_monochrome(bool on) { monochrome_ = on; }

  // The 80 character bytes of a row (CP437, trailing blanks kept). REQUIRES: 0 <= row < 25.
  std::string row_text(int row) const;
  // length character bytes of a row from col (cut at the right edge).
  std::string text(int row, int col, int length) const;
  // A row shown as UTF-8 with trailing blanks removed (readable in test messages).
  std::string row_utf8(int row) const;
  // The whole screen as 25 UTF-8 lines, trailing blanks removed, each ending in '\n'.
  std::string screen_utf8() const;
  // The 80 attribute bytes of a row, as a string of bytes.
  std::string row_attributes(int row) const;
  std::uint8_t attribute(int row, int col) const { return at(row, col).attr; }
  // Every cell set to ch in attr.
  void fill(std::uint8_t ch = ' ', std::uint8_t attr = 0x07);

 private:
  int flush_count_ = 0;
  bool monochrome_ = false;
};

// Date and time that move only when advanced. ticks() counts 18.2065 per second of
// elapsed fake time from a settable base.
class FakeClock final : public Clock {
 public:
  FakeClock();  // 1 May 1990, 09:00:00.00; ticks 0
  LocalDateTime now() const override;
  std::uint32_t ticks() const override;
  void sleep_ms(int ms) override { advance_ms(ms); }

  // Sets the date and time now() reports from here on (REQUIRES: a valid date and time).
  void set_now(const LocalDateTime& when);
  // Sets the tick count ticks() reports now.
  void set_ticks(std::uint32_t ticks);
  // Moves time forward by ms milliseconds (negative values are ignored).
  void advance_ms(std::int64_t ms);
  // Fake milliseconds since construction.
  std::int64_t elapsed_ms() const { return elapsed_ms_; }

 private:
  std::int64_t base_seconds_ = 0;  // seconds since 1970 (civil, no time zone) at set_now
  std::int64_t base_ms_ = 0;       // hundredths part of the set time, in ms
  std::int64_t set_at_ms_ = 0;     // elapsed_ms_ when set_now ran
  std::int64_t tick_origin_ms_ = 0;
  std::uint32_t tick_base_ = 0;
  std::int64_t elapsed_ms_ = 0;
};

// A scripted keyboard. Steps run in order: a key is returned by the read that reaches
// it; a pause makes reads return no key until that much fake time has passed; a break
// sets the break flag as SIGINT would and makes that read return no key.
class MemoryKeyboard final : public Keyboard {
 public:
  // clock: advanced by each read that finds no key (by its timeout); may be null.
  // break_flag: set by push_break steps; may be null.
  MemoryKeyboard(FakeClock* clock, BreakFlag* break_flag);

  void push(KeyEvent key);
  void push(std::initializer_list<KeyEvent> keys);
  // Each byte as the key that types it (see char_key in bios_keys.h).
  void push_text(std::string_view cp437_text);
  void push_pause(int ms);
  void push_break();
  // Steps not yet run.
  std::size_t pending() const { return steps_.size(); }
  // Keys returned so far.
  int keys_read() const { return keys_read_; }

  std::optional<KeyEvent> read(int timeout_ms) override;
  // Counts the call only: scripted keys are keys still to be typed, so none is dropped.
  void flush_buffer() override { ++buffer_flushes_; }
  int buffer_flushes() const { return buffer_flushes_; }
  std::uint16_t shift_state() const override;
  // The shift keys held from now on (ShiftFlags; NumLock is set_num_lock's).
  void set_held(std::uint16_t flags) { held_ = flags; }
  void set_num_lock(bool on) override { num_lock_ = on; }
  bool num_lock() const { return num_lock_; }
  // Recorded only: scripted keys are delivered exactly as pushed.
  void set_enhanced(bool on) override { enhanced_ = on; }
  bool enhanced() const { return enhanced_; }

  void set_exhausted_limit(int empty_reads) { exhausted_limit_ = empty_reads; }
  int exhausted_limit() const { return exhausted_limit_; }
  void set_on_exhausted(std::function<void()> callback) { on_exhausted_ = std::move(callback); }

 private:
  struct Step {
    enum Kind { kKey, kPause, kBreak } kind = kKey;
    KeyEvent key{};
    int ms = 0;
    std::int64_t until_ms = -1;  // pause end on the clock, once started
  };
  std::optional<KeyEvent> no_key(int timeout_ms);

  FakeClock* clock_;
  BreakFlag* break_flag_;
  std::deque<Step> steps_;
  int keys_read_ = 0;
  int buffer_flushes_ = 0;
  int empty_reads_ = 0;
  int exhausted_limit_ = 100000;
  std::function<void()> on_exhausted_;
  std::uint16_t held_ = 0;
  bool num_lock_ = false;
  bool enhanced_ = false;
};

class MemorySound final : public Sound {
 public:
  struct Beep {
    int frequency_hz = 0;
    int hundredths = 0;
    bool operator==(const Beep&) const = default;
  };
  void beep(int frequency_hz, int hundredths) override {
    beeps_.push_back({frequency_hz, hundredths});
  }
  const std::vector<Beep>& beeps() const { return beeps_; }
  void clear() { beeps_.clear(); }

 private:
  std::vector<Beep> beeps_;
};

// Collects printer bytes. While off-line, every write and flush raises the
// critical-error handler ("PRN     ", error 2): Retry tries again (so a handler may put
// the printer back on line and answer Retry), Ignore drops the bytes and reports
// success, Abort (or no handler) returns DOS error 5.
class MemoryPrinter final : public PrinterDevice {
 public:
  void set_critical_error_handler(CriticalErrorHandler* handler) override { handler_ = handler; }
  int write(const void* bytes, std::size_t size) override;
  int flush() override;

  const std::string& output() const { return output_; }
  void clear() { output_.clear(); }
  int jobs() const { return jobs_; }  // completed flushes
  void set_offline(bool offline) { offline_ = offline; }
  // The next count operations fail as if off-line, then the printer is on line again.
  void fail_next(int count) { fail_next_ = count; }
  int critical_errors() const { return critical_errors_; }

 private:
  int check_online();
  CriticalErrorHandler* handler_ = nullptr;
  std::string output_;
  int jobs_ = 0;
  bool offline_ = false;
  int fail_next_ = 0;
  int critical_errors_ = 0;
};

class MemoryPlatform final : public Platform {
 public:
  // Drive C: is a fresh temporary directory, removed with everything in it by the destructor.
  MemoryPlatform();
  // Drive C: is root_directory (kept).
  explicit MemoryPlatform(const std::string& root_directory);
  // Drives as the settings map them (kept).
  explicit MemoryPlatform(const HostDrivesSettings& settings);
  ~MemoryPlatform() override;
  MemoryPlatform(const MemoryPlatform&) = delete;
  MemoryPlatform& operator=(const MemoryPlatform&) = delete;

  MemoryConsole& console() override { return console_; }
  MemoryKeyboard& keyboard() override { return keyboard_; }
  FaultyDrives& drives() override { return *faulty_; }
  MemoryPrinter& printer() override { return printer_; }
  FakeClock& clock() override { return clock_; }
  MemorySound& sound() override { return sound_; }
  AtomicBreakFlag& break_flag() override { return break_flag_; }
  void restore() override { ++restores_; }
  void set_keep_screen_on_exit(bool keep) override { keep_screen_ = keep; }
  bool keep_screen_on_exit() const { return keep_screen_; }

  HostDrives& host_drives() { return *host_; }
  // The host directory of drive C:.
  const std::string& root() const { return host_->root(2); }
  int restores() const { return restores_; }

 private:
  FakeClock clock_;
  AtomicBreakFlag break_flag_;
  MemoryConsole console_;
  MemoryKeyboard keyboard_{&clock_, &break_flag_};
  MemorySound sound_;
  MemoryPrinter printer_;
  std::string temp_dir_;  // removed by the destructor when not empty
  std::unique_ptr<HostDrives> host_;
  std::unique_ptr<FaultyDrives> faulty_;
  int restores_ = 0;
  bool keep_screen_ = false;
};

}  // namespace tw
