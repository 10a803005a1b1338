#pragma once
// The axes of the report's charts: amount ticks at round steps that always take in zero,
// and date ticks at whole days, months or years.

#include <cstdint>
#include <string>
#include <vector>

namespace tw::report {

// An amount axis from low to high (cents), both multiples of step, low <= 0 <= high.
struct AmountAxis {
  std::int64_t low = 0;
  std::int64_t high = 0;
  std::int64_t step = 0;
  std::vector<std::int64_t> ticks() const;  // low, low + step, ..., high
};

// The axis that takes in every value from lowest to highest and zero, with at most
// max_ticks + 1 ticks at a step of 1, 2 or 5 times a power of ten (at least one unit).
AmountAxis amount_axis(std::int64_t lowest, std::int64_t highest, int max_ticks);

// A labelled day on a date axis.
struct DateTick {
  std::int32_t day = 0;
  std::string label;
};

// At most max_ticks ticks from first_day to last_day (day numbers): every few days
// (labelled YYYY-MM-DD), at the first day of every few months (YYYY-MM) or of every
// few years (YYYY), whichever is the finest step that stays within max_ticks.
std::vector<DateTick> date_ticks(std::int32_t first_day, std::int32_t last_day, int max_ticks);

}  // namespace tw::report
