#pragma once
// The storage engine's notices on the screen: a register whose last change was
// interrupted (a kill, a closed terminal, a crash) is completed or undone when it is
// opened, and the engine says so once ("C:\HOME.REG: an interrupted change was
// completed"). The program shows that text in a window of its own over the screen until
// a key is pressed, then puts the screen back and goes on with the open.

#include <string_view>

#include "runtime/core/runtime.h"

namespace tw::app {

// Shows text (cut to the window's width) and waits for a key.
void show_notice(Runtime& rt, std::string_view text);

}  // namespace tw::app
