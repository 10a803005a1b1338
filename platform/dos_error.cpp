#include "platform/dos_error.h"

#include <cerrno>

#include "platform/drives.h"

namespace tw {

int dos_error_from_errno(int err) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case ETXTBSY:
    case EBUSY:
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EMLINK:
    case EROFS:
      return 5;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case E2BIG:
      return 10;
    case ENOEXEC:
      return 11;
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
    case ESPIPE:
      return 1;
    case EIO:
      return 13;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ETIMEDOUT:
    case ESTALE:
    case EHOSTDOWN:
    case ENOLINK:
      return 15;
    case EXDEV:
      return 17;
    default:
      return 14;
  }
}

std::optional<int> critical_code_from_errno(int err) {
  switch (err) {
    case EROFS:
      return 0;
    case EIO:
      return 12;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ETIMEDOUT:
    case ESTALE:
    case EHOSTDOWN:
    case ENOLINK:
      return 2;
    default:
      return std::nullopt;
  }
}

}  // namespace tw
