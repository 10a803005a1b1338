#include "app/maintenance/mark_reg.h"

#include "app/maintenance/maintenance_window.h"
#include "app/shell/colours.h"
#include "app/shell/range_fields.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/string_ops.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

// Field 2 completed: 0 is refused; otherwise the range starts as that one number.
bool first_number_taken(Tallywick& t, MarkRegLocals& m) {
  return range_first_taken(t.screen, m.MARK_FROM.ref(), m.MARK_TO.ref(), m.from_field, m.to_field);
}

// Field 3 completed: 0 and a number below the first are refused.
bool last_number_taken(Tallywick& t, MarkRegLocals& m) {
  return range_last_taken(t.screen, m.MARK_FROM.ref(), m.MARK_TO.ref(), m.to_field, pic_num5,
                          t.g.MESSAGE.ref());
}

// Writes mark into every entry whose check number lies in the range, in check-number
// order; REQUEST 0 when no check number is at or above MARK_FROM. Only RECONCILE
// changes, so no key entry moves.
void mark_range(Tallywick& t, MarkRegLocals& m, std::string_view mark) {
  RecordFile& reg = t.reg_file;
  t.REG.CHECK_NUMBER = m.MARK_FROM;
  bool any = false;
  for_each_record_from(t.rt, reg, kRegCheckKey, [&] {
    any = true;
    if (t.REG.CHECK_NUMBER.as_long() > m.MARK_TO.as_long()) return false;
    t.REG.RECONCILE = mark;
    reg.put();
    stop_on_error(t.rt);
    return true;
  });
  if (!any) t.g.REQUEST = 0;
}

}  // namespace

MarkRegLocals::MarkRegLocals() {
  using namespace colour;
  screen = maintenance_screen(16, 38, 6, 22, "CHECK11", Border::kBlue);
  ScreenBuilder b(screen);
  add_maintenance_frame(b, frame, 16, 38, 4);
  b.add(text_element(2, 9, "Mark Register Entries", kWindowText));
  message = b.add(display_element(4, 4, 30, kWindowMessage));
  b.add_all(
      {text_element(5, 6, "Check Number", kWindowText), text_element(5, 25, "to", kWindowText)});
  pause = b.field(pause_field(5, 19));
  from_field = b.field(range_field(19, pic_num5, MARK_FROM));
  to_field = b.field(range_field(28, pic_num5, MARK_TO));
  menu = b.field(menu_field(5, 1, 3));
  b.add_all({menu_entry(7, 13, "Mark Register"), menu_entry(9, 12, "Unmark Register"),
             menu_entry(11, 10, "Return to Register")});
}

void MARK_REG(Tallywick& t, MarkRegLocals& m) {
  ScreenEngine& s = t.screen;
  s.open_screen(m.screen);
  m.MARK_FROM = 0;
  m.MARK_TO = 0;
  t.g.REQUEST = 0;
  s.display_fields();
  for (;;) {
    s.assign_display(m.message.in(m.screen), center(t.g.MESSAGE.view(), 30));
    s.set_alert_keys({kKeyCtrlEsc, kKeyCtrlEnter});
    const int field = s.accept_field();
    t.g.MESSAGE.clear();
    const std::uint16_t key = s.last_key();
    if (key == kKeyCtrlEsc) return;
    if (key == kKeyCtrlEnter) {
      // The values on the screen, the checks of the fields from this one on, the menu.
      s.update_fields();
      if (field <= m.from_field && !first_number_taken(t, m)) continue;
      if (field <= m.to_field && !last_number_taken(t, m)) continue;
      s.select_field(m.menu);
      continue;
    }
    if (field == m.pause) {
      if (key == kKeyEsc) return;
      continue;
    }
    if (field == m.from_field) {
      first_number_taken(t, m);
      continue;
    }
    if (field == m.to_field) {
      last_number_taken(t, m);
      continue;
    }
    const int choice = s.last_choice();
    if (choice != kMarkRegister && choice != kUnmarkRegister) {
      t.g.REQUEST = 0;
      return;
    }
    t.g.REQUEST = 1;
    mark_range(t, m, choice == kMarkRegister ? "Yes" : "No");
    if (t.g.REQUEST.get() != 0) return;
    t.g.MESSAGE = "No records within range";
  }
}

}  // namespace tw::app
