#include "platform/printer_device.h"

#include <string>

#include "platform/file_printer.h"
#include "platform/pipe_printer.h"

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

std::unique_ptr<PrinterDevice> make_printer_device(const char* setting, Drives& drives) {
  std::string_view value = setting == nullptr ? std::string_view() : std::string_view(setting);
  if (value.empty()) return std::make_unique<FilePrinter>(drives, "C:PRN.TXT");
  if (value.front() == '|') return std::make_unique<PipePrinter>(std::string(value.substr(1)));
  return std::make_unique<FilePrinter>(std::string(value));
}

}  // namespace tw
