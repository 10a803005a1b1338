/*
 * Draws framed message windows straight into console cells, and saves and restores the cells they
 * cover. Callers give 1-based positions; each access is checked by on_screen and only then shifted
 * to the console's 0-based cells, so a window hanging over an edge is clipped. A SavedArea must be
 * built before the window is drawn, because it copies whatever the cells hold at that moment.
 */
#include "runtime/core/message_window.h"

namespace tw {
namespace {

bool on_screen(int row, int col) {
  return row >= 1 && row <= Console::kRows && col >= 1 && col <= Console::kCols;
}

void put(Console& console, int row, int col, std::uint8_t ch, std::uint8_t attr) {
  if (on_screen(row, col)) console.at(row - 1, col - 1) = Cell{ch, attr};
}

void shade(Console& console, int row, int col) {
  if (on_screen(row, col)) console.at(row - 1, col - 1).attr = kShadowAttribute;
}

}  // namespace

SavedArea::SavedArea(const Console& console, int row, int col, int rows, int cols)
    : row_(row), col_(col), rows_(rows), cols_(cols) {
  cells_.reserve(static_cast<std::size_t>(rows) * cols);
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) {
      // Off-screen positions still take a blank cell, which keeps the list in step with the
      // row-by-row walk in restore().
      cells_.push_back(on_screen(r, c) ? console.at(r - 1, c - 1) : Cell{});
    }
  }
}

// A shadow adds one row and one column: a 5 by 20 window saves 6 by 21 cells.
SavedArea::SavedArea(const Console& console, const WindowFrame& frame)
    : SavedArea(console, frame.row, frame.col, frame.rows + (frame.shadow ? 1 : 0),
                frame.cols + (frame.shadow ? 1 : 0)) {}

void SavedArea::restore(Console& console) const {
  std::size_t i = 0;
  for (int r = row_; r < row_ + rows_; ++r) {
    // The index advances for skipped off-screen cells too, matching the order of saving.
    for (int c = col_; c < col_ + cols_; ++c, ++i) {
      if (on_screen(r, c)) console.at(r - 1, c - 1) = cells_[i];
    }
  }
}

void draw_message_window(Console& console, const WindowFrame& f) {
  const int bottom = f.row + f.rows - 1;
  const int right = f.col + f.cols - 1;
  for (int r = f.row; r <= bottom; ++r) {
    for (int c = f.col; c <= right; ++c) {
      std::uint8_t ch = ' ';
      const bool top_or_bottom = r == f.row || r == bottom;
      const bool side = c == f.col || c == right;
      // Corners are tested first, since they also satisfy top_or_bottom and side.
      if (r == f.row && c == f.col)
        ch = 201;
      else if (r == f.row && c == right)
        ch = 187;
      else if (r == bottom && c == f.col)
        ch = 200;
      else if (r == bottom && c == right)
        ch = 188;
      else if (top_or_bottom)
        ch = 205;
      else if (side)
        ch = 186;
      put(console, r, c, ch, kMessageColour);
    }
  }
  if (!f.shadow) return;
  // The column loop includes the shadow's corner, so the row loop stops at right. A 3 by 20 window
  // at row 5, column 10 shades column 30 in rows 6-8, then row 8 in columns 11-29.
  for (int r = f.row + 1; r <= bottom + 1; ++r) shade(console, r, right + 1);
  for (int c = f.col + 1; c <= right; ++c) shade(console, bottom + 1, c);
}

void write_text(Console& console, int row, int col, std::string_view text, std::uint8_t attr) {
  for (char ch : text) put(console, row, col++, static_cast<std::uint8_t>(ch), attr);
}

void write_centred(Console& console, int row, int first_col, int last_col, std::string_view text,
                   std::uint8_t attr) {
  const int width = last_col - first_col + 1;
  const int len = static_cast<int>(text.size());
  // An odd spare column falls on the right: 5 characters in columns 11-30 leave 15, so the text
  // starts at 18. Longer text runs on past last_col.
  const int col = len >= width ? first_col : first_col + (width - len) / 2;
  write_text(console, row, col, text, attr);
}

void clear_span(Console& console, int row, int first_col, int last_col, std::uint8_t attr) {
  for (int c = first_col; c <= last_col; ++c) put(console, row, c, ' ', attr);
}

}  // namespace tw
