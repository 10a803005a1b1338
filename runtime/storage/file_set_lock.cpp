/*
 * Coordinates programs that share a data file by locking bytes of it through one handle. attach()
 * must succeed before the writer calls, since they pass handle_ on without checking it, while the
 * apply calls do nothing when there is no handle. The writer's identity is encoded in the position
 * of the owner byte, which find_writer() turns back into a program and process id. release() ends
 * everything at once by closing the handle.
 */
#include "runtime/storage/file_set_lock.h"

#include <array>

#include "runtime/core/error_codes.h"

namespace tw {
namespace {

// The programs a lock can name, by their number in the owner byte.
constexpr std::array<std::string_view, 2> kPrograms = {"Tallywick", "tallyutil"};
constexpr std::string_view kUnknownProgram = "another program";

// An unlisted name gets the number one past the table, which find_writer() reports as "another
// program" but still with its process id.
std::uint64_t program_number(std::string_view program) {
  for (std::size_t i = 0; i < kPrograms.size(); ++i) {
    if (kPrograms[i] == program) return i;
  }
  return kPrograms.size();
}

}  // namespace

std::string in_use_message(std::string_view path, const LockHolder& holder) {
  std::string text = std::string(path) + " is in use by " + holder.program;
  if (holder.pid != 0) text += " (process " + std::to_string(holder.pid) + ")";
  return text;
}

int FileSetLock::attach(const std::string& data_path, bool writable) {
  release();
  int err = drives_.open(data_path, writable ? OpenMode::kReadWrite : OpenMode::kRead, &handle_);
  if (err != 0) handle_ = -1;
  return err;
}

// A shared probe conflicts only with an exclusive lock. The gate is taken before the owner byte,
// so a probe in between finds a writer but leaves it unnamed with pid 0.
bool FileSetLock::find_writer(LockHolder* holder) {
  std::uint64_t at = 0;
  if (drives_.find_lock(handle_, kGate, 1, LockMode::kShared, &at) != 33) return false;
  holder->program = std::string(kUnknownProgram);
  holder->pid = 0;
  const std::uint64_t span = kPidSpan * (kPrograms.size() + 1);
  // The lower bound keeps the unsigned subtraction below from wrapping.
  if (drives_.find_lock(handle_, kOwnerBase, span, LockMode::kShared, &at) == 33 &&
      at >= kOwnerBase) {
    // For example, offset 8389842 is 1 x 8388608 + 1234: tallyutil, process 1234.
    const std::uint64_t n = (at - kOwnerBase) / kPidSpan;
    if (n < kPrograms.size()) holder->program = std::string(kPrograms[n]);
    holder->pid = static_cast<std::uint32_t>((at - kOwnerBase) % kPidSpan);
  }
  return true;
}

int FileSetLock::lock_writer(std::string_view program, std::uint32_t pid, LockHolder* holder) {
  if (drives_.lock(handle_, kGate, 1, LockMode::kExclusive, false) != 0) {
    if (!find_writer(holder)) *holder = LockHolder{std::string(kUnknownProgram), 0};
    return err::kFileIsAlreadyLocked;
  }
  writer_ = true;
  owner_byte_ = kOwnerBase + program_number(program) * kPidSpan + (pid % kPidSpan);
  drives_.lock(handle_, owner_byte_, 1, LockMode::kExclusive, false);
  return 0;
}

void FileSetLock::wait_writer(std::string_view program, std::uint32_t pid) {
  drives_.lock(handle_, kGate, 1, LockMode::kExclusive, /*wait=*/true);
  writer_ = true;
  owner_byte_ = kOwnerBase + program_number(program) * kPidSpan + (pid % kPidSpan);
  drives_.lock(handle_, owner_byte_, 1, LockMode::kExclusive, false);
}

// The owner byte goes first, so the gate is never free while the old name still stands.
void FileSetLock::unlock_writer() {
  if (!writer_) return;
  drives_.unlock(handle_, owner_byte_, 1);
  drives_.unlock(handle_, kGate, 1);
  writer_ = false;
}

void FileSetLock::lock_apply_exclusive() {
  if (handle_ >= 0) drives_.lock(handle_, kApply, 1, LockMode::kExclusive, true);
}

void FileSetLock::lock_apply_shared() {
  if (handle_ >= 0) drives_.lock(handle_, kApply, 1, LockMode::kShared, true);
}

void FileSetLock::unlock_apply() {
  if (handle_ >= 0) drives_.unlock(handle_, kApply, 1);
}

void FileSetLock::release() {
  if (handle_ < 0) return;
  drives_.close(handle_);  // closing the handle drops its locks
  handle_ = -1;
  writer_ = false;
}

}  // namespace tw
