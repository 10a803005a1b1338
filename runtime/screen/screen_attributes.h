#pragma once
// Colour attribute arithmetic of the screen engine. An attribute byte has the foreground
// in bits 0-3, the background in bits 4-6 and blink in bit 7.

#include <cstdint>

namespace tw {

// Foreground and background swapped; bright and blink stay where they are.
std::uint8_t swap_colours(std::uint8_t attr);
// The reverse used for highlights: colours swapped, bright dropped, blink kept.
std::uint8_t reverse_highlight(std::uint8_t attr);
// Blink (0x02), bright (0x08) and reverse (0x04) as an element or screen flags them.
std::uint8_t apply_attribute_flags(std::uint8_t attr, std::uint16_t flags);
// The black-and-white mapping: blink and bright kept; blue on black (underline) stays;
// a bright colour becomes 0x70 on a white background, else 0x07; equal colours 0x00; a
// non-black foreground on a non-white background 0x07; anything else 0x70.
std::uint8_t black_and_white(std::uint8_t attr);

}  // namespace tw
