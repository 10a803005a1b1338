#pragma once
// The platform tallyutil runs the storage engine on: host drives, the real clock, and
// a console, keyboard, speaker and printer that nobody sees. The storage engine only
// needs drives and the clock; a fatal halt draws its window on the unseen console and
// any key it waits for is answered at once with Enter, so the tool never blocks.

#include <functional>
#include <memory>
#include <string>

#include "platform/atomic_break_flag.h"
#include "platform/host_drives.h"
#include "platform/memory_platform.h"
#include "platform/platform.h"
#include "platform/read_only_drives.h"

namespace tw::tallyutil {

// Local time from the host; ticks from the monotonic clock.
class HostClock final : public Clock {
 public:
  HostClock();
  LocalDateTime now() const override;
  std::uint32_t ticks() const override;
  void sleep_ms(int ms) override;

 private:
  std::int64_t start_ns_ = 0;
};

// Every read finds the Enter key.
class EnterKeyboard final : public Keyboard {
 public:
  std::optional<KeyEvent> read(int timeout_ms) override;
  void flush_buffer() override {}
  std::uint16_t shift_state() const override { return 0; }
  void set_num_lock(bool) override {}
};

// What tests put between the host drives and the engine (a FaultyDrives over them, to
// make a disk fail at a chosen call): made afresh over the host drives of each
// ToolPlatform made while it is set. Empty (the default): the host drives themselves.
using DriveDecorator = std::function<std::unique_ptr<Drives>(Drives& host)>;
void set_drive_decorator(DriveDecorator decorator);

class ToolPlatform final : public Platform {
 public:
  // Drive C: is host_directory (whatever TALLYWICK_DRIVE_C says); further letters as
  // TALLYWICK_DRIVE_<letter> maps them. read_only: every change of a file is refused
  // (ReadOnlyDrives), files are only opened for reading.
  explicit ToolPlatform(const std::string& host_directory, bool read_only = false);

  Console& console() override { return console_; }
  Keyboard& keyboard() override { return keyboard_; }
  Drives& drives() override;
  PrinterDevice& printer() override { return printer_; }
  Clock& clock() override { return clock_; }
  Sound& sound() override { return sound_; }
  BreakFlag& break_flag() override { return break_flag_; }
  void restore() override {}

 private:
  MemoryConsole console_;
  EnterKeyboard keyboard_;
  MemoryPrinter printer_;
  HostClock clock_;
  MemorySound sound_;
  AtomicBreakFlag break_flag_;
  std::unique_ptr<HostDrives> drives_;
  std::unique_ptr<Drives> decorated_;  // over drives_, when a decorator is set
  std::unique_ptr<ReadOnlyDrives> read_only_;
};

}  // namespace tw::tallyutil
