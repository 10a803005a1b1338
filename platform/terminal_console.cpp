/*
 * Turns a grid of character cells into terminal output, sending for each row just the span that
 * differs from what the terminal shows, unless a full redraw is due. It keeps a copy of the cells
 * last sent, and flags for a notice or blank screen shown in their place. Glyphs pass through a
 * GlyphWriter and colours through sgr(), gathered in one string and written at the end of the
 * flush. The scrollback rendering reads the same cells but leaves that state alone.
 */
#include "platform/terminal_console.h"

#include <array>
#include <cstdio>
#include <utility>

namespace tw {
namespace {

// PC colour number -> ANSI colour number (the PC has blue where ANSI has red, ...).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The VGA text palette (brown, not dark yellow, at 6).
constexpr std::uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void move_to(std::string* out, int row, int col) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row + 1, col + 1);
  *out += buf;
}

// DECSCUSR style for a BIOS cursor shape: 3 blinking underline, 5 blinking bar, 1 blinking block.
int shape_style(std::uint8_t start, std::uint8_t end) {
  const int s = start & 0x1F, e = end & 0x1F;
  if (e - s <= 1) return 3;
  if (s <= 1) return 1;
  return 5;
}

}  // namespace

TerminalConsole::TerminalConsole(TerminalSession& session, bool truecolor, TerminalGlyphs glyphs)
    : session_(session), truecolor_(truecolor), glyphs_(std::move(glyphs)) {
  for (auto& row : cells_) row.fill(Cell{' ', 0x07});
}

std::string TerminalConsole::sgr(std::uint8_t attr) const {
  // Attribute 0x1F splits into foreground 15 and background 1; without truecolor that is 90 +
  // kAnsi[7] and 40 + kAnsi[1], so 0;97;44. The leading 0 clears blinking left by the attribute
  // before.
  const int fg = attr & 0x0F, bg = attr >> 4 & 0x07;
  const bool blink = (attr & 0x80) != 0;
  char buf[64];
  if (truecolor_) {
    std::snprintf(buf, sizeof buf, "\x1b[0;38;2;%u;%u;%u;48;2;%u;%u;%u%sm", kVga[fg] >> 16,
                  kVga[fg] >> 8 & 0xFF, kVga[fg] & 0xFF, kVga[bg] >> 16, kVga[bg] >> 8 & 0xFF,
                  kVga[bg] & 0xFF, blink ? ";5" : "");
  } else {
    std::snprintf(buf, sizeof buf, "\x1b[0;%d;%d%sm", fg < 8 ? 30 + kAnsi[fg] : 90 + kAnsi[fg - 8],
                  40 + kAnsi[bg], blink ? ";5" : "");
  }
  return buf;
}

void TerminalConsole::flush() {
  if (!session_.active()) return;
  // Reading the resize flag also clears it, so it is kept as valid_ = false until one of the
  // branches below has drawn.
  if (TerminalSession::take_resize()) valid_ = false;
  int cols = 80, rows = 25;
  session_.size(&cols, &rows);
  std::string out;
  if (cols < kCols || rows < kRows) {
    if (!valid_ || !notice_shown_) {
      char buf[200];
      std::snprintf(buf, sizeof buf,
                    "\x1b[0m\x1b[?25l\x1b[2J\x1b[H"
                    "Tallywick needs a terminal of at least 80 x 25.\r\n"
                    "This one is %d x %d: please make it larger.",
                    cols, rows);
      out = buf;
      notice_shown_ = true;
      blank_shown_ = false;
      // Here valid_ says that the notice is on the screen, not that shown_ is; notice_shown_
      // forces the full redraw once there is room.
      valid_ = true;
      shown_cursor_visible_ = false;
      session_.write_all(out);
    }
    return;
  }
  if (!display_enabled_) {
    if (!valid_ || !blank_shown_) {
      session_.write_all("\x1b[0m\x1b[?25l\x1b[2J");
      blank_shown_ = true;
      notice_shown_ = false;
      valid_ = true;
      shown_cursor_visible_ = false;
    }
    return;
  }
  const bool full = !valid_ || blank_shown_ || notice_shown_;
  if (full) {
    out += "\x1b[0m\x1b[2J";
    blank_shown_ = notice_shown_ = false;
  }
  // No attribute byte equals -1, so the first cell drawn sets its colours. Cursor moves keep them,
  // so attr carries on from row to row.
  int attr = -1;
  GlyphWriter text(glyphs_, &out);
  bool wrote = false;
  for (int r = 0; r < kRows; ++r) {
    int first = 0, last = kCols - 1;
    if (!full) {
      while (first < kCols && cells_[r][first] == shown_[r][first]) ++first;
      if (first == kCols) continue;
      while (cells_[r][last] == shown_[r][last]) --last;
    }
    if (!wrote && shown_cursor_visible_) out += "\x1b[?25l";  // no cursor flicker while drawing
    wrote = true;
    move_to(&out, r, first);
    for (int c = first; c <= last; ++c) {
      const Cell cell = cells_[r][c];
      if (cell.attr != attr) {
        attr = cell.attr;
        out += sgr(cell.attr);
      }
      text.put(cell.ch);
    }
  }
  text.end();
  shown_ = cells_;
  valid_ = true;

  const bool visible = cursor_visible();
  const int row = cursor_row_ < 0 ? 0 : cursor_row_ >= kRows ? kRows - 1 : cursor_row_;
  const int col = cursor_col_ < 0 ? 0 : cursor_col_ >= kCols ? kCols - 1 : cursor_col_;
  if (visible) {
    const int style = shape_style(shape_start_, shape_end_);
    if (style != shown_shape_ || full) {
      out += "\x1b[" + std::to_string(style) + " q";
      shown_shape_ = style;
    }
    // Writing cells moves the terminal's own cursor, so it is put back after drawing even if its
    // wanted place is unchanged.
    if (wrote || full || row != shown_cursor_row_ || col != shown_cursor_col_)
      move_to(&out, row, col);
    if (wrote || full || !shown_cursor_visible_) out += "\x1b[?25h";
  } else if (shown_cursor_visible_ || full) {
    out += "\x1b[?25l";
  }
  shown_cursor_row_ = row;
  shown_cursor_col_ = col;
  shown_cursor_visible_ = visible;
  if (!out.empty()) session_.write_all(out);
}

std::string TerminalConsole::render_for_scrollback() const {
  std::string out;
  GlyphWriter text(glyphs_, &out);
  for (int r = 0; r < kRows; ++r) {
    int last = kCols - 1;
    while (last >= 0) {
      const Cell c = cells_[r][last];
      // The foreground is ignored because a blank shows none of it: attribute 0x0F is trimmed,
      // 0x17 stays for its background.
      const bool blank = c.ch == ' ' || c.ch == 0 || c.ch == 0xFF;
      if (!(blank && (c.attr & 0xF0) == 0)) break;
      --last;
    }
    // Each line ends in a reset, so the next one must set its colours again.
    int attr = -1;
    for (int c = 0; c <= last; ++c) {
      if (cells_[r][c].attr != attr) {
        attr = cells_[r][c].attr;
        out += sgr(cells_[r][c].attr);
      }
      text.put(cells_[r][c].ch);
    }
    text.end();
    out += "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace tw
