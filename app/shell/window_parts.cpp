/*
 * Builds the common parts of the application's windows in one set of colours. Only
 * add_framed_window works on a builder: it adds the interior first and then the frame through
 * add_window_frame. The other functions return a Screen or Element value and leave it to the
 * caller to place it.
 */
#include "app/shell/window_parts.h"

#include "app/shell/colours.h"

namespace tw::app {

Screen window_screen(int height, int width, std::optional<int> row, std::optional<int> column,
                     std::string_view help_topic) {
  // Height and width are narrowed to one byte, so a value above 255 would wrap around.
  return Screen{.flags = kScreenStored | kScreenShowsBackground,
                .colour = colour::kWindowText,
                .height = static_cast<std::uint8_t>(height),
                .width = static_cast<std::uint8_t>(width),
                .row = row,
                .column = column,
                .help_topic = help_topic};
}

void add_framed_window(ScreenBuilder& b, const FrameTexts& frame, int height, int width) {
  // The area is one row and one column short of the window, which leaves room for the shadow: a 10
  // by 40 window gets a 9 by 39 interior.
  b.add({.kind = ElementKind::kColourArea,
         .colour = colour::kWindowText,
         .height = static_cast<std::uint8_t>(height - 1),
         .width = static_cast<std::uint8_t>(width - 1)});
  add_window_frame(b, frame, height - 1, width - 1, {3}, colour::kWindowFrame);
}

Element menu_entry(int row, int col, std::string_view text) {
  return Element{.kind = ElementKind::kMenuEntry,
                 .flags = kElementHasText,
                 .colour = colour::kWindowChoice,
                 .row = static_cast<std::uint8_t>(row),
                 .col = static_cast<std::uint8_t>(col),
                 .text = text,
                 .highlight = colour::kKeyCap};
}

Element menu_field(int row, int col, int entries) {
  return Element{.kind = ElementKind::kMenuField,
                 .flags = kFieldWrap,
                 .colour = colour::kWindowChoice,
                 .row = static_cast<std::uint8_t>(row),
                 .col = static_cast<std::uint8_t>(col),
                 .highlight = colour::kKeyCap,
                 .entries = entries};
}

Element pause_field(int row, int col) {
  return Element{.kind = ElementKind::kEntryField,
                 .colour = colour::kWindowText,
                 .row = static_cast<std::uint8_t>(row),
                 .col = static_cast<std::uint8_t>(col)};
}

}  // namespace tw::app
