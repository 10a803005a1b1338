/*
 * Gives drives that lack locking, positioned writes or space reservation a working fallback, so
 * callers can use one interface for all drives.
 */
#include "platform/drives.h"

namespace tw {

// Drives without region locks grant every lock, as DOS did without SHARE.
int Drives::lock(DosHandle, std::uint64_t, std::uint64_t, LockMode, bool) { return 0; }
int Drives::unlock(DosHandle, std::uint64_t, std::uint64_t) { return 0; }
int Drives::find_lock(DosHandle, std::uint64_t, std::uint64_t, LockMode, std::uint64_t*) {
  return 0;
}

int Drives::write_at(DosHandle handle, std::uint64_t offset, const void* buffer, std::size_t size,
                     std::size_t* done) {
  *done = 0;
  std::uint32_t at = 0;
  // A failed seek returns its own error before anything is written, with *done still 0.
  if (int err = seek(handle, static_cast<std::int64_t>(offset), SeekFrom::kStart, &at); err != 0)
    return err;
  return write(handle, buffer, size, done);
}

int Drives::reserve(DosHandle, std::uint64_t, bool* disk_full) {
  *disk_full = false;
  return 0;
}

}  // namespace tw
