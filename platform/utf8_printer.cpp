/*
 * Converts bytes in one pass, holding each mid-line carriage return until a later byte decides its
 * fate; both flags outlive a call, so a job may be split anywhere between writes.
 */
#include "platform/utf8_printer.h"

#include "platform/cp437.h"

namespace tw {

int Utf8Printer::write(const void* bytes, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  std::string out;
  out.reserve(size + size / 4);
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char b = p[i];
    if (b == '\n') {
      pending_cr_ = false;
      out += '\n';
      at_line_start_ = true;
      continue;
    }
    if (b == '\r') {
      // Repeated CRs collapse into one: A CR CR B gives A CR B.
      if (!at_line_start_) pending_cr_ = true;
      continue;
    }
    if (pending_cr_) {
      out += '\r';
      pending_cr_ = false;
    }
    at_line_start_ = false;
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      out += cp437_to_utf8(b);
    }
  }
  // Only dropped or held CRs came in, so the sink is not called.
  if (out.empty()) return 0;
  return sink_->write(out.data(), out.size());
}

int Utf8Printer::flush() {
  pending_cr_ = false;
  at_line_start_ = true;
  return sink_->flush();
}

}  // namespace tw
