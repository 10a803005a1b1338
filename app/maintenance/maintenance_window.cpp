#include "app/maintenance/maintenance_window.h"

#include "app/shell/colours.h"

namespace tw::app {

Screen maintenance_screen(int height, int width, int row, int column, std::string_view help_topic,
                          Border border) {
  return Screen{
      .flags = kScreenStored | kScreenShowsBackground,
      .colour = colour::kWindowText,
      .height = static_cast<std::uint8_t>(height),
      .width = static_cast<std::uint8_t>(width),
      .row = row,
      .column = column,
      .help_topic = help_topic,
      .border = border == Border::kBlue ? std::uint8_t{colour::kBlue} : std::uint8_t{0xFF}};
}

void add_maintenance_frame(ScreenBuilder& b, const FrameTexts& frame, int height, int width,
                           int footer_col) {
  using namespace colour;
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

Element range_field(int col, const Picture& picture, const ValueRef& variable) {
  return Element{.kind = ElementKind::kEntryField,
                 .flags = kFieldRequired | kFieldNumLock | kFieldInsert,
                 .colour = colour::kWindowChoice,
                 .row = 5,
                 .col = static_cast<std::uint8_t>(col),
                 .highlight = colour::kKeyCap,
                 .picture = &picture,
                 .variable = variable};
}

Element pause_field(int row, int col) {
  return Element{.kind = ElementKind::kEntryField,
                 .colour = colour::kWindowText,
                 .row = static_cast<std::uint8_t>(row),
                 .col = static_cast<std::uint8_t>(col)};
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

Element menu_choice(int row, int col, std::string_view text) {
  return Element{.kind = ElementKind::kMenuEntry,
                 .flags = kElementHasText,
                 .colour = colour::kWindowChoice,
                 .row = static_cast<std::uint8_t>(row),
                 .col = static_cast<std::uint8_t>(col),
                 .text = text,
                 .highlight = colour::kKeyCap};
}

}  // namespace tw::app
