#pragma once
// Find on the register screen: Ctrl+F opens the Find window over the list (one text of
// 30 characters; Enter finds the next entry after the bar that matches it, Esc leaves);
// F3 finds the next entry with the last text and Shift+F3 the one before, without the
// window (with no text yet they open it). What a text matches is in register_find.h.

#include <cstdint>
#include <string>

#include "app/register/register_table.h"
#include "app/shell/window.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/variables.h"

namespace tw::app {

class Tallywick;

inline constexpr std::uint16_t kKeyF3 = kKeyF1 + 2;
inline constexpr std::uint16_t kKeyShiftF3 = kKeyShiftF1 + 2;

// The Find window: 8 rows by 52 columns at row 8, column 15, centred over the list,
// help topic "FIND", in the register screen's colours.
WindowLayout find_window_layout();

// The window, its text and the text last searched for; kept from one Find to the next.
struct FindWindow {
  FindWindow();
  Window window{find_window_layout()};
  FieldId pause;
  FieldId text;
  String<30> FIND;     // the window's text
  String<30> message;  // "Not found", shown once
  std::string last;    // the text last searched for; empty before the first
};

enum class FindRequest {
  kWindow,    // Ctrl+F: the window
  kNext,      // F3: the next entry after the bar
  kPrevious,  // Shift+F3: the entry before the bar
};

// Finds an entry of the table for the request, the bar on table position `bar`.
// Returns the position of the entry found, or 0 when the user left the window or
// nothing was found (F3 and Shift+F3 then beep); the caller moves the page and the bar.
// Only the table and the texts kept with it are read, never the register file.
std::int32_t find_in_register(Tallywick& t, FindWindow& w, RegisterTable& table, std::int32_t bar,
                              FindRequest request);

}  // namespace tw::app
