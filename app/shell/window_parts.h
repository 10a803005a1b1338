#pragma once
// What the application's windows share: a window screen, its double-line frame with
// the separator on row 3 and its shadow, menus with their choices, and the position-only
// field that catches Esc.

#include <optional>
#include <string_view>

#include "app/shell/frame_texts.h"
#include "runtime/screen/screen_builder.h"

namespace tw::app {

// A window of height x width (shadow included) at row, column, or placed by the last
// output area when they are omitted.
Screen window_screen(int height, int width, std::optional<int> row, std::optional<int> column,
                     std::string_view help_topic);

// The window's interior colour, its frame (one row and column smaller than the
// window, the separator on row 3) and its shadow.
// REQUIRES: frame was made for width - 1 and outlives the screen.
void add_framed_window(ScreenBuilder& b, const FrameTexts& frame, int height, int width);

// A menu choice in the windows' colours, highlighted black on light grey.
Element menu_entry(int row, int col, std::string_view text);
// A menu of `entries` choices (the menu entries that follow it) that wraps around.
Element menu_field(int row, int col, int entries);
// A position-only field: it shows nothing and completes at once, so that Esc there
// leaves the window.
Element pause_field(int row, int col);

}  // namespace tw::app
