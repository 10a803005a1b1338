#include "app/files/select_book.h"

#include "app/files/register_path.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/day_number.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/string_ops.h"
#include "runtime/dosext/find_buffer_format.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

using namespace colour;

constexpr std::uint8_t kListText = on(kYellow, kBlue);   // the list, the path, the message
constexpr std::uint8_t kHeadingArea = on(kBlue, kCyan);  // behind the column headings
constexpr std::string_view kRegisterPattern = "*.REG";

// The single-line cross lines of rows 6, 8 and 10: "╟", 50 x "─", "╢".
const std::string kThinCross =
    std::string("\xC7") + static_cast<char>(kRunMark) + "\xC4" + static_cast<char>(50) + "\xB6";

Element area(Cells row, Cells col, Cells height, Cells width, std::uint8_t colour) {
  return Element{.kind = ElementKind::kColourArea,
                 .colour = colour,
                 .row = row,
                 .col = col,
                 .height = height,
                 .width = width};
}

// A text in the colour of the area it stands on.
Element on_area(int row, int col, std::string_view text) {
  Element e = text_element(row, col, text, kWindowText);
  e.flags |= kElementTransparent;
  return e;
}

// A value of the list's row, repeated over the page's rows.
Element list_value(Cells col, const Picture* picture, Cells length) {
  return Element{.kind = picture ? ElementKind::kPicturedDisplay : ElementKind::kText,
                 .colour = kListText,
                 .row = 11,
                 .col = col,
                 .repeat = 1,
                 .length = length,
                 .picture = picture};
}

std::uint16_t buffer_word(const Group<43>& buffer, std::size_t offset) {
  const std::uint8_t* b = buffer.data();
  return static_cast<std::uint16_t>(b[offset] | (b[offset + 1] << 8));
}

// The list's record from the entry buffer: the name, the DOS date and time words as a
// day number and a time value, the size.
void take_found_entry(const Group<43>& buffer, DirectoryEntry& entry) {
  entry.NAME = buffer.view().substr(find_buffer::kName, find_buffer::kNameSize);
  const std::uint16_t d = buffer_word(buffer, find_buffer::kDate);
  entry.DATE = date((d >> 5) & 0x0F, d & 0x1F, 1980 + (d >> 9));
  const std::uint16_t w = buffer_word(buffer, find_buffer::kTime);
  entry.TIME = (w >> 11) * 360000 + ((w >> 5) & 0x3F) * 6000 + 2 * (w & 0x1F) * 100 + 1;
  const std::uint32_t size = buffer_word(buffer, find_buffer::kSize) |
                             static_cast<std::uint32_t>(buffer_word(buffer, find_buffer::kSize + 2))
                                 << 16;
  entry.SIZE = static_cast<std::int32_t>(size);
}

void blank_list(Tallywick& t, SelectBookLocals& l) {
  t.screen.blank_area(l.list_row.get(), l.list_col.get(), SelectBookLocals::kPageHeight,
                      SelectBookLocals::kListWidth);
}

// Shows one row of the page (1-9): entry top + row - 1, when there is one.
void show_row(Tallywick& t, SelectBookLocals& l, int row) {
  ScreenEngine& s = t.screen;
  const std::int32_t bar = l.bar_row.get();
  // The row's elements stand at the repeat's instance, which is the bar's row.
  l.bar_row = row;
  table_get(t.rt, l.table, l.top.get() + row - 1);
  if (!failed(t.rt)) {
    s.assign_display(l.name.in(l.window.screen), l.entry.NAME.view());
    s.assign_display(l.date.in(l.window.screen), l.entry.DATE.text());
    s.assign_display(l.time.in(l.window.screen), l.entry.TIME.text());
    s.assign_display(l.size.in(l.window.screen), l.entry.SIZE.text());
  }
  l.bar_row = bar;
}

// Lowers the top entry so that a full page shows whenever there are nine entries or
// more, and keeps it at 1 at least.
void clamp_top(SelectBookLocals& l) {
  const std::int32_t count = table_count(l.table);
  if (l.top.get() > count - (SelectBookLocals::kPageHeight - 1)) {
    l.top = count - (SelectBookLocals::kPageHeight - 1);
  }
  if (l.top.get() < 1) l.top = 1;
}

