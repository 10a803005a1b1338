#include "app/printing/check_size.h"

#include "app/printing/check_layout.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/key_codes.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

constexpr int kMaxLines = 66;

// Field 2 completed: 0 and more than 66 lines are refused.
bool length_taken(Tallywick& t, CheckSizeLocals& c) {
  const int lines = t.FOR.LINES.get();
  if (lines >= 1 && lines <= kMaxLines) return true;
  t.screen.beep();
  // For 0 no text is set here, so the MESSAGE that CHECK_SIZE stored before the call stays.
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
  // FORM_CHECK sets REQUEST to 0 only on its way through a save, so this also covers leaving the
  // editor without one.
  t.g.REQUEST = 0;
  // The line and column numbers stood on the editor's own row 24: closing its window
  // gave back what lies under it, which blanks written now would spoil.
}

void end_check_size(Tallywick& t) {
  t.REG = RegRecord{};
  t.g.MESSAGE.clear();
}

}  // namespace

CheckSizeLocals::CheckSizeLocals(Tallywick& t)
    : window({.height = 9,
              .width = 37,
              .row = 14,
              .column = 23,
              .help_topic = "CHECK04A",
              .title = {"Check Length", 13},
              .message = MessageLine{.row = 4, .col = 4}}) {
  using namespace colour;
  ScreenBuilder b = window.builder();
  b.add(text_element(6, 15, "LINES:", kWindowText));
  pause = b.field(pause_field(4, 34));
  lines = b.field({.kind = ElementKind::kEntryField,
                   .flags = kFieldNumLock | kFieldInsert,
                   .colour = kWindowChoice,
                   .row = 6,
                   .col = 22,
                   .highlight = kKeyCap,
                   .help_topic = "LINES",
                   .picture = &pic_num2,
                   .variable = t.FOR.LINES.ref()});
  end = b.field(pause_field(6, 24));
}

void CHECK_SIZE(Tallywick& t, CheckSizeLocals& c) {
  ScreenEngine& s = t.screen;
  // The layout and the print fields its editor offers: a file that cannot be opened is
  // named here, before anything is edited.
  if (!open_or_stop(t.rt, t.for_file) || !open_or_stop(t.rt, t.nam_file)) {
    return end_check_size(t);
  }
  t.FOR.FORMAT_NO = 1;
  t.for_file.get_by_key(kForFormatKey);
  if (failed(t.rt)) {
    t.rt.program_stop(file_error_message(t.rt, t.for_file));
    return end_check_size(t);
  }
  s.open_screen(c.window.screen);
  s.display_fields();
  // Ctrl+Enter takes the length and saves, as the fields one by one do.
  run_window(s, c.window,
             {.message = t.g.MESSAGE.ref(),
              .accepted =
                  [&](int field, std::uint16_t key) {
                    // Not when the window has just opened.
                    if (field != c.pause || key != 0) t.g.MESSAGE = "Record will be Changed";
                  },
              .pause = c.pause,
              .ctrl_enter = CtrlEnter::kEveryField,
              .last_field = c.end,
              .on_field =
                  [&](int field, std::uint16_t) {
                    if (field == c.lines) return length_taken(t, c) ? Step::kNext : Step::kStay;
                    if (field != c.end) return Step::kNext;
                    save_and_edit(t);
                    return Step::kLeave;
                  }});
  end_check_size(t);
}

}  // namespace tw::app
