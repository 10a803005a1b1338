#pragma once
// The HTML report: one self-contained HTML5 page of a register's period, in UTF-8, with
// its style sheet and its charts inline, no script and no reference to anything outside
// the page (a content security policy in the page forbids every fetch as well). It
// reads on a phone (the entries table folds each entry into a small block there) and
// prints on A4 and Letter (a print style sheet keeps every row, the charts and the
// summary whole on one page and repeats the table's heading).
//
// The page holds, in order: the title and the period; the summary (opening balance,
// money in, money out, closing balance; the reconcile figures and the cleared totals);
// the running balance chart; the bars and the table of the months; the top payees by
// money out; the entries (date, check number, payee, remark, amount, running balance and
// mark; money out and negative balances in parentheses, negative balances in red,
// outstanding entries marked).

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "tools/report/balance_report.h"

namespace tw::report {

struct HtmlReportOptions {
  std::string title;   // UTF-8 (is_clean_utf8), the page's title and heading
  std::string source;  // the register's file name, shown in the foot line
  std::string made;    // when the page was made, shown in the foot line ("" for none)
  // The entries table shows only the newest this many entries of the period.
  std::optional<std::size_t> entries_limit;
};

// Writes the page of the report to out.
void write_html_report(const BalanceReport& report, const HtmlReportOptions& options,
                       std::ostream& out);

}  // namespace tw::report
