/*
 * Reads the print-field file into memory and runs a scrolling pick list over that copy. The
 * highlighted record is found from top plus the bar's row, so a scroll changes top, redraws the
 * rows and then pulls the bar back onto a record. A pick reaches the caller through the shared NAM
 * buffer and REQUEST, which the caller must set to a nonzero value first to tell a pick from a
 * return without one.
 */
#include "app/printing/name.h"

#include <algorithm>

#include "app/printing/check_layout.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/key_codes.h"

namespace tw::app {
namespace {

constexpr int kFirstListRow = 6;

// Rows 6 to 12: each shown record's name and the start of its marker text.
void show_list(Tallywick& t, NameLocals& n) {
  ScreenEngine& s = t.screen;
  // Both are one less than the window's position, so that window rows and columns can be added:
  // for a window at screen row 5, list row 6 lands on screen row 10.
  const int row0 = s.row_of(n.window.screen) - 1, col0 = s.col_of(n.window.screen) - 1;
  for (int r = 0; r < kNameRows; ++r) {
    const std::size_t k = static_cast<std::size_t>(n.top + r);
    // Starting from 76 blanks makes a row past the last record overwrite whatever was shown there
    // before.
    std::string line(76, ' ');
    if (k < n.fields.size()) {
      const NamRecord& field = n.fields[k];
      line.replace(1, 20, field.FIELD_NAME.view());
      // The text starts at offset 22, so 54 characters fill the line to exactly 76; a longer piece
      // would lengthen it.
      line.replace(22, 54, field.FIELD_TEXT.view().substr(0, 54));
    }
    s.show_text(row0 + kFirstListRow + r, col0 + 2, line);
  }
}

// The top that puts the last record on the last row: 3 for 10 records, 0 for seven or fewer.
int last_top(const NameLocals& n) {
  return std::max(0, static_cast<int>(n.fields.size()) - kNameRows);
}

// Moves the list for a key that left the bar; returns false for a key that does not move it.
bool scroll(NameLocals& n, std::uint16_t key) {
  const int bar = n.bar.get();
  switch (key) {
    case kKeyDown:
      // The bar counts from 1, so top + bar is the number of records down to the bar. With 10
      // records and the bar on row 7, Down scrolls until top is 3.
      if (n.top + bar < static_cast<int>(n.fields.size())) ++n.top;
      return true;
    case kKeyUp:
      if (n.top > 0) --n.top;
      return true;
    case kKeyPgDn:
      n.top = std::min(n.top + kNameRows, last_top(n));
      return true;
    case kKeyPgUp:
      n.top = std::max(n.top - kNameRows, 0);
      return true;
    case kKeyCtrlPgDn:
      n.top = last_top(n);
      return true;
    case kKeyCtrlPgUp:
      n.top = 0;
      return true;
    default:
      return false;
  }
}

// The bar stays on a shown record.
void keep_bar_on_records(NameLocals& n) {
  // Needs a record at top, because std::clamp is undefined when its upper bound is below 1; NAME
  // ensures this by returning early on an empty list. With 3 records, a bar on row 5 moves to row
  // 3.
  n.bar =
      std::clamp(n.bar.get(), 1, std::min(kNameRows, static_cast<int>(n.fields.size()) - n.top));
}

}  // namespace

NameLocals::NameLocals()
    : window({.height = 16,
              .width = 80,
              .help_topic = "CHECK04C",
              .title = {"Available Print Fields", 30}}) {
  using namespace colour;
  ScreenBuilder b = window.builder();
  b.add_all({text_element(4, 7, "Print Field", kWindowText),
             text_element(4, 30, "What will be displayed on the format screen", kWindowText),
             text_element(14, 18, "\x18 \x19", kWindowText), text_element(14, 22, "PgUp", kKeyCap),
             text_element(14, 28, "PgDn", kKeyCap), text_element(14, 34, "Enter", kKeyCap),
             text_element(14, 40, "to Select", kWindowText), text_element(14, 51, "Esc", kKeyCap),
             text_element(14, 55, "to Return", kWindowText)});
  pause = b.field(pause_field(kFirstListRow, 2));
  list = add_point_list(b, {.row = kFirstListRow,
                            .col = 2,
                            .entries = kNameRows,
                            .entry_rows = 1,
                            .width = 76,
                            .colour = kWindowChoice,
                            .bar = bar.ref()})
             .field;
}

void NAME(Tallywick& t, NameLocals& n) {
  ScreenEngine& s = t.screen;
  n.fields.clear();
  // Each read reuses the NAM buffer, so every record is copied out; returning true goes on to the
  // next one.
  for_each_record(t.rt, t.nam_file, kNamFieldKey, [&] {
    n.fields.push_back(t.NAM);
    return true;
  });
  n.top = 0;
  n.bar = 1;
  s.open_screen(n.window.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  show_list(t, n);
  if (n.fields.empty()) return;  // nothing to pick
  run_window(s, n.window,
             {.pause = n.pause,
              .target = n.list,
              .after_ctrl_enter = [&](int) { keep_bar_on_records(n); },
              .on_field =
                  [&](int, std::uint16_t key) {
                    if (key == kKeyEnter) {
                      // With top 3 and the bar on row 2 this is index 4, the fifth record.
                      const std::size_t k = static_cast<std::size_t>(n.top + n.bar.get() - 1);
                      if (k < n.fields.size()) {
                        t.NAM = n.fields[k];
                        t.g.REQUEST = 0;
                        return Step::kLeave;
                      }
                    } else if (scroll(n, key)) {
                      show_list(t, n);
                    }
                    keep_bar_on_records(n);
                    s.select_field(n.list);
                    return Step::kStay;
                  }});
}

}  // namespace tw::app
