// screen_demo: tries the screen engine in a real terminal. A menu leads to an entry
// form (text, date, amount, number and a required field), a browse list (point list)
// and a grid menu; the bottom line shows the time (the idle procedure), the field and
// the key that ended it. Ctrl+Esc leaves from anywhere; Esc goes back.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "runtime/core/command_line.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/runtime.h"
#include "runtime/core/start_up.h"
#include "runtime/screen/picture/picture_catalogue.h"
#include "runtime/screen/screen_engine.h"

namespace tw {
namespace {

using namespace std::string_view_literals;

// A window frame of the given size as run-length coded rows (see-through inside).
std::vector<Element> frame(int height, int width, std::uint8_t colour) {
  // The elements hold only string views, so the strings must outlive the call and must not move. A
  // deque leaves its existing strings where they are on push_back; a vector would move them when
  // it grows and leave earlier views dangling.
  static std::deque<std::string> texts;  // keeps the frame texts alive (and in place)
  // Builds one frame row as five bytes: left edge, the run mark 0xFF, the fill character, the
  // repeat count, right edge. With width 34 the count is 32, and the two edges make 34 columns
  // again. The count is a single byte, so width must lie between 2 and 257.
  const auto row = [&](char left, char fill, char right) {
    std::string t;
    t += left;
    t += '\xFF';
    t += fill;
    t += static_cast<char>(width - 2);
    t += right;
    texts.push_back(t);
    return std::string_view(texts.back());
  };
  std::vector<Element> e;
  e.push_back({.kind = ElementKind::kText,
               .flags = kElementHasText | kElementRunLength,
               .colour = colour,
               .row = 1,
               .col = 1,
               .text = row('\xC9', '\xCD', '\xBB')});
  // Only the sides are drawn between the top and bottom rows: height 13 gives rows 2 to 12. The
  // fill is a zero byte, the see-through one; it survives because the string and its view carry a
  // length and do not stop at a zero.
  for (int r = 2; r < height; ++r) {
    e.push_back({.kind = ElementKind::kText,
                 .flags = kElementHasText | kElementRunLength,
                 .colour = colour,
                 .row = static_cast<std::uint8_t>(r),
                 .col = 1,
                 .text = row('\xBA', '\0', '\xBA')});
  }
  e.push_back({.kind = ElementKind::kText,
               .flags = kElementHasText | kElementRunLength,
               .colour = colour,
               .row = static_cast<std::uint8_t>(height),
               .col = 1,
               .text = row('\xC8', '\xCD', '\xBC')});
  return e;
}

// Row and column count from 1 inside the window. The text is kept as a view, not copied, so pass
// literals or strings that live as long as the element.
Element text(int row, int col, std::string_view t, std::uint8_t colour = 0x1B) {
  return {.kind = ElementKind::kText,
          .flags = kElementHasText,
          .colour = colour,
          .row = static_cast<std::uint8_t>(row),
          .col = static_cast<std::uint8_t>(col),
          .text = t};
}

// One choice of a menu field. It has to follow its kMenuField element, whose entries value must
// equal the number of choices listed after it.
Element entry(int row, int col, std::string_view t) {
  return {.kind = ElementKind::kMenuEntry,
          .flags = kElementHasText,
          .colour = 0x1E,
          .row = static_cast<std::uint8_t>(row),
          .col = static_cast<std::uint8_t>(col),
          .text = t,
          .highlight = 0x70};
}

// Takes the left list by value, so the temporary from frame() is extended and not copied. The
// order is kept: frame elements first, then the window's contents.
std::vector<Element> operator+(std::vector<Element> a, const std::vector<Element>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Holds the engine and the variables that the screens edit. The *_screen() functions bind elements
// to these buffers by address, so a Demo must stay in place while its screens are in use. Values
// persist between visits to a screen, because only main and list() reset them.
struct Demo {
  explicit Demo(Runtime& rt) : runtime(rt), engine(rt) {}
  Runtime& runtime;
  ScreenEngine engine;

  // The string buffers are fixed length, padded with blanks and not zero terminated. They have no
  // initial value here: main must blank them before a screen shows them. The lengths are repeated
  // in the ValueRef::string calls, so change both together.
  std::uint8_t choice[20];
  std::uint8_t name[30];
  std::uint8_t remark[12];
  std::uint8_t date[4] = {};
  std::uint8_t amount[4] = {};
  std::uint8_t number[4] = {};
  std::uint8_t index[4] = {};
  std::uint8_t grid_choice[10];

  // Writes the left part of the bottom line; clock() owns the columns from 70 on.
  void status(const std::string& what) {
    std::string line = " " + what;
    // Padding wipes the rest of a longer earlier message, and cutting keeps a long one away from
    // the clock. "Form complete" with its leading blank is 14 characters, so 48 blanks follow.
    line.resize(62, ' ');
    engine.set_color(0, 7, std::nullopt);
    engine.show_text(25, 1, line);
    engine.set_color(std::nullopt, std::nullopt, std::nullopt);
  }

  // Reports what the engine remembers of the last accept_field, so call it after that and before
  // anything else changes the field or key. Even full 32-bit values need at most 53 characters,
  // which fits the buffer.
  std::string keyname() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "field %d, key %u, choice %d", engine.current_field(),
                  engine.last_key(), engine.last_choice());
    return buf;
  }

