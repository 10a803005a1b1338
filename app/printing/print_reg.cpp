/*
 * Lets the user set a date range and start the register report from it, as often as wanted. The
 * two date fields edit REPORT_FROM and REPORT_TO directly, the same globals the report procedure
 * works from, so the range is not passed as an argument. The window loop checks the range and the
 * callback handles the menu. REQUEST carries the answers of ALIGN_PAPER and then PREGISTER, and
 * MESSAGE carries text back to the window.
 */
#include "app/printing/print_reg.h"

#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
PrintRegLocals::PrintRegLocals(Globals& g)
    : window({.height = 14,
              .width = 47,
              .row = 6,
              .column = 17,
              .help_topic = "CHECK09",
              .title = {"Print Checkbook Register", 12},
              .footer_col = 9,
              .message = MessageLine{.row = 4, .col = 9}}) {
  using namespace colour;
  ScreenBuilder b = window.builder();
  b.add_all({text_element(5, 4, "Print register from", kWindowText),
             text_element(5, 33, "to", kWindowText)});
  pause = b.field(pause_field(5, 24));
  from_field = b.field(range_field(24, pic_date, g.REPORT_FROM, RangeEntry::kOptional));
  to_field = b.field(range_field(36, pic_date, g.REPORT_TO, RangeEntry::kOptional));
  Element menu_element = menu_field(5, 44, 2);
  menu_element.help_topic = "PRINT";
  menu = b.field(menu_element);
  b.add(menu_entry(7, 17, "Print Register"));
  b.add(menu_entry(9, 15, "Return to Register"));
}

void PRINT_REG(Tallywick& t, PrintRegLocals& p) {
  ScreenEngine& s = t.screen;
  s.open_screen(p.window.screen);
  // Both dates are zeroed before display_fields, so the window opens with empty dates instead of
  // the range of an earlier report.
  t.g.REPORT_FROM = 0;
  t.g.REPORT_TO = 0;
  s.display_fields();
  run_window(s, p.window,
             {.message = t.g.MESSAGE.ref(),
              .accepted = clear_message(t.g.MESSAGE),
              .pause = p.pause,
              .range = RangeFields{p.from_field, p.to_field, t.g.REPORT_FROM.ref(),
                                   t.g.REPORT_TO.ref(), &pic_date, t.g.MESSAGE.ref()},
              .target = p.menu,
              .on_field = [&](int, std::uint16_t) {
                // Whatever is not "Print Register" closes the window, so a third menu entry would
                // need its own test before this line.
                if (s.last_choice() != kPrintRegister) return Step::kLeave;
                t.g.REQUEST = 1;
                t.rt.call("ALIGN_PAPER");
                // Cancelled at the alignment step: the window stays with its dates, and another
                // Enter can print the same range.
                if (t.g.REQUEST.get() == 0) return Step::kStay;
                t.rt.call("PREGISTER");
                // REQUEST was nonzero just before PREGISTER, so a 0 here is the report's own sign
                // that no entry fell within the range.
                if (t.g.REQUEST.get() == 0) t.g.MESSAGE = "No records within range";
                return Step::kStay;
              }});
}

}  // namespace tw::app
