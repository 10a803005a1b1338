#pragma once
// The register's running balance: the entries' signed amounts added up in date order
// from 0, kept in DECIMAL(9,2) and rounded to cents at every step, as the register
// screen shows it and the register report prints it.

#include <cstdint>

#include "app/ledger/register_entry.h"
#include "runtime/core/variables.h"

namespace tw::app {

class RunningBalance {
 public:
  RunningBalance() = default;
  // A balance that goes on from an earlier entry's balance.
  explicit RunningBalance(const Decimal<9, 2>& start) : balance_(start) {}

  // Adds the next entry: its amount for a deposit, minus its amount for the other types.
  void add(std::uint8_t type, double amount);
  void add(const RegRecord& record) { add(record.ACTION_TYPE.get(), entry_amount(record)); }

  // The balance after the entries added so far.
  const Decimal<9, 2>& value() const { return balance_; }
  double get() const { return balance_.get(); }

  // The balance just before an entry, from the balance after it: the entry's signed
  // amount taken back.
  static double before(std::uint8_t type, double amount, const Decimal<9, 2>& after);

 private:
  Decimal<9, 2> balance_;
};

}  // namespace tw::app
