/*
 * Adds register entries one at a time to a running balance and, while they are outstanding, to a
 * sum of debits or of deposits. figures() derives the bank's balance from these three and can be
 * called at any point.
 */
#include "app/ledger/reconciliation.h"

namespace tw::app {

void ReconciliationTally::add(std::uint8_t type, double amount, std::string_view mark) {
  checkbook_.add(type, amount);
  if (!is_outstanding(mark)) return;
  if (is_deposit(type)) {
    deposits_ = deposits_.get() + amount;
  } else {
    debits_ = debits_.get() + amount;
  }
}

void ReconciliationTally::add(const RegRecord& record) {
  add(record.ACTION_TYPE.get(), entry_amount(record), record.RECONCILE.view());
}

Reconciliation ReconciliationTally::figures() const {
  Reconciliation r;
  r.checkbook_balance = checkbook_.get();
  r.outstanding_debits = debits_.get();
  r.outstanding_deposits = deposits_.get();
  // With 500.00 in the checkbook, 80.00 of debits and 200.00 of deposits outstanding, the bank
  // should show 380.00.
  r.bank_balance = r.checkbook_balance + r.outstanding_debits - r.outstanding_deposits;
  return r;
}

Reconciliation reconcile(const std::vector<RegisterEntry>& entries) {
  ReconciliationTally tally;
  for (const RegisterEntry& e : entries) tally.add(e.record);
  return tally.figures();
}

}  // namespace tw::app
