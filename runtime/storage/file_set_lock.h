#pragma once
// FileSetLock: one writer at a time for a file set (a data file, its key files and its
// log), and readers that see committed states only. The locks are region locks of the
// operating system on the data file (Drives::lock: open file description locks that
// vanish with the process), on bytes far beyond any data; the header's lock bit is never
// used. Three regions:
//
//   gate     the writer holds it exclusively for as long as it has the set open for
//            writing; a second writer is refused (32 "FILE IS ALREADY LOCKED").
//   owner    the writer also holds one byte that names it: kOwnerBase + program number
//            x kPidSpan + process id, so that a refused program can say who writes.
//   apply    the writer holds it exclusively while it writes committed changes in place
//            (a commit's in-place step, a recovery); a reader holds it shared while it
//            has the set open, so it never sees a change half written.
//
// The lock keeps its own handle of the data file.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drives.h"
#include "runtime/core/status.h"

namespace tw {

// Who writes a file set.
struct LockHolder {
  std::string program;    // "Tallywick", "tallyutil", or "another program"
  std::uint32_t pid = 0;  // 0 when not known
};

// "C:\HOME.REG is in use by Tallywick (process 1234)".
std::string in_use_message(std::string_view path, const LockHolder& holder);

class FileSetLock {
 public:
  static constexpr std::uint64_t kGate = std::uint64_t{1} << 40;
  static constexpr std::uint64_t kApply = kGate + 1;
  static constexpr std::uint64_t kOwnerBase = kGate + 16;
  static constexpr std::uint64_t kPidSpan = std::uint64_t{1} << 23;  // above Linux's pid_max

  explicit FileSetLock(Drives& drives) : drives_(drives) {}
  FileSetLock(const FileSetLock&) = delete;
  FileSetLock& operator=(const FileSetLock&) = delete;
  ~FileSetLock() { release(); }

  // Opens the lock's handle on the data file: read/write when writable, else for
  // reading. Returns the DOS error of the open.
  int attach(const std::string& data_path, bool writable);
  bool attached() const { return handle_ >= 0; }

  // Takes the gate and the owner byte for program (named as in LockHolder) and process
  // pid. Returns 0, or 32 with *holder naming the writer that has it.
  int lock_writer(std::string_view program, std::uint32_t pid, LockHolder* holder);
  // Takes them, waiting for as long as another writer has them.
  void wait_writer(std::string_view program, std::uint32_t pid);
  void unlock_writer();
  // Who holds the gate, if anyone (false when nobody does).
  bool find_writer(LockHolder* holder);

  // The apply region: exclusive for the writer's in-place writes (waits for readers),
  // shared for a reader (waits while a writer writes in place).
  void lock_apply_exclusive();
  void lock_apply_shared();
  void unlock_apply();

  // Drops every lock and closes the handle.
  void release();

 private:
  Drives& drives_;
  DosHandle handle_ = -1;
  bool writer_ = false;
  std::uint64_t owner_byte_ = 0;
};

}  // namespace tw
