#pragma once
// Printing checks through the check format: every register entry of a check-number
// range, each check exactly LINES lines long, its items placed where the compiled
// layout (DATA_FIELDS) says.

#include <string>

#include "app/shell/globals.h"
#include "runtime/print/detail_builder.h"

namespace tw::app {

class Tallywick;

// The check report: no page breaks, no header or footer, counters LINE_NO and PAGE_NO.
struct CheckReport {
  explicit CheckReport(Globals& g);
  Report report;
  Detail check_line;         // the 80-column print line, LF, CR, CR
  Detail empty_line;         // one blank, LF, CR, CR
  DetailFieldId print_line;  // check_line's 80 columns
};

// The 80-column print line of check line `line` for the register entry in t.REG: the
// items of the entries from `entry` (0-based) on whose ROW is `line`, placed left to
// right, a later entry overwriting an earlier one. Advances entry past them; returns
// false (and a blank line) when no entry lies on the line.
bool build_check_line(const Tallywick& t, int line, int& entry, std::string& print_line);

// Prints the checks numbered first to last of the current register in check-number
// order, with the format record read from the check-format file. Sets REQUEST to 1
// when a check was printed; otherwise leaves it and sets MESSAGE ("No checks within
// range", or the error's text when the format or the register cannot be read, in
// which case the printer is not touched).
void print_check_range(Tallywick& t, CheckReport& report, int first, int last);

}  // namespace tw::app
