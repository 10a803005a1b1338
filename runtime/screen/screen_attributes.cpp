/*
 * Pure bit arithmetic on one attribute byte; the highlight and flag functions build on
 * swap_colours, the black-and-white mapping stands alone.
 */
#include "runtime/screen/screen_attributes.h"

namespace tw {

std::uint8_t swap_colours(std::uint8_t attr) {
  const int fg = attr & 0x07;
  const int bg = (attr >> 4) & 0x07;
  return static_cast<std::uint8_t>((attr & 0x88) | (fg << 4) | bg);
}

std::uint8_t reverse_highlight(std::uint8_t attr) {
  return static_cast<std::uint8_t>(swap_colours(attr) & ~0x08);
}

std::uint8_t apply_attribute_flags(std::uint8_t attr, std::uint16_t flags) {
  if (flags & 0x02) attr |= 0x80;
  if (flags & 0x08) attr |= 0x08;
  // The swap leaves bits 3 and 7 alone, so 0x17 with flags 0x0C becomes 0x1F, then 0x79.
  if (flags & 0x04) attr = swap_colours(attr);
  return attr;
}

std::uint8_t black_and_white(std::uint8_t attr) {
  const std::uint8_t kept = attr & 0x88;
  const int fg = attr & 0x07;
  const int bg = (attr >> 4) & 0x07;
  // Blink is masked out, so 0x81 also returns unchanged; bright 0x09 does not match.
  if ((attr & 0x7F) == 0x01) return attr;
  std::uint8_t mapped;
  if (attr & 0x08) {
    mapped = bg == 7 ? 0x70 : 0x07;
  } else if (fg == bg) {
    mapped = 0x00;
  } else if (fg != 0 && bg != 7) {
    mapped = 0x07;
  } else {
    mapped = 0x70;
  }
  // For example, 0x1E maps to 0x07 and returns as 0x0F.
  return static_cast<std::uint8_t>(mapped | kept);
}

}  // namespace tw
