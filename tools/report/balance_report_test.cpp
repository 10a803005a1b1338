// The report's figures over a register whose totals were worked out by hand
// (report_test_register.h).
#include "tools/report/balance_report.h"

#include <gtest/gtest.h>

#include "tools/report/report_test_register.h"

namespace tw::report {
namespace {

using testing::test_register;

ReportPeriod period(int from_y, int from_m, int from_d, int to_y, int to_m, int to_d) {
  return {day_number(from_y, from_m, from_d), day_number(to_y, to_m, to_d)};
}

TEST(BalanceReportTest, TheFirstQuarterOf2026) {
  const BalanceReport r = make_balance_report(test_register(), period(2026, 1, 1, 2026, 3, 31));
  const BalanceSummary& s = r.summary;
  EXPECT_EQ(s.opening, 60000);    // after the two entries of December
  EXPECT_EQ(s.money_in, 145050);  // 250.50 + 1200.00
  EXPECT_EQ(s.deposits, 2u);
  EXPECT_EQ(s.money_out, 142899);  // 400 + 12.35 + 500 + 3 + 400 + 45.99 + 7.65 + 60
  EXPECT_EQ(s.debits, 8u);
  EXPECT_EQ(s.closing, 62151);
  // Reconciled over every entry to 31 March, the April deposit left out.
  EXPECT_EQ(s.checkbook_balance, 62151);
  EXPECT_EQ(s.outstanding_debits, 48000);     // 12.35 + 400 + 7.65 + 60
  EXPECT_EQ(s.outstanding_deposits, 120000);  // 1200.00
  EXPECT_EQ(s.outstanding_entries, 5u);
  EXPECT_EQ(s.bank_balance, -9849);  // 621.51 + 480.00 - 1200.00
  // "yes" in small letters has cleared; what cleared adds up to the bank balance.
  EXPECT_EQ(s.cleared_entries, 7u);
  EXPECT_EQ(s.cleared_deposits, 125050);  // 1000 + 250.50
  EXPECT_EQ(s.cleared_debits, 134899);    // 400 + 400 + 500 + 3 + 45.99
  EXPECT_EQ(r.first_day, day_number(2026, 1, 1));
  EXPECT_EQ(r.last_day, day_number(2026, 3, 31));

  ASSERT_EQ(r.entries.size(), 10u);
  const std::int64_t balances[] = {85050,  45050, 43815, -6185, -6485,
                                   -46485, 73515, 68916, 68151, 62151};
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(r.entries[i].balance, balances[i]) << i;
  EXPECT_EQ(r.entries.front().entry.record_no, 3u);

  struct Month {
    int year, month;
    std::int64_t in, out;
    std::size_t entries;
  };
  const Month months[] = {
      {2026, 1, 25050, 91535, 5},   // out: 400 + 12.35 + 500 + 3
      {2026, 2, 120000, 44599, 3},  // out: 400 + 45.99
      {2026, 3, 0, 6765, 2},        // out: 7.65 + 60
  };
  ASSERT_EQ(r.months.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.months[i].year, months[i].year);
    EXPECT_EQ(r.months[i].month, months[i].month);
    EXPECT_EQ(r.months[i].money_in, months[i].in);
    EXPECT_EQ(r.months[i].money_out, months[i].out);
    EXPECT_EQ(r.months[i].entries, months[i].entries);
  }

  // Payees that differ in letter case are one, named as first written; deposits are not
  // money out.
  struct Payee {
    const char* name;
    std::int64_t out;
    std::size_t entries;
  };
  const Payee payees[] = {{"Acme Rent", 80000, 2},
                          {"Withdrawal", 56000, 2},
                          {"Florist", 4599, 1},
                          {"Café Müller", 2000, 2},
                          {"Service Charge", 300, 1}};
  ASSERT_EQ(r.top_payees.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.top_payees[i].payee, payees[i].name);
    EXPECT_EQ(r.top_payees[i].money_out, payees[i].out);
    EXPECT_EQ(r.top_payees[i].entries, payees[i].entries);
  }
}

