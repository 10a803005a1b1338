#pragma once
// The running balance as the corners of a step line, and the thinning that keeps a
// line of a very long register to a few thousand corners without losing a peak.

#include <cstdint>
#include <vector>

#include "tools/report/balance_report.h"

namespace tw::report {

// One corner of the line: a day and the balance in cents.
struct ChartCorner {
  std::int32_t day = 0;
  std::int64_t balance = 0;
  bool operator==(const ChartCorner&) const = default;
};

// The step line of the period's running balance: the opening balance on the first day,
// for every entry the balance before it and after it on its day (an entry without a
// date on the first day), and the closing balance at the end of the last day (the day
// after it); so 2 * entries + 2 corners. Empty when the report spans no dated day
// (first_day 0).
std::vector<ChartCorner> balance_steps(const BalanceReport& report);

// The corners that a chart `columns` wide shows differently: the days from first_day
// to last_day are spread evenly over the columns, and of the corners in one column
// only the first, the lowest, the highest and the last are kept, in their order. When
// there are no more corners than 4 * columns all are kept.
// REQUIRES: corners in order of day, within first_day to last_day; columns > 0.
std::vector<ChartCorner> keep_column_extremes(const std::vector<ChartCorner>& corners,
                                              std::int32_t first_day, std::int32_t last_day,
                                              int columns);

}  // namespace tw::report
