#pragma once
// A Drives that passes every call to another Drives and makes chosen calls fail on
// demand, the way a failing disk would: the fault is given as an errno value and is
// reported exactly as HostDrives reports that errno (see dos_error.h). A fault DOS
// raises its critical-error prompt for (EIO, EROFS, ENXIO, ...) first goes to the
// installed handler, with the drive of the file and whether it was a write: Retry
// repeats the call (which fails again while faults remain), other answers return the
// DOS error. ENOSPC on a write is a full disk: a short write (nothing written) with
// result 0. Other errno values are returned as their DOS error at once. A failing close
// closes the file all the same and returns its error without a prompt, as the host
// reports a write error that shows only at close.

#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/forwarding_drives.h"

namespace tw {

enum class DiskOp : std::uint8_t {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kCommit,
  kTruncate,
  kSeek,
  kClose
};

class FaultyDrives final : public ForwardingDrives {
 public:
  explicit FaultyDrives(Drives& inner) : ForwardingDrives(inner) {}

  // The next count calls of op fail with err (count < 0: until clear_faults). Calls
  // that fail are repeated by Retry and each repetition uses up one more count.
  void fail(DiskOp op, int err, int count = -1);
  void clear_faults();
  // Writes succeed until bytes more bytes have been written, then are short (a full
  // disk). A negative value (the default) means no limit.
  void set_space_left(std::int64_t bytes) { space_left_ = bytes; }
  // Every call that changes a file (write, commit, truncate, create, remove, rename,
  // replace) is counted; at the n-th the process ends at once with _exit(kKilledStatus)
  // before the call is made, as a kill -9 there would end it (what was written before
  // is in the files; nothing of the call and after). n <= 0: never (the default).
  static constexpr int kKilledStatus = 137;
  void end_process_at_change(int n) { end_at_change_ = n; }
  int changes() const { return changes_; }
  // Calls of op that reached this decorator (failed ones and Retry repetitions included).
  int calls(DiskOp op) const { return calls_[static_cast<int>(op)]; }
  // fn runs after every remove, rename and replace, and after every create and close,
  // so that a test can look at the files at each step of a change (empty: none).
  void watch_changes(std::function<void()> fn) { watch_ = std::move(fn); }

  void set_critical_error_handler(CriticalErrorHandler* handler) override;
  int open(std::string_view dos_path, OpenMode mode, DosHandle* handle) override;
  int create(std::string_view dos_path, DosHandle* handle) override;
  int close(DosHandle handle) override;
  int read(DosHandle handle, void* buffer, std::size_t size, std::size_t* done) override;
  // A positioned read counts and fails as a read.
  int read_at(DosHandle handle, std::uint64_t offset, void* buffer, std::size_t size,
              std::size_t* done) override;
  int write(DosHandle handle, const void* buffer, std::size_t size, std::size_t* done) override;
  // A positioned write counts and fails as a write.
  int write_at(DosHandle handle, std::uint64_t offset, const void* buffer, std::size_t size,
               std::size_t* done) override;
  int seek(DosHandle handle, std::int64_t offset, SeekFrom from, std::uint32_t* position) override;
  int commit(DosHandle handle) override;
  int truncate(DosHandle handle, std::uint32_t size) override;
  int remove(std::string_view dos_path) override {
    changing();
    return watched(inner_.remove(dos_path));
  }
  int rename(std::string_view from, std::string_view to) override {
    changing();
    return watched(inner_.rename(from, to));
  }
  int replace(std::string_view from, std::string_view to) override {
    changing();
    return watched(inner_.replace(from, to));
  }

 private:
  struct Fault {
    int err = 0;
    int count = 0;
  };
  static constexpr int kOps = 8;
  // Counts the call; while a fault is armed for op raises or returns it as HostDrives
  // would. Returns -1 when the call should go ahead, else the call's result.
  int inject(DiskOp op, int drive, bool writing, std::size_t* done = nullptr);
  int drive_of_path(std::string_view dos_path) const;
  // Counts a changing call and ends the process at the chosen one.
  void changing();
  int watched(int result) {
    if (watch_) watch_();
    return result;
  }
  int drive_of(DosHandle handle) const;

  CriticalErrorHandler* handler_ = nullptr;
  std::array<Fault, kOps> faults_{};
  std::array<int, kOps> calls_{};
  std::int64_t space_left_ = -1;
  int end_at_change_ = 0;
  int changes_ = 0;
  std::map<DosHandle, int> drives_;  // drive of each handle opened through here
  std::function<void()> watch_;
};

}  // namespace tw
