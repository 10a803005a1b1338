#include "app/register/opening_balance.h"

#include "app/shell/statements.h"

namespace tw::app {

void make_opening_balance(Tallywick& t, RegisterTable& table) {
  const std::int32_t n = table.count();
  for (std::int32_t i = 1; i <= n; ++i) {
    (void)table.get(i);  // within 1 to count(): cannot fail
    t.reg_file.get(static_cast<std::uint32_t>(table.entry.RECORD_NO.get()));
    if (failed(t.rt)) continue;
    if (i == 1) return;
    t.REG = RegRecord{};
    RegRecord& r = t.REG;
    r.DATE = table.entry.DATE.as_long() - 1;
    r.ACTION_TYPE = static_cast<int>(kDeposit);
    r.PAYEE = "Deposit";
    r.REMARK = "System Initial Deposit";
    r.RECONCILE = "Yes";
    r.DEPOSIT_AMT = table.balance_before();
    t.reg_file.add();
    stop_on_error(t.rt);
    return;
  }
}

}  // namespace tw::app
