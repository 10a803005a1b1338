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
// The command is waited for a bounded time (TALLYWICK_PRINTER_TIMEOUT, 30 seconds by
// default): while it neither reads the job nor ends, the program does not hang. When
// the time is up the printer fault is raised: Retry waits the same time again, Ignore
// leaves the command to finish on its own (it is no longer waited for; the job counts
// as printed), Abort gives up the job (the prompt ends the program).
//
// Running the command is the purpose of the setting, so it goes to the shell as given.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/printer_device.h"

namespace tw {

class PipePrinter final : public PrinterDevice {
 public:
  static constexpr int kDefaultWaitMs = 30000;

  // wait_ms: how long the command may take to read a write or to end a job.
  explicit PipePrinter(std::string command, int wait_ms = kDefaultWaitMs);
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
  // Closes the pipe and waits: 0 when the command exited with status 0, EIO for
  // another status, ETIMEDOUT while it has not ended within the wait (it stays the
  // running job).
  int finish();
  // Asks the handler after a failure: 1 retry, 0 ignored, or a DOS error to return.
  int on_failure(int err);
  // Asks the handler after the wait ran out: 1 wait again, 0 ignored (the command is
  // left to itself), or a DOS error to return (the command is left to itself too).
  int on_timeout();
  // Lets the running command go on without us: it is no longer waited for.
  void leave_command();
  // Reaps commands that were left and have ended since.
  void reap_left_commands();

  std::string command_;
  int wait_ms_ = kDefaultWaitMs;
  std::vector<pid_t> left_;  // commands left to finish on their own
  CriticalErrorHandler* handler_ = nullptr;
  int pipe_fd_ = -1;
  pid_t child_ = -1;
  std::string job_;
};

}  // namespace tw
