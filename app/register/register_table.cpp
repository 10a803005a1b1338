#include "app/register/register_table.h"

#include "runtime/core/string_ops.h"

namespace tw::app {

void RegisterTable::take(const RegRecord& record, std::int32_t record_no) {
  entry.RECORD_NO = record_no;
  entry.DATE = record.DATE;
  entry.CHECK_NUMBER = record.CHECK_NUMBER;
  entry.TYPE = record.ACTION_TYPE;
  entry.MARK = record.RECONCILE;
  if (record.ACTION_TYPE.get() == kDeposit) {
    entry.AMOUNT = record.DEPOSIT_AMT;
  } else {
    entry.AMOUNT = record.CHECK_AMT;
  }
}

void RegisterTable::apply(Decimal<9, 2>& accumulator, const RegisterEntry& e) {
  if (e.TYPE.get() == kDeposit) {
    accumulator = accumulator.get() + e.AMOUNT.get();
  } else {
    accumulator = accumulator.get() - e.AMOUNT.get();
  }
}

std::int32_t RegisterTable::sort_and_recompute(std::int32_t remembered_record_no,
                                               Decimal<5, 0>& last_check_no) {
  table_.sort(entry.CHECK_NUMBER);
  table_.sort(entry.DATE);
  Decimal<9, 2> accumulator;
  std::int32_t highest = 0;
  const std::int32_t n = count();
  // Positions 1 to count() always hold an entry, and PUT follows the GET that fetched
  // it: neither can fail here.
  for (std::int32_t i = 1; i <= n; ++i) {
    (void)table_.get(i);
    apply(accumulator, entry);
    entry.BALANCE = accumulator;
    (void)table_.put();
    if (entry.CHECK_NUMBER.get() > highest) highest = entry.CHECK_NUMBER.get();
  }
  last_check_no = highest;
  return find(remembered_record_no);
}

void RegisterTable::recompute_from(std::int32_t p, Decimal<5, 0>& last_check_no) {
  Decimal<9, 2> accumulator;
  if (p > 1 && table_.get(p - 1).is_ok()) accumulator = entry.BALANCE;
  const std::int32_t n = count();
  // Positions 1 to count() always hold an entry, and PUT follows the GET that fetched
  // it: neither can fail here.
  for (std::int32_t i = std::max(p, 1); i <= n; ++i) {
    (void)table_.get(i);
    apply(accumulator, entry);
    entry.BALANCE = accumulator;
    (void)table_.put();
  }
  for (std::int32_t i = n; i >= 1; --i) {
    (void)table_.get(i);
    if (entry.TYPE.get() == kCheck) {
      last_check_no = entry.CHECK_NUMBER;
      return;
    }
  }
}

std::int32_t RegisterTable::find(std::int32_t record_no) {
  const std::int32_t n = count();
  for (std::int32_t i = 1; i <= n; ++i) {
    (void)table_.get(i);  // within 1 to count(): cannot fail
    if (entry.RECORD_NO.get() == record_no) return i;
  }
  return 0;
}

double RegisterTable::balance_before() const {
  Decimal<9, 2> before;
  if (entry.TYPE.get() == kDeposit) {
    before = entry.BALANCE.get() - entry.AMOUNT.get();
  } else {
    before = entry.BALANCE.get() + entry.AMOUNT.get();
  }
  return before.get();
}

Reconciliation RegisterTable::reconcile() {
  Decimal<9, 2> debits;
  Decimal<9, 2> deposits;
  const std::int32_t n = count();
  for (std::int32_t i = 1; i <= n; ++i) {
    (void)table_.get(i);  // within 1 to count(): cannot fail
    if (upper(entry.MARK.view()) != "NO ") continue;
    if (entry.TYPE.get() == kDeposit) {
      deposits = deposits.get() + entry.AMOUNT.get();
    } else {
      debits = debits.get() + entry.AMOUNT.get();
    }
  }
  Reconciliation r;
  if (n > 0 && table_.get(n).is_ok()) r.checkbook_balance = entry.BALANCE.get();
  r.outstanding_debits = debits.get();
  r.outstanding_deposits = deposits.get();
  r.bank_balance = r.checkbook_balance + r.outstanding_debits - r.outstanding_deposits;
  return r;
}

}  // namespace tw::app
