#include "app/register/register_table.h"

namespace tw::app {

void RegisterTable::take(const RegRecord& record, std::int32_t record_no) {
  entry.RECORD_NO = record_no;
  entry.DATE = record.DATE;
  entry.CHECK_NUMBER = record.CHECK_NUMBER;
  entry.TYPE = record.ACTION_TYPE;
  entry.MARK = record.RECONCILE;
  entry.AMOUNT = entry_amount(record);
  texts_.keep(record_no, record);
}

void RegisterTable::apply(RunningBalance& balance, const RegisterRow& row) {
  balance.add(row.TYPE.get(), row.AMOUNT.get());
}

std::int32_t RegisterTable::sort_and_recompute(std::int32_t remembered_record_no,
                                               Decimal<5, 0>& last_check_no) {
  table_.sort(entry.CHECK_NUMBER);
  table_.sort(entry.DATE);
  RunningBalance balance;
  std::int32_t highest = 0;
  const std::int32_t n = count();
  // Positions 1 to count() always hold an entry, and PUT follows the GET that fetched
  // it: neither can fail here.
  for (std::int32_t i = 1; i <= n; ++i) {
    (void)table_.get(i);
    apply(balance, entry);
    entry.BALANCE = balance.value();
    (void)table_.put();
    if (entry.CHECK_NUMBER.get() > highest) highest = entry.CHECK_NUMBER.get();
  }
  last_check_no = highest;
  return find(remembered_record_no);
}

void RegisterTable::recompute_from(std::int32_t p, Decimal<5, 0>& last_check_no) {
  RunningBalance balance;
  if (p > 1 && table_.get(p - 1).is_ok()) balance = RunningBalance(entry.BALANCE);
  const std::int32_t n = count();
  // Positions 1 to count() always hold an entry, and PUT follows the GET that fetched
  // it: neither can fail here.
  for (std::int32_t i = std::max(p, 1); i <= n; ++i) {
    (void)table_.get(i);
    apply(balance, entry);
    entry.BALANCE = balance.value();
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
  return RunningBalance::before(entry.TYPE.get(), entry.AMOUNT.get(), entry.BALANCE);
}

Reconciliation RegisterTable::reconcile() {
  ReconciliationTally tally;
  const std::int32_t n = count();
  for (std::int32_t i = 1; i <= n; ++i) {
    (void)table_.get(i);  // within 1 to count(): cannot fail
    tally.add(entry.TYPE.get(), entry.AMOUNT.get(), entry.MARK.view());
  }
  return tally.figures();
}

}  // namespace tw::app
