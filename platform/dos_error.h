#pragma once
// How host failures become what DOS would have reported. dos_error_from_errno (declared
// in drives.h) gives the DOS error number 1-18 of a failed call; critical_code_from_errno
// says whether DOS would first have raised its critical-error prompt for it, and with
// which code (0 write-protect, 2 not ready, 12 general failure).
//
//   errno                                   DOS error            critical code
//   ENOENT                                  2 file not found     -
//   ENOTDIR ENAMETOOLONG ELOOP              3 path not found     -
//   EMFILE ENFILE                           4 too many open      -
//   EACCES EPERM EEXIST EISDIR ENOTEMPTY
//     ETXTBSY EBUSY ENOSPC EDQUOT EFBIG
//     EMLINK                                5 access denied      -
//   EROFS                                   5 access denied      0 write-protected
//   EBADF                                   6 invalid handle     -
//   ENOMEM                                  8 insufficient mem   -
//   E2BIG                                   10 invalid environ.  -
//   ENOEXEC                                 11 invalid format    -
//   EINVAL ENOSYS EOPNOTSUPP ESPIPE         1 invalid function   -
//   EIO                                     13 invalid data      12 general failure
//   ENXIO ENODEV ENOMEDIUM ETIMEDOUT
//     ESTALE EHOSTDOWN ENOLINK              15 invalid drive     2 not ready
//   EXDEV                                   17 not same device   -
//   anything else                           14 unknown DOS error -

#include <optional>

#include "platform/critical_error.h"

namespace tw {

// The DOS error number (1-18) DOS would have given for err; 0 for 0. (Also in drives.h.)
int dos_error_from_errno(int err);

// The critical-error code DOS would have raised for err, or nullopt when DOS reports
// err straight to the caller.
std::optional<int> critical_code_from_errno(int err);

// The critical-error prompt for a disk call on drive that failed with err, raised
// through handler when DOS would have raised it (handler may be null: no prompt).
// True when the user chose Retry; false when the call is to return its DOS error.
bool retry_after_disk_error(CriticalErrorHandler* handler, int drive, bool writing, int err);

}  // namespace tw
