#include "app/register/register_table.h"

#include <algorithm>
#include <cstring>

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

Status RegisterTable::place_changed(std::int32_t old_position, std::int32_t* placed,
                                    Decimal<5, 0>& last_check_no) {
  // The binary search reads entries through the record: the changed one is kept aside.
  std::uint8_t changed[sizeof(RegisterRow)];
  std::memcpy(changed, static_cast<const void*>(&entry), sizeof changed);
  const double date = entry.DATE.get();
  const std::int32_t check = entry.CHECK_NUMBER.get();
  std::int32_t low = 1, high = count() + 1;  // the place is in [low, high]
  while (low < high) {
    const std::int32_t middle = low + (high - low) / 2;
    (void)table_.get(middle);  // within 1 to count(): cannot fail
    const double d = entry.DATE.get();
    if (d > date || (d == date && entry.CHECK_NUMBER.get() > check)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  std::memcpy(static_cast<void*>(&entry), changed, sizeof changed);
  const Status added = table_.add(low);
  *placed = added ? low : 0;
  // Balances before the lower place stay. From there on each is computed again; past
  // the higher place, once one comes out as it was, every later one is as it was too
  // (a balance follows from the one before and its own entry), and the rest are left.
  const std::int32_t from = added ? std::min(old_position, low) : old_position;
  const std::int32_t through = added ? std::max(old_position, low) : old_position;
  RunningBalance balance;
  if (from > 1 && table_.get(from - 1).is_ok()) balance = RunningBalance(entry.BALANCE);
  const std::int32_t n = count();
  // Positions 1 to count() always hold an entry, and PUT follows the GET that fetched
  // it: neither can fail here.
  for (std::int32_t i = std::max(from, 1); i <= n; ++i) {
    (void)table_.get(i);
    apply(balance, entry);
    const Decimal<9, 2>& after = balance.value();
    if (i > through && std::memcmp(entry.BALANCE.data(), after.data(), sizeof after) == 0) break;
    // The same type: its bytes are the value.
    std::memcpy(entry.BALANCE.data(), after.data(), sizeof after);
    (void)table_.put();
  }
  last_check_no = highest_check_number();
  if (*placed > 0) (void)table_.get(*placed);
  return added;
}

std::int32_t RegisterTable::highest_check_number() const {
  // Read from the entries' bytes in place: a SHORT is stored little-endian.
  const std::size_t at = static_cast<std::size_t>(entry.CHECK_NUMBER.data() -
                                                  reinterpret_cast<const std::uint8_t*>(&entry));
  std::int32_t highest = 0;
  const std::int32_t n = count();
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::uint8_t* e = table_.entry(i) + at;
    highest = std::max<std::int32_t>(highest, static_cast<std::int16_t>(e[0] | e[1] << 8));
  }
  return highest;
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
