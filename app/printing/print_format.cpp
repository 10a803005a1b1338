/*
 * Builds a small menu window and keeps it running, turning the chosen entry into a call of a
 * procedure by name. The locals hold the window and its field ids, which the run hands to the
 * shared window loop. The callback sees a choice as the number from last_choice, and its return
 * value decides whether the loop goes on. REQUEST is the one global used here, as the go-ahead
 * flag between the alignment step and the guide.
 */
#include "app/printing/print_format.h"

#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"

namespace tw::app {

PrintFormatLocals::PrintFormatLocals()
    : window({.height = 16,
              .width = 38,
              .row = 8,
              .column = 41,
              .help_topic = "CHECK04",
              .title = {"Print Check Menu", 11},
              .footer_col = 4}) {
  ScreenBuilder b = window.builder();
  pause = b.field(pause_field(16, 35));
  menu = b.field(menu_field(5, 13, 4));
  // The order here fixes the numbers in the switch: "Return to Previous Screen" is added fourth
  // and is handled as choice 4. A new entry also needs the count in menu_field and the enum
  // changed.
  b.add_all({menu_entry(5, 13, "Print Checks"), menu_entry(7, 13, "Format Check"),
             menu_entry(9, 9, "Print Alignment Guide"),
             menu_entry(11, 7, "Return to Previous Screen")});
}

void PRINT_FORMAT(Tallywick& t, PrintFormatLocals& m) {
  ScreenEngine& s = t.screen;
  s.open_screen(m.window.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  run_window(s, m.window, {.pause = m.pause, .target = m.menu, .on_field = [&](int, std::uint16_t) {
                             switch (s.last_choice()) {
                               case kPrintChecksChoice:
                                 t.rt.call("PRINT_CHECK");
                                 break;
                               case kFormatCheck:
                                 t.rt.call("CHECK_SIZE");
                                 break;
                               case kPrintAlignmentGuide:
                                 // ALIGN_PAPER answers through REQUEST, so it is set to 1 first; a
                                 // 0 left over from an earlier cancelled run would otherwise
                                 // suppress the guide.
                                 t.g.REQUEST = 1;
                                 t.rt.call("ALIGN_PAPER");
                                 if (t.g.REQUEST.get() != 0) t.rt.call("PRINT_ALIGN");
                                 break;
                               case kReturnToPrevious:
                                 return Step::kLeave;
                               default:
                                 break;
                             }
                             s.set_cursor(std::nullopt, std::nullopt);
                             return Step::kStay;
                           }});
}

}  // namespace tw::app
