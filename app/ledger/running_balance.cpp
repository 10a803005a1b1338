/*
 * Moves a balance forward or back by one entry's signed amount, rounding through Decimal<9, 2>.
 */
#include "app/ledger/running_balance.h"

namespace tw::app {

void RunningBalance::add(std::uint8_t type, double amount) {
  balance_ = balance_.get() + signed_amount(type, amount);
}

double RunningBalance::before(std::uint8_t type, double amount, const Decimal<9, 2>& after) {
  // Taking back a check adds it: 0.71 - (-0.29) = 1.00.
  const Decimal<9, 2> before = after.get() - signed_amount(type, amount);
  return before.get();
}

}  // namespace tw::app
