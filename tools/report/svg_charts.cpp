#include "tools/report/svg_charts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tools/report/balance_chart.h"
#include "tools/report/chart_axes.h"
#include "tools/report/html_text.h"

namespace tw::report {

namespace {

// The plot area inside the viewBox; the room left of it and below it holds the labels.
struct Plot {
  double width, height;  // the viewBox
  double left, right, top, bottom;
};

constexpr Plot kBalancePlot{960, 350, 110, 110 + kBalanceChartColumns, 15, 295};
constexpr Plot kMonthPlot{960, 300, 110, 930, 15, 255};

// A coordinate with one decimal, without a trailing ".0".
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  std::string s = buf;
  if (s.size() > 2 && s.ends_with(".0")) s.resize(s.size() - 2);
  if (s == "-0") s = "0";
  return s;
}

double y_of(std::int64_t cents, const AmountAxis& axis, const Plot& p) {
  return p.bottom - static_cast<double>(cents - axis.low) /
                        static_cast<double>(axis.high - axis.low) * (p.bottom - p.top);
}

std::string svg_open(const Plot& p, const std::string& label) {
  return "<svg class=\"chart\" viewBox=\"0 0 " + num(p.width) + " " + num(p.height) +
         "\" role=\"img\" aria-label=\"" + html_escaped(label) + "\">\n";
}

// Grid lines and amount labels at every tick of the axis.
std::string amount_grid(const AmountAxis& axis, const Plot& p) {
  std::string out = "<g class=\"grid\">\n";
  for (std::int64_t v : axis.ticks()) {
    const std::string y = num(y_of(v, axis, p));
    out += "<line x1=\"" + num(p.left) + "\" x2=\"" + num(p.right) + "\" y1=\"" + y + "\" y2=\"" +
           y + "\"/><text x=\"" + num(p.left - 8) + "\" y=\"" + y + "\" dy=\"0.35em\">" +
           html_escaped(whole_money_text(v)) + "</text>\n";
  }
  return out + "</g>\n";
}

std::string zero_line(const AmountAxis& axis, const Plot& p) {
  const std::string y = num(y_of(0, axis, p));
  return "<line class=\"zero\" x1=\"" + num(p.left) + "\" x2=\"" + num(p.right) + "\" y1=\"" + y +
         "\" y2=\"" + y + "\"/>\n";
}

// A label below the plot, centred on x, with a short tick line, as one group (a narrow
// screen shows every other group only).
std::string x_label(double x, const std::string& text, const Plot& p) {
  const std::string xs = num(x);
  return "<g><line x1=\"" + xs + "\" x2=\"" + xs + "\" y1=\"" + num(p.bottom) + "\" y2=\"" +
         num(p.bottom + 6) + "\"/><text x=\"" + xs + "\" y=\"" + num(p.bottom + 34) + "\">" +
         html_escaped(text) + "</text></g>\n";
}

}  // namespace

std::string balance_chart_svg(const BalanceReport& r) {
  const std::vector<ChartCorner> steps = balance_steps(r);
  if (steps.empty()) return "";
  const std::int32_t end_day = steps.back().day;
  const std::vector<ChartCorner> corners =
      keep_column_extremes(steps, r.first_day, end_day, kBalanceChartColumns);
  const Plot& p = kBalancePlot;
  auto [low, high] = std::minmax_element(
      corners.begin(), corners.end(),
      [](const ChartCorner& a, const ChartCorner& b) { return a.balance < b.balance; });
  const AmountAxis axis = amount_axis(low->balance, high->balance, 6);
  const double span = std::max(end_day - r.first_day, 1);
  auto x_of = [&](std::int32_t day) {
    return p.left + (day - r.first_day) / span * (p.right - p.left);
  };

  std::string out = svg_open(
      p, "Running balance from " + date_text(r.first_day) + " to " + date_text(r.last_day));
  out += "<defs>\n<polyline id=\"balance-line\" points=\"";
  for (std::size_t i = 0; i < corners.size(); ++i) {
    if (i != 0) out += i % 8 == 0 ? '\n' : ' ';
    out += num(x_of(corners[i].day)) + "," + num(y_of(corners[i].balance, axis, p));
  }
  const double zero = y_of(0, axis, p);
  out += "\"/>\n<clipPath id=\"above-zero\"><rect x=\"0\" y=\"0\" width=\"" + num(p.width) +
         "\" height=\"" + num(zero) + "\"/></clipPath>\n";
  out += "<clipPath id=\"below-zero\"><rect x=\"0\" y=\"" + num(zero) + "\" width=\"" +
         num(p.width) + "\" height=\"" + num(p.height - zero) + "\"/></clipPath>\n</defs>\n";
  out += amount_grid(axis, p);
  out += "<g class=\"dates\">\n";
  for (const DateTick& t : date_ticks(r.first_day, r.last_day, 7)) {
    out += x_label(x_of(t.day), t.label, p);
  }
  out += "</g>\n" + zero_line(axis, p);
  out += "<use href=\"#balance-line\" class=\"balance\" clip-path=\"url(#above-zero)\"/>\n";
  out +=
      "<use href=\"#balance-line\" class=\"balance negative\" clip-path=\"url(#below-zero)\"/>\n";
  return out + "</svg>\n";
}

