#include "app/printing/print_reg.h"

#include "app/shell/colours.h"
#include "app/shell/range_fields.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_parts.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/string_ops.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

// Field 2 completed: no date is refused; otherwise the last date starts equal to it.
bool first_date_taken(Tallywick& t, PrintRegLocals& p) {
  return range_first_taken(t.screen, t.g.REPORT_FROM.ref(), t.g.REPORT_TO.ref(), p.from_field,
                           p.to_field);
}

// Field 3 completed: no date, and a date before the first, are refused.
bool last_date_taken(Tallywick& t, PrintRegLocals& p) {
  return range_last_taken(t.screen, t.g.REPORT_FROM.ref(), t.g.REPORT_TO.ref(), p.to_field,
                          pic_date, t.g.MESSAGE.ref());
}

}  // namespace

PrintRegLocals::PrintRegLocals(Globals& g) {
  using namespace colour;
  screen = window_screen(14, 47, 6, 17, "CHECK09");
  ScreenBuilder b(screen);
  add_framed_window(b, frame, 14, 47);
  b.add(text_element(2, 12, "Print Checkbook Register", kWindowText));
  message = b.add(display_element(4, 9, 30, kWindowMessage));
  b.add_all({text_element(5, 4, "Print register from", kWindowText),
             text_element(5, 33, "to", kWindowText),
             text_element(12, 9, "Select a choice and press", kWindowText),
             text_element(12, 35, "Enter", kKeyCap)});
  pause = b.field({.kind = ElementKind::kEntryField, .colour = kWindowText, .row = 5, .col = 24});
  from_field = b.field(range_field(24, pic_date, g.REPORT_FROM, RangeEntry::kOptional));
  to_field = b.field(range_field(36, pic_date, g.REPORT_TO, RangeEntry::kOptional));
  menu = b.field({.kind = ElementKind::kMenuField,
                  .flags = kFieldWrap,
                  .colour = kWindowChoice,
                  .row = 5,
                  .col = 44,
                  .highlight = kKeyCap,
                  .help_topic = "PRINT",
                  .entries = 2});
  b.add(menu_entry(7, 17, "Print Register"));
  b.add(menu_entry(9, 15, "Return to Register"));
}

void PRINT_REG(Tallywick& t, PrintRegLocals& p) {
  ScreenEngine& s = t.screen;
  s.open_screen(p.screen);
  t.g.REPORT_FROM = 0;
  t.g.REPORT_TO = 0;
  s.display_fields();
  for (;;) {
    s.assign_display(p.message.in(p.screen), center(t.g.MESSAGE.view(), 30));
    s.set_alert_keys({kKeyCtrlEsc, kKeyCtrlEnter});
    const int field = s.accept_field();
    t.g.MESSAGE.clear();
    const std::uint16_t key = s.last_key();
    if (key == kKeyCtrlEsc) return;
    if (key == kKeyCtrlEnter) {
      // The values on the screen, the checks of the fields from this one on, the menu.
      s.update_fields();
      if (field <= p.from_field && !first_date_taken(t, p)) continue;
      if (field <= p.to_field && !last_date_taken(t, p)) continue;
      s.select_field(p.menu);
      continue;
    }
    if (field == p.pause) {
      if (key == kKeyEsc) return;
      continue;
    }
    if (field == p.from_field) {
      first_date_taken(t, p);
      continue;
    }
    if (field == p.to_field) {
      last_date_taken(t, p);
      continue;
    }
    if (s.last_choice() != kPrintRegister) return;
    t.g.REQUEST = 1;
    t.rt.call("ALIGN_PAPER");
    if (t.g.REQUEST.get() == 0) continue;
    t.rt.call("PREGISTER");
    if (t.g.REQUEST.get() == 0) t.g.MESSAGE = "No records within range";
  }
}

}  // namespace tw::app
