#pragma once
// The attributes of the application's screens by name: foreground in the low nibble,
// background in the high nibble, as the text display stores them.

#include <cstdint>

namespace tw::app::colour {

// The PC's sixteen colours.
enum Pc : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kBrightWhite = 15,
};

// The attribute of foreground on background.
constexpr std::uint8_t on(Pc foreground, Pc background) {
  return static_cast<std::uint8_t>((background << 4) | foreground);
}

// The attributes the windows share.
inline constexpr std::uint8_t kWindowText = on(kLightCyan, kBlue);     // interiors, texts
inline constexpr std::uint8_t kWindowFrame = on(kBrightWhite, kBlue);  // frames, cross lines
inline constexpr std::uint8_t kWindowMessage = on(kLightRed, kBlue);   // MESSAGE lines
inline constexpr std::uint8_t kWindowChoice = on(kYellow, kBlue);      // menu choices
inline constexpr std::uint8_t kKeyCap = on(kBlack, kLightGrey);        // "Esc", highlights
inline constexpr std::uint8_t kKeyCapBlue = on(kBlue, kLightGrey);     // "Enter"
inline constexpr std::uint8_t kStatusLine = on(kBlack, kLightGrey);    // row 25

}  // namespace tw::app::colour