  // Runs as the idle procedure while a field waits for a key, and once directly at the start. The
  // text is 10 characters wide and fills columns 70 to 79, clear of the 62 columns of status().
  void clock() {
    const LocalDateTime t = runtime.clock().now();
    char buf[32];
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d ", t.hour, t.minute, t.second);
    engine.set_color(0, 7, std::nullopt);
    engine.show_text(25, 70, buf);
    engine.set_color(std::nullopt, std::nullopt, std::nullopt);
  }

  // The title row is 19 characters of text, a run of 38 blanks (0xFF, blank, 0x26) and 23
  // characters of key help, 80 in all; change the count when either text changes. The literal is
  // split after \x26 because F and 1 are hex digits and would otherwise be read as part of the
  // escape.
  const Screen background{.colour = 0x17,
                          .elements = {{.kind = ElementKind::kColourArea,
                                        .colour = 0x17,
                                        .row = 1,
                                        .col = 1,
                                        .height = 24,
                                        .width = 80},
                                       {.kind = ElementKind::kText,
                                        .flags = kElementHasText | kElementRunLength,
                                        .colour = 0x17,
                                        .row = 1,
                                        .col = 1,
                                        .text = " Screen engine demo\xFF \x26"
                                                "F1 help  Ctrl+Esc quit "sv},
                                       {.kind = ElementKind::kColourArea,
                                        .colour = 0x70,
                                        .row = 25,
                                        .col = 1,
                                        .height = 1,
                                        .width = 80}}};

  // Field 1 is an entry field with no variable; the loops use it as the place where Esc means
  // "leave". Field 2 is the menu. The order of the entries fixes the choice numbers that
  // main_menu() switches on, 1 for Entry Form to 4 for Quit.
  Screen menu_screen() {
    return Screen{.colour = 0x1B,
                  .height = 13,
                  .width = 34,
                  .row = 4,
                  .column = 24,
                  .help_topic = "DEMO",
                  .elements = frame(13, 34, 0x1F) +
                              std::vector<Element>{
                                  text(2, 10, "Screen Engine"),
                                  {.kind = ElementKind::kEntryField, .row = 4, .col = 10},
                                  {.kind = ElementKind::kMenuField,
                                   .flags = kFieldWrap,
                                   .variable = ValueRef::string(choice, 20),
                                   .entries = 4},
                                  entry(4, 10, "Entry Form"),
                                  entry(6, 10, "Browse List"),
                                  entry(8, 10, "Grid Menu"),
                                  entry(10, 10, "Quit"),
                                  text(12, 3, "Arrows, letters, Enter, Esc", 0x13),
                              }};
  }

  // Fields are numbered in element order: 1 is the empty entry field for Esc, then Name, Date,
  // Amount, Number, and Remark as 6. form() ends on the last field, so a field added after Remark
  // becomes the one that completes the form.
  Screen form_screen() {
    return Screen{.colour = 0x1B,
                  .height = 14,
                  .width = 52,
                  .row = 6,
                  .column = 15,
                  .help_topic = "FORM",
                  .elements = frame(14, 52, 0x1F) +
                              std::vector<Element>{
                                  text(2, 20, "Entry Form"),
                                  {.kind = ElementKind::kEntryField, .row = 4, .col = 12},
                                  text(4, 3, "Name"),
                                  {.kind = ElementKind::kEntryField,
                                   .flags = kFieldDropLeadingBlanks,
                                   .colour = 0x1E,
                                   .row = 4,
                                   .col = 12,
                                   .highlight = 0x70,
                                   .picture = &pic_str25,
                                   .variable = ValueRef::string(name, 30)},
                                  text(6, 3, "Date"),
                                  {.kind = ElementKind::kEntryField,
                                   .colour = 0x1E,
                                   .row = 6,
                                   .col = 12,
                                   .highlight = 0x70,
                                   .picture = &pic_date,
                                   .variable = ValueRef::long_(date)},
                                  text(8, 3, "Amount"),
                                  {.kind = ElementKind::kEntryField,
                                   .flags = kFieldInsert,
                                   .colour = 0x1E,
                                   .row = 8,
                                   .col = 12,
                                   .highlight = 0x70,
                                   .picture = &pic_amount_9,
                                   .variable = ValueRef::decimal(amount, 5, 2)},
                                  text(10, 3, "Number"),
                                  {.kind = ElementKind::kEntryField,
                                   .colour = 0x1E,
                                   .row = 10,
                                   .col = 12,
                                   .highlight = 0x70,
                                   .picture = &pic_num5z,
                                   .variable = ValueRef::long_(number)},
                                  text(12, 3, "Remark"),
                                  {.kind = ElementKind::kEntryField,
                                   .flags = kFieldRequired | kFieldUpperCase,
                                   .colour = 0x1E,
                                   .row = 12,
                                   .col = 12,
                                   .highlight = 0x70,
                                   .picture = &pic_str13,
                                   .variable = ValueRef::string(remark, 12)},
                                  text(12, 26, "(required)", 0x13),
                              }};
  }

