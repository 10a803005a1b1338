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
};

}  // namespace tw
