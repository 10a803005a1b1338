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
// not read as a status or a code), the remark as a comment; a deposit moves its amount from the
// income account to the checking account, every other type from the checking account to the expense
// account. The checking account's balance is therefore the register's balance.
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
};

// "" when name can be an account name in a journal, else why not (empty, blanks at an
// end, two blanks in a row or a tab, which end an account name, or a ';' or line break).
std::string journal_account_problem(std::string_view name);

// Writes the journal transaction of a dated entry, followed by an empty line.
void write_journal_entry(const RegisterEntry& entry, const JournalAccounts& accounts,
                         std::ostream& out);

// The first line of a QIF bank file.
void write_qif_header(std::ostream& out);
// Writes the QIF record of a dated entry.
void write_qif_entry(const RegisterEntry& entry, std::ostream& out);

}  // namespace tw::tallyutil
