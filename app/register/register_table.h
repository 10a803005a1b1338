#pragma once
// The register screen's memory table: one entry per register record, kept in date
// order (check number within a date, file order within both), with the running
// balance of every entry. The table is filled once from the register file and then
// kept up to date entry by entry, so that paging never reads the whole file again.

#include <cstdint>

#include "app/ledger/reconciliation.h"
#include "app/ledger/running_balance.h"
#include "app/register/register_texts.h"
#include "app/shell/records.h"
#include "runtime/core/memory_table.h"
#include "runtime/core/status.h"
#include "runtime/core/variables.h"

namespace tw::app {

// One row of the table (25 bytes), in this field order: the figures of one register
// entry (app/ledger's rules read them) and its running balance.
struct RegisterRow {
  Long RECORD_NO;         // the register record's number in its file
  Decimal<7, 0> DATE;     // REG:DATE (the day number)
  Short CHECK_NUMBER;     // REG:CHECK_NUMBER
  Decimal<9, 2> BALANCE;  // the running balance after this entry
  Decimal<7, 2> AMOUNT;   // REG:CHECK_AMT, or REG:DEPOSIT_AMT for a deposit
  Byte TYPE;              // REG:ACTION_TYPE
  String<3> MARK;         // REG:RECONCILE
};
static_assert(sizeof(RegisterRow) == 25);

class RegisterTable {
 public:
  RegisterTable() = default;
  RegisterTable(const RegisterTable&) = delete;
  RegisterTable& operator=(const RegisterTable&) = delete;

  // The table's record: what get() fetched last, and what add() copies in.
  RegisterRow entry;

  // Fills the record from a register record with its record number: date, check
  // number, type, mark and the amount its type uses; the balance is left alone. The
  // record's payee and remark are kept in texts().
  void take(const RegRecord& record, std::int32_t record_no);
  // Appends a copy of the record; error 8 when memory runs out.
  Status add() { return table_.add(); }
  // Copies entry `position` (from 1) into the record; error 30 when there is none.
  Status get(std::int32_t position) { return table_.get(position); }
  // Writes the record over the entry fetched last; error 31 when there is none.
  Status put() { return table_.put(); }
  // Removes the entry fetched last; error 31 when there is none.
  Status erase() { return table_.erase(); }
  std::int32_t count() const { return table_.count(); }
  // Empties the table and gives its memory back, the texts' too.
  void free() {
    table_.free();
    texts_.clear();
  }
  // The payee and remark of every entry taken, by record number (Find reads them).
  const RegisterTexts& texts() const { return texts_; }
  // Caps the memory the entries may take (tests of a table that cannot grow).
  void set_memory_limit(std::size_t bytes) { table_.set_memory_limit(bytes); }

  // Sorts stably by check number and then by date, which leaves the entries in date
  // order, check number within a date and earlier order within both; then computes
  // every balance from 0 and sets last_check_no to the highest check number. Returns
  // the position of the entry with remembered_record_no (left in the record), or 0.
  std::int32_t sort_and_recompute(std::int32_t remembered_record_no, Decimal<5, 0>& last_check_no);
  // Puts the record (the new contents of an entry that was erased from position
  // old_position) where the sort would put it: after every entry of an earlier date, or
  // of the same date and a lower or equal check number, found by binary search in the
  // sorted table. Then recomputes the balances from the lower of old_position and its
  // new position, and sets last_check_no to the highest check number, as
  // sort_and_recompute does. *placed is its new position (left in the record), 0 when
  // it could not be added (error 8; the balances are recomputed without it).
  Status place_changed(std::int32_t old_position, std::int32_t* placed,
                       Decimal<5, 0>& last_check_no);
  // Recomputes the balances from position p to the end after the entry at p was
  // removed: from 0 when p is 1, else from the balance of entry p - 1. last_check_no
  // becomes the check number of the last check (type 1), unchanged when there is none.
  void recompute_from(std::int32_t p, Decimal<5, 0>& last_check_no);
  // The position of the entry with that record number (left in the record), or 0.
  std::int32_t find(std::int32_t record_no);
  // The balance just before the entry in the record: its signed amount taken back from
  // its balance.
  double balance_before() const;
  // The reconciliation of the whole table, in table order (app/ledger's rules).
  Reconciliation reconcile();

  // Adds the row's entry to a running balance.
  static void apply(RunningBalance& balance, const RegisterRow& row);

 private:
  // The highest check number of all entries (0 when none is above 0).
  std::int32_t highest_check_number() const;

  MemoryTable table_{group_ref(entry)};
  RegisterTexts texts_;
};

}  // namespace tw::app
