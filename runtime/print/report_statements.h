#pragma once
// The print statements: open a report, print a detail or a value, close a report. Each
// first sets the error code to 0; afterwards it holds the DOS error number of a
// failed write, or stays 0. A printer fault raises the critical-error prompt inside
// the write (Retry writes again, Ignore skips the write, Abort ends the program).

#include "runtime/core/runtime.h"
#include "runtime/core/value.h"
#include "runtime/print/report.h"

namespace tw {

// Opens the report's output and prints its first page header. Opening an open report
// does nothing (counters and page stay as they are).
void report_open(Runtime& runtime, Report& report);

// A detail of a report: its page header starts a new page (without a footer), its page
// footer ends the page, any other detail prints with page handling (opening the report
// first when it is closed). A detail without a report is filled and written straight
// to the standard printer.
void report_print(Runtime& runtime, Detail& detail);

// Any other value: its text (as assigned to a STRING) written to the standard printer.
void report_print(Runtime& runtime, const ValueRef& value);

// Prints the final page footer (filling the page) and releases the output. Closing a
// closed report does nothing.
void report_close(Runtime& runtime, Report& report);

}  // namespace tw
