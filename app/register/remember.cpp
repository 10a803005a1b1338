#include "app/register/remember.h"

#include <algorithm>

#include "app/register/entry_form.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/key_codes.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

constexpr int kPageSize = 4;
constexpr int kEntryRows = 2;
// The list area inside the window: rows 4 to 11, columns 2 to 59.
constexpr int kListRow = 4;
constexpr int kListCol = 2;
constexpr int kListWidth = 58;

// The key help of each mode, written on screen rows 16 and 17: texts in the window's
// colour and key names in black on light grey.
struct HelpText {
  int row;
  int col;
  std::string_view text;
};
constexpr HelpText kPickTexts[] = {
    {16, 24, "Use the    to highlight your choice"},
    {17, 19, "Press       to select choice or     to return"},
};
constexpr HelpText kPickKeys[] = {{16, 32, "\x18\x19"}, {17, 25, "Enter"}, {17, 51, "Esc"}};
constexpr HelpText kMaintenanceTexts[] = {
    {16, 42, "to Change      to Add"},
    {17, 25, "to Delete      to Return to Register"},
};
constexpr HelpText kMaintenanceKeys[] = {{16, 20, "\x18\x19"}, {16, 24, "PgUp"}, {16, 30, "PgDn"},
                                         {16, 36, "Enter"},    {16, 53, "Ins"},  {17, 21, "Del"},
                                         {17, 36, "Esc"}};

// The texts go first because they carry blanks where the key names belong: in pick mode "Use the"
// ends at column 30, "to" starts at 35, and the arrows land on 32 and 33. In the other order the
// blanks would cover the names.
template <class Texts, class Keys>
void write_help(ScreenEngine& s, const Texts& texts, const Keys& keys) {
  for (const HelpText& h : texts) s.show_text(h.row, h.col, h.text);
  s.set_color(colour::kBlack, colour::kLightGrey);
  for (const HelpText& h : keys) s.show_text(h.row, h.col, h.text);
  s.set_color();
}

// Shows the entry in the REM record buffer in list row `row`.
void show_entry(Tallywick& t, RememberLocals& m, int row) {
  ScreenEngine& s = t.screen;
  const std::int32_t bar = m.bar.get();
  m.bar = row;
  s.assign_display(m.payee.in(m.window.screen), t.REM.PAYEE.view());
  s.assign_display(m.amount.in(m.window.screen), t.REM.CHECK_AMT.text());
  s.assign_display(m.remark.in(m.window.screen), t.REM.REMARK.view());
  m.bar = bar;
}

// Moves the list's text count entries up (negative: down), blanking what comes free.
void scroll_list(Tallywick& t, RememberLocals& m, int count) {
  ScreenEngine& s = t.screen;
  s.scroll_area(s.row_of(m.window.screen) + kListRow - 1, s.col_of(m.window.screen) + kListCol - 1,
                kPageSize * kEntryRows, kListWidth, count * kEntryRows);
}

void blank_list(Tallywick& t, RememberLocals& m) {
  ScreenEngine& s = t.screen;
  s.blank_area(s.row_of(m.window.screen) + kListRow - 1, s.col_of(m.window.screen) + kListCol - 1,
               kPageSize * kEntryRows, kListWidth);
}

// Fills the page from the file position on (the position stands before the page's
// first entry); when fewer than four entries follow, the last four entries form the
// page. Afterwards the position stands at the entry of the last row filled.
void fill_page(Tallywick& t, RememberLocals& m) {
  RecordFile& rem = t.rem_file;
  rem.skip(kPageSize - 1);
  if (rem.eof()) {
    rem.set(kRemPayeeKey);
    rem.skip(-kPageSize);
  } else {
    rem.skip(-(kPageSize - 1));
  }
  std::int32_t bar_row = m.bar.get();
  int row = 0;
  for_each_next(t.rt, rem, [&] {
    show_entry(t, m, ++row);
    if (m.bar_record != 0 && rem.pointer() == m.bar_record) bar_row = row;
    return row < kPageSize;
  });
  m.bar = bar_row;
  t.REM = RemRecord{};
}

// Fills the page that starts with the entry at or after REM.PAYEE, with the bar on the
// record bar_record.
void fill_page_at_payee(Tallywick& t, RememberLocals& m) {
  t.rem_file.set_at(kRemPayeeKey);
  t.rem_file.skip(-1);
  fill_page(t, m);
}

// Reads the entry under the bar; the position then stands at it.
void read_bar_entry(Tallywick& t, RememberLocals& m) {
  // With four rows in use and the bar on row 2, skipping back 3 reaches row 1's entry, and next
  // reads row 2's.
  t.rem_file.skip(-(m.rows_in_use - m.bar.get() + 1));
  t.rem_file.next();
}

// Back from the bar's entry to the last row's entry.
void back_to_last_row(Tallywick& t, RememberLocals& m) {
  t.rem_file.skip(m.rows_in_use - m.bar.get());
}

// Calls UPDATE_REM for request; true when it wrote or deleted the record.
bool update_rem(Tallywick& t, int request) {
  // REQUEST carries the request in and the answer out, so REMEMBER's own value is lost here and is
  // put back from saved_request.
  t.g.REQUEST = request;
  t.rt.call("UPDATE_REM");
  return t.g.REQUEST.get() == 0;
}

