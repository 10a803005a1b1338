#pragma once
// PRINT_FORMAT: the Print Check Menu (print checks, format the check, print the
// alignment guide).

#include "app/shell/window.h"

namespace tw::app {

class Tallywick;

struct PrintFormatLocals {
  PrintFormatLocals();
  Window window;
  FieldId pause;
  FieldId menu;
};

// The menu's choices, numbered as last_choice reports them.
enum PrintFormatChoice : int {
  kPrintChecksChoice = 1,
  kFormatCheck = 2,
  kPrintAlignmentGuide = 3,
  kReturnToPrevious = 4,
};

// Runs the menu until Esc, Ctrl+Esc or "Return to Previous Screen"; each choice calls
// its procedure (the guide only after ALIGN_PAPER let it go on) and shows the menu again.
void PRINT_FORMAT(Tallywick& t, PrintFormatLocals& locals);

}  // namespace tw::app
