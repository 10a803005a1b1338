#pragma once
// What DOS would have reported through its critical-error interrupt: a disk or
// character device failing inside a call. The platform raises it through the handler
// the run time installs; the handler shows the prompt and answers Retry, Ignore or Abort.

#include <cstdint>
#include <string>

namespace tw {

enum class CriticalDevice : std::uint8_t { kDisk, kCharacter, kFileAllocationTable };
enum class CriticalAction : std::uint8_t { kRetry, kIgnore, kAbort };

struct CriticalError {
  CriticalDevice device = CriticalDevice::kDisk;
  int drive = 2;            // 0 = A:, 1 = B:, 2 = C: ... (disk errors)
  bool writing = false;     // the failed operation was a write
  std::string device_name;  // 8-character device name, e.g. "PRN     " (character devices)
  int dos_error = 12;       // 0 write-protect, 2 not ready, 4 CRC, 8 sector not found,
                            // 9 out of paper, others general failure
};

class CriticalErrorHandler {
 public:
  virtual ~CriticalErrorHandler() = default;
  // Shows the prompt and returns the user's choice. kIgnore is only offered for
  // character devices. kAbort does not return to the failing call's caller: the
  // handler ends the program through the exit list.
  virtual CriticalAction on_critical_error(const CriticalError& error) = 0;
};

}  // namespace tw
