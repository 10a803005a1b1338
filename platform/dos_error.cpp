/*
 * Translates a host errno into the number a DOS call returns and the code its critical-error
 * prompt carries, both taken from one table row. A caller whose host call failed asks
 * retry_after_disk_error first and repeats the call while that returns true. Otherwise it returns
 * dos_error_from_errno, the order FaultyDrives::inject follows.
 */
#include "platform/dos_error.h"

#include <cerrno>

#include "platform/drives.h"

namespace tw {
namespace {

// No critical-error prompt: DOS reports the error to the caller at once.
constexpr int kNoPrompt = -1;

// kNoPrompt has to be negative because 0 is a real critical code: EROFS carries it for
// write-protect.
struct ErrnoMapping {
  int err;
  int dos_error;
  int critical_code;
};

// The table of dos_error.h; an errno that is not here is 14 without a prompt.
constexpr ErrnoMapping kMappings[] = {
    {ENOENT, 2, kNoPrompt},
    {ENOTDIR, 3, kNoPrompt},
    {ENAMETOOLONG, 3, kNoPrompt},
    {ELOOP, 3, kNoPrompt},
    {EMFILE, 4, kNoPrompt},
    {ENFILE, 4, kNoPrompt},
    {EACCES, 5, kNoPrompt},
    {EPERM, 5, kNoPrompt},
    {EEXIST, 5, kNoPrompt},
    {EISDIR, 5, kNoPrompt},
    {ENOTEMPTY, 5, kNoPrompt},
    {ETXTBSY, 5, kNoPrompt},
    {EBUSY, 5, kNoPrompt},
    {ENOSPC, 5, kNoPrompt},
    {EDQUOT, 5, kNoPrompt},
    {EFBIG, 5, kNoPrompt},
    {EMLINK, 5, kNoPrompt},
    {EROFS, 5, 0},
    {EBADF, 6, kNoPrompt},
    {ENOMEM, 8, kNoPrompt},
    {E2BIG, 10, kNoPrompt},
    {ENOEXEC, 11, kNoPrompt},
    {EINVAL, 1, kNoPrompt},
    {ENOSYS, 1, kNoPrompt},
    {EOPNOTSUPP, 1, kNoPrompt},
    {ESPIPE, 1, kNoPrompt},
    {EIO, 13, 12},
    {ENXIO, 15, 2},
    {ENODEV, 15, 2},
    {ENOMEDIUM, 15, 2},
    {ETIMEDOUT, 15, 2},
    {ESTALE, 15, 2},
    {EHOSTDOWN, 15, 2},
    {ENOLINK, 15, 2},
    {EXDEV, 17, kNoPrompt},
};

const ErrnoMapping* mapping_of(int err) {
  for (const ErrnoMapping& m : kMappings) {
    if (m.err == err) return &m;
  }
  return nullptr;
}

}  // namespace

int dos_error_from_errno(int err) {
  // Success is answered before the lookup, since 0 has no row and would otherwise come out as 14.
  if (err == 0) return 0;
  const ErrnoMapping* m = mapping_of(err);
  return m != nullptr ? m->dos_error : 14;
}

std::optional<int> critical_code_from_errno(int err) {
  const ErrnoMapping* m = mapping_of(err);
  if (m == nullptr || m->critical_code == kNoPrompt) return std::nullopt;
  return m->critical_code;
}

bool retry_after_disk_error(CriticalErrorHandler* handler, int drive, bool writing, int err) {
  std::optional<int> code = critical_code_from_errno(err);
  // This tests whether a code is present, not its value, so EROFS with code 0 still raises the
  // prompt.
  if (!code || handler == nullptr) return false;
  CriticalError e;
  e.device = CriticalDevice::kDisk;
  e.drive = drive;
  e.writing = writing;
  // The field takes the critical code, not the DOS error number: for EIO the prompt gets 12 while
  // the call later returns 13.
  e.dos_error = *code;
  return handler->on_critical_error(e) == CriticalAction::kRetry;
}

}  // namespace tw
