#pragma once
// QIF bank files (Quicken Interchange Format): a "!Type:Bank" header line, then one
// record per transaction, each field a line that begins with its code letter, the
// record closed by a line "^":
//
//   D  date: M/D/YYYY, M/D/YY, M/D'YY (the apostrophe marks 2000 and later), with '-' or
//      '.' in place of '/', or a four-digit year first (YYYY-MM-DD); blanks are ignored
//   T  amount (U the same, when T is missing): signed, '.' as decimal point, ',' may
//      group thousands
//   N  check number (other texts such as "DEP" or "ATM" say the transaction is no check)
//   P  payee, M memo; C, L, A, S, E, $ and other letters are read and left alone
//
// Two-digit years with '/' are 2000 to 2049 for 00 to 49, else 1950 to 1999. A file
// whose header names another account type (Invst, CCard, ...) is refused. The text is
// taken as UTF-8 when it is valid UTF-8 and as Windows-1252 otherwise.

#include <istream>
#include <string>
#include <string_view>

#include "tools/statements/bank_statement.h"

namespace tw::tallyutil {

// True when the start of a file (a few hundred bytes) looks like QIF: its first line
// that is not blank begins with "!Type:" (any letter case) or "!Option" / "!Account".
bool looks_like_qif(std::string_view head);

// Reads a QIF bank file. On success returns true with *out filled (format "QIF", no
// ending balance); otherwise false with *error naming the line and what is wrong.
bool read_qif_statement(std::istream& in, Statement* out, std::string* error);

}  // namespace tw::tallyutil
