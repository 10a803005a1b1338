#pragma once
// The report's two charts as inline SVG: the running balance over the period and the
// money in and out of each month. Both are drawn on a viewBox of fixed size that the
// page's style sheet scales to the width of the screen or the paper.

#include <string>

#include "tools/report/balance_report.h"

namespace tw::report {

// The columns the balance line is drawn in (the plot's width in viewBox units); a line
// keeps at most four corners per column (keep_column_extremes).
inline constexpr int kBalanceChartColumns = 820;

// The balance chart: the step line of balance_steps, thinned to the chart's columns,
// as the points of the polyline with id "balance-line"; drawn twice, clipped above the
// zero line in the line colour and below it in red; a zero line; amounts on the left,
// dates below. Empty when the report spans no dated day.
std::string balance_chart_svg(const BalanceReport& report);

// Bars of each month's money in (up from zero) and money out (down from zero), with
// amounts on the left and months below. Empty when the report has no month.
std::string month_bars_svg(const BalanceReport& report);

}  // namespace tw::report
