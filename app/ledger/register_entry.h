#pragma once
// The rules of one register entry, over the typed register record: the amount its type
// uses, its signed effect on the balance, and whether it is still outstanding. Every
// figure of the register (running balances, reconcile figures, the report's balance,
// tallyutil's statement figures and journals) is computed through these rules.

#include <cstdint>
#include <string_view>

#include "app/shell/records.h"

namespace tw::app {

// A register record with its record number in the register file: the unit the register's
// figures are computed from, as read in one pass over the file. The members read the
// record through the rules below.
struct RegisterEntry {
  std::uint32_t record_no = 0;
  RegRecord record;

  std::int32_t date() const { return record.DATE.get(); }  // day number; 0 for none
  std::int16_t check_number() const { return record.CHECK_NUMBER.get(); }
  std::uint8_t type() const { return record.ACTION_TYPE.get(); }
  double amount() const;         // entry_amount
  double signed_amount() const;  // signed_amount
  std::int64_t signed_cents() const;
  bool outstanding() const;  // is_outstanding
  bool cleared() const { return !outstanding(); }
  bool marked_yes() const;  // is_marked_yes
};

// True for a deposit (action type 2): the only type that raises the balance.
bool is_deposit(std::uint8_t type);

// The amount the entry's type uses: REG:DEPOSIT_AMT for a deposit, REG:CHECK_AMT for a
// check, a withdrawal and a service charge (and for a type outside 1 to 4).
double entry_amount(const RegRecord& record);

// The entry's effect on the balance: +amount for a deposit, -amount for every other type.
double signed_amount(std::uint8_t type, double amount);
double signed_amount(const RegRecord& record);

// True when the mark (REG:RECONCILE), upper-cased and without trailing blanks, is "NO":
// the entry has not cleared the bank. Every other mark counts as cleared, a blank one too.
bool is_outstanding(std::string_view mark);
bool is_outstanding(const RegRecord& record);

// True when the mark, upper-cased and without trailing blanks, is "YES": the entry was
// reconciled, so clearing may delete it and a statement need not mark it again.
bool is_marked_yes(std::string_view mark);
bool is_marked_yes(const RegRecord& record);

// An amount in whole cents, rounded to the nearest (amounts are kept to two places).
std::int64_t cents(double amount);

}  // namespace tw::app
