/*
 * Each statement clears the error code and then runs on its own ReportWriter, so the code left
 * afterwards belongs to that statement and the page guards never carry over to the next one.
 */
#include "runtime/print/report_statements.h"

#include "runtime/print/report_writer.h"

namespace tw {

void report_open(Runtime& runtime, Report& report) {
  runtime.clear_error();
  ReportWriter(runtime).open(report);
}

void report_print(Runtime& runtime, Detail& detail) {
  runtime.clear_error();
  ReportWriter writer(runtime);
  Report* report = detail.report();
  if (report == nullptr) {
    detail.fill_fields();
    writer.write_to_printer(detail.text().data(), detail.text().size());
  } else if (report->declaration().header == &detail) {
    // Header and footer are recognised by address, so a different detail with the same text prints
    // as an ordinary one.
    writer.page_header(*report);
  } else if (report->declaration().footer == &detail) {
    writer.page_footer(*report);
  } else {
    writer.print_detail(*report, detail);
  }
}

void report_print(Runtime& runtime, const ValueRef& value) {
  runtime.clear_error();
  std::string text = value_to_text(value);
  ReportWriter(runtime).write_to_printer(text.data(), text.size());
}

void report_close(Runtime& runtime, Report& report) {
  runtime.clear_error();
  ReportWriter(runtime).close(report);
}

}  // namespace tw
