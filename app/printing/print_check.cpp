#include "app/printing/print_check.h"

#include "app/shell/colours.h"
#include "app/shell/range_fields.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_parts.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/string_ops.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

// Field 2 completed: 0 and a number beyond the highest check number are refused;
// otherwise the last number starts equal to it.
bool first_number_taken(Tallywick& t, PrintCheckLocals& p) {
  if (!range_check_number_fits(t.screen, p.first.ref(), p.first_field)) return false;
  return range_first_taken(t.screen, p.first.ref(), p.last.ref(), p.first_field, p.last_field);
}

// Field 3 completed: 0, a number below the first and one beyond the highest check
// number are refused.
bool last_number_taken(Tallywick& t, PrintCheckLocals& p) {
  if (!range_check_number_fits(t.screen, p.last.ref(), p.last_field)) return false;
  return range_last_taken(t.screen, p.first.ref(), p.last.ref(), p.last_field, pic_num5,
                          t.g.MESSAGE.ref());
}

void end_print_check(Tallywick& t) {
  t.REG = RegRecord{};
  t.g.MESSAGE.clear();
}

}  // namespace

PrintCheckLocals::PrintCheckLocals(Globals& g) : checks(g) {
  using namespace colour;
  screen = window_screen(14, 39, 2, 30, "CHECK04D");
  ScreenBuilder b(screen);
  add_framed_window(b, frame, 14, 39);
  b.add(text_element(2, 14, "Print Checks", kWindowText));
  message = b.add(display_element(4, 5, 30, kWindowMessage));
  b.add_all({text_element(5, 4, "Print checks from", kWindowText),
             text_element(5, 28, "to", kWindowText),
             text_element(12, 5, "Select a choice and press", kWindowText),
             text_element(12, 31, "Enter", kKeyCap)});
  pause = b.field({.kind = ElementKind::kEntryField, .colour = kWindowText, .row = 5, .col = 22});
  first_field = b.field(range_field(22, pic_num5, first.ref()));
  last_field = b.field(range_field(31, pic_num5, last.ref()));
  menu = b.field({.kind = ElementKind::kMenuField,
                  .flags = kFieldWrap,
                  .colour = kWindowChoice,
                  .row = 7,
                  .col = 10,
                  .highlight = kKeyCap,
                  .entries = 2});
  b.add(menu_entry(7, 10, "Begin Check Printing"));
  b.add(menu_entry(9, 7, "Return to Print Check Menu"));
}

void PRINT_CHECK(Tallywick& t, PrintCheckLocals& p) {
  ScreenEngine& s = t.screen;
  s.open_screen(p.screen);
  p.first.clear();
  p.last.clear();
  t.g.REQUEST = 0;
  s.display_fields();
  for (;;) {
    s.assign_display(p.message.in(p.screen), center(t.g.MESSAGE.view(), 30));
    s.set_alert_keys({kKeyCtrlEsc, kKeyCtrlEnter});
    const int field = s.accept_field();
    t.g.MESSAGE.clear();
    const std::uint16_t key = s.last_key();
    if (key == kKeyCtrlEsc) return end_print_check(t);
    if (key == kKeyCtrlEnter) {
      // Every value from the screen, the checks of the field left and of the fields
      // after it, then the menu. A last number typed before Ctrl+Enter stays.
      s.update_fields();
      bool taken = true;
      if (field == p.pause || field == p.first_field) taken = first_number_taken(t, p);
      if (taken && field != p.menu) taken = last_number_taken(t, p);
      if (taken) s.select_field(p.menu);
      continue;
    }
    if (field == p.pause) {
      if (key == kKeyEsc) return end_print_check(t);
      continue;
    }
    if (field == p.first_field) {
      first_number_taken(t, p);
      continue;
    }
    if (field == p.last_field) {
      last_number_taken(t, p);
      continue;
    }
    if (s.last_choice() == kReturnToPrintMenu) {
      t.g.REQUEST = 1;
      return end_print_check(t);
    }
    t.g.REQUEST = 1;
    t.rt.call("ALIGN_PAPER");
    if (t.g.REQUEST.get() == 0) continue;
    t.g.REQUEST = 0;
    print_check_range(t, p.checks, p.first.as_long(), p.last.as_long());
    if (t.g.REQUEST.get() != 0) return end_print_check(t);
  }
}

}  // namespace tw::app
