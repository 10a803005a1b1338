#include "tools/statements/statement_match.h"

#include <gtest/gtest.h>

#include "runtime/core/day_number.h"

namespace tw::tallyutil {
namespace {

RegisterEntry entry(int day, int check, int type, std::int64_t cents, const char* mark = "No") {
  RegisterEntry e;
  e.record.DATE = day_number(2024, 1, day);
  e.record.CHECK_NUMBER = check;
  e.record.ACTION_TYPE = type;
  (type == 2 ? e.record.DEPOSIT_AMT : e.record.CHECK_AMT) = static_cast<double>(cents) / 100;
  e.record.RECONCILE = mark;
  return e;
}

StatementTransaction txn(int day, std::int64_t cents, int check = 0) {
  StatementTransaction t;
  t.date = day_number(2024, 1, day);
  t.cents = cents;
  t.check_number = check;
  return t;
}

TEST(StatementMatchTest, ChecksByNumberOthersByAmountAndNearestDateInTheWindow) {
  const std::vector<RegisterEntry> entries = {
      entry(2, 101, 1, 4520),       // 0: check 101
      entry(3, 102, 1, 800),        // 1: check 102, the bank says 80.00
      entry(5, 0, 3, 2000),         // 2: withdrawal, 5 days from the statement's
      entry(9, 0, 3, 2000),         // 3: withdrawal, 1 day away: the nearest
      entry(12, 0, 3, 2000),        // 4: withdrawal, 2 days away
      entry(14, 0, 2, 50000),       // 5: deposit, 4 days before its statement line
      entry(20, 103, 1, 1500),      // 6: check 103, outstanding
      entry(21, 0, 3, 999, "Yes"),  // 7: unmatched but cleared: not outstanding
      entry(22, 104, 1, 3300),      // 8: check 104, whose amount a debit without number has too
  };
  Statement s;
  s.transactions = {txn(30, -4520, 101), txn(10, -8000, 102), txn(10, -2000),    txn(18, 50000),
                    txn(22, -3300),      txn(25, -3300, 104), txn(1, -700, 150), txn(2, -700, 150)};
  const MatchResult r = match_statement(s, entries);
  ASSERT_EQ(r.matches.size(), 8u);
  auto is = [&](std::size_t i, MatchKind kind, std::optional<std::size_t> e) {
    EXPECT_EQ(r.matches[i].kind, kind) << "transaction " << i;
    EXPECT_EQ(r.matches[i].entry, e) << "transaction " << i;
  };
  is(0, MatchKind::kMatched, 0);         // a check matches whatever its date
  is(1, MatchKind::kMismatch, 1);        // same number, other amount
  is(2, MatchKind::kMatched, 3);         // the nearest of three in the window
  is(3, MatchKind::kStatementOnly, {});  // 4 days: outside the window
  is(4, MatchKind::kStatementOnly, {});  // check 104's entry goes to its number
  is(5, MatchKind::kMatched, 8);
  is(6, MatchKind::kStatementOnly, {});  // a check the register does not have
  is(7, MatchKind::kStatementOnly, {});
  EXPECT_FALSE(r.matches[6].duplicate_check);
  EXPECT_TRUE(r.matches[7].duplicate_check);
  EXPECT_EQ(r.outstanding, (std::vector<std::size_t>{1, 2, 4, 5, 6}));  // 1: the mismatch
}

TEST(StatementMatchTest, AmountsMatchInTheirDirection) {
  // A deposit of 20.00 is no match for a debit of 20.00 on the same day.
  const std::vector<RegisterEntry> entries = {entry(10, 0, 2, 2000)};
  Statement s;
  s.transactions = {txn(10, -2000), txn(11, 2000)};
  const MatchResult r = match_statement(s, entries);
  EXPECT_EQ(r.matches[0].kind, MatchKind::kStatementOnly);
  EXPECT_EQ(r.matches[1].kind, MatchKind::kMatched);
}

TEST(StatementMatchTest, EqualAmountsInOneWindowMatchAsManyAsTheWindowsAllow) {
  // Two debits of 20.00 each: taking the nearest entry for the first transaction
  // would leave the second without one of its window.
  struct Case {
    const char* name;
    std::vector<int> entry_days, txn_days;
    std::vector<std::size_t> expected;  // the entry of each transaction
  } cases[] = {
      {"the first's nearest is the second's only one", {10, 7}, {9, 12}, {1, 0}},
      // After a first import added the day-12 transaction: the same statement again
      // finds both, so that nothing is added twice.
      {"a second import", {7, 12}, {10, 12}, {0, 1}},
      {"no contest: each its nearest", {9, 12}, {10, 12}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RegisterEntry> entries;
    for (int day : c.entry_days) entries.push_back(entry(day, 0, 3, 2000));
    Statement s;
    for (int day : c.txn_days) s.transactions.push_back(txn(day, -2000));
    const MatchResult r = match_statement(s, entries);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(r.matches[i].kind, MatchKind::kMatched) << "transaction " << i;
      EXPECT_EQ(r.matches[i].entry, c.expected[i]) << "transaction " << i;
    }
    EXPECT_TRUE(r.outstanding.empty());
  }
}

TEST(StatementMatchTest, RegisterReconcileRule) {
  const std::vector<RegisterEntry> entries = {
      entry(1, 0, 2, 100000, "Yes"), entry(2, 0, 2, 5000, "no"), entry(3, 101, 1, 2500, "NO "),
      entry(4, 0, 4, 300, "")};  // blank: cleared
  const Reconciliation r = reconcile(entries);
  EXPECT_EQ(app::cents(r.checkbook_balance), 100000 + 5000 - 2500 - 300);
  EXPECT_EQ(app::cents(r.outstanding_deposits), 5000);
  EXPECT_EQ(app::cents(r.outstanding_debits), 2500);
  EXPECT_EQ(app::cents(r.bank_balance), app::cents(r.checkbook_balance) + 2500 - 5000);
}

}  // namespace
}  // namespace tw::tallyutil
