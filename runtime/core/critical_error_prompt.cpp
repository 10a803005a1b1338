/*
 * Asks the user what to do about a failed disk or device call, in a window laid over whatever the
 * program was showing. The two text functions turn the error into wording and touch no screen. The
 * handler saves the screen and cursor, draws the window, and reads keys with the runtime's hooks
 * suspended until one is a valid choice. Screen, cursor and hooks are put back before the choice
 * takes effect, so a retry or the exit steps find the program's own state.
 */
#include "runtime/core/critical_error_prompt.h"

#include <cctype>

#include "runtime/core/key_codes.h"
#include "runtime/core/message_window.h"
#include "runtime/core/runtime.h"

namespace tw {
namespace {

// Rows and columns count from 1, so the window covers rows 9 to 14 and columns 21 to 60.
constexpr WindowFrame kPromptWindow{.row = 9, .col = 21, .rows = 6, .cols = 40, .shadow = false};
constexpr int kTextCol = 23;
constexpr int kLine1Row = 11;
constexpr int kLine2Row = 12;
constexpr int kActionRow = 13;
// "Action:" fills columns 23 to 29, so the answer starts right behind it. The longest answer,
// "Ignore", ends at column 35, short of the choices.
constexpr int kAnswerCol = 30;
constexpr int kRetryCol = 41;
constexpr int kAbortCol = 47;
constexpr int kIgnoreCol = 53;
// The first letter of each choice: yellow on the message colour's red.
constexpr std::uint8_t kChoiceLetterColour = 0x4E;

// Only the start of the name is compared, so a blank-padded "PRN     " matches too.
bool is_printer(const CriticalError& error) {
  return error.device == CriticalDevice::kCharacter && error.device_name.starts_with("PRN");
}

// The word must not be empty, since substr(1) would throw.
void write_choice(Console& console, int col, std::string_view word) {
  write_text(console, kActionRow, col, word.substr(0, 1), kChoiceLetterColour);
  write_text(console, kActionRow, col + 1, word.substr(1));
}

}  // namespace

std::string critical_error_line1(const CriticalError& error) {
  switch (error.device) {
    case CriticalDevice::kFileAllocationTable:
      return "File allocation table";
    case CriticalDevice::kCharacter:
      return "Error on " + error.device_name.substr(0, 8);
    case CriticalDevice::kDisk:
      break;
  }
  std::string line = "Error on disk ";
  // Drives count from 0, so drive 2 becomes 'C'.
  line += static_cast<char>('A' + error.drive);
  line += ": during ";
  line += error.writing ? "write" : "read";
  return line;
}

std::string critical_error_line2(const CriticalError& error) {
  if (error.device == CriticalDevice::kFileAllocationTable) return "Memory image corrupt";
  const bool printer = is_printer(error);
  switch (error.dos_error) {
    case 0:
      return "Write to write-protected disk";
    case 2:
      return printer ? "Printer off-line" : "Device not ready";
    case 4:
      return "CRC data error";
    case 8:
      return "Sector not found";
    case 9:
      return "Printer out of paper";
    default:
      return printer ? "Printer off-line" : "General failure";
  }
}

CriticalAction CriticalErrorPrompt::on_critical_error(const CriticalError& error) {
  Console& console = runtime_.console();
  // The area saved is one row and one column larger than the window, as DOS programs
  // saved it for a shadow the prompt does not draw.
  const SavedArea saved(console, kPromptWindow.row, kPromptWindow.col, kPromptWindow.rows + 1,
                        kPromptWindow.cols + 1);
  // Shape and position must be read before the prompt changes them; they are put back at the end.
  const std::uint8_t shape_start = console.cursor_shape_start();
  const std::uint8_t shape_end = console.cursor_shape_end();
  const int cursor_row = console.cursor_row();
  const int cursor_col = console.cursor_col();
  const bool ignore_offered = error.device == CriticalDevice::kCharacter;

  draw_message_window(console, kPromptWindow);
  // The allocation table message sits one row higher, on rows 10 and 11.
  if (error.device == CriticalDevice::kFileAllocationTable) {
    write_text(console, kLine1Row - 1, kTextCol, critical_error_line1(error));
    write_text(console, kLine2Row - 1, kTextCol, critical_error_line2(error));
  } else {
    write_text(console, kLine1Row, kTextCol, critical_error_line1(error));
    write_text(console, kLine2Row, kTextCol, critical_error_line2(error));
  }
  write_text(console, kActionRow, kTextCol, "Action:");
  write_choice(console, kRetryCol, "Retry");
  write_choice(console, kAbortCol, "Abort");
  if (ignore_offered) write_choice(console, kIgnoreCol, "Ignore");
  // set_cursor counts from 0 while write_text counts from 1, hence the two subtractions.
  console.set_cursor(kActionRow - 1, kAnswerCol - 1);
  // The mask keeps the five scan-line bits of the start value and drops the higher ones, which can
  // hide the cursor.
  console.set_cursor_shape(shape_start & 0x1F, shape_end);  // visible while it waits
  console.flush();

  // The idle procedure, the key hooks and the Ctrl-Break check wait while it is up.
  runtime_.suspend_hooks(true);
  CriticalAction action = CriticalAction::kRetry;
  std::string_view word;
  // An empty word means no valid answer yet.
  while (word.empty()) {
    const std::uint16_t key = runtime_.wait_key(/*watch_break=*/false);
    // toupper is defined only for character values, so codes of 256 and above become 0, which
    // matches no choice and beeps.
    const int letter = key < 256 ? std::toupper(key) : 0;
    if (letter == 'R') {
      action = CriticalAction::kRetry;
      word = "Retry";
    } else if (letter == 'A') {
      action = CriticalAction::kAbort;
      word = "Abort";
    } else if (letter == 'I' && ignore_offered) {
      action = CriticalAction::kIgnore;
      word = "Ignore";
    } else {
      runtime_.standard_beep();
    }
  }
  write_text(console, kActionRow, kAnswerCol, word);
  console.flush();
  // The window goes first, then the cursor returns with its unmasked shape, so a cursor that was
  // hidden is hidden again.
  saved.restore(console);
  console.set_cursor_shape(shape_start, shape_end);
  console.set_cursor(cursor_row, cursor_col);
  console.flush();
  runtime_.suspend_hooks(false);

  // The start drive is selected before the program ends, so that the exit steps already run with
  // it as the current drive.
  if (action == CriticalAction::kAbort) {
    runtime_.drives().set_current_drive(runtime_.start_drive());
    runtime_.end_program(kExitFailure);
  }
  return action;
}

}  // namespace tw
