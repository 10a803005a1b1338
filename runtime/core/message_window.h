#pragma once
// The run time's own windows (program stop, program halt, critical-error prompt):
// a double-line frame in the message colour with the interior cleared, optionally a
// shadow, drawn straight into the console's cells. Positions here are 1-based screen
// positions (row 1-25, column 1-80), as the windows are described.
//
// Shadow: one column wide on the right and one row high underneath, offset by one;
// the cells under it keep their characters and take dark grey on black (08h), so the
// text below stays readable while the window stands out.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace tw {

inline constexpr std::uint8_t kMessageColour = 0x4F;  // bright white on red
inline constexpr std::uint8_t kShadowAttribute = 0x08;

struct WindowFrame {
  int row = 1;  // top-left corner, 1-based
  int col = 1;
  int rows = 1;  // height and width including the frame
  int cols = 1;
  bool shadow = false;
};

// A rectangle of the console's cells saved for restoring later. Parts outside the
// screen are ignored.
class SavedArea {
 public:
  SavedArea(const Console& console, int row, int col, int rows, int cols);
  // The area a window covers, its shadow included.
  SavedArea(const Console& console, const WindowFrame& frame);
  // Puts the saved cells back (the caller flushes).
  void restore(Console& console) const;

 private:
  int row_, col_, rows_, cols_;
  std::vector<Cell> cells_;
};

// Draws the frame (characters 201, 205, 187, 186, 200, 188) and the blank interior in
// kMessageColour, and the shadow when frame.shadow is set.
void draw_message_window(Console& console, const WindowFrame& frame);

// Writes text at (row, col) in attr; characters beyond column 80 are dropped.
void write_text(Console& console, int row, int col, std::string_view text,
                std::uint8_t attr = kMessageColour);

// Writes text centred between first_col and last_col (inclusive) on row; a text longer
// than that range starts at first_col.
void write_centred(Console& console, int row, int first_col, int last_col, std::string_view text,
                   std::uint8_t attr = kMessageColour);

// Blanks columns first_col to last_col of row in attr.
void clear_span(Console& console, int row, int first_col, int last_col,
                std::uint8_t attr = kMessageColour);

}  // namespace tw
