#pragma once
// PRINT_CHECK: the Print Checks window. Asks for a range of check numbers, lets the
// user line up the forms (ALIGN_PAPER) and prints the checks of the range.

#include "app/printing/check_printer.h"
#include "app/shell/window.h"

namespace tw::app {

class Tallywick;

struct PrintCheckLocals {
  explicit PrintCheckLocals(Globals& g);
  Window window;
  FieldId pause;
  FieldId first_field;
  FieldId last_field;
  FieldId menu;
  Decimal<5, 0> first;  // first check number
  Decimal<5, 0> last;   // last check number
  CheckReport checks;
};

// The menu's choices, numbered as last_choice reports them.
enum PrintCheckChoice : int { kBeginPrinting = 1, kReturnToPrintMenu = 2 };

// Runs the window until the user leaves it or a print run printed checks. Leaves
// REQUEST 1 after a print run and after "Return to Print Check Menu"; clears the
// register record buffer and MESSAGE when it ends.
void PRINT_CHECK(Tallywick& t, PrintCheckLocals& locals);

}  // namespace tw::app
