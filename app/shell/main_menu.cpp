#include "app/shell/main_menu.h"

#include "app/shell/colours.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_parts.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/string_ops.h"

namespace tw::app {

MainMenuLocals::MainMenuLocals() {
  using namespace colour;
  screen = Screen{.flags = kScreenStored | kScreenShowsBackground,
                  .colour = kWindowText,
                  .height = 21,
                  .width = 38,
                  .row = 2,
                  .column = 21,
                  .help_topic = "TALLYWK"};
  ScreenBuilder b(screen);
  b.add({.kind = ElementKind::kColourArea, .colour = kWindowText, .height = 20, .width = 37});
  add_window_frame(b, frame, 20, 37, {4, 18}, kWindowFrame);
  banner = b.add(display_element(2, 10, 20, kWindowText));
  b.add(text_element(3, 13, "Tallywick Menu", kWindowText));
  // As wide as the window allows, so that "Register in use by another program" fits; a
  // message of up to 30 characters stands where it stood in the 30 columns from 4.
  message = b.add(display_element(5, 2, 34, kWindowMessage));
  b.add(text_element(19, 4, "Select a choice and press", kWindowText));
  b.add(text_element(19, 30, "Enter", kKeyCap));
  // An invisible position that only catches Esc.
  escape_position = b.field(pause_field(8, 12));
  // The menu; its choices wrap around from the last to the first.
  menu = b.field(menu_field(6, 12, 5));
  b.add(menu_entry(6, 12, "Process Register"));
  b.add(menu_entry(8, 12, "Select Register"));
  b.add(menu_entry(10, 14, "Print Checks"));
  b.add(menu_entry(12, 13, "Rebuild Files"));
  b.add(menu_entry(16, 13, "Return to DOS"));
}

void MAIN_MENU(Tallywick& t, MainMenuLocals& m) {
  ScreenEngine& s = t.screen;
  s.open_screen(m.screen);
  s.assign_display(m.banner.in(m.screen), t.g.BANNER_TEXT.text());
  s.set_cursor(std::nullopt, std::nullopt);
  for (;;) {
    s.assign_display(m.message.in(m.screen), center(t.g.MESSAGE.view(), 34));
    s.set_alert_keys({kKeyCtrlEsc, kKeyCtrlEnter});
    const int field = s.accept_field();
    t.g.MESSAGE.clear();
    const std::uint16_t key = s.last_key();
    if (key == kKeyCtrlEsc) return;
    if (key == kKeyCtrlEnter) {
      s.update_fields();
      s.select_field(m.menu);
      continue;
    }
    if (field == m.escape_position) {
      if (key == kKeyEsc) return;
      continue;
    }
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
        return;
      default:
        break;
    }
  }
}

}  // namespace tw::app
