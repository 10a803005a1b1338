#pragma once
// The printer for a modern printer or spooler (TALLYWICK_PRINTER_ENCODING=utf-8): what
// is printed in the PC character set goes on to the sink as UTF-8 text with LF line
// ends. The PC's printouts end a line with LF followed by one or more CRs (the carriage
// return after the paper feed); a line feed here also returns the carriage, so a CR at
// the start of a line does nothing and is dropped, and so is a CR just before a line
// feed or at the end of a job. A CR inside a line (an overprint) is kept. The upper half
// of the character set becomes the UTF-8 of its glyph (cp437.h); control bytes and ASCII
// pass unchanged.

#include <memory>
#include <string>

#include "platform/printer_device.h"

namespace tw {

class Utf8Printer final : public PrinterDevice {
 public:
  explicit Utf8Printer(std::unique_ptr<PrinterDevice> sink) : sink_(std::move(sink)) {}

  void set_critical_error_handler(CriticalErrorHandler* handler) override {
    sink_->set_critical_error_handler(handler);
  }
  // Converts the bytes and writes them to the sink; returns the sink's result.
  int write(const void* bytes, std::size_t size) override;
  // Ends the job on the sink; the next job starts at the start of a line.
  int flush() override;

 private:
  std::unique_ptr<PrinterDevice> sink_;
  bool at_line_start_ = true;
  bool pending_cr_ = false;  // a CR inside a line, kept unless a line end follows
};

}  // namespace tw
