#pragma once
// The register as a plain-text accounting journal and as a QIF bank file.
//
// Journal (what hledger and ledger read): one transaction per entry,
//
//   2024-01-05 * (101) Gas Company  ; the remark
//       expenses:unknown                45.20
//       assets:checking                -45.20
//
// the date, "*" for an entry that has cleared (a mark other than "No"), the check
// number as the code, the payee (a ';' in it, which would begin a comment, written as
// ','; one that begins with '*', '!' or '(' behind an empty code "()", so that it is
// not read as a status or a code), the remark as a comment (on a line of its own below
// an entry without a payee, where ledger would take it for the payee); a deposit moves
// its amount from the income account to the checking account, every other type from the
// checking account to the expense account. An opening balance (a deposit that is the
// register's first entry with the payee "Deposit", or whose remark is "System Initial
// Deposit" or "System Carried Balance", as clearing writes them) comes from the equity
// account instead. The checking account's balance is therefore the register's
// balance. The journal begins by declaring its four accounts and its commodity (the
// plain amounts without a symbol), so that `hledger check --strict` passes.
//
// QIF: "!Type:Bank", then per entry D (MM/DD/YYYY), T (signed amount), N (check
// number, for checks), P, M (remark), C ("X" when cleared) and "^".
//
// Entries without a date have no place in either and are left out (the caller counts
// them); texts are UTF-8 with control characters as blanks.

#include <ostream>
#include <string>
#include <string_view>

#include "tools/statements/register_entries.h"

namespace tw::tallyutil {

struct JournalAccounts {
  std::string checking = "assets:checking";
  std::string expense = "expenses:unknown";
  std::string income = "income:unknown";
  std::string equity = "equity:opening balances";
};

// Writes the account and commodity declarations that begin a journal.
void write_journal_header(const JournalAccounts& accounts, std::ostream& out);

// True when entry is an opening balance (above); first: it is the register's first
// entry in date order.
bool is_opening_balance(const RegisterEntry& entry, bool first);

// "" when name can be an account name in a journal, else why not (empty, blanks at an
// end, two blanks in a row or a tab, which end an account name, or a ';' or line break).
std::string journal_account_problem(std::string_view name);

// Writes the journal transaction of a dated entry, followed by an empty line;
// opening_balance books it against the equity account.
void write_journal_entry(const RegisterEntry& entry, const JournalAccounts& accounts,
                         bool opening_balance, std::ostream& out);

// The first line of a QIF bank file.
void write_qif_header(std::ostream& out);
// Writes the QIF record of a dated entry.
void write_qif_entry(const RegisterEntry& entry, std::ostream& out);

}  // namespace tw::tallyutil
