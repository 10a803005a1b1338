#include "platform/drives.h"

namespace tw {

// Drives without region locks grant every lock, as DOS did without SHARE.
int Drives::lock(DosHandle, std::uint64_t, std::uint64_t, LockMode, bool) { return 0; }
int Drives::unlock(DosHandle, std::uint64_t, std::uint64_t) { return 0; }
int Drives::find_lock(DosHandle, std::uint64_t, std::uint64_t, LockMode, std::uint64_t*) {
  return 0;
}

int Drives::reserve(DosHandle, std::uint64_t, bool* disk_full) {
  *disk_full = false;
  return 0;
}

}  // namespace tw
