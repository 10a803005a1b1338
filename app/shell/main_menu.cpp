#include "app/shell/main_menu.h"

#include "app/shell/tallywick.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/string_ops.h"

namespace tw::app {
namespace {

constexpr std::uint8_t kInterior = 0x1B;   // light cyan on blue
constexpr std::uint8_t kFrame = 0x1F;      // bright white on blue
constexpr std::uint8_t kMessage = 0x1C;    // light red on blue
constexpr std::uint8_t kChoice = 0x1E;     // yellow on blue
constexpr std::uint8_t kHighlight = 0x70;  // black on light grey

Element menu_entry(int row, int col, std::string_view text) {
  return Element{.kind = ElementKind::kMenuEntry,
                 .flags = kElementHasText,
                 .colour = kChoice,
                 .row = static_cast<std::uint8_t>(row),
                 .col = static_cast<std::uint8_t>(col),
                 .text = text,
                 .highlight = kHighlight};
}

}  // namespace

MainMenuLocals::MainMenuLocals() {
  screen = Screen{.flags = kScreenStored | kScreenShowsBackground,
                  .colour = kInterior,
                  .height = 21,
                  .width = 38,
                  .row = 2,
                  .column = 21,
                  .help_topic = "TALLYWK"};
  std::vector<Element>& e = screen.elements;
  e.push_back({.kind = ElementKind::kColourArea, .colour = kInterior, .height = 20, .width = 37});
  add_window_frame(e, frame, 20, 37, {4, 18}, kFrame);
  banner = e.size();
  e.push_back(display_element(2, 10, 20, kInterior));
  e.push_back(text_element(3, 13, "Tallywick Menu", kInterior));
  message = e.size();
  e.push_back(display_element(5, 4, 30, kMessage));
  e.push_back(text_element(19, 4, "Select a choice and press", kInterior));
  e.push_back(text_element(19, 30, "Enter", kHighlight));
  // Field 1: an invisible position that only catches Esc.
  e.push_back({.kind = ElementKind::kEntryField, .colour = kInterior, .row = 8, .col = 12});
  // Field 2: the menu; its choices wrap around from the last to the first.
  e.push_back({.kind = ElementKind::kMenuField,
               .flags = kFieldWrap,
               .colour = kChoice,
               .row = 6,
               .col = 12,
               .highlight = kHighlight,
               .entries = 5});
  e.push_back(menu_entry(6, 12, "Process Register"));
  e.push_back(menu_entry(8, 12, "Select Register"));
  e.push_back(menu_entry(10, 14, "Print Checks"));
  e.push_back(menu_entry(12, 13, "Rebuild Files"));
  e.push_back(menu_entry(16, 13, "Return to DOS"));
}

void MAIN_MENU(Tallywick& t) {
  ScreenEngine& s = t.screen;
  MainMenuLocals& m = *t.main_menu;
  s.open_screen(m.screen);
  s.assign_display(m.screen.elements[m.banner], t.g.BANNER_TEXT.text());
  s.set_cursor(std::nullopt, std::nullopt);
  for (;;) {
    s.assign_display(m.screen.elements[m.message], center(t.g.MESSAGE.view(), 30));
    s.set_alert_keys();
    s.set_alert_keys(kKeyCtrlEsc);
    s.set_alert_keys(kKeyCtrlEnter);
    const int field = s.accept_field();
    t.g.MESSAGE.clear();
    const std::uint16_t key = s.last_key();
    if (key == kKeyCtrlEsc) return;
    if (key == kKeyCtrlEnter) {
      s.update_fields();
      s.select_field(2);
      continue;
    }
    if (field == 1) {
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
