#pragma once
// Cells: a row, column, height or width on the 80 x 25 screen, as the screen
// declarations store it (one byte). Every element helper of the application takes its
// positions and sizes as Cells, so that an int becomes the stored byte in this one place.

#include <cstdint>

namespace tw::app {

class Cells {
 public:
  // REQUIRES: 0 <= n <= 255 (screen positions and sizes are at most 80).
  constexpr Cells(int n) : n_(static_cast<std::uint8_t>(n)) {}  // NOLINT: implicit by design
  constexpr operator std::uint8_t() const { return n_; }

 private:
  std::uint8_t n_;
};

}  // namespace tw::app
