/*
 * Describes a window's frame and shadow as screen elements. FrameTexts prepares one coded text per
 * kind of row for a given width; add_window_frame then stacks them from top to bottom, taking the
 * cross text where a row is listed, and lays the shadow along the right and lower edges.
 */
#include "app/shell/frame_texts.h"

#include <algorithm>

namespace tw::app {
namespace {

// The braces list three characters, so a 0x00 fill character is kept rather than ending the text.
// The count is a single byte, which limits a run to 255 cells.
std::string run(char c, int count) {
  return std::string{static_cast<char>(kRunMark), c, static_cast<char>(count)};
}

std::string line(char left, char fill, char right, int width) {
  return left + run(fill, width - 2) + right;
}

Element coded_text(Cells row, Cells col, std::string_view text, std::uint8_t colour) {
  return Element{.kind = ElementKind::kText,
                 .flags = kElementHasText | kElementRunLength,
                 .colour = colour,
                 .row = row,
                 .col = col,
                 .text = text};
}

Element background_cell(Cells row, Cells col) {
  return Element{.kind = ElementKind::kColourArea,
                 .flags = kElementTransparent | kElementCopyBackground,
                 .row = row,
                 .col = col,
                 .height = 1,
                 .width = 1};
}

}  // namespace

FrameTexts::FrameTexts(int width)
    : top(line(kTopLeft, kHorizontal, kTopRight, width)),
      side(line(kVertical, kSeeThrough, kVertical, width)),
      cross(line(kCrossLeft, kHorizontal, kCrossRight, width)),
      bottom(line(kBottomLeft, kHorizontal, kBottomRight, width)),
      shade_row(run(kShade, width)) {}

void add_window_frame(ScreenBuilder& screen, const FrameTexts& texts, int height, int width,
                      std::vector<int> cross_rows, std::uint8_t colour,
                      std::uint8_t shadow_colour) {
  static constexpr std::string_view kShadeCell = "\xB0";
  screen.add(coded_text(1, 1, texts.top, colour));
  for (int row = 2; row < height; ++row) {
    const bool cross = std::find(cross_rows.begin(), cross_rows.end(), row) != cross_rows.end();
    screen.add(coded_text(row, 1, cross ? texts.cross : texts.side, colour));
  }
  screen.add(coded_text(height, 1, texts.bottom, colour));
  // With height 21 and width 38, the right shadow fills column 39 in rows 2 to 22, and the lower
  // one fills row 22 in columns 2 to 39. The two cells left over, row 1 column 39 and row 22
  // column 1, become the see-through corners.
  for (int row = 2; row <= height + 1; ++row) {
    screen.add(text_element(row, width + 1, kShadeCell, shadow_colour));
  }
  screen.add(coded_text(height + 1, 2, texts.shade_row, shadow_colour));
  screen.add(background_cell(1, width + 1));
  screen.add(background_cell(height + 1, 1));
}

Element text_element(Cells row, Cells col, std::string_view text, std::uint8_t colour) {
  return Element{.kind = ElementKind::kText,
                 .flags = kElementHasText,
                 .colour = colour,
                 .row = row,
                 .col = col,
                 .text = text};
}

// Without kElementHasText the element brings no text of its own, only the length reserved for it.
Element display_element(Cells row, Cells col, Cells length, std::uint8_t colour) {
  return Element{
      .kind = ElementKind::kText, .colour = colour, .row = row, .col = col, .length = length};
}

}  // namespace tw::app
