/*
 * Lays out the main menu window and runs it until the user leaves. MAIN_MENU opens the screen,
 * fills in the banner and hands control to run_window; the callback given to it starts the chosen
 * procedure by name and keeps the menu open afterwards.
 */
#include "app/shell/main_menu.h"

#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"

namespace tw::app {

MainMenuLocals::MainMenuLocals()
    : window({.height = 21,
              .width = 38,
              .row = 2,
              .column = 21,
              .help_topic = "TALLYWK",
              .title = {"Tallywick Menu", 13, 3},
              .cross_rows = {4, 18},
              .footer_col = 4,
              .message = MessageLine{.row = 5, .col = 4}}) {
  ScreenBuilder b = window.builder();
  banner = b.add(display_element(2, 10, 20, colour::kWindowText));
  // An invisible position that only catches Esc.
  escape_position = b.field(pause_field(8, 12));
  // The menu; its choices wrap around from the last to the first.
  menu = b.field(menu_field(6, 12, 5));
  // The entries are added in the order of MainMenuChoice, 1 to 5; moving one without changing its
  // number would start the wrong procedure.
  b.add(menu_entry(6, 12, "Process Register"));
  b.add(menu_entry(8, 12, "Select Register"));
  b.add(menu_entry(10, 14, "Print Checks"));
  b.add(menu_entry(12, 13, "Rebuild Files"));
  b.add(menu_entry(16, 13, "Return to DOS"));
}

void MAIN_MENU(Tallywick& t, MainMenuLocals& m) {
  ScreenEngine& s = t.screen;
  s.open_screen(m.window.screen);
  s.assign_display(m.banner.in(m.window.screen), t.g.BANNER_TEXT.text());
  s.set_cursor(std::nullopt, std::nullopt);
  // A text left in MESSAGE by another procedure is passed in here together with the action that
  // clears it, so that it does not show again later.
  run_window(s, m.window,
             {.message = t.g.MESSAGE.ref(),
              .accepted = clear_message(t.g.MESSAGE),
              .pause = m.escape_position,
              .target = m.menu,
              .on_field = [&](int, std::uint16_t) {
                switch (s.last_choice()) {
                  case kProcessRegister:
                    t.rt.call("CHECKBOOK");
                    break;
                  case kSelectRegister:
                    t.rt.call("SELECT_BOOK");
                    break;
                  case kPrintChecks:
                    t.rt.call("PRINT_FORMAT");
                    break;
                  case kRebuildFiles:
                    t.rt.call("REBUILD");
                    break;
                  case kReturnToDos:
                    return Step::kLeave;
                  default:
                    break;
                }
                // Reached once the called procedure has returned, or for a choice without a case.
                return Step::kStay;
              }});
}

}  // namespace tw::app
