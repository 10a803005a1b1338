/*
 * Decides from an entry's type and reconcile mark how it counts in the register's figures. The
 * type selects the amount field and then the sign, and the signed amount can be rounded to whole
 * cents. The RegisterEntry members only forward to these free functions, so a rule is changed in
 * one place.
 */
#include "app/ledger/register_entry.h"

#include <cmath>

#include "runtime/core/string_ops.h"

namespace tw::app {

bool is_deposit(std::uint8_t type) { return type == kDeposit; }

double entry_amount(const RegRecord& record) {
  return is_deposit(record.ACTION_TYPE.get()) ? record.DEPOSIT_AMT.get() : record.CHECK_AMT.get();
}

double signed_amount(std::uint8_t type, double amount) {
  return is_deposit(type) ? amount : -amount;
}

double signed_amount(const RegRecord& record) {
  return signed_amount(record.ACTION_TYPE.get(), entry_amount(record));
}

bool is_outstanding(std::string_view mark) { return clip(upper(mark)) == "NO"; }
bool is_outstanding(const RegRecord& record) { return is_outstanding(record.RECONCILE.view()); }

bool is_marked_yes(std::string_view mark) { return clip(upper(mark)) == "YES"; }
bool is_marked_yes(const RegRecord& record) { return is_marked_yes(record.RECONCILE.view()); }

// Rounds instead of truncating because 1.15 * 100 comes out just below 115 in binary floating
// point and would otherwise lose a cent.
std::int64_t cents(double amount) { return std::llround(amount * 100); }

double RegisterEntry::amount() const { return entry_amount(record); }
// The app:: qualifier is needed because inside the member its own name hides the free function.
double RegisterEntry::signed_amount() const { return app::signed_amount(record); }
std::int64_t RegisterEntry::signed_cents() const { return cents(signed_amount()); }
bool RegisterEntry::outstanding() const { return is_outstanding(record); }
bool RegisterEntry::marked_yes() const { return is_marked_yes(record); }

}  // namespace tw::app
