#pragma once
// The application's windows declared once: a WindowLayout holds what a window is (its
// size with the shadow, its place, help topic, title, frame and shadow, footer and
// message line), and a Window made from it owns the frame texts and the screen with
// those parts already added. The procedure adds its own texts and fields through
// builder() and runs the window with run_window (app/shell/window_loop.h):
//
//   inline const WindowLayout kFind{.height = 8, .width = 40, .help_topic = "FIND",
//                                 .title = {"Find", 18},
//                                 .message = MessageLine{.row = 4, .col = 5}};
//   struct FindLocals {
//     FindLocals() { ScreenBuilder b = window.builder(); text = b.field(...); }
//     Window window{kFind};
//     FieldId text;
//   };
//
// The menus' and range windows' fields (menu_field, menu_entry, pause_field,
// range_field) are declared here too, in the windows' colours.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "app/shell/cells.h"
#include "app/shell/colours.h"
#include "app/shell/frame_texts.h"
#include "runtime/core/value.h"
#include "runtime/screen/picture/picture.h"
#include "runtime/screen/screen_builder.h"

namespace tw::app {

// The colour of a window's shadow: dark grey, or the frame's bright white on blue.
enum class Shadow { kDarkGrey, kFrameColour };

// A fixed text of the window at row, col.
struct WindowText {
  std::string_view text{};
  int col = 0;
  int row = 2;
};

// The window's message line: a display string of width characters at row, col.
struct MessageLine {
  int row = 0;
  int col = 0;
  int width = 30;
  std::uint8_t colour = colour::kWindowMessage;
  bool centred = true;  // the text is shown centred in the width, else as it is
};

struct WindowLayout {
  int height = 0;               // rows, the shadow's included
  int width = 0;                // columns, the shadow's included
  std::optional<int> row{};     // none: placed by the last output area
  std::optional<int> column{};  // none: placed by the last output area
  std::string_view help_topic{};
  WindowText title{};  // none when its text is empty
  // The frame (one row and column smaller than the window) and the rows drawn as its
  // cross lines.
  std::vector<int> cross_rows{3};
  Shadow shadow = Shadow::kDarkGrey;
  bool fill = true;  // the interior painted in the windows' text colour
  // "Select a choice and press Enter" on the row above the frame's bottom line, from
  // this column; none without a footer.
  std::optional<int> footer_col{};
  std::optional<MessageLine> message{};
  std::optional<std::uint8_t> border{};  // the display border set when the window opens
  // Elements drawn before the frame (colour areas that the frame's lines cross).
  std::vector<Element> under_frame{};
};

// A window made from its layout. The screen holds the interior, the elements under the
// frame, the frame with its cross lines and shadow, the title, the footer and the
// message line, in that order; the procedure adds the rest.
class Window {
 public:
  explicit Window(const WindowLayout& layout);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Adds to the window's screen. REQUIRES: the window has not been opened.
  ScreenBuilder builder() { return ScreenBuilder(screen); }
  // The message line. REQUIRES: the layout has one.
  const Element& message_element() const { return message.in(screen); }

  const WindowLayout layout;
  const FrameTexts frame;
  Screen screen;
  ElementId message;  // the message line, when the layout has one
};

// A menu choice in the windows' colours, highlighted black on light grey.
Element menu_entry(Cells row, Cells col, std::string_view text);
// A menu of `entries` choices (the menu entries that follow it) that wraps around.
Element menu_field(Cells row, Cells col, int entries);
// A position-only field: it shows nothing and completes at once, so that Esc there
// leaves the window.
Element pause_field(Cells row, Cells col, std::uint8_t colour = colour::kWindowText);

// A page of entries the bar moves over: a repeat of `entries` entries of `entry_rows`
// rows each from (row, col), and the point list (the bar, entry_rows high and width wide)
// over it. bar is the bar's entry on the page, from 1; the entry's values are the
// elements add_values adds (each with .repeat = 1), shown with every entry.
struct PointList {
  Cells row;
  Cells col;
  Cells entries;
  Cells entry_rows;
  Cells width;
  std::uint8_t colour;
  ValueRef bar;
  std::optional<int> back_target{};  // the list's Shift+Tab target (none: the field before)
};
struct PointListIds {
  FieldId field;
  ElementId element;
};
// Adds the repeat, the elements add_values adds and the point list; returns the list.
// REQUIRES: add_values adds no field.
PointListIds add_point_list(ScreenBuilder& b, const PointList& list,
                            const std::function<void()>& add_values = {});

// Whether a range field is a required field (an empty one gets the error flash) or
// leaves refusing an empty value to the window (a beep only).
enum class RangeEntry { kRequired, kOptional };

// An entry field of a range window, row 5 at col, through the picture over the
// variable: calculator-style with NumLock on, in the windows' colours.
Element range_field(Cells col, const Picture& picture, const ValueRef& variable,
                    RangeEntry entry = RangeEntry::kRequired);

}  // namespace tw::app
