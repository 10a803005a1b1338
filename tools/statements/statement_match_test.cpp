#include "tools/statements/statement_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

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

StatementTransaction txn(int day, std::int64_t cents, int check = 0,
                         BankKind kind = BankKind::kOther) {
  StatementTransaction t;
  t.date = day_number(2024, 1, day);
  t.cents = cents;
  t.check_number = check;
  t.kind = check > 0 && cents < 0 ? BankKind::kCheck : kind;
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

TEST(StatementMatchTest, ChecksAreClearedOnlyByChecksAndCreditsWithNumbersAreDeposits) {
  const std::vector<RegisterEntry> entries = {
      entry(5, 101, 1, 2000),  // 0: check 101 of 20.00
      entry(6, 0, 2, 2500),    // 1: the deposit a first run added for a credit with number 4711
      entry(9, 102, 1, 1500),  // 2: check 102, which the bank books without its number
  };
  Statement s;
  s.transactions = {
      txn(5, -2000, 0, BankKind::kOther),     // a card purchase of the same amount, same day
      txn(6, 2500, 4711, BankKind::kCredit),  // money in with a number: the deposit
      txn(10, -1500, 0, BankKind::kCheck),    // a check without its number: by amount
      txn(11, 0, 0, BankKind::kOther),        // 0.00
  };
  const MatchResult r = match_statement(s, entries);
  EXPECT_EQ(r.matches[0].kind, MatchKind::kStatementOnly);
  EXPECT_EQ(r.matches[1].kind, MatchKind::kMatched);
  EXPECT_EQ(r.matches[1].entry, 1u);
  EXPECT_EQ(r.matches[2].kind, MatchKind::kMatched);
  EXPECT_EQ(r.matches[2].entry, 2u);
  EXPECT_EQ(r.matches[3].kind, MatchKind::kZero);
  EXPECT_EQ(r.outstanding, (std::vector<std::size_t>{0}));
}

TEST(StatementMatchTest, ManyEqualAmountsInOneWindowAllMatch) {
  // 20,000 debits of 20.00 within a week against as many entries, and 5,000 more
  // transactions than entries: every entry matched once, the rest statement-only.
  std::vector<RegisterEntry> entries;
  Statement s;
  for (int i = 0; i < 20000; ++i) {
    entries.push_back(entry(10 + i % 7, 0, 3, 2000));
    s.transactions.push_back(txn(10 + (i * 3) % 7, -2000));
  }
  for (int i = 0; i < 5000; ++i) s.transactions.push_back(txn(13, -2000));
  const MatchResult r = match_statement(s, entries);
  std::vector<int> taken(entries.size(), 0);
  std::size_t matched = 0;
  for (const StatementMatch& m : r.matches) {
    if (m.kind != MatchKind::kMatched) continue;
    ++matched;
    ++taken[*m.entry];
    EXPECT_LE(std::abs(entries[*m.entry].date() - s.transactions[m.transaction].date),
              kMatchWindowDays);
  }
  EXPECT_EQ(matched, entries.size());
  EXPECT_EQ(std::count(taken.begin(), taken.end(), 1), static_cast<long>(entries.size()));
}

// The most transactions any matching within the windows can pair (every pairing tried
// by augmenting paths over all entries), for the test below.
std::size_t most_matches(const Statement& s, const std::vector<RegisterEntry>& entries) {
  std::vector<int> owner(entries.size(), -1);
  std::function<bool(std::size_t, std::vector<bool>&)> place = [&](std::size_t t,
                                                                   std::vector<bool>& seen) {
    for (std::size_t e = 0; e < entries.size(); ++e) {
      const StatementTransaction& x = s.transactions[t];
      if (seen[e] || entries[e].signed_cents() != x.cents ||
          std::abs(entries[e].date() - x.date) > kMatchWindowDays) {
        continue;
      }
      seen[e] = true;
      if (owner[e] < 0 || place(static_cast<std::size_t>(owner[e]), seen)) {
        owner[e] = static_cast<int>(t);
        return true;
      }
    }
    return false;
  };
  std::size_t n = 0;
  for (std::size_t t = 0; t < s.transactions.size(); ++t) {
    std::vector<bool> seen(entries.size(), false);
    n += place(t, seen) ? 1 : 0;
  }
  return n;
}

TEST(StatementMatchTest, AsManyMatchAsTheWindowsAllowInRandomStatements) {
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    const int span = 2 + static_cast<int>(random() % 15);
    std::vector<RegisterEntry> entries;
    Statement s;
    for (std::size_t i = random() % 9; i > 0; --i) {
      entries.push_back(entry(1 + static_cast<int>(random() % span), 0, 3,
                              100 * (1 + static_cast<int>(random() % 2))));
    }
    for (std::size_t i = random() % 9; i > 0; --i) {
      s.transactions.push_back(
          txn(1 + static_cast<int>(random() % span), -100 * (1 + static_cast<int>(random() % 2))));
    }
    const MatchResult r = match_statement(s, entries);
    std::vector<bool> taken(entries.size(), false);
    std::size_t matched = 0;
    for (const StatementMatch& m : r.matches) {
      if (m.kind != MatchKind::kMatched) continue;
      ++matched;
      ASSERT_FALSE(taken[*m.entry]) << "round " << round;
      taken[*m.entry] = true;
      ASSERT_EQ(entries[*m.entry].signed_cents(), s.transactions[m.transaction].cents);
      ASSERT_LE(std::abs(entries[*m.entry].date() - s.transactions[m.transaction].date),
                kMatchWindowDays);
    }
    ASSERT_EQ(matched, most_matches(s, entries)) << "round " << round;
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
