// The step line of the running balance and its thinning to the chart's columns.
#include "tools/report/balance_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "tools/report/report_test_register.h"

namespace tw::report {
namespace {

TEST(BalanceChartTest, TheLineStepsAtEveryEntryFromTheOpeningToTheEndOfThePeriod) {
  const std::int32_t from = day_number(2026, 1, 20), to = day_number(2026, 2, 5);
  const BalanceReport r = make_balance_report(testing::test_register(), {from, to});
  const std::vector<ChartCorner> expected = {
      {from, 43815},      {from, 43815},       {from, -6185},  // withdrawal
      {from + 11, -6185}, {from + 11, -6485},                  // charge
      {from + 14, -6485}, {from + 14, -46485},                 // ACME RENT
      {to + 1, -46485},
  };
  EXPECT_EQ(balance_steps(r), expected);
}

TEST(BalanceChartTest, ThinningKeepsEveryColumnsFirstLowestHighestAndLast) {
  // A random walk of 20,000 corners over 2,000 days.
  std::mt19937 random(7);
  std::vector<ChartCorner> corners;
  std::int64_t balance = 0;
  for (int i = 0; i < 20000; ++i) {
    balance += static_cast<std::int64_t>(random() % 2001) - 1000;
    corners.push_back({1000 + i / 10, balance});
  }
  const int columns = 500;
  const std::vector<ChartCorner> kept = keep_column_extremes(corners, 1000, 3000, columns);
  EXPECT_LE(kept.size(), 4u * columns);

  // Per column (four days each): what the whole line holds and what the thinned one does.
  struct Extremes {
    ChartCorner first, last;
    std::int64_t low = INT64_MAX, high = INT64_MIN;
  };
  auto extremes = [](const std::vector<ChartCorner>& line) {
    std::map<int, Extremes> by_column;
    for (const ChartCorner& c : line) {
      auto [it, added] = by_column.try_emplace((c.day - 1000) / 4);
      if (added) it->second.first = c;
      it->second.last = c;
      it->second.low = std::min(it->second.low, c.balance);
      it->second.high = std::max(it->second.high, c.balance);
    }
    return by_column;
  };
  const auto whole = extremes(corners), thinned = extremes(kept);
  ASSERT_EQ(whole.size(), thinned.size());
  for (const auto& [column, w] : whole) {
    const Extremes& t = thinned.at(column);
    EXPECT_EQ(t.first, w.first) << column;
    EXPECT_EQ(t.last, w.last) << column;
    EXPECT_EQ(t.low, w.low) << column;
    EXPECT_EQ(t.high, w.high) << column;
  }
  // The kept corners are in the line's order.
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(),
                             [](const auto& a, const auto& b) { return a.day < b.day; }));

  // A line that fits the columns keeps every corner.
  const std::vector<ChartCorner> few(corners.begin(), corners.begin() + 4 * columns);
  EXPECT_EQ(keep_column_extremes(few, 1000, 3000, columns), few);
}

}  // namespace
}  // namespace tw::report
