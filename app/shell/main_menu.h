#pragma once
// MAIN_MENU: the program's main menu window.

#include "app/shell/window.h"

namespace tw::app {

class Tallywick;

// The menu window with the handles of what the menu changes while it runs.
struct MainMenuLocals {
  MainMenuLocals();
  Window window;
  ElementId banner;  // BANNER_TEXT
  FieldId escape_position;
  FieldId menu;
};

// The menu's choices, numbered as last_choice reports them.
enum MainMenuChoice : int {
  kProcessRegister = 1,
  kSelectRegister = 2,
  kPrintChecks = 3,
  kRebuildFiles = 4,
  kReturnToDos = 5,
};

void MAIN_MENU(Tallywick& t, MainMenuLocals& m);

}  // namespace tw::app
