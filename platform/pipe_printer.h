#pragma once
// The printer as a command the output is piped to ("lp", "cat > out.txt"): a job starts
// "/bin/sh -c command" at its first write with the output on its standard input (its
// own output and errors go to /dev/null, so they cannot disturb the screen) and ends at
// flush(), which closes the pipe and waits for the command. A command that cannot be
// started, stops reading or exits with a status other than 0 raises the printer fault
// (printer_device.h). Retry starts the command again and sends it the whole job so far;
// Ignore drops the job and reports success; Abort returns the DOS error. The job's
// bytes are kept until it ends for that reason.
//
// Running the command is the purpose of the setting, so it goes to the shell as given.

#include <sys/types.h>

#include <string>

#include "platform/printer_device.h"

namespace tw {

class PipePrinter final : public PrinterDevice {
 public:
  explicit PipePrinter(std::string command);
  ~PipePrinter() override;  // ends a job still open
  PipePrinter(const PipePrinter&) = delete;
  PipePrinter& operator=(const PipePrinter&) = delete;

  void set_critical_error_handler(CriticalErrorHandler* handler) override { handler_ = handler; }
  int write(const void* bytes, std::size_t size) override;
  int flush() override;

 private:
  // Starts the command: 0 on success, else an errno value.
  int start();
  // Sends bytes to the running command: 0, or an errno value.
  int send(const char* bytes, std::size_t size);
  // Closes the pipe and waits: 0 when the command exited with status 0, else EIO.
  int finish();
  // Asks the handler after a failure: 1 retry, 0 ignored, or a DOS error to return.
  int on_failure(int err);

  std::string command_;
  CriticalErrorHandler* handler_ = nullptr;
  int pipe_fd_ = -1;
  pid_t child_ = -1;
  std::string job_;
};

}  // namespace tw