void show_page(Tallywick& t, SelectBookLocals& l) {
  clamp_top(l);
  for (int row = 1; row <= SelectBookLocals::kPageHeight; ++row) show_row(t, l, row);
}

// Reads the register files of REGISTER_PATH into the list, sorted by name, and shows
// the first page. Returns false when the directory or drive does not exist: its
// message is in the message text and the Path field is the next field.
bool read_directory(Tallywick& t, SelectBookLocals& l) {
  Runtime& rt = t.rt;
  blank_list(t, l);
  l.pattern = register_path(t.g.REGISTER_PATH.view(), kRegisterPattern);
  const ValueRef search[] = {l.pattern.ref(), l.find_buffer.ref()};
  rt.call("SETDIR", search);
  if (rt.error_code() == err::kPathNotFound || rt.error_code() == err::kInvalidDrive) {
    l.message_text = rt.error_message();
    t.screen.select_field(l.path_field);
    return false;
  }
  table_free(rt, l.table);
  const ValueRef next[] = {l.find_buffer.ref()};
  for (;;) {
    rt.call("NEXTDIR", next);
    if (failed(rt)) break;
    take_found_entry(l.find_buffer, l.entry);
    table_add(rt, l.table);
    if (failed(rt)) {
      l.message_text = rt.error_message();
      t.screen.beep();
    }
  }
  table_sort(rt, l.table, l.entry.NAME.ref());
  l.top = 1;
  show_page(t, l);
  return true;
}

// After an add the page moves to the new register file with the bar on it, so that
// the user sees what was added.
void show_added(Tallywick& t, SelectBookLocals& l, std::string_view name) {
  const std::int32_t count = table_count(l.table);
  for (std::int32_t n = 1; n <= count; ++n) {
    table_get(t.rt, l.table, n);
    if (failed(t.rt) || clip(l.entry.NAME.view()) != clip(name)) continue;
    l.top = n;
    clamp_top(l);
    l.bar_row = n - l.top.get() + 1;
    show_page(t, l);
    return;
  }
}

// Asks UPDATE_REG to add a register file; reads the directory again when it did.
void add_register(Tallywick& t, SelectBookLocals& l) {
  t.screen.update_fields();
  t.g.REQUEST = 1;
  t.g.REGISTER_NAME.clear();
  t.rt.call("UPDATE_REG");
  if (t.g.REQUEST.get() == 0 && read_directory(t, l)) {
    show_added(t, l, t.g.REGISTER_NAME.view());
  }
}

// Reads the current-register record (SET and NEXT); a failure stops the program.
void read_current_register(Tallywick& t) {
  t.chk_file.set();
  if (!failed(t.rt)) t.chk_file.next();
  stop_on_error(t.rt);
}

// Asks UPDATE_REG to delete the register file under the bar. When it was the current
// register, no register is selected any more, in memory and in TALLYWK.DAT.
void delete_register(Tallywick& t, SelectBookLocals& l) {
  Runtime& rt = t.rt;
  table_get(rt, l.table, l.top.get() + l.bar_row.get() - 1);
  if (failed(rt)) {
    l.message_text = rt.error_message();
    t.screen.select_field(l.list);
    read_directory(t, l);
    return;
  }
  t.g.REQUEST = 3;
  t.g.REGISTER_NAME = l.entry.NAME.view();
  rt.call("UPDATE_REG");
  if (t.g.REQUEST.get() != 0) return;
  if (register_path(t.g.REGISTER_PATH.view(), t.g.REGISTER_NAME.view()) ==
      clip(t.CHK.FILE_NAME.view())) {
    read_current_register(t);
    t.CHK.FILE_NAME.clear();
    t.chk_file.put();
    stop_on_error(rt);
  }
  l.message_text.clear();
  table_delete(rt, l.table);
  blank_list(t, l);
  show_page(t, l);
}

