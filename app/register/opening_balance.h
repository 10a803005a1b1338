#pragma once
// The opening-balance entry the register screen adds after a clearing that took the
// head of the register.

#include "app/register/register_table.h"
#include "app/shell/tallywick.h"

namespace tw::app {

// On the register screen's table as it stood before the clearing: when its first entry
// is gone from the register, carries the balance before the first entry that is left
// into the register the day before it (add_carried_balance, remark "System Initial
// Deposit": a deposit, or a withdrawal when the balance is negative, over as many
// entries as its size takes), so that every remaining balance stays as it was. Adds
// nothing when the first entry is still there or none is left. A failed ADD shows the
// program stop screen. REQUIRES: the table's balances are computed.
void make_opening_balance(Tallywick& t, RegisterTable& before);

}  // namespace tw::app
