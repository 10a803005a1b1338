#pragma once
// tallyutil report FILE.REG --html OUT.html [--from DATE] [--to DATE] [--title TEXT]
// [--entries N]: the register's period as one self-contained HTML page
// (tools/report/html_report_writer.h), written to OUT.html. DATE is YYYY-MM-DD; either
// end of the period may be left open. --title names the page (the register's file name
// unless given); --entries N shows only the newest N entries in the table (all unless
// given). The register is only read. The page is written beside OUT.html under another
// name and takes OUT.html's place only once it is whole.

#include <iosfwd>

#include "tools/tallyutil/tallyutil_options.h"

namespace tw::tallyutil {

// options: the register as the one operand; html, from, to, title and entries as
// values. Exit status: 0 written, 1 a problem with the register or with writing the
// page, 2 bad usage.
int report_command(const ParsedOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tw::tallyutil
