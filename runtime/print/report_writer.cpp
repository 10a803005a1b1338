/*
 * Turns report operations into bytes on the standard printer or a file, keeping the lines on the
 * page and the program's optional line and page counters in step. Opening picks the output and
 * starts the first page, a detail that does not fit runs the footer and then the header before it
 * is written, and closing prints the last footer before the output is released. A page break
 * learns of a failed step through the run time's error code, so that code must be 0 before a
 * detail is printed.
 */
#include "runtime/print/report_writer.h"

#include <cctype>
#include <string>

namespace tw {
namespace {

constexpr char kLineFeed = 0x0A;
constexpr char kCarriageReturn = 0x0D;

bool present(const ValueRef& v) { return v.data != nullptr; }

// Whether a device name means the standard printer.
bool names_printer(std::string_view name) {
  std::string upper;
  for (char c : name) {
    if (c != ' ') upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Blanks were dropped and letters raised above, so "prn" matches and an all-blank name also
  // selects the printer.
  return upper.empty() || upper == "PRN" || upper == "PRN:" || upper == "LPT1" || upper == "LPT1:";
}

// Marks a guard for the life of one page_header or page_footer.
class Guard {
 public:
  explicit Guard(bool& flag) : flag_(flag) { flag_ = true; }
  ~Guard() { flag_ = false; }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void ReportWriter::fail(int dos_error) {
  runtime_.set_error(static_cast<std::uint16_t>(dos_error));
}

void ReportWriter::add_to_counter(const ValueRef& counter, std::int32_t amount) {
  if (present(counter)) assign_long(counter, value_to_long(counter) + amount);
}

bool ReportWriter::write(const Report& report, const void* bytes, std::size_t size) {
  int error = 0;
  // A report can still be closed here when its header or footer belongs to no report or to another
  // one; its bytes then go to the printer.
  if (report.handle_ == kStandardPrinterHandle || report.handle_ == kReportClosed) {
    error = runtime_.printer().write(bytes, size);
  } else {
    std::size_t done = 0;
    error = runtime_.drives().write(report.handle_, bytes, size, &done);
  }
  if (error != 0) {
    fail(error);
    return false;
  }
  return true;
}

void ReportWriter::write_to_printer(const void* bytes, std::size_t size) {
  int error = runtime_.printer().write(bytes, size);
  if (error == 0) error = runtime_.printer().flush();
  if (error != 0) fail(error);
}

void ReportWriter::open(Report& report) {
  if (report.is_open()) return;
  const ReportDeclaration& d = report.declaration_;
  report.lines_on_page_ = 0;
  report.handle_ = kStandardPrinterHandle;
  if (present(d.device)) {
    std::string name = value_to_text(d.device);
    // For an all-blank name find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // name is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    name.erase(0, name.find_first_not_of(' '));
    if (!names_printer(name)) {
      DosHandle handle = 0;
      int error = runtime_.drives().create(name, &handle);
      if (error == 0 && handle >= 0 && handle < kReportClosed) {
        report.handle_ = static_cast<std::uint16_t>(handle);
      } else {
        fail(error != 0 ? error : 4);
      }
    }
  }
  if (present(d.line_counter)) assign_long(d.line_counter, 1);
  // Starts at 0 because page_header adds 1, which makes the first page read 1.
  if (present(d.page_counter)) assign_long(d.page_counter, 0);
  page_header(report);
}

void ReportWriter::page_header(Report& report) {
  if (in_header_) return;
  Guard guard(in_header_);
  const ReportDeclaration& d = report.declaration_;
  Detail* header = d.header;
  // Printing the header of a closed report by hand opens it here. The guard makes open's own
  // page_header call return at once, so the header prints once.
  if (header != nullptr && header->report() != nullptr) open(*header->report());
  add_to_counter(d.page_counter, 1);
  if (present(d.line_counter)) assign_long(d.line_counter, 1);
  if (header != nullptr) {
    header->fill_fields();
    if (write(report, header->text().data(), header->text().size()) && present(d.line_counter)) {
      assign_long(d.line_counter, header->line_count() + 1);
    }
  }
  report.lines_on_page_ = 0;
}

void ReportWriter::page_footer(Report& report) {
  const ReportDeclaration& d = report.declaration_;
  Detail* footer = d.footer;
  if (in_footer_ || footer == nullptr) return;
  Guard guard(in_footer_);
  if (footer->report() != nullptr) open(*footer->report());
  int fill = 0;
  // With body length 5 and 1 line printed, 4 line feeds are due. A page already longer than the
  // body gets none.
  if (d.body_length != 0 && report.lines_on_page_ <= d.body_length) {
    fill = d.body_length - report.lines_on_page_;
  }
  // Advanced before the fields are filled, so a footer field bound to the counter shows the line
  // the footer lands on.
  add_to_counter(d.line_counter, fill);
  footer->fill_fields();
  // One byte per write, as the carriage return and each line feed went to the printer.
  bool ok = write(report, &kCarriageReturn, 1);
  for (int k = 0; ok && k < fill; ++k) ok = write(report, &kLineFeed, 1);
  if (ok) ok = write(report, footer->text().data(), footer->text().size());
  // Lines on the page stay as they were, so the next detail that does not fit tries the break
  // again.
  if (!ok) return;
  add_to_counter(d.line_counter, footer->line_count());
  report.lines_on_page_ = static_cast<std::uint16_t>(report.lines_on_page_ + footer->line_count());
}

void ReportWriter::print_detail(Report& report, Detail& detail) {
  if (!report.is_open()) open(report);
  const ReportDeclaration& d = report.declaration_;
  // With body length 2 and 2 lines printed, a one-line detail makes 3 and breaks, while one
  // without line feeds makes 2 and stays.
  if (d.body_length != 0 && report.lines_on_page_ + detail.line_count() > d.body_length) {
    page_footer(report);
    if (runtime_.error_code() != 0) return;
    page_header(report);
    if (runtime_.error_code() != 0) return;
  }
  detail.fill_fields();
  if (!write(report, detail.text().data(), detail.text().size())) return;
  add_to_counter(d.line_counter, detail.line_count());
  report.lines_on_page_ = static_cast<std::uint16_t>(report.lines_on_page_ + detail.line_count());
}

void ReportWriter::close(Report& report) {
  if (!report.is_open()) return;
  // Must come before the handle is marked closed, because page_footer opens the footer's report if
  // it finds it closed.
  page_footer(report);
  if (report.handle_ == kStandardPrinterHandle) {
    int error = runtime_.printer().flush();
    // An error already set by the footer is kept rather than replaced by the flush error.
    if (error != 0 && runtime_.error_code() == 0) fail(error);
  } else {
    runtime_.drives().close(report.handle_);
  }
  report.handle_ = kReportClosed;
}

}  // namespace tw
