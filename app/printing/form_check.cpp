#include "app/printing/form_check.h"

#include "app/printing/check_layout.h"
#include "app/printing/check_ruler.h"
#include "app/shell/cells.h"
#include "app/shell/colours.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/string_ops.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

constexpr int kLayoutColumns = 78;
constexpr std::uint16_t kKeyF2 = kKeyF1 + 1;
constexpr int kFirstScreenColumn = 3;  // check column c shows in screen column c + 2

// Rounds up: 22 lines make 1 page, 23 make 2 and 66 make 3, while 0 still counts as one page. The
// 22 has to agree with kLinesPerPage.
int page_count(const Tallywick& t) { return (std::max<int>(t.FOR.LINES.get(), 1) - 1) / 22 + 1; }

// Check line of row r (1-based) on the current page.
int line_of(const FormCheckLocals& f, int r) { return kLinesPerPage * (f.page - 1) + r; }

// The access is unchecked, so callers compare n with LINES first.
String<78>& layout_line(Tallywick& t, int n) {
  return t.FOR.GROUP.element_unchecked(n - 1).LINE_FORMAT;
}

// Shows page p: each row's line number and layout line, blank past LINES.
void load_page(Tallywick& t, FormCheckLocals& f, int p) {
  ScreenEngine& s = t.screen;
  f.page = p;
  for (int r = 1; r <= kLinesPerPage; ++r) {
    const int n = line_of(f, r);
    const bool used = n <= t.FOR.LINES.get();
    const ElementId number = f.line_numbers[static_cast<std::size_t>(r - 1)];
    // A row past LINES is given "0", which pic_num2b shows as blanks.
    s.assign_display(number.in(f.screen),
                     picture_format(used ? std::to_string(n) : "0", pic_num2b));
    String<78>& text = f.row_text[static_cast<std::size_t>(r - 1)];
    if (used) {
      text = layout_line(t, n).view();
    } else {
      text.clear();
    }
  }
  s.display_fields();
  s.select_field(f.rows[0]);
}

// The row whose field this is (1-based), or 0.
int row_of_field(const FormCheckLocals& f, int field) {
  for (int r = 1; r <= kLinesPerPage; ++r) {
    if (f.rows[static_cast<std::size_t>(r - 1)] == field) return r;
  }
  return 0;
}

// F2: the picked print field's marker typed over the row at the cursor and cut at the
// end of the line; the row's value is read back from the screen.
void pick_print_field(Tallywick& t, FormCheckLocals& f, int r) {
  ScreenEngine& s = t.screen;
  const Console& console = t.rt.console();
  // The console counts from 0 and the screen calls from 1. The position is taken before NAME opens
  // its window and changes the cursor.
  const int cursor_row = console.cursor_row() + 1, cursor_col = console.cursor_col() + 1;
  const FieldId field = f.rows[static_cast<std::size_t>(r - 1)];
  String<78>& text = f.row_text[static_cast<std::size_t>(r - 1)];
  s.update_fields(field);  // the row as edited so far
  const std::int16_t saved_request = t.g.REQUEST.get();
  // NAME sets REQUEST to 0 only when a field is picked, so a 4 that is still there afterwards
  // means no choice. The editor's own value is put back at the end.
  t.g.REQUEST = 4;
  t.rt.call("NAME");
  if (t.g.REQUEST.get() == 0) {
    const std::string marker = clip(t.NAM.FIELD_TEXT.view());
    // A cursor in column 71 leaves room for 10 characters. The max keeps a negative room from
    // turning into a huge unsigned length.
    const int room = 80 - cursor_col + 1;
    s.show_text(cursor_row, cursor_col, std::string_view(marker).substr(0, std::max(0, room)));
    // The screen now holds the old text with the marker over it, so reading 78 characters from
    // column 3 gives the whole new row.
    s.read_text(cursor_row, kFirstScreenColumn, text.ref(), pic_str78);
    s.display_fields(field);
  }
  t.g.REQUEST = saved_request;
}

