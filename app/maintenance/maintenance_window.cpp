/*
 * Builds a maintenance window in two steps: the screen with its border colour, then the frame and
 * footer, added through a builder on that screen.
 */
#include "app/maintenance/maintenance_window.h"

#include "app/shell/colours.h"

namespace tw::app {

Screen maintenance_screen(int height, int width, int row, int column, std::string_view help_topic,
                          Border border) {
  Screen screen = window_screen(height, width, row, column, help_topic);
  // With kLeaveAlone the border stays as window_screen set it.
  if (border == Border::kBlue) screen.border = colour::kBlue;
  return screen;
}

void add_maintenance_frame(ScreenBuilder& b, const FrameTexts& frame, int height, int width,
                           int footer_col) {
  using namespace colour;
  // The last row and column are left to the shadow: a 14 x 47 window gets a 13 x 46 frame,
  // separators on rows 3 and 11 and its footer on row 12.
  const int frame_height = height - 1;
  b.add({.kind = ElementKind::kColourArea,
         .colour = kWindowText,
         .height = static_cast<std::uint8_t>(frame_height),
         .width = static_cast<std::uint8_t>(width - 1)});
  // The shadow takes the frame's bright white on blue, not the usual dark grey.
  add_window_frame(b, frame, frame_height, width - 1, {3, frame_height - 2}, kWindowFrame,
                   kWindowFrame);
  b.add(text_element(frame_height - 1, footer_col, "Select a choice and press", kWindowText));
  b.add(text_element(frame_height - 1, footer_col + 26, "Enter", kKeyCap));
}

}  // namespace tw::app
