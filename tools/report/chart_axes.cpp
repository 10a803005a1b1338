/*
 * Chooses round tick positions for the charts' axes by trying steps from fine to coarse and
 * keeping the first that fits the caller's limit. Amounts are whole cents, with both ends of the
 * axis pushed outward to multiples of the step; dates are day numbers, walked by days or from one
 * first of the month to the next.
 */
#include "tools/report/chart_axes.h"

#include <algorithm>

#include "runtime/core/day_number.h"
#include "tools/report/html_text.h"

namespace tw::report {

std::vector<std::int64_t> AmountAxis::ticks() const {
  std::vector<std::int64_t> out;
  for (std::int64_t v = low; v <= high; v += step) out.push_back(v);
  return out;
}

namespace {

// Integer division drops towards zero, so a negative value with a remainder needs one step more:
// floor_to(-250, 100) gives -300, not -200.
std::int64_t floor_to(std::int64_t v, std::int64_t step) {
  const std::int64_t q = v / step;
  return (v % step != 0 && v < 0 ? q - 1 : q) * step;
}
std::int64_t ceil_to(std::int64_t v, std::int64_t step) { return -floor_to(-v, step); }

}  // namespace

AmountAxis amount_axis(std::int64_t lowest, std::int64_t highest, int max_ticks) {
  const std::int64_t low = std::min<std::int64_t>(lowest, 0);
  const std::int64_t high = std::max<std::int64_t>(highest, 0);
  // With -6185 to 60000 and max_ticks 5, a step of 10000 needs 7 intervals, while 20000 gives
  // -20000 to 60000 in 4 and is taken.
  for (std::int64_t power = 100;; power *= 10) {
    for (std::int64_t factor : {1, 2, 5}) {
      const std::int64_t step = factor * power;
      AmountAxis axis{floor_to(low, step), ceil_to(high, step), step};
      if (axis.high == axis.low) axis.high = step;  // every value zero: one step up
      if ((axis.high - axis.low) / step <= max_ticks) return axis;
    }
  }
}

namespace {

struct DateStep {
  int days = 0;    // a step of whole days, or
  int months = 0;  // of whole months (12 and more: whole years)
};

constexpr DateStep kDateSteps[] = {{1, 0},  {2, 0},   {7, 0},   {14, 0},  {0, 1},
                                   {0, 2},  {0, 3},   {0, 6},   {0, 12},  {0, 24},
                                   {0, 60}, {0, 120}, {0, 300}, {0, 600}, {0, 1200}};

std::vector<DateTick> ticks_of(DateStep step, std::int32_t first_day, std::int32_t last_day) {
  std::vector<DateTick> ticks;
  if (step.days != 0) {
    for (std::int32_t d = first_day; d <= last_day; d += step.days)
      ticks.push_back({d, date_text(d)});
    return ticks;
  }
  const CivilDate first = civil_date(first_day);
  for (int y = first.year, m = first.month;; m == 12 ? (m = 1, ++y) : ++m) {
    const std::int32_t d = day_number(y, m, 1);
    if (d == 0 || d > last_day) break;
    // Counting from year 0 ties ticks to the calendar, not to first_day: a step of 3 lands on
    // January, April, July and October.
    const int index = step.months >= 12 ? y : y * 12 + m - 1;
    const int every = step.months >= 12 ? step.months / 12 : step.months;
    if (d < first_day || (step.months >= 12 && m != 1) || index % every != 0) continue;
    ticks.push_back({d, step.months >= 12 ? std::to_string(y) : month_text(y, m)});
  }
  return ticks;
}

}  // namespace

std::vector<DateTick> date_ticks(std::int32_t first_day, std::int32_t last_day, int max_ticks) {
  std::vector<DateTick> ticks;
  for (DateStep step : kDateSteps) {
    // A span of 89 days at 7 a step means 13 ticks, so a limit of 12 skips the step before any
    // label is built.
    if (step.days != 0 && (last_day - first_day) / step.days >= max_ticks) continue;
    ticks = ticks_of(step, first_day, last_day);
    if (static_cast<int>(ticks.size()) <= max_ticks) break;
  }
  // A short range may hold no first of a month; the axis still gets one label.
  if (ticks.empty()) ticks.push_back({first_day, date_text(first_day)});
  return ticks;
}

}  // namespace tw::report