// A row was completed or left with key: its text goes into the layout line; Up goes
// to the row above. True when the page is complete (Ctrl+Enter, or the last line in
// use was done).
bool edit_row(Tallywick& t, FormCheckLocals& f, int r, std::uint16_t key) {
  ScreenEngine& s = t.screen;
  const FieldId field = f.rows[static_cast<std::size_t>(r - 1)];
  const int n = line_of(f, r);
  if (key == kKeyF2) {
    pick_print_field(t, f, r);
  } else {
    s.update_fields(field);  // an alert key leaves the value on the screen only
  }
  if (n <= t.FOR.LINES.get())
    layout_line(t, n) = f.row_text[static_cast<std::size_t>(r - 1)].view();
  if (key == kKeyUp) {
    s.select_field(r == 1 ? f.pause : f.rows[static_cast<std::size_t>(r - 2)]);
    return false;
  }
  return key == kKeyCtrlEnter || n >= t.FOR.LINES.get();
}

// Ends the editor: only what was written survives in the file.
void end_form_check(Tallywick& t) { t.FOR = ForRecord{}; }

}  // namespace

FormCheckLocals::FormCheckLocals() : ruler(column_ruler(kLayoutColumns)) {
  using namespace colour;
  screen = Screen{.flags = kScreenStored,
                  .colour = kWindowText,
                  .height = 24,
                  .width = 80,
                  .row = 1,
                  .column = 1,
                  .help_topic = "CHECK04B"};
  ScreenBuilder b(screen);
  b.add(text_element(1, kFirstScreenColumn, ruler, kWindowText));
  for (int r = 1; r <= kLinesPerPage; ++r) {
    line_numbers[static_cast<std::size_t>(r - 1)] =
        b.add(display_element(r + 1, 1, 2, kWindowText));
  }
  pause = b.field({.kind = ElementKind::kEntryField, .colour = kWindowText, .row = 2, .col = 3});
  for (int r = 1; r <= kLinesPerPage; ++r) {
    rows[static_cast<std::size_t>(r - 1)] =
        b.field({.kind = ElementKind::kEntryField,
                 .flags = kFieldOvertype,
                 .colour = kWindowChoice,
                 .row = Cells(r + 1),
                 .col = kFirstScreenColumn,
                 .highlight = kKeyCap,
                 .help_topic = "LINE",
                 .picture = &pic_str78,
                 .variable = row_text[static_cast<std::size_t>(r - 1)].ref()});
  }
  end = b.field({.kind = ElementKind::kEntryField, .colour = kWindowText, .row = 2, .col = 80});
  b.add_all({text_element(24, 1, "LINE", kWindowText), text_element(24, 9, "COLUMN", kWindowText),
             text_element(24, 20, "Leave cursor in position 1 second for update.", kWindowText),
             text_element(24, 67, "Esc", kKeyCap), text_element(24, 71, "to return", kWindowText)});
}

void save_compiled_layout(Tallywick& t) {
  t.for_file.put();
  if (stop_on_error(t.rt)) return;
  t.g.REQUEST = 0;
  compile_layout(t.FOR, [&t](int number) -> const NamRecord* {
    t.NAM.FIELD_NBR = number;
    t.nam_file.get_by_key(kNamFieldKey);
    if (failed(t.rt)) {
      t.NAM = NamRecord{};
      return nullptr;
    }
    return &t.NAM;
  });
  t.for_file.put();
  stop_on_error(t.rt);
}

void FORM_CHECK(Tallywick& t, FormCheckLocals& f) {
  ScreenEngine& s = t.screen;
  s.open_screen(f.screen);
  load_page(t, f, 1);
  s.select_field(f.pause);
  // Esc on the pause field goes back a page (and leaves from page 1); completing the
  // last row in use, or Ctrl+Enter in a row, completes the page.
  run_accept_loop(s, {.alert_keys = {kKeyF2, kKeyUp},
                      .ctrl_enter = CtrlEnter::kAsKey,
                      .on_field = [&](int field, std::uint16_t key) {
                        bool complete_page = field == f.end;
                        if (field == f.pause) {
                          if (key != kKeyEsc) return Step::kStay;
                          if (f.page == 1) return Step::kLeave;
                          load_page(t, f, f.page - 1);
                          return Step::kStay;
                        }
                        if (const int r = row_of_field(f, field); r != 0) {
                          complete_page = edit_row(t, f, r, key) || complete_page;
                        }
                        if (!complete_page) return Step::kStay;
                        if (f.page < page_count(t)) {
                          load_page(t, f, f.page + 1);
                          return Step::kStay;
                        }
                        save_compiled_layout(t);
                        return Step::kLeave;
                      }});
  end_form_check(t);
}

}  // namespace tw::app
