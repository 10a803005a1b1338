// The entry rules and the figures computed from them, over typed register records.

#include "app/ledger/register_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/ledger/reconciliation.h"
#include "app/ledger/running_balance.h"

namespace tw::app {
namespace {

// Both amounts are set whatever the type, so a case can fill the one its type must not read.
RegisterEntry entry(int type, double check_amt, double deposit_amt, const char* mark) {
  RegisterEntry e;
  e.record.ACTION_TYPE = type;
  e.record.CHECK_AMT = check_amt;
  e.record.DEPOSIT_AMT = deposit_amt;
  e.record.RECONCILE = mark;
  return e;
}

// A deposit counts its deposit amount as it stands, and the other types count minus the check
// amount. Only "No", in any letter case and with trailing blanks ignored, makes an entry
// outstanding, so cleared() is wider than marked_yes(): a blank mark is cleared without being
// "Yes".
TEST(RegisterEntryTest, TheTypeChoosesTheAmountAndItsSignAndTheMarkWhetherItCleared) {
  struct Case {
    int type;
    double check_amt, deposit_amt;
    const char* mark;
    double signed_amount;
    bool outstanding, marked_yes;
  };
  const Case cases[] = {
      {kCheck, 45.2, 9, "No ", -45.2, true, false},  // the other amount is not read
      {kDeposit, 9, 100, "no", 100, true, false},
      {kDeposit, 0, -60, "Yes", -60, false, true},  // a carried balance may be negative
      {kWithdrawal, 20, 0, "NO", -20, true, false},
      {kServiceCharge, 1.5, 0, "   ", -1.5, false, false},  // blank: cleared, not "Yes"
      {kCheck, 3, 0, "yEs", -3, false, true},
      {kCheck, 3, 0, " No", -3, false, false},  // a leading blank is another mark
  };
  for (const Case& c : cases) {
    const RegisterEntry e = entry(c.type, c.check_amt, c.deposit_amt, c.mark);
    SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " mark '" + c.mark + "'");
    EXPECT_DOUBLE_EQ(e.signed_amount(), c.signed_amount);
    EXPECT_EQ(e.signed_cents(), cents(c.signed_amount));
    EXPECT_EQ(e.outstanding(), c.outstanding);
    EXPECT_EQ(e.cleared(), !c.outstanding);
    EXPECT_EQ(e.marked_yes(), c.marked_yes);
  }
}

TEST(RegisterEntryTest, TheRunningBalanceStaysInCentsAndCanBeTakenBack) {
  RunningBalance balance;
  // 0.1 has no exact binary form, and ten of them summed as plain doubles give 0.9999999999999999;
  // rounding to cents at each step gives exactly 1.
  for (int i = 0; i < 10; ++i) balance.add(kDeposit, 0.1);  // ten times 0.10
  EXPECT_EQ(balance.value().text(), "1");
  balance.add(kCheck, 0.29);
  EXPECT_EQ(cents(balance.get()), 71);
  EXPECT_DOUBLE_EQ(RunningBalance::before(kCheck, 0.29, balance.value()), 1);
  // before() is static and leaves the balance at 0.71, so this check starts from the same value as
  // the one above.
  EXPECT_DOUBLE_EQ(RunningBalance::before(kDeposit, 0.71, balance.value()), 0);
}

TEST(RegisterEntryTest, TheReconciliationCountsOutstandingEntriesByDirection) {
  const std::vector<RegisterEntry> entries = {
      entry(kDeposit, 0, 1000, "Yes"), entry(kCheck, 45.2, 0, "No"),
      entry(kWithdrawal, 20, 0, "no"), entry(kDeposit, 0, 12.34, "NO"),
      entry(kDeposit, 0, -60, "Yes"),  entry(kServiceCharge, 1.5, 0, "")};
  const Reconciliation r = reconcile(entries);
  EXPECT_EQ(cents(r.checkbook_balance), 100000 - 4520 - 2000 + 1234 - 6000 - 150);
  // The service charge of 1.50 has an empty mark, so it lowers the checkbook balance but is not an
  // outstanding debit.
  EXPECT_EQ(cents(r.outstanding_debits), 4520 + 2000);
  EXPECT_EQ(cents(r.outstanding_deposits), 1234);
  // The bank has not yet seen outstanding entries, so debits are added back and deposits taken
  // off: 885.64 + 65.20 - 12.34 = 938.50.
  EXPECT_EQ(cents(r.bank_balance), cents(r.checkbook_balance) + 6520 - 1234);
}

}  // namespace
}  // namespace tw::app