namespace {

std::string month_label(const MonthTotals& m) {
  return m.year == 0 ? "no date" : month_text(m.year, m.month);
}

struct MonthLabel {
  std::size_t index;  // of the month in the report's months
  std::string text;
};

// Up to two years of months are labelled by month (every few months, at most twelve
// labels); longer spans by year, at the Januaries of every few years (at most ten).
std::vector<MonthLabel> month_labels(const std::vector<MonthTotals>& months) {
  std::vector<MonthLabel> labels;
  const std::size_t n = months.size();
  if (n <= 24) {
    const std::size_t every = (n + 11) / 12;
    for (std::size_t i = 0; i < n; i += every) labels.push_back({i, month_label(months[i])});
    return labels;
  }
  const std::size_t years = n / 12;
  int every = 100;
  for (int e : {1, 2, 5, 10, 20, 50, 100}) {
    if (years / static_cast<std::size_t>(e) < 10) {
      every = e;
      break;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (months[i].month == 1 && months[i].year % every == 0) {
      labels.push_back({i, std::to_string(months[i].year)});
    }
  }
  return labels;
}

// A bar from zero to value in the slot's part from x to x + width.
std::string bar(const char* css_class, double x, double width, std::int64_t value,
                const AmountAxis& axis, const Plot& p, const std::string& title) {
  const double y1 = y_of(std::max<std::int64_t>(value, 0), axis, p);
  const double y2 = y_of(std::min<std::int64_t>(value, 0), axis, p);
  return std::string("<rect class=\"") + css_class + "\" x=\"" + num(x) + "\" y=\"" + num(y1) +
         "\" width=\"" + num(width) + "\" height=\"" + num(y2 - y1) + "\"><title>" +
         html_escaped(title) + "</title></rect>\n";
}

}  // namespace

std::string month_bars_svg(const BalanceReport& r) {
  if (r.months.empty()) return "";
  std::int64_t highest = 0, lowest = 0;
  for (const MonthTotals& m : r.months) {
    highest = std::max({highest, m.money_in, -m.money_out});
    lowest = std::min({lowest, m.money_in, -m.money_out});
  }
  const Plot& p = kMonthPlot;
  const AmountAxis axis = amount_axis(lowest, highest, 6);
  const std::size_t n = r.months.size();
  const double slot = (p.right - p.left) / static_cast<double>(n);

  std::string out = svg_open(p, "Money in and out by month");
  out += amount_grid(axis, p);
  out += "<g class=\"dates\">\n";
  for (const MonthLabel& label : month_labels(r.months)) {
    out += x_label(p.left + (label.index + 0.5) * slot, label.text, p);
  }
  out += "</g>\n<g class=\"bars\">\n";
  for (std::size_t i = 0; i < n; ++i) {
    const MonthTotals& m = r.months[i];
    const double x = p.left + i * slot;
    const std::string label = month_label(m);
    out += bar("in", x + 0.1 * slot, 0.38 * slot, m.money_in, axis, p,
               label + " in " + money_text(m.money_in));
    out += bar("out", x + 0.52 * slot, 0.38 * slot, -m.money_out, axis, p,
               label + " out " + money_text(m.money_out));
  }
  out += "</g>\n" + zero_line(axis, p);
  return out + "</svg>\n";
}

}  // namespace tw::report