// Carries out a key that left the list. Returns true when REMEMBER returns.
bool list_key(Tallywick& t, RememberLocals& m, std::uint16_t key) {
  RecordFile& rem = t.rem_file;
  const int last = m.rows_in_use;
  switch (key) {
    case kKeyDown:
      if (!rem.eof()) {
        scroll_list(t, m, 1);
        rem.next();
        show_entry(t, m, kPageSize);
      }
      break;
    case kKeyUp:
      // With P5 to P8 shown, 3 back is P5, previous reads P4, and 3 forward is P7, the new last
      // row.
      rem.skip(-(last - 1));
      if (!rem.bof()) {
        scroll_list(t, m, -1);
        rem.previous();
        show_entry(t, m, 1);
      }
      rem.skip(last - 1);
      break;
    case kKeyPgDn:
      if (rem.eof()) {
        m.bar = last;
      } else {
        fill_page(t, m);
      }
      break;
    case kKeyPgUp:
      rem.skip(-(last - 1));
      if (rem.bof()) {
        m.bar = 1;
        rem.skip(last - 1);
      } else {
        // With P6 to P9 shown, five back from P6 is P1, so the page becomes P2 to P5.
        rem.skip(-(kPageSize + 1));
        fill_page(t, m);
      }
      break;
    case kKeyCtrlPgDn:
      m.bar = last;
      if (!rem.eof()) {
        rem.set(kRemPayeeKey);
        rem.skip(-kPageSize);
        fill_page(t, m);
      }
      break;
    case kKeyCtrlPgUp:
      rem.set(kRemPayeeKey);
      m.bar = 1;
      fill_page(t, m);
      break;
    case kKeyEnter:
      read_bar_entry(t, m);
      if (m.saved_request == kPickRequest) {
        t.g.REQUEST = 0;
        return true;
      }
      if (update_rem(t, kChangeRequest)) {
        // The new payee may sort elsewhere, so the bar follows the record number: B renamed to Zed
        // in A, B, C ends on row 3.
        m.bar_record = rem.pointer();
        fill_page_at_payee(t, m);
      } else {
        back_to_last_row(t, m);
      }
      break;
    case kKeyIns:
      t.REM = RemRecord{};
      if (update_rem(t, kAddRequest)) {
        m.bar_record = rem.pointer();
        fill_page_at_payee(t, m);
      }
      break;
    case kKeyDel:
      read_bar_entry(t, m);
      if (update_rem(t, kDeleteRequest)) {
        // From row 2's entry, two steps back stand before the page's first entry. The blanking is
        // needed because fill_page leaves rows beyond the last entry as they are.
        rem.skip(-m.bar.get());
        blank_list(t, m);
        fill_page(t, m);
      } else {
        back_to_last_row(t, m);
      }
      break;
    default:
      break;
  }
  return false;
}

// Before each round: how many rows of the page are in use. With no remembered check
// left, UPDATE_REM adds one; false when there is still none.
bool list_in_use(Tallywick& t, RememberLocals& m) {
  RecordFile& rem = t.rem_file;
  std::uint32_t count = rem.records(kRemPayeeKey);
  m.rows_in_use = static_cast<int>(std::min<std::uint32_t>(kPageSize, count));
  t.g.REQUEST = m.saved_request;
  m.bar_record = 0;
  if (count == 0) {
    t.REM = RemRecord{};
    update_rem(t, kAddRequest);
    t.g.REQUEST = m.saved_request;
    count = rem.records(kRemPayeeKey);
    if (count == 0) return false;
    rem.set(kRemPayeeKey);
    m.bar = 1;
    fill_page(t, m);
    m.rows_in_use = static_cast<int>(std::min<std::uint32_t>(kPageSize, count));
  }
  return true;
}

}  // namespace

RememberLocals::RememberLocals() {
  using namespace colour;
  ScreenBuilder b = window.builder();
  first_position = b.field(pause_field(2, 39));
  list = add_point_list(b,
                        {.row = kListRow,
                         .col = 3,
                         .entries = kPageSize,
                         .entry_rows = kEntryRows,
                         .width = 56,
                         .colour = kWindowText,
                         .bar = bar.ref()},
                        [&] {
                          Element entry_text = display_element(kListRow, 4, 46, kWindowText);
                          entry_text.repeat = 1;
                          payee = b.add(entry_text);
                          amount = b.add({.kind = ElementKind::kPicturedDisplay,
                                          .colour = kWindowText,
                                          .row = kListRow,
                                          .col = 51,
                                          .repeat = 1,
                                          .picture = &pic_amount_7});
                          entry_text = display_element(kListRow + 1, 4, 25, kWindowText);
                          entry_text.repeat = 1;
                          remark = b.add(entry_text);
                        })
             .field;
}

void REMEMBER(Tallywick& t, RememberLocals& m) {
  ScreenEngine& s = t.screen;
  RecordFile& rem = t.rem_file;
  m.saved_request = t.g.REQUEST.get();
  const bool pick = m.saved_request == kPickRequest;
  s.open_screen(m.window.screen);
  if (pick) {
    write_help(s, kPickTexts, kPickKeys);
  } else {
    write_help(s, kMaintenanceTexts, kMaintenanceKeys);
  }
  s.set_cursor(std::nullopt, std::nullopt);
  m.bar = 1;
  m.bar_record = 0;
  if (pick) {
    rem.set_at(kRemPayeeKey);
    rem.next();
    m.bar_record = rem.pointer();
    rem.skip(-1);
    fill_page(t, m);
    if (m.bar_record != 0) rem.get(m.bar_record);
  } else {
    rem.set(kRemPayeeKey);
    fill_page(t, m);
  }

  run_window(s, m.window,
             {.before_accept = [&] { return list_in_use(t, m); },
              .pause = m.first_position,
              .target = m.list,
              .on_field =
                  [&](int, std::uint16_t key) {
                    return list_key(t, m, key) ? Step::kLeave : Step::kStay;
                  }});
}

}  // namespace tw::app
