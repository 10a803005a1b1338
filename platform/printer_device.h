#pragma once
// The DOS printer device PRN. TALLYWICK_PRINTER names the sink: a file path (appended
// to) or "|command" (a command the output is piped to, such as "|lp"). The default is
// the file PRN.TXT in the current directory. A sink that cannot be opened or written
// raises the critical-error prompt as a printer fault would ("PRN     ", error 2);
// Retry tries again, Ignore drops the write as if it had succeeded.

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/critical_error.h"

namespace tw {

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  virtual void set_critical_error_handler(CriticalErrorHandler* handler) = 0;
  // Writes the bytes exactly as given. Returns 0, or a DOS error number when the write
  // failed and the handler did not choose Ignore.
  virtual int write(const void* bytes, std::size_t size) = 0;
  // Ends a print job (flushes; closes a pipe so the command runs).
  virtual int flush() = 0;
};

class Drives;

// Raises the printer fault every sink reports ("PRN     ", error 2, a write) and returns
// the handler's answer; nullopt when there is no handler.
std::optional<CriticalAction> raise_printer_fault(CriticalErrorHandler* handler);

// The sink TALLYWICK_PRINTER names: nullptr or "" gives the file PRN.TXT in the current
// directory of drive C: (resolved through drives when a job starts); "|command" a
// PipePrinter that waits wait_ms for the command; anything else a FilePrinter appending
// to that host path. drives must outlive the result.
std::unique_ptr<PrinterDevice> make_printer_device(const char* setting, Drives& drives,
                                                   int wait_ms = 30000);

// What the printer is sent: the PC's own bytes (code page 437, LF CR line ends), or
// UTF-8 with LF line ends (utf8_printer.h).
enum class PrinterEncoding { kCp437, kUtf8 };

// The encoding TALLYWICK_PRINTER_ENCODING names: nullptr, "" or "cp437" the PC's bytes;
// "utf-8" or "utf8" UTF-8 (either in any case); nullopt for anything else.
std::optional<PrinterEncoding> printer_encoding(const char* setting);

// The device that sends what is printed to sink in the encoding.
std::unique_ptr<PrinterDevice> encode_printer(std::unique_ptr<PrinterDevice> sink,
                                              PrinterEncoding encoding);

// The wait of TALLYWICK_PRINTER_TIMEOUT in milliseconds: whole seconds from 1 to 3600;
// nullptr, "" or anything else gives the default of 30 seconds.
int printer_wait_ms(const char* setting);

}  // namespace tw
