#pragma once
// What the maintenance windows share: a window screen with its double-line frame,
// separator lines under the title and above the footer, and shadow; the entry fields
// (required, calculator-style with NumLock on); menus and pause fields come from
// app/shell/window_parts.h.

#include <string_view>

#include "app/shell/frame_texts.h"
#include "app/shell/range_fields.h"
#include "app/shell/window_parts.h"
#include "runtime/screen/picture/picture.h"
#include "runtime/screen/screen_builder.h"

namespace tw::app {

// Whether opening the window sets the display border to the window's blue.
enum class Border { kBlue, kLeaveAlone };

// A window of height x width (shadow included) at row, column; frame, separators on
// row 3 and two rows above the bottom frame line, shadow; "Select a choice and press
// Enter" on the footer row at col (the word "Enter" 26 columns further on).
// REQUIRES: frame was made for width - 1 and outlives the screen.
Screen maintenance_screen(int height, int width, int row, int column, std::string_view help_topic,
                          Border border);
void add_maintenance_frame(ScreenBuilder& b, const FrameTexts& frame, int height, int width,
                           int footer_col);

}  // namespace tw::app
