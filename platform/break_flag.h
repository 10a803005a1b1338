#pragma once
// The Ctrl-Break pending flag: set asynchronously by SIGINT and by the Ctrl+C byte
// from the keyboard, looked at and cleared by the run time.

namespace tw {

class BreakFlag {
 public:
  virtual ~BreakFlag() = default;
  virtual bool pending() const = 0;
  virtual void set() = 0;
  virtual void clear() = 0;
  // A request to end the program (SIGTERM, SIGHUP): the run time finishes the
  // statement under way, ends the program through its exit list (which rolls back a
  // transaction left open and closes the files) and exits with 128 + the signal.
  // Async-signal-safe in the back-ends that signals set.
  virtual void request_end(int signal) { (void)signal; }
  // The signal that asked for the end, 0 when none did.
  virtual int end_signal() const { return 0; }
};

}  // namespace tw
