/*
 * Builds the screen of a window from its WindowLayout and makes the elements that menus, range
 * windows and lists put on it. The Window constructor copies the layout, makes the frame texts
 * from its width and then adds the fixed parts through a ScreenBuilder, back to front. The other
 * functions return a single Element for the caller to add, except add_point_list, which adds a
 * linked group and returns its ids.
 */
#include "app/shell/window.h"

namespace tw::app {
namespace {

Screen window_screen(const WindowLayout& layout) {
  // Takes the full size, shadow included. An empty row or column is passed on empty, which leaves
  // the placing to the last output area.
  Screen screen{.flags = kScreenStored | kScreenShowsBackground,
                .colour = colour::kWindowText,
                .height = Cells(layout.height),
                .width = Cells(layout.width),
                .row = layout.row,
                .column = layout.column,
                .help_topic = layout.help_topic};
  // Without a border in the layout the Screen keeps its own default.
  if (layout.border) screen.border = *layout.border;
  return screen;
}

}  // namespace

Window::Window(const WindowLayout& s) : layout(s), frame(s.width - 1), screen(window_screen(s)) {
  using namespace colour;
  // The shadow takes the last row and column: a 9 x 44 window has an 8 x 43 frame. These must
  // agree with the width - 1 that frame was made for.
  const int frame_height = layout.height - 1, frame_width = layout.width - 1;
  ScreenBuilder b(screen);
  // The fill comes first, so that it lies beneath everything else, and has the frame's size, so
  // that it leaves the shadow's row and column alone.
  if (layout.fill) {
    b.add({.kind = ElementKind::kColourArea,
           .colour = kWindowText,
           .height = Cells(frame_height),
           .width = Cells(frame_width)});
  }
  b.add_all(layout.under_frame);
  add_window_frame(b, frame, frame_height, frame_width, layout.cross_rows, kWindowFrame,
                   layout.shadow == Shadow::kFrameColour ? kWindowFrame : kShadowColour);
  if (!layout.title.text.empty()) {
    b.add(text_element(layout.title.row, layout.title.col, layout.title.text, kWindowText));
  }
  if (layout.footer_col) {
    b.add(text_element(frame_height - 1, *layout.footer_col, "Select a choice and press",
                       kWindowText));
    // The text before it is 25 characters long, so 26 leaves one blank: from column 5 it ends at
    // 29 and "Enter" starts at 31.
    b.add(text_element(frame_height - 1, *layout.footer_col + 26, "Enter", kKeyCap));
  }
  if (layout.message) {
    const MessageLine& m = *layout.message;
    // The id is kept because message_element() looks the element up in screen by it.
    message = b.add(display_element(m.row, m.col, m.width, m.colour));
  }
}

Element menu_entry(Cells row, Cells col, std::string_view text) {
  return Element{.kind = ElementKind::kMenuEntry,
                 .flags = kElementHasText,
                 .colour = colour::kWindowChoice,
                 .row = row,
                 .col = col,
                 .text = text,
                 .highlight = colour::kKeyCap};
}

Element menu_field(Cells row, Cells col, int entries) {
  return Element{.kind = ElementKind::kMenuField,
                 .flags = kFieldWrap,
                 .colour = colour::kWindowChoice,
                 .row = row,
                 .col = col,
                 .highlight = colour::kKeyCap,
                 .entries = entries};
}

Element pause_field(Cells row, Cells col, std::uint8_t colour) {
  return Element{.kind = ElementKind::kEntryField, .colour = colour, .row = row, .col = col};
}

PointListIds add_point_list(ScreenBuilder& b, const PointList& list,
                            const std::function<void()>& add_values) {
  // Elements are reached by index below, since adding to the vector may move them.
  std::vector<Element>& elements = b.screen().elements;
  // Read before anything is added: the repeat names the list's field as its first and last,
  // although that field is created after it. A field added by add_values would take this id.
  const FieldId field = b.next_field();
  const std::size_t repeat = elements.size();
  b.add({.kind = ElementKind::kRepeat,
         .row = list.row,
         .col = list.col,
         .repeat = 1,
         .rows = list.entries,
         .cols = 1,
         .row_step = list.entry_rows,
         .index = list.bar,
         .first_field = field,
         .last_field = field});
  if (add_values) add_values();
  b.field({.kind = ElementKind::kPointList,
           .colour = list.colour,
           .row = list.row,
           .col = list.col,
           .repeat = 1,
           .height = list.entry_rows,
           .width = list.width,
           .highlight = colour::kKeyCap,
           .back_target = list.back_target,
           .variable = list.bar});
  // The repeat refers to every element after it: the entry's values and the list.
  elements[repeat].referring = static_cast<int>(elements.size() - repeat - 1);
  // The list was added last. With the repeat at index 10 and three values at 11 to 13, the list is
  // 14 and referring is 15 - 10 - 1 = 4.
  return {field, ElementId{elements.size() - 1}};
}

// The element keeps the picture's address, so the picture must outlive it; a temporary would leave
// it dangling.
Element range_field(Cells col, const Picture& picture, const ValueRef& variable, RangeEntry entry) {
  const std::uint16_t required = entry == RangeEntry::kRequired ? kFieldRequired : 0;
  return Element{.kind = ElementKind::kEntryField,
                 .flags = static_cast<std::uint16_t>(required | kFieldNumLock | kFieldInsert),
                 .colour = colour::kWindowChoice,
                 .row = 5,
                 .col = col,
                 .highlight = colour::kKeyCap,
                 .picture = &picture,
                 .variable = variable};
}

}  // namespace tw::app
