#pragma once
// Register entries as the statement matching and the journal exports see them: the
// fields of a register record (107 bytes) decoded, texts in UTF-8, amounts in cents,
// and the register screen's reconcile figures over a list of them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw::tallyutil {

struct RegisterEntry {
  std::uint32_t record = 0;         // the record number in the register file
  std::int32_t date = 0;            // day number; 0 for an entry without a date
  std::int16_t check_number = 0;    // 0 for entries that are not checks
  std::uint8_t type = 0;            // 1 check, 2 deposit, 3 withdrawal, 4 service charge
  std::int64_t check_cents = 0;     // REG:CHECK_AMT
  std::int64_t deposit_cents = 0;   // REG:DEPOSIT_AMT
  std::string payee, remark, mark;  // UTF-8, without trailing blanks

  // The entry's effect on the balance: its deposit amount for a deposit, minus its
  // check amount for every other type.
  std::int64_t signed_cents() const;
  // True unless the mark, upper-cased and without trailing blanks, is "NO" (any other
  // mark counts as cleared, a blank one too).
  bool cleared() const;
};

// The entry of a register record with record number `record`.
RegisterEntry register_entry_from_record(const std::uint8_t* record, std::uint32_t number);

// A new register record (107 bytes) for entry: every field from it, REG:TAX and
// REG:ACCOUNT blank; payee, remark and mark converted to the PC character set and cut
// to their fields. REQUIRES: the amounts within 99999.99 either way.
void register_record_from_entry(const RegisterEntry& entry, std::uint8_t* record);

// Writes the mark (e.g. "Yes") into a register record's REG:RECONCILE.
void set_register_mark(std::string_view mark, std::uint8_t* record);

// UTF-8 text in the PC character set (code page 437), blank-padded to width bytes and
// cut there; a character the PC cannot show becomes '?', and so does a byte that is
// not part of valid UTF-8. Control characters become blanks.
std::string pc_text(std::string_view utf8, std::size_t width);

// The reconcile window's figures, in cents.
struct Reconciliation {
  std::int64_t checkbook = 0;            // the running balance after the last entry
  std::int64_t outstanding_debits = 0;   // entries marked "No" that are not deposits
  std::int64_t outstanding_credits = 0;  // deposits marked "No"
  std::int64_t bank = 0;                 // checkbook + debits - credits
};

// The reconcile figures of the entries as they stand.
Reconciliation reconcile(const std::vector<RegisterEntry>& entries);

}  // namespace tw::tallyutil
