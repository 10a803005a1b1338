#pragma once
// The reconcile figures of a register: what the checkbook says, what has not cleared
// the bank yet, and so what the bank should show.

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/ledger/register_entry.h"
#include "app/ledger/running_balance.h"

namespace tw::app {

// The four figures of a reconciliation.
struct Reconciliation {
  double checkbook_balance = 0;     // the running balance after the last entry
  double outstanding_debits = 0;    // checks, withdrawals and charges marked "No"
  double outstanding_deposits = 0;  // deposits marked "No"
  double bank_balance = 0;          // checkbook + debits - deposits
};

// Works out a reconciliation entry by entry, in register order.
class ReconciliationTally {
 public:
  // Counts one entry: its signed amount into the checkbook balance and, when it is
  // outstanding (is_outstanding), its amount into the debits or the deposits by type.
  void add(std::uint8_t type, double amount, std::string_view mark);
  void add(const RegRecord& record);

  // The figures of the entries counted so far. The bank balance is worked out in REAL
  // from the three sums, each kept in DECIMAL(9,2).
  Reconciliation figures() const;

 private:
  RunningBalance checkbook_;
  Decimal<9, 2> debits_;
  Decimal<9, 2> deposits_;
};

// The reconciliation of entries in register order.
Reconciliation reconcile(const std::vector<RegisterEntry>& entries);

}  // namespace tw::app
