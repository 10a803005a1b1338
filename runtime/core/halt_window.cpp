/*
 * Draws the halt window over the program's screen, feeds text into its scrolling area character by
 * character and puts the covered screen back afterwards. The area array is the lasting copy, from
 * which draw() repaints at each showing. Text enters on the bottom line and new_line() moves the
 * rows up. The line count and the flag for unread text are both cleared by wait_with_prompt().
 */
#include "runtime/core/halt_window.h"

#include <algorithm>

#include "runtime/core/message_window.h"
#include "runtime/core/runtime.h"

namespace tw {
namespace {

constexpr WindowFrame kHaltWindow{.row = 8, .col = 10, .rows = 12, .cols = 63, .shadow = true};
constexpr int kTitleRow = 9;
constexpr int kAreaTop = 10;   // rows 10-17
constexpr int kAreaLeft = 12;  // columns 12-70
constexpr int kAreaBottom = kAreaTop + HaltWindow::kAreaRows - 1;
constexpr int kAreaRight = kAreaLeft + HaltWindow::kAreaCols - 1;
constexpr int kPromptRow = 18;
constexpr std::string_view kPrompt = "Press any key to continue";

}  // namespace

void HaltWindow::draw(Runtime& runtime) const {
  Console& console = runtime.console();
  draw_message_window(console, kHaltWindow);
  write_centred(console, kTitleRow, kHaltWindow.col + 1, kHaltWindow.col + kHaltWindow.cols - 2,
                "Program Halt");
  draw_area(runtime);
}

void HaltWindow::draw_area(Runtime& runtime) const {
  Console& console = runtime.console();
  for (int r = 0; r < kAreaRows; ++r) {
    for (int c = 0; c < kAreaCols; ++c) {
      // Window positions count from 1 and console cells from 0: area cell (0, 0), at row 10 and
      // column 12, is console cell (9, 11).
      console.at(kAreaTop + r - 1, kAreaLeft + c - 1) = Cell{area_[r][c], kMessageColour};
    }
  }
}

void HaltWindow::wait_with_prompt(Runtime& runtime) {
  Console& console = runtime.console();
  write_centred(console, kPromptRow, kAreaLeft, kAreaRight, kPrompt);
  console.flush();
  runtime.wait_key(/*watch_break=*/false);
  clear_span(console, kPromptRow, kAreaLeft, kAreaRight);
  console.flush();
  lines_since_pause_ = 0;
  written_since_pause_ = false;
}

void HaltWindow::new_line(Runtime& runtime, bool pause) {
  written_since_pause_ = true;
  // The pause comes before the area scrolls, so the eight lines it asks the user to
  // read are all in view.
  if (++lines_since_pause_ == kAreaRows && pause) wait_with_prompt(runtime);
  std::rotate(area_.begin(), area_.begin() + 1, area_.end());
  area_.back().fill(' ');
  column_ = 0;
  draw_area(runtime);
}

void HaltWindow::show_text(Runtime& runtime, std::string_view text, bool pause) {
  Console& console = runtime.console();
  const SavedArea saved(console, kHaltWindow);
  draw(runtime);
  for (char ch : text) {
    if (ch == '\r') continue;
    if (ch == '\n') {
      new_line(runtime, pause);
      continue;
    }
    // Wraps only when a further character arrives, so a line of exactly 59 characters and its line
    // feed leave no blank line behind.
    if (column_ == kAreaCols) new_line(runtime, pause);
    area_.back()[column_++] = static_cast<std::uint8_t>(ch);
    written_since_pause_ = true;
    // column_ has already moved on, so 2 is taken off: for the first character it is 1, and 12 + 1
    // - 2 gives cell column 11.
    console.at(kAreaBottom - 1, kAreaLeft + column_ - 2) =
        Cell{static_cast<std::uint8_t>(ch), kMessageColour};
  }
  console.flush();
  saved.restore(console);
  console.flush();
}

void HaltWindow::show_again(Runtime& runtime) {
  Console& console = runtime.console();
  const SavedArea saved(console, kHaltWindow);
  draw(runtime);
  wait_with_prompt(runtime);
  saved.restore(console);
  console.flush();
}

}  // namespace tw
