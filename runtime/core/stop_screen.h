#pragma once
// The program stop screen: a window with the title "Program Stop", a message and the
// choice between quitting the program (Esc) and going on (Enter).

#include <string>
#include <string_view>

namespace tw {

class Runtime;

enum class StopChoice { kContinue, kQuit };

// The message as the stop screen shows it: cut to 46 characters, leading blanks
// removed, trailing blanks and control characters dropped.
std::string stop_screen_text(std::string_view message);

// Shows the stop screen with the message (already in its final form, apostrophes
// included) and waits: Esc, Ctrl+Esc or Ctrl+Q give kQuit, Enter or Ctrl+Enter give
// kContinue, other keys beep. A Ctrl-Break while it waits gives kQuit. The screen
// under the window is restored before it returns. The caller applies option C.
StopChoice show_stop_screen(Runtime& runtime, std::string_view message);

}  // namespace tw
