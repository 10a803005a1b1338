#pragma once
// The page handling behind the report statements: opening a report's output, page
// headers and footers, printing details, writing to the output. One writer serves one
// statement; its two re-entry guards keep page_header and page_footer from running
// inside themselves while a header's or footer's own report is being opened.

#include <cstddef>
#include <cstdint>

#include "runtime/core/runtime.h"
#include "runtime/print/report.h"

namespace tw {

class ReportWriter {
 public:
  explicit ReportWriter(Runtime& runtime) : runtime_(runtime) {}

  // Opens a closed report: lines on page 0, the output (standard printer, or the file
  // the device variable names; 4 with the error code set when that cannot be created),
  // line counter 1, page counter 0, then the first page header. An open report is
  // left alone.
  void open(Report& report);
  // Starts a page: page counter + 1, line counter 1, the header printed (line counter
  // then header lines + 1), lines on page 0. A failed write sets the error code.
  void page_header(Report& report);
  // Ends a page: fills the page to the body length with line feeds (after one CR) and
  // prints the footer. Nothing without a footer. A failed write sets the error code
  // and ends the footer there.
  void page_footer(Report& report);
  // Prints a detail of a report, with a page break (footer, header) first when it
  // would not fit the rest of the page.
  void print_detail(Report& report, Detail& detail);
  // Closes an open report: the final footer, then the output released (the printer's
  // job ended, a file closed); the handle becomes closed.
  void close(Report& report);
  // Writes bytes to the standard printer (details without a report, plain values) and
  // ends that job. Sets the error code when it fails.
  void write_to_printer(const void* bytes, std::size_t size);

 private:
  // Writes to the report's output; on failure sets the error code and returns false.
  bool write(const Report& report, const void* bytes, std::size_t size);
  void add_to_counter(const ValueRef& counter, std::int32_t amount);
  void fail(int dos_error);

  Runtime& runtime_;
  bool in_header_ = false;
  bool in_footer_ = false;
};

}  // namespace tw
