#pragma once
// The real clock: local date and time from the system, ticks at 18.2065 per second
// counted from the monotonic clock since the SystemClock was made.

#include <cstdint>

#include "platform/clock.h"

namespace tw {

class SystemClock final : public Clock {
 public:
  SystemClock();
  LocalDateTime now() const override;
  std::uint32_t ticks() const override;
  void sleep_ms(int ms) override;
  // Milliseconds of the monotonic clock (for timeouts).
  static std::int64_t monotonic_ms();

 private:
  std::int64_t start_ms_;
};

}  // namespace tw
