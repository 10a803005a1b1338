#include "app/register/find_window.h"

#include "app/register/register_find.h"
#include "app/shell/colours.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/string_ops.h"

namespace tw::app {
namespace {

// The register screen's own colours: bright white on blue, the bar black on light grey.
constexpr std::uint8_t kFindColour = colour::on(colour::kBrightWhite, colour::kBlue);
constexpr Picture kFindPicture = string_picture(30);

// Runs the window until an entry is found (its position) or the user leaves it (0).
std::int32_t run_find_window(Tallywick& t, FindWindow& w, RegisterTable& table, std::int32_t bar) {
  ScreenEngine& s = t.screen;
  s.open_screen(w.window.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  w.FIND.clear();
  w.message.clear();
  s.display_fields();
  std::int32_t found = 0;
  run_window(s, w.window,
             {.message = w.message.ref(),
              .accepted = clear_message(w.message),
              .pause = w.pause,
              .ctrl_enter = CtrlEnter::kEveryField,
              .last_field = w.text,
              .on_field = [&](int field, std::uint16_t) {
                if (field != w.text) return Step::kNext;
                const FindText text = read_find_text(w.FIND.view());
                s.select_field(w.text);
                if (text.kind == FindKind::kNothing) {
                  s.beep();
                  return Step::kStay;
                }
                w.last = clip(w.FIND.view());
                // A date finds the first entry on or after it, wherever the bar is.
                const std::int32_t from = text.kind == FindKind::kDate ? 0 : bar;
                found = find_entry(table, text, from, FindDirection::kForward);
                if (found > 0) return Step::kLeave;
                s.beep();
                w.message = "Not found";
                return Step::kStay;
              }});
  s.close_screen(w.window.screen);
  return found;
}

}  // namespace

WindowLayout find_window_layout() {
  // The interior in the register screen's colour rather than the other windows' light
  // cyan: painted under the frame in place of the kit's fill.
  return {.height = 8,
          .width = 52,
          .row = 8,
          .column = 15,
          .help_topic = "FIND",
          .fill = false,
          .message = MessageLine{.row = 4, .col = 11},
          .under_frame = {Element{
              .kind = ElementKind::kColourArea, .colour = kFindColour, .height = 7, .width = 51}}};
}

FindWindow::FindWindow() {
  ScreenBuilder b = window.builder();
  b.add_all({text_element(2, 24, "Find", kFindColour), text_element(5, 8, "Find:", kFindColour),
             text_element(6, 5, "Payee, remark, check number, amount or date", kFindColour)});
  pause = b.field(pause_field(5, 14, kFindColour));
  text = b.field({.kind = ElementKind::kEntryField,
                  .colour = kFindColour,
                  .row = 5,
                  .col = 14,
                  .highlight = colour::kKeyCap,
                  .picture = &kFindPicture,
                  .variable = FIND.ref()});
}

std::int32_t find_in_register(Tallywick& t, FindWindow& w, RegisterTable& table, std::int32_t bar,
                              FindRequest request) {
  if (request == FindRequest::kWindow || w.last.empty()) {
    return run_find_window(t, w, table, bar);
  }
  const FindDirection direction =
      request == FindRequest::kNext ? FindDirection::kForward : FindDirection::kBackward;
  const std::int32_t found = find_entry(table, read_find_text(w.last), bar, direction);
  if (found == 0) t.screen.beep();
  return found;
}

}  // namespace tw::app
