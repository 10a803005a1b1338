#include "app/shell/align_paper.h"

#include "app/shell/tallywick.h"
#include "runtime/core/key_codes.h"
#include "runtime/print/report_statements.h"

namespace tw::app {
namespace {

constexpr std::uint8_t kInterior = 0x1B;  // light cyan on blue
constexpr std::uint8_t kFrame = 0x1F;     // bright white on blue
constexpr std::uint8_t kKeyBlue = 0x71;   // blue on light grey
constexpr std::uint8_t kKeyBlack = 0x70;  // black on light grey
constexpr int kKeyField = 2;

}  // namespace

AlignPaperLocals::AlignPaperLocals() {
  screen = Screen{.flags = kScreenStored | kScreenShowsBackground,
                  .colour = kInterior,
                  .height = 12,
                  .width = 42,
                  .help_topic = "ALIGN"};
  std::vector<Element>& e = screen.elements;
  e.push_back({.kind = ElementKind::kColourArea, .colour = kInterior, .height = 11, .width = 41});
  add_window_frame(e, frame, 11, 41, {3}, kFrame);
  e.push_back(text_element(2, 16, "Align Paper", kInterior));
  e.push_back(text_element(5, 7, "Press", kInterior));
  e.push_back(text_element(5, 13, "Enter", kKeyBlue));
  e.push_back(text_element(5, 19, "to begin printing", kInterior));
  e.push_back(text_element(7, 4, "Press", kInterior));
  e.push_back(text_element(7, 10, "Alt-P", kKeyBlack));
  e.push_back(text_element(7, 16, "to print alignment mark", kInterior));
  e.push_back(text_element(9, 8, "Press", kInterior));
  e.push_back(text_element(9, 14, "Esc", kKeyBlack));
  e.push_back(text_element(9, 18, "to return to menu", kInterior));
  // Fields: an invisible position, a key field showing "Enter" that waits for one key,
  // and another invisible position, all at the "Enter" of row 5.
  e.push_back({.kind = ElementKind::kEntryField, .colour = kInterior, .row = 5, .col = 13});
  e.push_back({.kind = ElementKind::kKeyField,
               .flags = kElementHasText,
               .colour = kKeyBlue,
               .row = 5,
               .col = 13,
               .text = "Enter"});
  e.push_back({.kind = ElementKind::kEntryField, .colour = kInterior, .row = 5, .col = 13});
}

void ALIGN_PAPER(Tallywick& t) {
  ScreenEngine& s = t.screen;
  AlignPaperLocals& a = *t.align_paper;
  s.open_screen(a.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  for (;;) {
    s.set_alert_keys();
    s.set_alert_keys(kKeyCtrlEnter);
    s.set_alert_keys(kKeyCtrlEsc);
    s.set_alert_keys(alt_key('P'));
    const int field = s.accept_field();
    const std::uint16_t key = s.last_key();
    if (key == kKeyEsc || key == kKeyCtrlEsc) {
      t.g.REQUEST = 0;
      return;
    }
    // The first position completes at once when the window opens (no key read yet);
    // Up in the key field comes back through it and counts as a wrong key.
    if (field == 1 && key == 0) continue;
    if (key == kKeyEnter || key == kKeyCtrlEnter) return;
    if (key == alt_key('P')) {
      report_print(t.rt, a.mark);
      t.rt.platform().printer().flush();
    } else {
      s.beep();
    }
    s.select_field(kKeyField);
  }
}

}  // namespace tw::app
