#pragma once
// The break flag both back-ends use: a lock-free atomic, so that a signal handler
// (SIGINT) may set it while the program is anywhere.

#include <atomic>

#include "platform/break_flag.h"

namespace tw {

class AtomicBreakFlag final : public BreakFlag {
 public:
  bool pending() const override { return flag_.load(std::memory_order_relaxed); }
  // Async-signal-safe.
  void set() override { flag_.store(true, std::memory_order_relaxed); }
  void clear() override { flag_.store(false, std::memory_order_relaxed); }
  // Async-signal-safe.
  void request_end(int signal) override { end_signal_.store(signal, std::memory_order_relaxed); }
  int end_signal() const override { return end_signal_.load(std::memory_order_relaxed); }

 private:
  static_assert(std::atomic<bool>::is_always_lock_free);
  static_assert(std::atomic<int>::is_always_lock_free);
  std::atomic<bool> flag_{false};
  std::atomic<int> end_signal_{0};
};

}  // namespace tw
