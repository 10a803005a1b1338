#pragma once
// tallyutil statement FILE.REG STATEMENT [--apply] [--add-unmatched] [--balance AMOUNT]
// [--account ID] [--date-order mdy|dmy|ymd]:
// reads a bank statement (OFX, QFX or QIF, told apart by their first lines; --account
// picks one of several accounts, --date-order says how QIF dates read), matches
// it to the register (statement_match.h) and prints the matches, the mismatches, the
// statement-only transactions and the entries still outstanding, then the reconcile
// figures with the marks as they stand after the statement (matched entries cleared,
// and with --add-unmatched the added entries counted), the statement's ending balance
// (LEDGERBAL, or --balance) and the difference. Only --apply writes: it marks every
// matched entry "Yes" (PUT) that is not so marked already, and with --add-unmatched it
// ADDs every statement-only transaction, marked "Yes" (a transaction of 0.00 is listed
// and never added). A statement that cannot be read or does not fit the register is
// refused before anything is written.

#include <iosfwd>

#include "tools/tallyutil/tallyutil_options.h"

namespace tw::tallyutil {

// options: statement's, read (operands FILE.REG and STATEMENT). Exit status: 0 done
// (whatever the difference), 1 a problem with the register or the statement's
// contents, 2 bad usage or a file that cannot be read.
int statement_command(const ParsedOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tw::tallyutil
