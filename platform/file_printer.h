#pragma once
// The printer as a host file the output is appended to. A job opens the file at its
// first write and closes it at flush(); a file that cannot be opened or written raises
// the printer fault (printer_device.h): Retry tries the open or the rest of the write
// again, Ignore drops the bytes and reports success, Abort returns the DOS error.

#include <string>

#include "platform/drives.h"
#include "platform/printer_device.h"

namespace tw {

class FilePrinter final : public PrinterDevice {
 public:
  // Appends to the host file host_path.
  explicit FilePrinter(std::string host_path);
  // Appends to the file of a DOS path ("C:PRN.TXT"), resolved through drives when a
  // job starts, so it follows the current directory.
  FilePrinter(Drives& drives, std::string dos_path);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  void set_critical_error_handler(CriticalErrorHandler* handler) override { handler_ = handler; }
  int write(const void* bytes, std::size_t size) override;
  int flush() override;

 private:
  // Opens the file for the job: -1 on success, else the errno of the failure.
  int open_file();
  Drives* drives_ = nullptr;
  std::string path_;  // host path, or DOS path when drives_ is set
  CriticalErrorHandler* handler_ = nullptr;
  int fd_ = -1;
};

}  // namespace tw
