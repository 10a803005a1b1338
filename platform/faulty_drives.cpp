/*
 * Decides for each call whether it fails here or goes on to the wrapped drives. A call that alters
 * a file is first counted as a change, then the faults armed for its operation are consulted, and
 * only then is the inner call made, with writes cut to the space left. Open and create note the
 * drive of each new handle, so that later prompts can name it.
 */
#include "platform/faulty_drives.h"

#include <unistd.h>

#include <cerrno>

#include "platform/dos_error.h"

namespace tw {

void FaultyDrives::fail(DiskOp op, int err, int count) {
  faults_[static_cast<int>(op)] = Fault{err, count};
}

void FaultyDrives::clear_faults() { faults_.fill(Fault{}); }

void FaultyDrives::set_critical_error_handler(CriticalErrorHandler* handler) {
  handler_ = handler;
  inner_.set_critical_error_handler(handler);
}

// Each pass counts one call and uses up one fault: a count of 2 with Retry answered twice goes 2
// to 1, 1 to 0, and the third pass returns -1. A negative count is not run down. Real results are
// 0 or more, which leaves -1 free to mean go ahead.
int FaultyDrives::inject(DiskOp op, int drive, bool writing, std::size_t* done) {
  for (;;) {
    ++calls_[static_cast<int>(op)];
    Fault& f = faults_[static_cast<int>(op)];
    if (f.count == 0) return -1;
    if (f.count > 0) --f.count;
    // A full disk is a short write and not an error, so it must return before the handler is
    // asked.
    if (op == DiskOp::kWrite && (f.err == ENOSPC || f.err == EDQUOT)) {
      if (done != nullptr) *done = 0;
      return 0;
    }
    if (retry_after_disk_error(handler_, drive, writing, f.err)) continue;
    return dos_error_from_errno(f.err);
  }
}

void FaultyDrives::changing() {
  // The count is already 1 at the first change, so the default of 0 does not match it. _exit skips
  // exit handlers and stream flushing, as a kill would.
  if (++changes_ == end_at_change_) ::_exit(kKilledStatus);
}

int FaultyDrives::drive_of_path(std::string_view dos_path) const {
  if (dos_path.size() >= 2 && dos_path[1] == ':') {
    char c = dos_path[0];
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
  }
  return inner_.current_drive();
}

int FaultyDrives::drive_of(DosHandle handle) const {
  auto it = drives_.find(handle);
  return it == drives_.end() ? inner_.current_drive() : it->second;
}

int FaultyDrives::open(std::string_view dos_path, OpenMode mode, DosHandle* handle) {
  int drive = drive_of_path(dos_path);
  int r = inject(DiskOp::kOpen, drive, mode != OpenMode::kRead);
  if (r >= 0) return r;
  r = inner_.open(dos_path, mode, handle);
  if (r == 0) drives_[*handle] = drive;
  return r;
}

int FaultyDrives::create(std::string_view dos_path, DosHandle* handle) {
  changing();
  int drive = drive_of_path(dos_path);
  int r = inject(DiskOp::kCreate, drive, true);
  if (r >= 0) return r;
  r = inner_.create(dos_path, handle);
  if (r == 0) drives_[*handle] = drive;
  return watched(r);
}

int FaultyDrives::close(DosHandle handle) {
  drives_.erase(handle);
  // The inner close comes before the fault is looked at, so an injected failure still leaves the
  // file closed; its error replaces the inner result.
  const int r = watched(inner_.close(handle));
  ++calls_[static_cast<int>(DiskOp::kClose)];
  Fault& f = faults_[static_cast<int>(DiskOp::kClose)];
  if (f.count == 0) return r;
  if (f.count > 0) --f.count;
  return dos_error_from_errno(f.err);
}

int FaultyDrives::read(DosHandle handle, void* buffer, std::size_t size, std::size_t* done) {
  *done = 0;
  int r = inject(DiskOp::kRead, drive_of(handle), false);
  if (r >= 0) return r;
  return inner_.read(handle, buffer, size, done);
}

int FaultyDrives::read_at(DosHandle handle, std::uint64_t offset, void* buffer, std::size_t size,
                          std::size_t* done) {
  *done = 0;
  int r = inject(DiskOp::kRead, drive_of(handle), false);
  if (r >= 0) return r;
  return inner_.read_at(handle, offset, buffer, size, done);
}

int FaultyDrives::write(DosHandle handle, const void* buffer, std::size_t size, std::size_t* done) {
  changing();
  *done = 0;
  int r = inject(DiskOp::kWrite, drive_of(handle), true, done);
  if (r >= 0) return r;
  // With 4 bytes left, a 6-byte write is cut to 4. The allowance is then charged with *done, so a
  // short inner write uses up only what it wrote.
  if (space_left_ >= 0 && static_cast<std::int64_t>(size) > space_left_) {
    size = static_cast<std::size_t>(space_left_);
  }
  r = inner_.write(handle, buffer, size, done);
  if (space_left_ >= 0) space_left_ -= static_cast<std::int64_t>(*done);
  return r;
}

int FaultyDrives::write_at(DosHandle handle, std::uint64_t offset, const void* buffer,
                           std::size_t size, std::size_t* done) {
  changing();
  *done = 0;
  int r = inject(DiskOp::kWrite, drive_of(handle), true, done);
  if (r >= 0) return r;
  if (space_left_ >= 0 && static_cast<std::int64_t>(size) > space_left_) {
    size = static_cast<std::size_t>(space_left_);
  }
  r = inner_.write_at(handle, offset, buffer, size, done);
  if (space_left_ >= 0) space_left_ -= static_cast<std::int64_t>(*done);
  return r;
}

int FaultyDrives::seek(DosHandle handle, std::int64_t offset, SeekFrom from,
                       std::uint32_t* position) {
  int r = inject(DiskOp::kSeek, drive_of(handle), false);
  if (r >= 0) return r;
  return inner_.seek(handle, offset, from, position);
}

int FaultyDrives::commit(DosHandle handle) {
  changing();
  int r = inject(DiskOp::kCommit, drive_of(handle), true);
  if (r >= 0) return r;
  return inner_.commit(handle);
}

int FaultyDrives::truncate(DosHandle handle, std::uint32_t size) {
  changing();
  int r = inject(DiskOp::kTruncate, drive_of(handle), true);
  if (r >= 0) return r;
  return inner_.truncate(handle, size);
}

}  // namespace tw
