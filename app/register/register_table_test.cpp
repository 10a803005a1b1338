// The register's memory table: entry order, running balances, the recompute after a
// deletion, the balance before an entry and the reconciliation figures.

#include "app/register/register_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tw::app {
namespace {

struct Row {
  int record_no;
  int date;
  int check_number;
  int type;
  double amount;
  const char* mark = "No";
};

void fill(RegisterTable& table, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    RegRecord rec;
    rec.DATE = r.date;
    rec.CHECK_NUMBER = r.check_number;
    rec.ACTION_TYPE = r.type;
    rec.RECONCILE = r.mark;
    if (r.type == kDeposit) {
      rec.DEPOSIT_AMT = r.amount;
    } else {
      rec.CHECK_AMT = r.amount;
    }
    table.take(rec, r.record_no);
    ASSERT_TRUE(table.add());
  }
}

// Record numbers and balances in table order.
std::vector<int> order(RegisterTable& table) {
  std::vector<int> out;
  for (int i = 1; i <= table.count(); ++i) {
    EXPECT_TRUE(table.get(i));
    out.push_back(table.entry.RECORD_NO.get());
  }
  return out;
}
std::vector<double> balances(RegisterTable& table) {
  std::vector<double> out;
  for (int i = 1; i <= table.count(); ++i) {
    EXPECT_TRUE(table.get(i));
    out.push_back(table.entry.BALANCE.get());
  }
  return out;
}

TEST(RegisterTableTest, SortsByDateThenCheckNumberKeepingFileOrderAndComputesBalances) {
  RegisterTable table;
  // File order: a check of day 11, two deposits of day 10, a check 5 of day 10, a
  // withdrawal of day 9 and a check 3 of day 10.
  fill(table, {{1, 11, 7, kCheck, 10},
               {2, 10, 0, kDeposit, 100},
               {3, 10, 0, kDeposit, 50},
               {4, 10, 5, kCheck, 25.5},
               {5, 9, 0, kWithdrawal, 200},
               {6, 10, 3, kServiceCharge, 1.25}});
  Decimal<5, 0> last_check_no;
  EXPECT_EQ(table.sort_and_recompute(4, last_check_no), 5);
  EXPECT_EQ(table.entry.RECORD_NO.get(), 4);
  EXPECT_EQ(order(table), (std::vector<int>{5, 2, 3, 6, 4, 1}));
  EXPECT_EQ(balances(table), (std::vector<double>{-200, -100, -50, -51.25, -76.75, -86.75}));
  EXPECT_EQ(last_check_no.as_long(), 7);
  EXPECT_EQ(table.sort_and_recompute(99, last_check_no), 0);  // no such record
}

TEST(RegisterTableTest, BalancesAreRoundedToCentsAtEveryStep) {
  RegisterTable table;
  fill(table, {{1, 1, 0, kDeposit, 0.1}, {2, 2, 0, kDeposit, 0.2}, {3, 3, 0, kDeposit, 0.3}});
  Decimal<5, 0> last_check_no;
  table.sort_and_recompute(0, last_check_no);
  ASSERT_TRUE(table.get(3));
  EXPECT_EQ(table.entry.BALANCE.get(), 0.6);  // not 0.1 + 0.2 + 0.3 in binary
  EXPECT_EQ(table.entry.BALANCE.text(), "0.6");
  EXPECT_EQ(last_check_no.as_long(), 0);
}

TEST(RegisterTableTest, RecomputesFromTheDeletedPosition) {
  struct Case {
    int delete_at;
    std::vector<double> balances;
    int last_check_no;
  };
  // A deposit of 100, checks 9 and 4 (in date order, so the last check is 4), a
  // withdrawal of 5.
  const Case cases[] = {
      {1, {-10, -30, -35}, 4},  // the first entry: from 0
      {3, {100, 90, 85}, 9},    // check 4 gone: the last check is 9
      {4, {100, 90, 70}, 4},    // the withdrawal gone
  };
  for (const Case& c : cases) {
    RegisterTable table;
    fill(table, {{1, 1, 0, kDeposit, 100},
                 {2, 2, 9, kCheck, 10},
                 {3, 3, 4, kCheck, 20},
                 {4, 4, 0, kWithdrawal, 5}});
    Decimal<5, 0> last_check_no;
    table.sort_and_recompute(0, last_check_no);
    EXPECT_EQ(last_check_no.as_long(), 9);
    ASSERT_TRUE(table.get(c.delete_at));
    ASSERT_TRUE(table.erase());
    table.recompute_from(c.delete_at, last_check_no);
    EXPECT_EQ(balances(table), c.balances) << "deleting " << c.delete_at;
    EXPECT_EQ(last_check_no.as_long(), c.last_check_no) << "deleting " << c.delete_at;
  }
  // Without a check left, the number stays as it was.
  RegisterTable table;
  fill(table, {{1, 1, 0, kDeposit, 100}, {2, 2, 9, kCheck, 10}});
  Decimal<5, 0> last_check_no = 42;
  ASSERT_TRUE(table.get(2));
  ASSERT_TRUE(table.erase());
  table.recompute_from(2, last_check_no);
  EXPECT_EQ(last_check_no.as_long(), 42);
}

