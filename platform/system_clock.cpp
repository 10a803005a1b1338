/*
 * Reads wall time for the date and monotonic time for ticks and timeouts, so that setting the
 * system clock does not disturb the latter.
 */
#include "platform/system_clock.h"

#include <cerrno>
#include <ctime>

namespace tw {

SystemClock::SystemClock() : start_ms_(monotonic_ms()) {}

std::int64_t SystemClock::monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

LocalDateTime SystemClock::now() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  LocalDateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second shows as :59
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

// At 18.2065 ticks a second, 1000 ms give 18. The step through 64 bits makes a large count wrap,
// where a direct cast from double would be undefined.
std::uint32_t SystemClock::ticks() const {
  const double ms = static_cast<double>(monotonic_ms() - start_ms_);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms * kTicksPerSecond / 1000.0));
}

void SystemClock::sleep_ms(int ms) {
  if (ms <= 0) return;
  timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000};
  // nanosleep() stores the unslept rest in left, so a signal does not shorten the sleep.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace tw
