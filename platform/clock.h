#pragma once
// Local date and time, and the PC timer tick (18.2 Hz) from the monotonic clock.

#include <cstdint>

namespace tw {

struct LocalDateTime {
  int year = 0, month = 0, day = 0;  // month 1-12, day 1-31
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  static constexpr double kTicksPerSecond = 18.2065;
  virtual ~Clock() = default;
  virtual LocalDateTime now() const = 0;
  // Timer ticks since some fixed start, 18.2 per second, as the BIOS tick count.
  virtual std::uint32_t ticks() const = 0;
  // Sleeps (or, for a fake clock, advances time) by ms milliseconds.
  virtual void sleep_ms(int ms) = 0;
};

}  // namespace tw