// Makes the register file under the bar the current register: REG opened on it and
// its name written to TALLYWK.DAT. Returns false when the list stays on screen (the
// file could not be opened, or its name could not be written).
bool choose_register(Tallywick& t, SelectBookLocals& l) {
  Runtime& rt = t.rt;
  table_get(rt, l.table, l.top.get() + l.bar_row.get() - 1);
  const std::string current(t.CHK.FILE_NAME.view());
  read_current_register(t);
  t.CHK.FILE_NAME = register_path(t.g.REGISTER_PATH.view(), l.entry.NAME.view());
  t.reg_file.close();
  t.reg_file.open();
  if (failed(rt)) {
    l.message_text = register_open_message(rt);
    // The current register stays what it was. REG stays closed and opens again under that
    // name; kept, the file that failed would stop the program at the register screen's
    // first statement on REG.
    t.CHK.FILE_NAME = current;
    return false;
  }
  t.chk_file.put();
  if (failed(rt)) {
    // The register is chosen for this run, but the next start will not know it.
    l.message_text = rt.error_message();
    return false;
  }
  t.g.REQUEST = 0;
  return true;
}

// Acts on the key that left the (non-empty) list.
void list_key(Tallywick& t, SelectBookLocals& l, std::uint16_t key) {
  ScreenEngine& s = t.screen;
  const std::int32_t count = table_count(l.table);
  const int page = SelectBookLocals::kPageHeight;
  switch (key) {
    case kKeyIns:
      add_register(t, l);
      break;
    case kKeyDel:
      delete_register(t, l);
      break;
    case kKeyDown:
      if (l.top.get() <= count - page) {
        s.scroll_area(l.list_row.get(), l.list_col.get(), page, SelectBookLocals::kListWidth,
                      s.height_of(l.list_element.in(l.window.screen)));
        l.top = l.top.get() + 1;
        show_row(t, l, l.bar_row.get());
      }
      break;
    case kKeyUp:
      if (l.top.get() > 1) {
        l.top = l.top.get() - 1;
        s.scroll_area(l.list_row.get(), l.list_col.get(), page, SelectBookLocals::kListWidth,
                      -s.height_of(l.list_element.in(l.window.screen)));
        show_row(t, l, l.bar_row.get());
      }
      break;
    case kKeyPgDn:
      if (l.top.get() == count - (page - 1)) l.bar_row = page;
      l.top = l.top.get() + page;
      show_page(t, l);
      break;
    case kKeyPgUp:
      if (l.top.get() == 1) l.bar_row = 1;
      l.top = l.top.get() - page;
      show_page(t, l);
      break;
    case kKeyCtrlPgDn:
      l.top = count - (page - 1);
      l.bar_row = page;
      show_page(t, l);
      break;
    case kKeyCtrlPgUp:
      l.top = 1;
      l.bar_row = 1;
      show_page(t, l);
      break;
    default:
      break;
  }
}

}  // namespace

