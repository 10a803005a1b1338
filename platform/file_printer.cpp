/*
 * Sends printer output to a file descriptor that is opened by the first write of a job and closed
 * by flush(). fd_ carries the job's state: -1 means no job is open. In write(), failures to open
 * and to write meet in one err value, where a negative number means no failure, so both get the
 * same prompt.
 */
#include "platform/file_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_error.h"

namespace tw {

FilePrinter::FilePrinter(std::string host_path) : path_(std::move(host_path)) {}

FilePrinter::FilePrinter(Drives& drives, std::string dos_path)
    : drives_(&drives), path_(std::move(dos_path)) {}

FilePrinter::~FilePrinter() {
  if (fd_ >= 0) ::close(fd_);
}

int FilePrinter::open_file() {
  std::string host = path_;
  if (drives_ != nullptr) {
    // Turned into errno values because write() later passes its error through
    // dos_error_from_errno.
    if (int err = drives_->host_path(path_, &host)) return err == 15 ? ENXIO : ENOENT;
  }
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return errno;
  fd_ = fd;
  return -1;
}

int FilePrinter::write(const void* bytes, std::size_t size) {
  const auto* p = static_cast<const char*>(bytes);
  // Kept outside the loop so that Retry continues: if 4 of 10 bytes went out, the next try sends
  // the other 6.
  std::size_t done = 0;
  for (;;) {
    int err = -1;
    if (fd_ < 0) err = open_file();
    while (err < 0 && done < size) {
      ssize_t n = ::write(fd_, p + done, size - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        err = n < 0 ? errno : ENOSPC;
      }
    }
    if (err < 0) return 0;
    std::optional<CriticalAction> action = raise_printer_fault(handler_);
    if (action == CriticalAction::kRetry) continue;
    if (action == CriticalAction::kIgnore) return 0;
    return dos_error_from_errno(err);
  }
}

int FilePrinter::flush() {
  if (fd_ < 0) return 0;
  int r = ::close(fd_);
  // Cleared whatever close reports. Nothing is left to repeat, so Retry returns the error just as
  // Abort does.
  fd_ = -1;
  if (r != 0 && errno == EIO) {
    std::optional<CriticalAction> action = raise_printer_fault(handler_);
    if (action != CriticalAction::kIgnore) return dos_error_from_errno(EIO);
  }
  return 0;
}

}  // namespace tw
