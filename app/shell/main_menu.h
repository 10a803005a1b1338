#pragma once
// MAIN_MENU: the program's main menu window.

#include "app/shell/frame_texts.h"
#include "app/shell/globals.h"
#include "runtime/screen/screen_declaration.h"

namespace tw::app {

// The menu window and where its display strings lie among its elements.
struct MainMenuLocals {
  MainMenuLocals();
  FrameTexts frame{37};
  Screen screen;
  std::size_t banner = 0;   // element index of BANNER_TEXT
  std::size_t message = 0;  // element index of MESSAGE
};

// The menu's choices, numbered as last_choice reports them.
enum MainMenuChoice : int {
  kProcessRegister = 1,
  kSelectRegister = 2,
  kPrintChecks = 3,
  kRebuildFiles = 4,
  kReturnToDos = 5,
};

}  // namespace tw::app
