/*
 * Supplies the storage engine with host time, an Enter key for each read and a stack of drives.
 * The constructor builds the stack from the bottom: host drives, then the decorator's layer if one
 * is set, then a read-only layer if asked for. drives() hands out the topmost layer present.
 */
#include "tools/tallyutil/tallyutil_platform.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace tw::tallyutil {

namespace {
std::int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

HostClock::HostClock() : start_ns_(steady_ns()) {}

LocalDateTime HostClock::now() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The remainder keeps the milliseconds within the current second, and the division below makes
  // them hundredths: 987 becomes 98.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  return LocalDateTime{tm.tm_year + 1900,
                       tm.tm_mon + 1,
                       tm.tm_mday,
                       tm.tm_hour,
                       tm.tm_min,
                       tm.tm_sec,
                       static_cast<int>(ms.count() / 10)};
}

// Counted from the clock's construction, so setting the system time does not move the ticks.
std::uint32_t HostClock::ticks() const {
  const double seconds = static_cast<double>(steady_ns() - start_ns_) / 1e9;
  return static_cast<std::uint32_t>(seconds * kTicksPerSecond);
}

void HostClock::sleep_ms(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::optional<KeyEvent> EnterKeyboard::read(int) { return KeyEvent{0x1C, 0x0D, 0}; }

namespace {

DriveDecorator& drive_decorator() {
  static DriveDecorator decorator;
  return decorator;
}

}  // namespace

void set_drive_decorator(DriveDecorator decorator) { drive_decorator() = std::move(decorator); }

ToolPlatform::ToolPlatform(const std::string& host_directory, bool read_only) {
  HostDrivesSettings settings = HostDrivesSettings::from_environment(
      host_directory, [](const char* name) { return std::getenv(name); });
  // Index 2 is C, counting A as 0; assigned after the environment is read so that this mapping
  // wins.
  settings.roots[2] = host_directory;  // C: is always the file's own directory
  drives_ = std::make_unique<HostDrives>(settings);
  if (drive_decorator()) decorated_ = drive_decorator()(*drives_);
  // The read-only layer goes on top, so a change it refuses does not reach the decorator.
  Drives& below = decorated_ ? *decorated_ : static_cast<Drives&>(*drives_);
  if (read_only) read_only_ = std::make_unique<ReadOnlyDrives>(below);
}

Drives& ToolPlatform::drives() {
  if (read_only_) return *read_only_;
  if (decorated_) return *decorated_;
  return *drives_;
}

}  // namespace tw::tallyutil