// A changed entry put in its place gives the table, balances and last check number
// that erasing it, adding it again and sorting give, over random changes of dates and
// check numbers (equal dates and numbers among them) and of amounts.
TEST(RegisterTableTest, AChangedEntryTakesThePlaceTheSortGivesIt) {
  std::mt19937 rng(31);
  auto random_row = [&](int record_no) {
    const int type = 1 + static_cast<int>(rng() % 4);
    return Row{record_no, 1 + static_cast<int>(rng() % 15),
               type == kCheck ? static_cast<int>(rng() % 6) : 0, type,
               static_cast<double>(rng() % 10000) / 100};
  };
  std::vector<Row> rows;
  for (int r = 1; r <= 60; ++r) rows.push_back(random_row(r));
  RegisterTable placed, sorted;
  fill(placed, rows);
  fill(sorted, rows);
  Decimal<5, 0> placed_last, sorted_last;
  placed.sort_and_recompute(0, placed_last);
  sorted.sort_and_recompute(0, sorted_last);
  for (int step = 0; step < 300; ++step) {
    const int position = 1 + static_cast<int>(rng() % 60);
    ASSERT_TRUE(placed.get(position));
    const int record_no = placed.entry.RECORD_NO.get();
    const std::vector<Row> changed = {random_row(record_no)};
    ASSERT_TRUE(placed.erase());
    RegisterTable one;
    fill(one, changed);
    ASSERT_TRUE(one.get(1));
    placed.entry = one.entry;
    std::int32_t at = 0;
    ASSERT_TRUE(placed.place_changed(position, &at, placed_last));
    EXPECT_EQ(placed.entry.RECORD_NO.get(), record_no);

    ASSERT_TRUE(sorted.get(sorted.find(record_no)));
    ASSERT_TRUE(sorted.erase());
    fill(sorted, changed);
    ASSERT_EQ(sorted.sort_and_recompute(record_no, sorted_last), at) << step;
    ASSERT_EQ(order(placed), order(sorted)) << step;
    ASSERT_EQ(balances(placed), balances(sorted)) << step;
    ASSERT_EQ(placed_last.as_long(), sorted_last.as_long()) << step;
  }
}

TEST(RegisterTableTest, TheBalanceBeforeAnEntryUndoesItsAmountByType) {
  RegisterTable table;
  fill(table, {{1, 1, 0, kDeposit, 100}, {2, 2, 0, kDeposit, 40}, {3, 3, 8, kCheck, 15}});
  Decimal<5, 0> last_check_no;
  table.sort_and_recompute(0, last_check_no);
  ASSERT_TRUE(table.get(2));
  EXPECT_DOUBLE_EQ(table.balance_before(), 100);
  ASSERT_TRUE(table.get(3));
  EXPECT_DOUBLE_EQ(table.balance_before(), 140);
}

TEST(RegisterTableTest, ReconcilesEntriesMarkedNoInAnyCaseAsOutstanding) {
  struct Case {
    std::vector<const char*> marks;  // of the deposit, check, withdrawal, deposit
    double debits, deposits;
  };
  const Case cases[] = {
      {{"Yes", "Yes", "Yes", "Yes"}, 0, 0},
      {{"No", "no", "NO", "nO"}, 30, 150},
      {{"Yes", "No", "xyz", "   "}, 10, 0},  // any other mark counts as cleared
  };
  for (const Case& c : cases) {
    RegisterTable table;
    fill(table, {{1, 1, 0, kDeposit, 100, c.marks[0]},
                 {2, 2, 5, kCheck, 10, c.marks[1]},
                 {3, 3, 0, kWithdrawal, 20, c.marks[2]},
                 {4, 4, 0, kDeposit, 50, c.marks[3]}});
    Decimal<5, 0> last_check_no;
    table.sort_and_recompute(0, last_check_no);
    const Reconciliation r = table.reconcile();
    EXPECT_DOUBLE_EQ(r.checkbook_balance, 120);
    EXPECT_DOUBLE_EQ(r.outstanding_debits, c.debits);
    EXPECT_DOUBLE_EQ(r.outstanding_deposits, c.deposits);
    EXPECT_DOUBLE_EQ(r.bank_balance, 120 + c.debits - c.deposits);
  }
}

}  // namespace
}  // namespace tw::app
