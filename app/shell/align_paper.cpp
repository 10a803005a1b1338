#include "app/shell/align_paper.h"

#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/key_codes.h"
#include "runtime/print/report_statements.h"

namespace tw::app {

AlignPaperLocals::AlignPaperLocals()
    : window({.height = 12, .width = 42, .help_topic = "ALIGN", .title = {"Align Paper", 16}}) {
  using namespace colour;
  ScreenBuilder b = window.builder();
  b.add_all({text_element(5, 7, "Press", kWindowText), text_element(5, 13, "Enter", kKeyCapBlue),
             text_element(5, 19, "to begin printing", kWindowText),
             text_element(7, 4, "Press", kWindowText), text_element(7, 10, "Alt-P", kKeyCap),
             text_element(7, 16, "to print alignment mark", kWindowText),
             text_element(9, 8, "Press", kWindowText), text_element(9, 14, "Esc", kKeyCap),
             text_element(9, 18, "to return to menu", kWindowText)});
  // An invisible position, a key field showing "Enter" that waits for one key, and
  // another invisible position, all at the "Enter" of row 5.
  first_position = b.field(pause_field(5, 13));
  key_field = b.field({.kind = ElementKind::kKeyField,
                       .flags = kElementHasText,
                       .colour = kKeyCapBlue,
                       .row = 5,
                       .col = 13,
                       .text = "Enter"});
  b.field(pause_field(5, 13));
}

void ALIGN_PAPER(Tallywick& t, AlignPaperLocals& a) {
  ScreenEngine& s = t.screen;
  s.open_screen(a.window.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  // Esc on any field leaves, and so Enter and Ctrl+Enter go on printing: the window
  // has no pause field of its own and takes Ctrl+Enter as a key.
  run_window(s, a.window,
             {.alert_keys = {alt_key('P')},
              .accepted =
                  [&](int, std::uint16_t key) {
                    if (key == kKeyEsc || key == kKeyCtrlEsc) t.g.REQUEST = 0;
                  },
              .ctrl_enter = CtrlEnter::kAsKey,
              .on_field =
                  [&](int field, std::uint16_t key) {
                    if (key == kKeyEsc) return Step::kLeave;
                    // The first position completes at once when the window opens (no key
                    // read yet); Up in the key field comes back through it and counts as a
                    // wrong key.
                    if (field == a.first_position && key == 0) return Step::kStay;
                    if (key == kKeyEnter || key == kKeyCtrlEnter) return Step::kLeave;
                    if (key == alt_key('P')) {
                      report_print(t.rt, a.mark);
                      t.rt.platform().printer().flush();
                    } else {
                      s.beep();
                    }
                    s.select_field(a.key_field);
                    return Step::kStay;
                  }});
}

}  // namespace tw::app
