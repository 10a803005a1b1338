/*
 * Runs a window that takes a range of check numbers and then offers a two-entry menu. Beginning a
 * print run first calls ALIGN_PAPER and then prints the range, with REQUEST carrying the outcome
 * of each step back to the menu handler. Whenever the handler keeps the window open REQUEST is 0,
 * so a later exit by key does not look like a finished run.
 */
#include "app/printing/print_check.h"

#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

void end_print_check(Tallywick& t) {
  t.REG = RegRecord{};
  t.g.MESSAGE.clear();
}

}  // namespace

PrintCheckLocals::PrintCheckLocals(Globals& g)
    : window({.height = 14,
              .width = 39,
              .row = 2,
              .column = 30,
              .help_topic = "CHECK04D",
              .title = {"Print Checks", 14},
              .footer_col = 5,
              .message = MessageLine{.row = 4, .col = 5}}),
      checks(g) {
  using namespace colour;
  ScreenBuilder b = window.builder();
  b.add_all({text_element(5, 4, "Print checks from", kWindowText),
             text_element(5, 28, "to", kWindowText)});
  pause = b.field(pause_field(5, 22));
  first_field = b.field(range_field(22, pic_num5, first.ref()));
  last_field = b.field(range_field(31, pic_num5, last.ref()));
  menu = b.field(menu_field(7, 10, 2));
  // The order of the two entries has to agree with PrintCheckChoice, which the handler compares
  // with last_choice.
  b.add(menu_entry(7, 10, "Begin Check Printing"));
  b.add(menu_entry(9, 7, "Return to Print Check Menu"));
}

void PRINT_CHECK(Tallywick& t, PrintCheckLocals& p) {
  ScreenEngine& s = t.screen;
  s.open_screen(p.window.screen);
  // Cleared before display_fields, so a range left from an earlier run is not shown.
  p.first.clear();
  p.last.clear();
  t.g.REQUEST = 0;
  s.display_fields();
  // Ctrl+Enter checks the field left and the fields after it, then goes to the menu; a
  // last number typed before Ctrl+Enter stays.
  run_window(s, p.window,
             {.message = t.g.MESSAGE.ref(),
              .accepted = clear_message(t.g.MESSAGE),
              .pause = p.pause,
              .range = RangeFields{p.first_field, p.last_field, p.first.ref(), p.last.ref(),
                                   &pic_num5, t.g.MESSAGE.ref(), /*check_numbers=*/true},
              .target = p.menu,
              .on_field = [&](int, std::uint16_t) {
                if (s.last_choice() == kReturnToPrintMenu) {
                  t.g.REQUEST = 1;
                  return Step::kLeave;
                }
                // Preset to 1 so that a 0 after the call means the alignment was cancelled; the
                // range window then stays.
                t.g.REQUEST = 1;
                t.rt.call("ALIGN_PAPER");
                if (t.g.REQUEST.get() == 0) return Step::kStay;
                // Reset so that only the print run can make it nonzero. A range without checks
                // leaves it 0, and the window stays open with the message.
                t.g.REQUEST = 0;
                print_check_range(t, p.checks, p.first.as_long(), p.last.as_long());
                return t.g.REQUEST.get() != 0 ? Step::kLeave : Step::kStay;
              }});
  end_print_check(t);
}

}  // namespace tw::app
