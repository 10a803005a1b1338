/*
 * Shows the print menu in a loop and starts the chosen procedure by name through the runtime's
 * procedure table. After a called procedure returns, the loop goes round to the same menu; only
 * Esc on the pause field, Ctrl+Esc or the last choice ends it.
 */
#include "app/printing/print_format.h"

#include "app/shell/colours.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_parts.h"
#include "runtime/core/key_codes.h"

namespace tw::app {

PrintFormatLocals::PrintFormatLocals() {
  using namespace colour;
  screen = window_screen(16, 38, 8, 41, "CHECK04");
  ScreenBuilder b(screen);
  add_framed_window(b, frame, 16, 38);
  b.add_all({text_element(2, 11, "Print Check Menu", kWindowText),
             text_element(14, 4, "Select a choice and press", kWindowText),
             text_element(14, 30, "Enter", kKeyCap)});
  pause = b.field({.kind = ElementKind::kEntryField, .colour = kWindowText, .row = 16, .col = 35});
  menu = b.field({.kind = ElementKind::kMenuField,
                  .flags = kFieldWrap,
                  .colour = kWindowChoice,
                  .row = 5,
                  .col = 13,
                  .highlight = kKeyCap,
                  .entries = 4});
  // The entries stand in the order of PrintFormatChoice, and the menu field's entry count of 4 has
  // to match them; a new choice means changing all three.
  b.add_all({menu_entry(5, 13, "Print Checks"), menu_entry(7, 13, "Format Check"),
             menu_entry(9, 9, "Print Alignment Guide"),
             menu_entry(11, 7, "Return to Previous Screen")});
}

void PRINT_FORMAT(Tallywick& t, PrintFormatLocals& m) {
  ScreenEngine& s = t.screen;
  s.open_screen(m.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  for (;;) {
    s.set_alert_keys({kKeyCtrlEsc, kKeyCtrlEnter});
    const int field = s.accept_field();
    const std::uint16_t key = s.last_key();
    if (key == kKeyCtrlEsc) return;
    // Nothing here needs checking, so Ctrl+Enter goes straight to the menu from either field.
    if (key == kKeyCtrlEnter) {
      s.update_fields();
      s.select_field(m.menu);
      continue;
    }
    // Any key other than Esc just moves on, and the next accept_field takes the menu.
    if (field == m.pause) {
      if (key == kKeyEsc) return;
      continue;
    }
    switch (s.last_choice()) {
      case kPrintChecksChoice:
        t.rt.call("PRINT_CHECK");
        break;
      case kFormatCheck:
        t.rt.call("CHECK_SIZE");
        break;
      case kPrintAlignmentGuide:
        // ALIGN_PAPER reports a cancel by setting REQUEST to 0, so it must be nonzero beforehand;
        // a 0 left by an earlier procedure would otherwise read as a cancel.
        t.g.REQUEST = 1;
        t.rt.call("ALIGN_PAPER");
        if (t.g.REQUEST.get() != 0) t.rt.call("PRINT_ALIGN");
        break;
      case kReturnToPrevious:
        return;
      default:
        break;
    }
    s.set_cursor(std::nullopt, std::nullopt);
  }
}

}  // namespace tw::app