  // The repeat lays the point field out in 5 rows by 2 columns, 10 cells, each 2 rows high and 26
  // wide. The steps of 2 and 28 leave no gap between rows and two columns between cells. Repeat
  // and point field share index, which tells the current cell. The cell texts are not part of the
  // screen: list() writes them.
  Screen list_screen() {
    return Screen{.colour = 0x1F,
                  .height = 16,
                  .width = 60,
                  .row = 4,
                  .column = 10,
                  .help_topic = "LIST",
                  .elements = frame(16, 60, 0x1F) +
                              std::vector<Element>{
                                  text(2, 3, "Arrows, Tab, Home, End, PgUp, PgDn, Enter, Esc"),
                                  {.kind = ElementKind::kEntryField, .row = 4, .col = 3},
                                  {.kind = ElementKind::kRepeat,
                                   .row = 4,
                                   .col = 3,
                                   .repeat = 1,
                                   .rows = 5,
                                   .cols = 2,
                                   .row_step = 2,
                                   .col_step = 28,
                                   .index = ValueRef::long_(index),
                                   .first_field = 2,
                                   .last_field = 2,
                                   .referring = 1},
                                  {.kind = ElementKind::kPointList,
                                   .row = 4,
                                   .col = 3,
                                   .repeat = 1,
                                   .height = 2,
                                   .width = 26,
                                   .highlight = 0x70,
                                   .variable = ValueRef::long_(index)},
                              }};
  }

  Screen grid_screen() {
    std::vector<Element> e = frame(11, 44, 0x1F);
    e.push_back(text(2, 16, "Grid Menu"));
    e.push_back({.kind = ElementKind::kEntryField, .row = 4, .col = 4});
    e.push_back({.kind = ElementKind::kMenuField,
                 .flags = kFieldCompleteWhenFull,
                 .variable = ValueRef::string(grid_choice, 10),
                 .entries = 9});
    static const char* names[9] = {"Apple", "Banana", "Cherry", "Damson", "Elder",
                                   "Fig",   "Guava",  "Hazel",  "Ivy"};
    // Three entries to a row, two lines and 14 columns apart. For i = 5, Fig, this gives row 4 + 1
    // * 2 = 6 and column 4 + 2 * 14 = 32. The number of names must stay equal to entries above.
    for (int i = 0; i < 9; ++i) e.push_back(entry(4 + (i / 3) * 2, 4 + (i % 3) * 14, names[i]));
    e.push_back(text(10, 3, "Letters choose at once (flag 0x1000)", 0x13));
    return Screen{.colour = 0x1B, .height = 11, .width = 44, .help_topic = "GRID", .elements = e};
  }

  // Accepts one field after another until Esc on field 1, Ctrl+Enter, or the last field ends the
  // form.
  void form() {
    const Screen s = form_screen();
    engine.open_screen(s);
    engine.display_fields();
    engine.set_cursor(std::nullopt, std::nullopt);
    while (true) {
      const int f = engine.accept_field();
      status(keyname());
      // Tested before the field 1 cases, whose continue would swallow the key. It throws because a
      // return would only lead back to the menu.
      if (engine.last_key() == kKeyCtrlEsc) throw ProgramExit{0};
      if (f == 1 && engine.last_key() == kKeyEsc) return;
      if (f == 1) continue;
      if (engine.last_key() == kKeyCtrlEnter) {
        // Ctrl+Enter ends the form early, so the fields not yet accepted are taken from the screen
        // here before returning.
        engine.update_fields();
        status("Ctrl+Enter: every field taken from the screen");
        return;
      }
      if (f == engine.screen_field_count()) {
        status("Form complete");
        return;
      }
    }
  }

