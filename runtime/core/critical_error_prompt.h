#pragma once
// The critical-error prompt: what the user sees when a disk or device fails inside a
// DOS call ("Error on disk C: during write", "Printer off-line", ...), with the choice
// of Retry, Abort and, for character devices, Ignore. Installed into the platform's
// drives and printer device at start-up.

#include <string>

#include "platform/critical_error.h"

namespace tw {

class Runtime;

// Line 1 and line 2 of the prompt for an error ("File allocation table" and "Memory
// image corrupt" for a damaged allocation table).
std::string critical_error_line1(const CriticalError& error);
std::string critical_error_line2(const CriticalError& error);

class CriticalErrorPrompt final : public CriticalErrorHandler {
 public:
  explicit CriticalErrorPrompt(Runtime& runtime) : runtime_(runtime) {}

  // Shows the prompt and waits for R, A or I (I only for character devices; other keys
  // beep). Returns kRetry or kIgnore; Abort selects the drive that was current at
  // start-up and ends the program through the exit list with exit code 255.
  CriticalAction on_critical_error(const CriticalError& error) override;

 private:
  Runtime& runtime_;
};

}  // namespace tw
