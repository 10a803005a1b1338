/*
 * Builds a report in one pass over the register, feeding a running balance and a reconciliation
 * tally with every entry up to the period's end. Entries before the period set the opening
 * balance; those inside it are stored with the balance after them and summed into money in and
 * out. The day range then comes from the period or, where an end is open, from the stored entries.
 * Months and payees are worked out last because they read those entries and, for the months, that
 * range.
 */
#include "tools/report/balance_report.h"

#include <algorithm>
#include <unordered_map>

#include "app/ledger/reconciliation.h"
#include "app/ledger/running_balance.h"
#include "runtime/core/day_number.h"
#include "tools/report/html_text.h"

namespace tw::report {

namespace {

using app::cents;

// Counts an entry of the period into its month, which is already in months.
void add_to_month(const ReportEntry& e, const BalanceReport& r, std::vector<MonthTotals>* months) {
  // Entries without a date go to index 0, which months_of has set aside for them.
  std::size_t index = 0;
  if (e.entry.date() != 0) {
    const CivilDate first = civil_date(r.first_day);
    const CivilDate d = civil_date(e.entry.date());
    // From November 2025 to February 2026 this gives 12 + 2 - 11 = 3; a leading undated month,
    // known by its year 0, shifts it by one.
    index = static_cast<std::size_t>((d.year - first.year) * 12 + d.month - first.month);
    if (!months->empty() && months->front().year == 0) ++index;
  }
  MonthTotals& m = (*months)[index];
  const std::int64_t amount = cents(e.entry.amount());
  (app::is_deposit(e.entry.type()) ? m.money_in : m.money_out) += amount;
  ++m.entries;
}

// Every month from first_day to last_day, after a month for the entries without a date
// when there are any.
std::vector<MonthTotals> months_of(const BalanceReport& r) {
  std::vector<MonthTotals> months;
  const bool undated = std::any_of(r.entries.begin(), r.entries.end(),
                                   [](const ReportEntry& e) { return e.entry.date() == 0; });
  if (undated) months.push_back({});
  if (r.first_day != 0) {
    const CivilDate first = civil_date(r.first_day);
    const CivilDate last = civil_date(r.last_day);
    for (int y = first.year, m = first.month; y < last.year || (y == last.year && m <= last.month);
         m == 12 ? (m = 1, ++y) : ++m) {
      months.push_back({.year = y, .month = m});
    }
  }
  // The months must all exist by now, since entries are placed by index; a month without entries
  // stays at zero.
  for (const ReportEntry& e : r.entries) add_to_month(e, r, &months);
  return months;
}

// A payee's name with the letters A to Z upper-cased: the payees that differ only in
// letter case share it.
std::string payee_key(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    // The bytes of non-ASCII UTF-8 letters fall outside a to z and pass unchanged, so é and É
    // remain different.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

std::vector<PayeeTotal> top_payees_of(const std::vector<ReportEntry>& entries) {
  std::vector<PayeeTotal> payees;
  // Maps a key to a position in payees, which stays right when the vector grows.
  std::unordered_map<std::string, std::size_t> index;
  for (const ReportEntry& e : entries) {
    if (app::is_deposit(e.entry.type())) continue;
    const std::string name = pc_field_text(e.entry.record.PAYEE.view());
    auto [it, added] = index.try_emplace(payee_key(name), payees.size());
    if (added) payees.push_back({.payee = name});
    PayeeTotal& p = payees[it->second];
    p.money_out += cents(e.entry.amount());
    ++p.entries;
  }
  // From here on the positions held in index no longer match payees.
  std::erase_if(payees, [](const PayeeTotal& p) { return p.money_out <= 0; });
  std::sort(payees.begin(), payees.end(), [](const PayeeTotal& a, const PayeeTotal& b) {
    return a.money_out != b.money_out ? a.money_out > b.money_out : a.payee < b.payee;
  });
  if (payees.size() > kTopPayees) payees.resize(kTopPayees);
  return payees;
}

}  // namespace

BalanceReport make_balance_report(const std::vector<RegisterEntry>& register_entries,
                                  const ReportPeriod& period) {
  BalanceReport r;
  r.period = period;
  BalanceSummary& s = r.summary;
  app::RunningBalance balance;
  app::ReconciliationTally tally;
  for (const RegisterEntry& e : register_entries) {
    // Register order is date order: the first entry after the period ends it.
    if (period.to != 0 && e.date() > period.to) break;
    balance.add(e.record);
    tally.add(e.record);
    const std::int64_t amount = cents(e.amount());
    if (e.outstanding()) {
      ++s.outstanding_entries;
    } else {
      (app::is_deposit(e.type()) ? s.cleared_deposits : s.cleared_debits) += amount;
      ++s.cleared_entries;
    }
    const std::int64_t after = cents(balance.get());
    if (!period.holds(e.date())) {
      // Overwritten by each earlier entry, so the last one before the period leaves its balance
      // here; with none it stays 0.
      s.opening = after;
      continue;
    }
    r.entries.push_back({.entry = e, .balance = after});
    if (app::is_deposit(e.type())) {
      s.money_in += amount;
      ++s.deposits;
    } else {
      s.money_out += amount;
      ++s.debits;
    }
  }
  s.closing = r.entries.empty() ? s.opening : r.entries.back().balance;
  const app::Reconciliation figures = tally.figures();
  s.checkbook_balance = cents(figures.checkbook_balance);
  s.outstanding_debits = cents(figures.outstanding_debits);
  s.outstanding_deposits = cents(figures.outstanding_deposits);
  s.bank_balance = cents(figures.bank_balance);

  std::int32_t first_dated = 0, last_dated = 0;
  for (const ReportEntry& e : r.entries) {
    if (e.entry.date() == 0) continue;
    if (first_dated == 0) first_dated = e.entry.date();
    last_dated = e.entry.date();
  }
  // An open start falls back to the first dated entry, then to the period's end; 0 is left when
  // there is none of these.
  r.first_day = period.from != 0 ? period.from : first_dated != 0 ? first_dated : period.to;
  // Without a dated entry last_dated is 0, and max keeps the last day from falling before the
  // first.
  r.last_day = period.to != 0 ? period.to : std::max(r.first_day, last_dated);
  r.months = months_of(r);
  r.top_payees = top_payees_of(r.entries);
  return r;
}

}  // namespace tw::report