SelectBookLocals::SelectBookLocals(Globals& g)
    : window({.height = 24,
              .width = 53,
              .row = 1,
              .column = 14,
              .help_topic = "CHECK03",
              .cross_rows = {3, 20},
              .shadow = Shadow::kFrameColour,
              .fill = false,
              .message = MessageLine{.row = 5, .col = 3, .width = 48, .colour = kListText},
              .under_frame = {area(3, 1, 1, 52, kWindowFrame), area(5, 1, 6, 52, kWindowFrame),
                              area(20, 1, 1, 52, kWindowFrame), area(9, 6, 1, 10, kHeadingArea),
                              area(9, 21, 1, 6, kHeadingArea), area(9, 31, 1, 6, kHeadingArea),
                              area(9, 41, 1, 6, kHeadingArea), area(21, 6, 1, 2, kKeyCap),
                              area(21, 10, 1, 4, kKeyCap), area(21, 16, 1, 4, kKeyCap),
                              area(21, 22, 1, 3, kKeyCap), area(21, 34, 1, 3, kKeyCap),
                              area(22, 7, 1, 5, kKeyCap), area(22, 33, 1, 3, kKeyCap)}}) {
  ScreenBuilder b = window.builder();
  for (int row : {6, 8, 10}) {
    b.add({.kind = ElementKind::kText,
           .flags = kElementHasText | kElementRunLength,
           .colour = kWindowFrame,
           .row = Cells(row),
           .col = 1,
           .text = kThinCross});
  }
  b.add_all({on_area(2, 20, "Select Register"), on_area(4, 3, "Current Selection:"),
             on_area(7, 4, "Path:"), on_area(9, 7, "Filename"), on_area(9, 22, "Date"),
             on_area(9, 32, "Time"), on_area(9, 42, "Size"), on_area(21, 6, "\x18\x19"),
             on_area(21, 10, "PgUp"), on_area(21, 16, "PgDn"), on_area(21, 22, "Ins"),
             on_area(21, 26, "to Add"), on_area(21, 34, "Del"), on_area(21, 38, "to Delete"),
             on_area(22, 7, "Enter"), on_area(22, 13, "to make selection"), on_area(22, 33, "Esc"),
             on_area(22, 37, "to return")});
  // An invisible position that catches Esc from the Path field.
  first_position = b.field(pause_field(7, 10, kListText));
  path_field = b.field({.kind = ElementKind::kEntryField,
                        .flags = kFieldUpperCase | kFieldDropLeadingBlanks | kFieldOvertype,
                        .colour = kListText,
                        .row = 7,
                        .col = 10,
                        .highlight = kKeyCap,
                        .picture = &pic_str40,
                        .variable = g.REGISTER_PATH.ref()});
  // The page: nine rows of one entry each, at the bar's row.
  const PointListIds page = add_point_list(b,
                                           {.row = 11,
                                            .col = 4,
                                            .entries = kPageHeight,
                                            .entry_rows = 1,
                                            .width = kListWidth,
                                            .colour = kListText,
                                            .bar = bar_row.ref(),
                                            .back_target = kFieldBefore},
                                           [&] {
                                             name = b.add(list_value(5, nullptr, 13));
                                             date = b.add(list_value(20, &pic_date, 0));
                                             time = b.add(list_value(30, &pic_time, 0));
                                             size = b.add(list_value(40, &pic_num8, 0));
                                           });
  list = page.field;
  list_element = page.element;
}

void SELECT_BOOK(Tallywick& t, SelectBookLocals& l) {
  ScreenEngine& s = t.screen;
  l.saved_request = t.g.REQUEST.get();
  s.open_screen(l.window.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  l.top = 1;
  l.bar_row = 1;
  l.list_row = s.row_of(&l.list_element.in(l.window.screen));
  l.list_col = s.col_of(&l.list_element.in(l.window.screen));
  l.empty_directory = false;
  if (clip(t.g.REGISTER_PATH.view()).empty()) t.g.REGISTER_PATH = path(t.rt);
  s.display_fields(l.path_field);
  run_window(s, l.window,
             {.message = l.message_text.ref(),
              .before_accept =
                  [&] {
                    t.g.REQUEST = l.saved_request.get();
                    return true;
                  },
              // From the next pass on the message line shows the current register again.
              .accepted = [&](int, std::uint16_t) { l.message_text = t.CHK.FILE_NAME.view(); },
              .target = l.list,
              .after_ctrl_enter =
                  [&](int field) {
                    if (field == l.path_field) {
                      read_directory(t, l);
                      l.empty_directory = false;
                    }
                  },
              .on_field =
                  [&](int field, std::uint16_t key) {
                    // Esc on the first position leaves, and so does any key once the list
                    // stayed empty.
                    if (field == l.first_position) {
                      return key == kKeyEsc || l.empty_directory ? Step::kLeave : Step::kStay;
                    }
                    if (field == l.path_field) {
                      read_directory(t, l);
                      l.empty_directory = false;
                      return Step::kStay;
                    }
                    if (field != l.list) return Step::kStay;
                    if (table_count(l.table) == 0) {
                      table_free(t.rt, l.table);
                      add_register(t, l);
                      if (table_count(l.table) == 0) {
                        l.empty_directory = true;
                        s.select_field(l.path_field);
                      }
                      return Step::kStay;
                    }
                    if (key == kKeyEnter) return choose_register(t, l) ? Step::kLeave : Step::kStay;
                    list_key(t, l, key);
                    return Step::kStay;
                  }});
  table_free(t.rt, l.table);
  l.message_text.clear();
}

}  // namespace tw::app
