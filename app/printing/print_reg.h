#pragma once
// PRINT_REG: the window in which the user enters the date range of the register report
// and starts it.

#include "app/shell/globals.h"
#include "app/shell/window.h"

namespace tw::app {

class Tallywick;

struct PrintRegLocals {
  explicit PrintRegLocals(Globals& g);
  Window window;
  FieldId pause;  // catches Esc
  FieldId from_field;
  FieldId to_field;
  FieldId menu;
};

// The menu's choices, numbered as last_choice reports them.
enum PrintRegChoice : int { kPrintRegister = 1, kReturnToRegister = 2 };

// Runs the window until the user returns to the register; each "Print Register" goes
// through ALIGN_PAPER and PREGISTER and the window stays for another report.
// REQUIRES: the register file can be opened.
void PRINT_REG(Tallywick& t, PrintRegLocals& p);

}  // namespace tw::app
