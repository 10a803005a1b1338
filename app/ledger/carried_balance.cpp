/*
 * Turns a carried amount in cents into register records: the amount is cut into parts that each
 * fit one record, then each part is added as a deposit or a withdrawal.
 */
#include "app/ledger/carried_balance.h"

#include "app/shell/statements.h"
#include "app/shell/tallywick.h"

namespace tw::app {

std::vector<std::int64_t> carried_amounts(std::int64_t cents) {
  const std::int64_t sign = cents < 0 ? -1 : 1;
  std::int64_t left = cents < 0 ? -cents : cents;
  std::vector<std::int64_t> amounts;
  // The body runs once before the test, so 0 still gives one entry of 0; 10,000,000 gives
  // 9,999,999, then 1.
  do {
    const std::int64_t part = left < kLargestEntryCents ? left : kLargestEntryCents;
    amounts.push_back(sign * part);
    left -= part;
  } while (left > 0);
  return amounts;
}

bool add_carried_balance(Tallywick& t, std::int64_t cents, std::int32_t date,
                         std::string_view remark, std::vector<std::uint32_t>* added) {
  for (const std::int64_t part : carried_amounts(cents)) {
    RegRecord& reg = t.REG;
    reg = RegRecord{};
    reg.DATE = date;
    reg.REMARK = remark;
    reg.RECONCILE = "Yes";
    // The sign only chooses the field below, and the size is what is stored: -143456 becomes a
    // withdrawal of 1434.56.
    const double amount = static_cast<double>(part < 0 ? -part : part) / 100.0;
    if (part < 0) {
      reg.ACTION_TYPE = static_cast<int>(kWithdrawal);
      reg.PAYEE = "Withdrawal";
      reg.CHECK_AMT = amount;
    } else {
      reg.ACTION_TYPE = static_cast<int>(kDeposit);
      reg.PAYEE = "Deposit";
      reg.DEPOSIT_AMT = amount;
    }
    t.reg_file.add();
    if (stop_on_error(t.rt)) return false;
    if (added != nullptr) added->push_back(t.reg_file.pointer());
  }
  return true;
}

}  // namespace tw::app
