#pragma once
// Status: the outcome of an operation below the statements, carrying a run-time error
// code (1-18 DOS error numbers, 19-60 the run time's own, 999 with its own text) up
// to the statement that posts it as the current error code. Cheap on success.

#include <cstdint>
#include <string>
#include <utility>

namespace tw {

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status ok() { return Status(); }
  static Status error(std::uint16_t code, std::string detail = {}) {
    return Status(code, std::move(detail));
  }
  bool is_ok() const { return code_ == 0; }
  explicit operator bool() const { return is_ok(); }
  std::uint16_t code() const { return code_; }
  // Extra text: the message of a 999 error, or a stop text such as "ERROR IN GETNODE".
  const std::string& detail() const { return detail_; }

 private:
  Status(std::uint16_t code, std::string detail) : code_(code), detail_(std::move(detail)) {}
  std::uint16_t code_ = 0;
  std::string detail_;
};

}  // namespace tw
