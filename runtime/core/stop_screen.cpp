/*
 * Puts a modal message window over the current screen, waits for a key that decides between
 * quitting and going on, and then puts the screen back. The text is cut and trimmed before
 * drawing. The area under the window has to be saved before the first write and restored after the
 * choice.
 */
#include "runtime/core/stop_screen.h"

#include "runtime/core/key_codes.h"
#include "runtime/core/message_window.h"
#include "runtime/core/runtime.h"

namespace tw {
namespace {

constexpr WindowFrame kStopWindow{.row = 10, .col = 16, .rows = 7, .cols = 50, .shadow = true};
constexpr int kTitleRow = 11;
constexpr int kMessageRow = 13;
constexpr int kPromptRow = 15;
constexpr int kTextFirstCol = 18;
constexpr int kTextLastCol = 63;
constexpr std::size_t kMaxStopText = 46;

}  // namespace

std::string stop_screen_text(std::string_view message) {
  // The cut comes before the trimming, so 50 blanks followed by "late" give an empty text.
  message = message.substr(0, kMaxStopText);
  while (!message.empty() && message.front() == ' ') message.remove_prefix(1);
  while (!message.empty() && static_cast<unsigned char>(message.back()) <= ' ') {
    message.remove_suffix(1);
  }
  return std::string(message);
}

StopChoice show_stop_screen(Runtime& runtime, std::string_view message) {
  Console& console = runtime.console();
  const std::string text = stop_screen_text(message);
  const SavedArea saved(console, kStopWindow);
  draw_message_window(console, kStopWindow);
  write_centred(console, kTitleRow, kStopWindow.col + 1, kStopWindow.col + kStopWindow.cols - 2,
                "Program Stop");
  write_centred(console, kMessageRow, kTextFirstCol, kTextLastCol, text);
  write_centred(console, kPromptRow, kTextFirstCol, kTextLastCol,
                "Press Esc to quit program, Enter to continue");
  console.flush();

  StopChoice choice = StopChoice::kContinue;
  while (true) {
    const std::uint16_t key = runtime.wait_key(/*watch_break=*/true);
    if (key == kKeyNone) {  // Ctrl-Break while the screen is up
      // wait_key reports the break but leaves its flag to this code; if it stayed set, the next
      // break check would react to the same Ctrl-Break again.
      runtime.platform().break_flag().clear();
      choice = StopChoice::kQuit;
      break;
    }
    if (key == kKeyEsc || key == kKeyCtrlEsc || key == ctrl_key('Q')) {
      choice = StopChoice::kQuit;
      break;
    }
    if (key == kKeyEnter || key == kKeyCtrlEnter) break;
    runtime.standard_beep();
  }
  saved.restore(console);
  console.flush();
  return choice;
}

}  // namespace tw
