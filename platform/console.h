#pragma once
// The PC text screen: an 80 x 25 array of cells (a CP437 character byte and an
// attribute byte) that the screen engine reads and writes as it would text video
// memory, plus the hardware cursor, the border colour and display on/off.
//
// Rows and columns here are 0-based (row 0 is the top line), the way video memory
// is addressed; the screen engine converts its 1-based screen positions.

#include <array>
#include <cstdint>

namespace tw {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  using Cells = std::array<std::array<Cell, kCols>, kRows>;

  virtual ~Console() = default;

  // Direct access to the cell array, as video memory. Writes become visible at the
  // next flush(). REQUIRES: 0 <= row < kRows, 0 <= col < kCols.
  Cell& at(int row, int col) { return cells_[row][col]; }
  const Cell& at(int row, int col) const { return cells_[row][col]; }
  Cells& cells() { return cells_; }
  const Cells& cells() const { return cells_; }

  // Hardware cursor position (0-based) and visibility. A hidden cursor keeps its position.
  void set_cursor(int row, int col) {
    cursor_row_ = row;
    cursor_col_ = col;
  }
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  // Cursor shape as the BIOS scan-line pair; start bit 5 (0x20) set hides the cursor.
  void set_cursor_shape(std::uint8_t start, std::uint8_t end) {
    shape_start_ = start;
    shape_end_ = end;
  }
  std::uint8_t cursor_shape_start() const { return shape_start_; }
  std::uint8_t cursor_shape_end() const { return shape_end_; }
  bool cursor_visible() const { return (shape_start_ & 0x20) == 0; }

  void set_border(std::uint8_t colour) { border_ = colour; }
  std::uint8_t border() const { return border_; }
  // The screen blanker turns the display off; any key turns it on again.
  void set_display_enabled(bool on) { display_enabled_ = on; }
  bool display_enabled() const { return display_enabled_; }
  // True for a monochrome adapter (attributes are then mapped by the screen engine).
  virtual bool monochrome() const { return false; }

  // Makes the cell array, cursor and display state visible (the terminal back-end
  // writes only what changed since the last flush).
  virtual void flush() = 0;

 protected:
  Cells cells_{};
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  std::uint8_t shape_start_ = 6;
  std::uint8_t shape_end_ = 7;
  std::uint8_t border_ = 0;
  bool display_enabled_ = true;
};

}  // namespace tw
