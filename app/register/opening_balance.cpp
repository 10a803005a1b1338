/*
 * Walks the old table in order until a record can still be read from the register file, skipping
 * those whose GET fails.
 */
#include "app/register/opening_balance.h"

#include "app/ledger/carried_balance.h"
#include "app/ledger/register_entry.h"
#include "app/shell/statements.h"

namespace tw::app {

void make_opening_balance(Tallywick& t, RegisterTable& table) {
  const std::int32_t n = table.count();
  for (std::int32_t i = 1; i <= n; ++i) {
    (void)table.get(i);  // within 1 to count(): cannot fail
    t.reg_file.get(static_cast<std::uint32_t>(table.entry.RECORD_NO.get()));
    if (failed(t.rt)) continue;
    // Position 1 still readable means the head was not cleared.
    if (i == 1) return;
    add_carried_balance(t, cents(table.balance_before()), table.entry.DATE.as_long() - 1,
                        "System Initial Deposit");
    return;
  }
}

}  // namespace tw::app
