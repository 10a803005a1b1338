#pragma once
// tallyutil export FILE.REG [--format csv|ledger|qif] [--account NAME]
// [--expense-account NAME] [--income-account NAME]: the register in date order as CSV
// (the default, tallyutil_commands.h), as a journal for hledger and ledger, or as a QIF
// bank file (journal_export.h), on standard output. The account options belong to the
// journal; entries without a date are left out of journal and QIF, with a warning.

#include <iosfwd>

#include "tools/tallyutil/tallyutil_options.h"

namespace tw::tallyutil {

// options: export's, read (operand FILE.REG; --format and the account options). Exit
// status: 0 done, 1 a problem with the register or entries left out, 2 bad usage.
int export_format_command(const ParsedOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tw::tallyutil
