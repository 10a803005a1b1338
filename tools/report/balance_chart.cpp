/*
 * Turns a report's entries into the corners of a step line, and thins a long line to at most four
 * corners per chart column. The report has to be complete first, as its day range and closing
 * balance supply the end corners. Thinning relies on day order to meet a column's corners in one
 * unbroken stretch.
 */
#include "tools/report/balance_chart.h"

#include <algorithm>

namespace tw::report {

std::vector<ChartCorner> balance_steps(const BalanceReport& r) {
  std::vector<ChartCorner> corners;
  if (r.first_day == 0) return corners;
  corners.reserve(2 * r.entries.size() + 2);
  corners.push_back({r.first_day, r.summary.opening});
  for (const ReportEntry& e : r.entries) {
    const std::int32_t day = e.entry.date() != 0 ? e.entry.date() : r.first_day;
    // Repeating the old balance on the new day makes the line run level, then upright.
    corners.push_back({day, corners.back().balance});
    corners.push_back({day, e.balance});
  }
  corners.push_back({r.last_day + 1, r.summary.closing});  // the end of the last day
  return corners;
}

std::vector<ChartCorner> keep_column_extremes(const std::vector<ChartCorner>& corners,
                                              std::int32_t first_day, std::int32_t last_day,
                                              int columns) {
  if (corners.size() <= 4 * static_cast<std::size_t>(columns)) return corners;
  const std::int64_t span = std::max<std::int64_t>(last_day - first_day, 1);
  auto column_of = [&](const ChartCorner& c) {
    // Over days 1000 to 3000 and 500 columns, day 1004 gives 4 * 500 / 2000 = 1; day 3000 gives
    // 500 and is clamped to 499.
    const std::int64_t col = (c.day - first_day) * static_cast<std::int64_t>(columns) / span;
    return std::clamp<std::int64_t>(col, 0, columns - 1);
  };
  std::vector<ChartCorner> kept;
  std::size_t start = 0;
  while (start < corners.size()) {
    const std::int64_t col = column_of(corners[start]);
    std::size_t end = start, low = start, high = start;
    while (end < corners.size() && column_of(corners[end]) == col) {
      if (corners[end].balance < corners[low].balance) low = end;
      if (corners[end].balance > corners[high].balance) high = end;
      ++end;
    }
    // These indices never decrease, so a corner picked twice stands next to itself and one
    // comparison drops it.
    std::size_t picks[4] = {start, std::min(low, high), std::max(low, high), end - 1};
    for (int i = 0; i < 4; ++i) {
      if (i == 0 || picks[i] != picks[i - 1]) kept.push_back(corners[picks[i]]);
    }
    start = end;
  }
  return kept;
}

}  // namespace tw::report
