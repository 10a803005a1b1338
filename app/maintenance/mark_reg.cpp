/*
 * Runs the window that takes a check-number range and writes "Yes" or "No" into the entries inside
 * it. The window loop collects the range and the menu choice, and the field handler then walks the
 * register by check number. REQUEST carries the outcome: the walk can only lower it from 1 to 0,
 * and the handler reads it to decide between leaving and staying with a message.
 */
#include "app/maintenance/mark_reg.h"

#include "app/maintenance/maintenance_window.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

// Writes mark into every entry whose check number lies in the range, in check-number
// order; REQUEST 0 when no check number is at or above MARK_FROM. Only RECONCILE
// changes, so no key entry moves.
void mark_range(Tallywick& t, MarkRegLocals& m, std::string_view mark) {
  RecordFile& reg = t.reg_file;
  // The walk starts from the key value in the record buffer, so this has to be set first.
  t.REG.CHECK_NUMBER = m.MARK_FROM;
  bool any = false;
  for_each_record_from(t.rt, reg, kRegCheckKey, [&] {
    // Set before the upper limit is tested: with 100 to 100 and a lowest check of 101 nothing is
    // marked, yet REQUEST stays 1 and the window closes.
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

MarkRegLocals::MarkRegLocals()
    : window(maintenance_window({.height = 16,
                                 .width = 38,
                                 .row = 6,
                                 .column = 22,
                                 .help_topic = "CHECK11",
                                 .title = {"Mark Register Entries", 9},
                                 .footer_col = 4,
                                 .message = MessageLine{.row = 4, .col = 4},
                                 .border = colour::kBlue})) {
  using namespace colour;
  ScreenBuilder b = window.builder();
  b.add_all(
      {text_element(5, 6, "Check Number", kWindowText), text_element(5, 25, "to", kWindowText)});
  pause = b.field(pause_field(5, 19));
  from_field = b.field(range_field(19, pic_num5, MARK_FROM));
  to_field = b.field(range_field(28, pic_num5, MARK_TO));
  menu = b.field(menu_field(5, 1, 3));
  // The entries stand in the order of MarkRegChoice, whose values the handler compares with the
  // choice.
  b.add_all({menu_entry(7, 13, "Mark Register"), menu_entry(9, 12, "Unmark Register"),
             menu_entry(11, 10, "Return to Register")});
}

void MARK_REG(Tallywick& t, MarkRegLocals& m) {
  ScreenEngine& s = t.screen;
  s.open_screen(m.window.screen);
  // The locals outlive the call, so an earlier range is cleared before the fields are displayed.
  m.MARK_FROM = 0;
  m.MARK_TO = 0;
  t.g.REQUEST = 0;
  s.display_fields();
  run_window(s, m.window,
             {.message = t.g.MESSAGE.ref(),
              .accepted = clear_message(t.g.MESSAGE),
              .pause = m.pause,
              .range = RangeFields{m.from_field, m.to_field, m.MARK_FROM.ref(), m.MARK_TO.ref(),
                                   &pic_num5, t.g.MESSAGE.ref(), /*check_numbers=*/true},
              .target = m.menu,
              .on_field = [&](int, std::uint16_t) {
                const int choice = s.last_choice();
                if (choice != kMarkRegister && choice != kUnmarkRegister) {
                  t.g.REQUEST = 0;
                  return Step::kLeave;
                }
                // Has to come before the walk, which sets 0 when it finds nothing and otherwise
                // leaves the value alone.
                t.g.REQUEST = 1;
                mark_range(t, m, choice == kMarkRegister ? "Yes" : "No");
                if (t.g.REQUEST.get() != 0) return Step::kLeave;
                t.g.MESSAGE = "No records within range";
                return Step::kStay;
              }});
}

}  // namespace tw::app
