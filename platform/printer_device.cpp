/*
 * Turns printer settings given as text into values and devices, and raises the one fault the sinks
 * share. No state is kept between calls: printer_wait_ms yields milliseconds in the unit
 * make_printer_device takes, and the sink built there can go to encode_printer, which takes
 * ownership and either wraps it or hands it back.
 */
#include "platform/printer_device.h"

#include <string>

#include "platform/file_printer.h"
#include "platform/pipe_printer.h"
#include "platform/utf8_printer.h"

namespace tw {

std::optional<CriticalAction> raise_printer_fault(CriticalErrorHandler* handler) {
  if (handler == nullptr) return std::nullopt;
  CriticalError e;
  e.device = CriticalDevice::kCharacter;
  e.device_name = "PRN     ";
  e.writing = true;
  e.dos_error = 2;
  return handler->on_critical_error(e);
}

int printer_wait_ms(const char* setting) {
  if (setting == nullptr || *setting == '\0') return PipePrinter::kDefaultWaitMs;
  int seconds = 0;
  for (const char* p = setting; *p != '\0'; ++p) {
    // The range test runs before a digit is added, so seconds stays at or below 36009 and a long
    // digit string cannot overflow: "99999" reaches 9999 and is rejected at the fifth digit.
    if (*p < '0' || *p > '9' || seconds > 3600) return PipePrinter::kDefaultWaitMs;
    seconds = seconds * 10 + (*p - '0');
  }
  return seconds >= 1 && seconds <= 3600 ? seconds * 1000 : PipePrinter::kDefaultWaitMs;
}

std::unique_ptr<PrinterDevice> make_printer_device(const char* setting, Drives& drives,
                                                   int wait_ms) {
  std::string_view value = setting == nullptr ? std::string_view() : std::string_view(setting);
  // Must stay ahead of front(), which is undefined on an empty view.
  if (value.empty()) return std::make_unique<FilePrinter>(drives, "C:PRN.TXT");
  if (value.front() == '|') {
    return std::make_unique<PipePrinter>(std::string(value.substr(1)), wait_ms);
  }
  return std::make_unique<FilePrinter>(std::string(value));
}

std::optional<PrinterEncoding> printer_encoding(const char* setting) {
  std::string value;
  for (const char* p = setting; p != nullptr && *p != '\0'; ++p) {
    // Folds ASCII letters only, independent of the locale: "UTF8" becomes "utf8".
    value += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
  }
  if (value.empty() || value == "cp437") return PrinterEncoding::kCp437;
  if (value == "utf-8" || value == "utf8") return PrinterEncoding::kUtf8;
  return std::nullopt;
}

std::unique_ptr<PrinterDevice> encode_printer(std::unique_ptr<PrinterDevice> sink,
                                              PrinterEncoding encoding) {
  if (encoding == PrinterEncoding::kUtf8) return std::make_unique<Utf8Printer>(std::move(sink));
  return sink;
}

}  // namespace tw