  void list() {
    const Screen s = list_screen();
    engine.open_screen(s);
    for (int n = 1; n <= 7; ++n) {
      // show_text wants screen positions, so the window origin (4, 10) is added to the field
      // origin (4, 3), less 1 for counting from 1. Entry 1 lands on row 7, column 12; entry 6
      // starts the second column at row 7, column 40. These numbers repeat those of list_screen()
      // and must change with them.
      const int r = 4 + 4 - 1 + ((n - 1) % 5) * 2, c = 10 + 3 - 1 + ((n - 1) / 5) * 28;
      engine.show_text(r, c, "Entry number " + std::to_string(n));
      engine.show_text(r + 1, c, "  second line");
    }
    // Starts each visit on the first entry; otherwise index would be 0 the first time and whatever
    // the last visit left after that.
    assign_long(ValueRef::long_(index), 1);
    while (true) {
      engine.accept_field();
      status(keyname());
      if (engine.last_key() == kKeyCtrlEsc) throw ProgramExit{0};
      // Enter on an entry only updates the status line and the loop goes on; the list is left by
      // Esc on field 1 or by Ctrl+Esc.
      if (engine.current_field() == 1 && engine.last_key() == kKeyEsc) return;
    }
  }

  void grid() {
    const Screen s = grid_screen();
    engine.open_screen(s);
    while (true) {
      engine.accept_field();
      status(keyname() + " " + value_to_text(ValueRef::string(grid_choice, 10)));
      if (engine.last_key() == kKeyCtrlEsc) throw ProgramExit{0};
      if (engine.current_field() == 1 && engine.last_key() == kKeyEsc) return;
      // Any completed choice closes the grid. Its text was put on the status line above, so it can
      // still be read after the return.
      if (engine.current_field() == 2) return;
    }
  }

  void main_menu() {
    const Screen s = menu_screen();
    engine.open_screen(s);
    engine.set_cursor(std::nullopt, std::nullopt);
    while (true) {
      // Set again on every pass, before the wait and before any call below. form(), list() and
      // grid() test for Ctrl+Esc but set no alert keys of their own.
      engine.set_alert_keys();
      engine.set_alert_keys(kKeyCtrlEsc);
      engine.set_alert_keys(kKeyCtrlEnter);
      const int f = engine.accept_field();
      status(keyname());
      // Returning is enough here, since this is the outermost loop: TALLYWK then stops the idle
      // procedure and ends.
      if (engine.last_key() == kKeyCtrlEsc) return;
      if (f == 1) {
        if (engine.last_key() == kKeyEsc) return;
        continue;
      }
      engine.set_cursor(std::nullopt, std::nullopt);
      switch (engine.last_choice()) {
        case 1:
          // Called by name through the runtime, not as form() directly. The method opens a screen
          // and does not close it, so bringing the menu back is left to what surrounds the call.
          runtime.call("FORM");
          break;
        case 2:
          runtime.call("LIST");
          break;
        case 3:
          runtime.call("GRID");
          break;
        default:
          return;
      }
      engine.set_cursor(std::nullopt, std::nullopt);
      // Goes back to the menu itself; field 1 is only the stop for Esc.
      engine.select_field(2);
    }
  }
};

}  // namespace
}  // namespace tw

int main(int argc, char** argv) {
  std::unique_ptr<tw::Platform> platform = tw::make_terminal_platform();
  return tw::run_program(*platform, tw::command_tail_from_argv(argc, argv),
                         [](tw::Runtime& runtime) {
                           auto demo = std::make_shared<tw::Demo>(runtime);
                           // The procedures below capture the plain pointer d, and this function
                           // returns before they run. The runtime's reference keeps the Demo alive
                           // for them.
                           runtime.keep_alive(demo);
                           // sizeof gives the full array length here because the members are
                           // arrays, not pointers.
                           std::memset(demo->choice, ' ', sizeof demo->choice);
                           std::memset(demo->name, ' ', sizeof demo->name);
                           std::memset(demo->remark, ' ', sizeof demo->remark);
                           std::memset(demo->grid_choice, ' ', sizeof demo->grid_choice);
                           tw::Demo* d = demo.get();
                           runtime.procedures().add("TALLYWK", [d] {
                             d->engine.open_screen(d->background);
                             // Shows the time at once, without waiting for the first idle run. It
                             // must follow open_screen, whose bar on row 25 would cover it.
                             d->clock();
                             d->engine.set_idle_procedure("CLOCK", 1);
                             d->runtime.call("MAIN_MENU");
                             d->engine.set_idle_procedure();
                           });
                           // The names must match the strings given to runtime.call and
                           // set_idle_procedure exactly. They may be added after TALLYWK because
                           // its body looks them up only when it runs.
                           runtime.procedures().add("CLOCK", [d] { d->clock(); });
                           runtime.procedures().add("MAIN_MENU", [d] { d->main_menu(); });
                           runtime.procedures().add("FORM", [d] { d->form(); });
                           runtime.procedures().add("LIST", [d] { d->list(); });
                           runtime.procedures().add("GRID", [d] { d->grid(); });
                         });
}
