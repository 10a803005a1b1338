#include "app/printing/check_size.h"

#include "app/printing/check_layout.h"
#include "app/shell/colours.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_parts.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/string_ops.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

constexpr int kMaxLines = 66;

// Field 2 completed: 0 and more than 66 lines are refused.
bool length_taken(Tallywick& t, CheckSizeLocals& c) {
  const int lines = t.FOR.LINES.get();
  if (lines >= 1 && lines <= kMaxLines) return true;
  t.screen.beep();
  if (lines > kMaxLines) t.g.MESSAGE = "Only 66 lines allowed";
  t.screen.select_field(c.lines);
  return false;
}

// Field 3 completed: the lines past the new length are blanked and the record is
// written before the editor opens.
void save_and_edit(Tallywick& t) {
  for (int n = t.FOR.LINES.get() + 1; n <= kMaxLines; ++n) {
    t.FOR.GROUP.element_unchecked(n - 1).LINE_FORMAT.clear();
  }
  t.for_file.put();
  if (stop_on_error(t.rt)) return;
  t.g.REQUEST = 1;
  t.g.FORMAT_EDIT = 1;
  t.rt.call("FORM_CHECK");
  t.g.FORMAT_EDIT = 0;
  t.g.REQUEST = 0;
  // The line and column numbers stood on the editor's own row 24: closing its window
  // gave back what lies under it, which blanks written now would spoil.
}

void end_check_size(Tallywick& t) {
  t.REG = RegRecord{};
  t.g.MESSAGE.clear();
}

}  // namespace

CheckSizeLocals::CheckSizeLocals(Tallywick& t) {
  using namespace colour;
  screen = window_screen(9, 37, 14, 23, "CHECK04A");
  ScreenBuilder b(screen);
  add_framed_window(b, frame, 9, 37);
  b.add(text_element(2, 13, "Check Length", kWindowText));
  message = b.add(display_element(4, 4, 30, kWindowMessage));
  b.add(text_element(6, 15, "LINES:", kWindowText));
  pause = b.field({.kind = ElementKind::kEntryField, .colour = kWindowText, .row = 4, .col = 34});
  lines = b.field({.kind = ElementKind::kEntryField,
                   .flags = kFieldNumLock | kFieldInsert,
                   .colour = kWindowChoice,
                   .row = 6,
                   .col = 22,
                   .highlight = kKeyCap,
                   .help_topic = "LINES",
                   .picture = &pic_num2,
                   .variable = t.FOR.LINES.ref()});
  end = b.field({.kind = ElementKind::kEntryField, .colour = kWindowText, .row = 6, .col = 24});
}

void CHECK_SIZE(Tallywick& t, CheckSizeLocals& c) {
  ScreenEngine& s = t.screen;
  t.FOR.FORMAT_NO = 1;
  t.for_file.get_by_key(kForFormatKey);
  if (failed(t.rt)) {
    t.rt.program_stop(t.rt.error_message());
    return end_check_size(t);
  }
  s.open_screen(c.screen);
  s.display_fields();
  for (;;) {
    s.assign_display(c.message.in(c.screen), center(t.g.MESSAGE.view(), 30));
    s.set_alert_keys({kKeyCtrlEsc, kKeyCtrlEnter});
    const int field = s.accept_field();
    const std::uint16_t key = s.last_key();
    if (key == kKeyCtrlEsc) return end_check_size(t);
    if (field == c.pause && key == 0) continue;  // the window has just opened
    t.g.MESSAGE = "Record will be Changed";
    if (key == kKeyCtrlEnter) {
      s.update_fields();
      if (!length_taken(t, c)) continue;
      save_and_edit(t);
      return end_check_size(t);
    }
    if (field == c.pause) {
      if (key == kKeyEsc) return end_check_size(t);
      continue;
    }
    if (field == c.lines) {
      length_taken(t, c);
      continue;
    }
    save_and_edit(t);
    return end_check_size(t);
  }
}

}  // namespace tw::app