TEST(BalanceReportTest, AnOpenPeriodIsTheWholeRegisterAsTheReconcileWindowSeesIt) {
  const BalanceReport r = make_balance_report(test_register(), {});
  const BalanceSummary& s = r.summary;
  EXPECT_EQ(s.opening, 0);
  EXPECT_EQ(s.money_in, 255050);   // 1000 + 250.50 + 1200 + 100
  EXPECT_EQ(s.money_out, 182899);  // 400 in December + the quarter's 1428.99
  EXPECT_EQ(s.closing, 72151);
  EXPECT_EQ(s.checkbook_balance, 72151);
  EXPECT_EQ(s.outstanding_deposits, 130000);
  EXPECT_EQ(s.bank_balance, -9849);
  EXPECT_EQ(r.entries.size(), 13u);
  EXPECT_EQ(r.first_day, day_number(2025, 12, 20));
  EXPECT_EQ(r.last_day, day_number(2026, 4, 2));
  ASSERT_EQ(r.months.size(), 5u);  // December to April
  EXPECT_EQ(r.months.front().money_out, 40000);
  EXPECT_EQ(r.months.back().money_in, 10000);
}

TEST(BalanceReportTest, EndsOfThePeriodAndEntriesWithoutADate) {
  std::vector<app::RegisterEntry> entries = test_register();
  // An entry without a date comes first in the register.
  entries.insert(entries.begin(),
                 testing::make_entry({0, 0, 0, 0, 2, "Deposit", 5.00, "Yes", ""}, 14));

  // Open at the start: the undated entry is in the period, in a month of its own.
  BalanceReport r = make_balance_report(entries, {0, day_number(2025, 12, 31)});
  EXPECT_EQ(r.entries.size(), 3u);
  EXPECT_EQ(r.summary.money_in, 100500);
  EXPECT_EQ(r.summary.closing, 60500);
  ASSERT_EQ(r.months.size(), 2u);
  EXPECT_EQ(r.months[0].year, 0);
  EXPECT_EQ(r.months[0].money_in, 500);
  EXPECT_EQ(r.months[1].money_out, 40000);

  // A start before any entry but the undated one: that one opens the period.
  r = make_balance_report(entries, {day_number(2026, 3, 2), 0});
  EXPECT_EQ(r.summary.opening, 68651);  // 681.51 + 5.00
  EXPECT_EQ(r.summary.closing, 72651);
  EXPECT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.last_day, day_number(2026, 4, 2));

  // A period without entries keeps the balance it starts with; its months are empty.
  r = make_balance_report(entries, period(2026, 1, 6, 2026, 1, 19));
  EXPECT_TRUE(r.entries.empty());
  EXPECT_EQ(r.summary.opening, 43815 + 500);
  EXPECT_EQ(r.summary.closing, 43815 + 500);
  EXPECT_EQ(r.summary.money_in + r.summary.money_out, 0);
  ASSERT_EQ(r.months.size(), 1u);
  EXPECT_EQ(r.months[0].entries, 0u);
  EXPECT_TRUE(r.top_payees.empty());
}

TEST(BalanceReportTest, TotalsStayInWholeCentsOverManyEntries) {
  std::vector<app::RegisterEntry> entries;
  for (int i = 0; i < 3000; ++i) {
    const bool deposit = i % 3 != 0;
    entries.push_back(
        testing::make_entry({2026, 1 + i % 12, 1 + i % 28, deposit ? 0 : 1000 + i, deposit ? 2 : 1,
                             "Payee", deposit ? 0.10 : 0.07, "No", ""},
                            static_cast<std::uint32_t>(i + 1)));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.date() < b.date(); });
  const BalanceReport r = make_balance_report(entries, {});
  EXPECT_EQ(r.summary.money_in, 2000 * 10);
  EXPECT_EQ(r.summary.money_out, 1000 * 7);
  EXPECT_EQ(r.summary.closing, 13000);
  EXPECT_EQ(r.summary.bank_balance, 0);  // nothing has cleared
}

}  // namespace
}  // namespace tw::report
