/*
 * Shows one line of text and a prompt in a window over the screen, blocks until a key comes, then
 * puts back what the window covered.
 */
#include "app/shell/notice_window.h"

#include "runtime/core/message_window.h"

namespace tw::app {
namespace {

// Wide enough for a notice naming a register of a long path.
constexpr WindowFrame kNoticeWindow{.row = 10, .col = 4, .rows = 6, .cols = 74, .shadow = true};
constexpr int kTextRow = 12;
constexpr int kPromptRow = 14;
// Columns 6 to 75 leave 70 characters for the text, inside the frame's columns 4 to 77.
constexpr int kFirstCol = 6;
constexpr int kLastCol = 75;

}  // namespace

void show_notice(Runtime& rt, std::string_view text) {
  Console& console = rt.console();
  // Taken before the window is drawn; later it would save the window itself.
  const SavedArea saved(console, kNoticeWindow);
  draw_message_window(console, kNoticeWindow);
  write_centred(console, kTextRow, kFirstCol, kLastCol,
                text.substr(0, static_cast<std::size_t>(kLastCol - kFirstCol + 1)));
  write_centred(console, kPromptRow, kFirstCol, kLastCol, "Press any key to continue");
  console.flush();
  (void)rt.wait_key(/*watch_break=*/false);
  saved.restore(console);
  console.flush();
}

}  // namespace tw::app
