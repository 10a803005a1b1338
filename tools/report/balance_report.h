#pragma once
// The figures of the HTML report for a period of a register, all worked out through the
// register's own entry rules, running balance and reconciliation (app/ledger), so that
// they agree to the cent with the register screen and its reconcile window.
//
// The period runs from a first to a last date, either of them open. The running balance
// runs over every entry of the register from its first, as the register screen keeps
// it; the period's opening balance is the balance after the last entry before it.
// Money in is what the period's deposits add; money out what its checks, withdrawals
// and service charges take. The reconcile figures are the reconcile window's over every
// entry up to the period's end (over the whole register when the end is open), and the
// cleared totals cover the same entries.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ledger/register_entry.h"

namespace tw::report {

using app::RegisterEntry;

// First and last date of the period as day numbers; 0 leaves that end open. An entry
// without a date (day 0) comes first in the register, so it falls in a period only
// when the period's start is open.
struct ReportPeriod {
  std::int32_t from = 0;
  std::int32_t to = 0;
  bool holds(std::int32_t day) const {
    return (from == 0 || day >= from) && (to == 0 || day <= to);
  }
};

// An entry of the period with the running balance after it.
struct ReportEntry {
  RegisterEntry entry;
  std::int64_t balance = 0;  // cents
};

// Money in and out of one calendar month of the period (year 0: the entries without a
// date).
struct MonthTotals {
  int year = 0;
  int month = 0;
  std::int64_t money_in = 0;   // cents
  std::int64_t money_out = 0;  // cents
  std::size_t entries = 0;
};

// What the period paid to one payee (payees that differ only in the letter case of
// A to Z are one payee, shown as first written).
struct PayeeTotal {
  std::string payee;           // UTF-8
  std::int64_t money_out = 0;  // cents
  std::size_t entries = 0;
};

// The summary figures, all in cents.
struct BalanceSummary {
  std::int64_t opening = 0;
  std::int64_t money_in = 0;
  std::int64_t money_out = 0;
  std::int64_t closing = 0;
  std::size_t deposits = 0;  // entries counted in money in
  std::size_t debits = 0;    // entries counted in money out
  // The reconcile window's figures over every entry up to the period's end.
  std::int64_t checkbook_balance = 0;
  std::int64_t outstanding_debits = 0;
  std::int64_t outstanding_deposits = 0;
  std::int64_t bank_balance = 0;
  std::size_t outstanding_entries = 0;
  // What has cleared the bank among the same entries.
  std::int64_t cleared_deposits = 0;
  std::int64_t cleared_debits = 0;
  std::size_t cleared_entries = 0;
};

struct BalanceReport {
  ReportPeriod period;
  // The first and last day the chart spans: the period's own ends where given, else
  // the first and last date among its entries (0 when no entry has a date).
  std::int32_t first_day = 0;
  std::int32_t last_day = 0;
  BalanceSummary summary;
  std::vector<ReportEntry> entries;  // the period's entries in register order
  std::vector<MonthTotals> months;   // every month from first_day to last_day, in order
  std::vector<PayeeTotal> top_payees;
};

// The number of payees the report ranks.
inline constexpr std::size_t kTopPayees = 10;

// The report of the period over every entry of the register in date order (as
// read_register gives them). Payees are ranked by money out, most first, then by name;
// payees with no money out are not ranked.
BalanceReport make_balance_report(const std::vector<RegisterEntry>& register_entries,
                                  const ReportPeriod& period);

}  // namespace tw::report
