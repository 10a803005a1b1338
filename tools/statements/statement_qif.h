#pragma once
// QIF files (Quicken Interchange Format): header lines that begin with '!', then one
// record per transaction (or list item), each field a line that begins with its code
// letter, the record closed by a line "^".
//
// Read: the accounts of type Bank, Cash and CCard ("!Type:Bank" and so on, each after
// the "!Account" record that names it, or alone). Skipped: the lists ("!Type:Cat",
// "!Type:Class", "!Type:Memorized", "!Type:Security", "!Type:Prices", ...), the
// account list and descriptions ("!Account"), "!Option:" and "!Clear:" lines, and the
// investment and other accounts ("!Type:Invst", "!Type:Oth A", ...). A file of
// several accounts needs one chosen (choose_account, by name or position).
//
// Fields of a transaction:
//   D  date: three numbers with '/', '-' or '.' between them (blanks ignored), a four-
//      digit year first (YYYY-MM-DD) or last; a two-digit year with an apostrophe
//      before it (Quicken's 1/ 1'00) is 2000 and later, otherwise 00 to 49 are 2000 to
//      2049 and 50 to 99 are 1950 to 1999. The order of month and day is the option's,
//      or, without one, the one order all the account's dates fit; dates that fit both
//      month/day and day/month with another meaning are refused, never guessed.
//   T  amount (U the same, when T is missing): signed, at most two decimals, '.' as
//      decimal point and ',' grouping thousands in threes; with the two the other way
//      round ("-1.234,56"), or a ',' that cannot group ("-1,50"), ',' is the point
//   N  check number (other texts such as "DEP" or "ATM" say the transaction is no check)
//   P  payee, M memo; C, L, A, S, E, $ and other letters are read and left alone
// The text is taken as UTF-8 when it is valid UTF-8 and as Windows-1252 otherwise; a
// line ends in LF, CR LF or a lone CR.

#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "tools/statements/bank_statement.h"

namespace tw::tallyutil {

// True when the start of a file (a few hundred bytes) looks like QIF: its first line
// that is not blank begins with "!Type:" (any letter case) or "!Option" / "!Account".
bool looks_like_qif(std::string_view head);

enum class QifDateOrder { kAuto, kMdy, kDmy, kYmd };

// "mdy", "dmy" or "ymd" as an order; nullopt for any other text.
std::optional<QifDateOrder> qif_date_order(std::string_view text);

struct QifOptions {
  std::string account;  // the account to read where the file holds several ("": none)
  QifDateOrder date_order = QifDateOrder::kAuto;
};

// Reads a QIF file's bank, cash or card account. On success returns true with *out
// filled (format "QIF", no ending balance); otherwise false with *error naming the
// line and what is wrong.
bool read_qif_statement(std::istream& in, const QifOptions& options, Statement* out,
                        std::string* error);

}  // namespace tw::tallyutil
